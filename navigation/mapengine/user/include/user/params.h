// The user data module's parameters (ids of MEK_SetParam/MEK_GetParam) and
// the location copy that track navigation reads. Both exist from load time.
#pragma once

#include <cstdint>

#include "navi/mek_loc_records.h"

namespace user {

enum ParamId : uint32_t {
  kParamDrawTracks = 26,
  kParamRecording = 27,
  kParamSpacing = 28,
  kParamReserved = 29,
  kParamHistoryCapacity = 43,
  kParamCategoryCapacity = 44,
  kParamBackup = 76,
  kParamFavoriteFilter = 88,
};

// Bits of the flag word; the getter answers ids 26 and 27 with the bit.
constexpr uint32_t kFlagDrawTracks = 0x20;
constexpr uint32_t kFlagRecording = 0x40;
constexpr uint32_t kFlagTrackNavi = 0x80;

struct Params {
  uint32_t flags = 0;
  int8_t spacingClass = 1;
  int8_t reserved = 1;
  uint16_t historyCapacity = 50;
  uint16_t categoryCapacity = 200;
  int32_t backup = 0;
  uint16_t favoriteFilter = 255;
};

Params& ModuleParams();
// The last location handed to USER_SetLocInfo (zeros until then); heading in
// whole degrees.
tagMEKLOCINFO& CurrentLocation();

}  // namespace user

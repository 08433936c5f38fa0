// The picture module's one state block: created by ICON_Init, freed by
// ICON_Release. Every buffer handed out is one of these and stays valid until
// the next call that fills it. The engine runs on its caller's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "icon/picture_files.h"
#include "navi/mek_icon_records.h"

namespace icon {

// Picture kinds of ICON_GetBMPBuf.
enum Kind : int32_t {
  kJunction = 0,
  kSignpost = 1,    // rfspidx.dat
  kPoiPicture = 2,  // poiidx.dat
  kLand8Colour = 3,
  kLand8Mono = 4,
  kLand16Colour = 5,
  kLand16Mono = 6,
  kWarn32 = 7,
  kWarn64 = 8,
  kMark3D = 9,
  kLogo = 10,
  kUserIcon = 11,
  kKindCount = 12,
};

constexpr int32_t kResourceSets = 12;
constexpr int32_t kDefaultIconSize = 32;

struct MarkEntry {
  int32_t number = 0;
  std::vector<uint8_t> picture;
};

struct IconState {
  std::string root;
  std::string resDirName;  // set folder name and separator, "" for an unknown set
  int32_t resourceSet = 0;
  std::string mapVersion;  // map.dat's version, "V 6.1.2010.0139"; "" when unread
  DayNight mode = DayNight::kNone;
  int32_t iconSize = kDefaultIconSize;
  int32_t param13 = 1;
  std::array<std::vector<uint8_t>, kKindCount> pictures;
  std::vector<tagMEKCROSSPOINT> arrow;
  std::vector<MarkEntry> marks;  // at most 40
  size_t markVictim = 0;
  std::vector<uint16_t> sheet;
  // Logos: the table, and the unpacked pictures with their (offset, length)
  // in `logoData` (length 0: the logo has no picture).
  std::vector<tagMEKLOGOTYPE> logos;
  std::vector<std::pair<uint32_t, uint32_t>> logoSpans;
  std::vector<uint8_t> logoData;
  bool logosLoaded = false;
  bool logoSet32 = false;
  std::vector<uint8_t> networkPicture;  // the packed form handed out last
};

// Null before ICON_Init and after ICON_Release.
IconState* State();

// The active resource set's folder name ("resc800_480"), null for an index
// outside 0..11.
const char* SetName(int32_t resourceSet);
// root + "res" S set folder S folder S file (or root + "res" S "resall" S
// file); empty when the set index is outside 0..11 or the path too long.
std::string SetPath(const IconState& s, const char* folder, const char* file);
std::string SharedPath(const IconState& s, const char* file);
// The single-picture file <version>_<code>_<index>.dat (code: the kind, or
// the junction lookup's value for kind 0) under the set folder for kinds 0-2,
// under resall for the others; empty without a map version.
std::string SinglePicturePath(const IconState& s, int32_t kind, int32_t code, int32_t index);

// Loads the logo table (and, unless the map's 3D option is 1, the pictures).
void LoadLogos(IconState& s);
// Kind 10: logo (index with the top bit set) copied into the logo buffer.
int LogoPicture(IconState& s, int32_t index, uint32_t* size, const uint8_t** data);
// Summary type of a real type code (52 for codes the table lacks).
int32_t CategorySummaryType(int32_t realType);

// The picture ICON_GetBMPBuf hands out for a kind (palette step done), in
// the module's current day/night mode.
int PictureOfKind(IconState& s, int32_t kind, int32_t index, int32_t subNumber, uint32_t* size,
                  const uint8_t** data);
// Flat table file of kinds 3-9 (null for others) and the record number of an
// index in it.
const char* FlatFile(int32_t kind);
int32_t FlatRecordNumber(int32_t kind, int32_t index);

}  // namespace icon

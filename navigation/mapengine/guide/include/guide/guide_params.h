// The guidance parameter block: its fields with their defaults and the
// numbered ids that set and read them. What a setting sets off beyond storing
// (stopping guidance, refilling texts, rebuilding the junction view) is the
// guidance state's job (guidance.h).
#pragma once

#include <cstdint>

#include "navi/mek_guide_records.h"

namespace guide {

enum GuideParamId : uint32_t {
  kParamPair0 = 0,
  kParamJunctionScreen = 1,
  kParamJunctionShown = 17,
  kParamGuiding = 20,
  kParamSpeedLimitHighway = 22,
  kParamSpeedLimit = 23,
  kParamSpeeding = 25,
  kParamNotices = 30,
  kParamReRouteAvoids = 31,
  kParamStored32 = 32,
  kParamLanguage = 34,
  kParamJunctionOpen = 36,
  kParamSectors = 39,
  kParamGuidePostMask = 45,
  kParamExitPhrases = 49,
  kParamGuideMode = 50,
  kParamStored58 = 58,
  kParamReRouteDistance = 60,
  kParamHighwayLanes = 71,
  kParamJunctionHighway = 80,
  kParamJunctionClass11 = 81,
  kParamJunctionDistance = 82,
  kParamFollowingGap = 83,
  kParamArrival = 84,
  kParamStored90 = 90,
};

struct ParamBlock {
  int32_t cleared0[2] = {0, 0};
  int32_t pair0[2] = {100, 100};
  uint8_t guiding = 0;
  uint8_t speeding = 1;
  uint8_t exitPhrases = 1;
  uint8_t guidePostMask = 7;
  uint8_t notices = 1;
  uint8_t highwayLanes = 0;
  uint8_t language = 0;
  uint8_t reRouteAvoids = 1;
  int32_t stored32 = 500;
  int32_t reRouteDistance = 2000;
  int32_t stored58 = 10000;
  tagMEKDEVIATEPARAM deviate = {4, 300, 40, 15, 5, 200};
  int32_t junctionHighway = 510;
  int32_t junctionClass11 = 310;
  int32_t junctionDistance = 210;
  int32_t followingGap = 250;
  int32_t arrival = 80;
  int32_t guideMode = 0;
  int32_t cleared1[2] = {0, 0};
  int32_t junctionWidth = 100;
  int32_t junctionHeight = 100;
  uint8_t junctionShown = 1;
  uint8_t junctionOpen = 0;
  uint16_t speedLimitHighway = 120;
  uint16_t speedLimit = 80;
  uint8_t sectors = 32;
  int32_t stored90 = 0;
};

// Stores a setting: 1 for the ids guidance knows, 0 for others. Id 20 stores
// nothing (turning guidance off is the state's job); ids 80 to 84 keep their
// value unless the new one is above 0.
int StoreParam(ParamBlock* block, uint32_t id, intptr_t value);
// The reading of an id; 0 for ids without one. Id 36 answers the open byte
// (the state refines it).
intptr_t ReadParam(const ParamBlock& block, uint32_t id);

// Guidance mode that limits matching and guide posts.
constexpr int32_t kGuideModeLimited = 4;

}  // namespace guide

/*
 * Stores and reads the guidance parameters by numeric id in a plain block of fields. StoreParam
 * narrows the value to the field's width and answers 1 for a known id, 0 otherwise; ReadParam
 * gives the value back. Neither has side effects beyond the block: Guidance::SetParam and GetParam
 * wrap them and add what a change must trigger.
 */
#include "guide/guide_params.h"

namespace guide {
namespace {

constexpr uint32_t kLow16 = 0xFFFF;

// Zero or a negative value keeps the old setting, yet the answer is still true, so StoreParam
// reports 1 for it.
bool StoreAtLeastOne(int32_t* field, intptr_t value) {
  if (value > 0) *field = static_cast<int32_t>(value);
  return true;
}

}  // namespace

int StoreParam(ParamBlock* b, uint32_t id, intptr_t value) {
  // Byte fields keep only the low 8 bits, so 256 is stored as 0 and 257 as 1.
  const auto byte = static_cast<uint8_t>(value);
  const auto word = static_cast<int32_t>(value);
  switch (id) {
    case kParamPair0:
      b->cleared0[0] = b->cleared0[1] = 0;
      b->pair0[0] = static_cast<int32_t>(value & kLow16);
      b->pair0[1] = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & kLow16);
      return 1;
    case kParamJunctionScreen:
      b->cleared1[0] = b->cleared1[1] = 0;
      b->junctionWidth = static_cast<int32_t>(value & kLow16);
      // Width sits in the low half and height in the high half: 0x01E00320 gives 800 by 480. The
      // unsigned cast keeps the shift from dragging in a sign bit.
      b->junctionHeight = static_cast<int32_t>((static_cast<uint32_t>(value) >> 16) & kLow16);
      return 1;
    case kParamJunctionShown: b->junctionShown = byte; return 1;
    case kParamSpeeding: b->speeding = byte; return 1;
    case kParamNotices: b->notices = byte; return 1;
    case kParamReRouteAvoids: b->reRouteAvoids = byte; return 1;
    case kParamGuidePostMask: b->guidePostMask = byte; return 1;
    case kParamExitPhrases: b->exitPhrases = byte; return 1;
    case kParamHighwayLanes: b->highwayLanes = byte; return 1;
    case kParamLanguage: b->language = byte; return 1;
    case kParamSectors: b->sectors = byte; return 1;
    case kParamSpeedLimitHighway: b->speedLimitHighway = static_cast<uint16_t>(value); return 1;
    case kParamSpeedLimit: b->speedLimit = static_cast<uint16_t>(value); return 1;
    case kParamStored32: b->stored32 = word; return 1;
    case kParamGuideMode: b->guideMode = word; return 1;
    case kParamStored58: b->stored58 = word; return 1;
    case kParamReRouteDistance: b->reRouteDistance = word; return 1;
    case kParamStored90: b->stored90 = word; return 1;
    // Accepted but not stored, so a caller cannot change the open flag through this function.
    case kParamJunctionOpen: return 1;
    case kParamJunctionHighway: return StoreAtLeastOne(&b->junctionHighway, value);
    case kParamJunctionClass11: return StoreAtLeastOne(&b->junctionClass11, value);
    case kParamJunctionDistance: return StoreAtLeastOne(&b->junctionDistance, value);
    case kParamFollowingGap: return StoreAtLeastOne(&b->followingGap, value);
    case kParamArrival: return StoreAtLeastOne(&b->arrival, value);
    // The guiding id also ends here. Guidance::SetParam handles it before calling this function.
    default: return 0;
  }
}

intptr_t ReadParam(const ParamBlock& b, uint32_t id) {
  switch (id) {
    case kParamJunctionScreen:
      // The reverse of the split in StoreParam. Both halves were masked to 16 bits there, so they
      // cannot overlap.
      return static_cast<intptr_t>(static_cast<uint32_t>(b.junctionWidth) |
                                   (static_cast<uint32_t>(b.junctionHeight) << 16));
    case kParamJunctionShown: return b.junctionShown;
    case kParamSpeeding: return b.speeding;
    case kParamNotices: return b.notices;
    case kParamReRouteAvoids: return b.reRouteAvoids;
    case kParamGuidePostMask: return b.guidePostMask;
    case kParamExitPhrases: return b.exitPhrases;
    case kParamHighwayLanes: return b.highwayLanes;
    case kParamGuiding: return b.guiding;
    case kParamSpeedLimitHighway: return b.speedLimitHighway;
    case kParamSpeedLimit: return b.speedLimit;
    case kParamStored32: return b.stored32;
    case kParamGuideMode: return b.guideMode;
    case kParamStored58: return b.stored58;
    case kParamReRouteDistance: return b.reRouteDistance;
    case kParamStored90: return b.stored90;
    // The raw flag; Guidance::GetParam may answer 0 instead, depending on the road class at the
    // current point.
    case kParamJunctionOpen: return b.junctionOpen;
    case kParamJunctionHighway: return b.junctionHighway;
    case kParamJunctionClass11: return b.junctionClass11;
    case kParamJunctionDistance: return b.junctionDistance;
    case kParamFollowingGap: return b.followingGap;
    case kParamArrival: return b.arrival;
    default: return 0;  // 0, 34, 39 and unknown ids have no reading
  }
}

}  // namespace guide

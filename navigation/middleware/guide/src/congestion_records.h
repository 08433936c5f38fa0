// Event records of the host made from the guide road list: a run of
// congested roads (the road's traffic state as the event type) and the
// engine's own traffic events.
#pragma once

#include <stdint.h>

#include "navi/bridge_records.h"
#include "navi/mek_guide_records.h"
#include "navi/mek_rtic_records.h"

namespace midguide {

inline constexpr int32_t kCongestion = 3;
inline constexpr int32_t kHeavyCongestion = 4;

inline bool IsCongestion(int32_t state) { return state == kCongestion || state == kHeavyCongestion; }

// The first road whose maneuver key (guidance point index + 1) is the key,
// or -1.
int32_t FindRoadByKey(const tagMEKGUIDEROAD* roads, int32_t count, int32_t key);
// The record of the congestion at road `first`: its traffic state as the
// type, its end coordinate, road id and attribute, the direction from the
// car to it, its name as texts 1 and 2 (text 3 the last name, empty for
// null), its distance along the route, and the length given.
tagQEVENTINFO CongestionRecord(const tagMEKGUIDEROAD& road, int32_t length, const char* lastName);
// The record of an engine event with the distance given.
tagQEVENTINFO EngineEventRecord(const tagMEKTMCEVENT& event, int32_t distance);

}  // namespace midguide

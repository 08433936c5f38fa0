// Distances along a route's guidance points and the point kinds guidance
// tells apart.
#pragma once

#include <cstdint>

#include "navi/mek_route_records.h"

namespace guide {

// Metres from a point's first shape point to each of its shape points,
// worked out on first use (a table whose first entry is 1 is not yet known).
const uint16_t* ShapeDistances(const tagMEKGUIDEPOINT& p);
// Route distance of the end of a point's used shape.
int32_t PointEnd(const tagMEKGUIDEPOINT& p);
// The last used shape point.
void LastUsedShape(const tagMEKGUIDEPOINT& p, int32_t* x, int32_t* y);

// Point kinds by maneuver code. With the highway lane rule (guidance
// parameter 71) the lane codes 7, 8, 15 and 16 on classes 10 and 11 count as
// maneuvers, not notices.
inline bool MainRoadNotice(const tagMEKGUIDEPOINT& p) {
  const int8_t c = p.maneuver;
  return (c == 7 || c == 8 || c == 15 || c == 16) && (p.roadClass == 10 || p.roadClass == 11);
}
inline bool IsManeuverPoint(const tagMEKGUIDEPOINT& p, bool laneRule) {
  return (p.maneuver >= 21 && p.maneuver <= 92) || (laneRule && MainRoadNotice(p));
}
// A maneuver that is spoken (the start, 21, is not).
inline bool IsPromptPoint(const tagMEKGUIDEPOINT& p, bool laneRule) {
  return (p.maneuver >= 22 && p.maneuver <= 92) || (laneRule && MainRoadNotice(p));
}
inline bool IsNoticePoint(const tagMEKGUIDEPOINT& p, bool laneRule) {
  return p.maneuver >= 5 && p.maneuver <= 20 && !(laneRule && MainRoadNotice(p));
}

// Codes 86-90: the waypoints of journey records 1-5. All five are passed,
// announced and saved alike (a route may carry five waypoints; the fifth,
// 90, would otherwise never count as passed).
constexpr int8_t kFirstWaypointCode = 86, kLastWaypointCode = 90;
inline bool IsWaypointCode(int32_t code) { return code >= kFirstWaypointCode && code <= kLastWaypointCode; }
// Connecting roads (kind 2) and roundabouts (kind 4).
inline bool IsConnectingOrRoundabout(const tagMEKGUIDEPOINT& p) { return p.roadKind == 2 || p.roadKind == 4; }

}  // namespace guide

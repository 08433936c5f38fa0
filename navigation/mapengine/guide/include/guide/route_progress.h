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

constexpr int8_t kFirstWaypointCode = 86, kLastWaypointCode = 89;
inline bool IsWaypointCode(int32_t code) { return code >= kFirstWaypointCode && code <= kLastWaypointCode; }
// Connecting roads (kind 2) and roundabouts (kind 4).
inline bool IsConnectingOrRoundabout(const tagMEKGUIDEPOINT& p) { return p.roadKind == 2 || p.roadKind == 4; }

}  // namespace guide

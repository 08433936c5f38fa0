// Ring roads (roundabouts, form 4) and shielded roads (structure 2) around the
// car, as both engines look for them in the road table.
#pragma once

#include <cstdint>
#include <vector>

#include "loc/geometry.h"
#include "loc/road_table.h"

namespace loc {

// The first ring road at depth 1 to 3 of the matched road's connections
// (depth first); -1 when none.
int32_t FindConnectedRing(const RoadTable& table, int32_t matched);

// 1 when the matched road is a ring or a ring at depth 1 or 2 has an end point
// within 10 m of the car; -1 otherwise; 0 without a matched road.
int NearRing(const RoadTable& table, int32_t matched, Point car);

// The ring road whose segment lies nearest to p, under 100 m; -1 when none.
int32_t NearestRing(const RoadTable& table, Point p);

// The smallest distance from p to a ring segment, at most 100.
int32_t RingDistance(const RoadTable& table, Point p);

// The keys of the roads around a ring, starting with the ring's own key, at
// most 64, following the ring from one of its roads to the next.
std::vector<int32_t> RingMembers(const RoadTable& table, int32_t ring);

// Which feet count as the farthest: engine A's takes a foot only when it did
// not just become the nearest; engine B's tests both independently.
enum class RingFeet { kEngineA, kEngineB };
// Half the span between the nearest and the farthest ring foot within radius
// of the car, with the point halfway in *centre; 0 when there is no span of
// more than 9 m.
int32_t RingCentre(const RoadTable& table, Point car, int32_t radius, RingFeet feet, Point* centre);

// The shielded road whose travel direction is within 40 degrees of heading and
// that scores lowest on angle and distance within radius; -1 when none.
int32_t NearestShielded(const RoadTable& table, Point p, int32_t heading, int32_t radius);

}  // namespace loc

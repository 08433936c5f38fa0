// Guidance points while a route object is being built: the point's fixed
// fields plus its arrays as vectors, so that splitting and trimming never
// juggle raw arrays. They become tagMEKGUIDEPOINT tables at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide/guide_data.h"
#include "guide/route_object.h"

namespace guide {

constexpr int32_t kWaypointSlot = -1;  // guide road number of a waypoint slot
constexpr uint8_t kRoundaboutKind = 4, kKindMask = 0x1F;

// A journey record with a position (empty slots and passed waypoints have none).
inline bool IsJourneySet(const tagMEKBINDROAD& r) { return r.x > 0 && r.y > 0; }

struct BuildPoint {
  tagMEKGUIDEPOINT head{};   // array pointers stay null
  std::vector<int32_t> shape;  // x, y pairs
  std::vector<uint16_t> name;
  std::string signText;
  std::vector<uint8_t> extra;
  GuideIndexEntry entry;

  bool IsWaypointSlot() const { return head.guideRoadNo == kWaypointSlot; }
  size_t Count() const { return shape.size() / 2; }
  int32_t X(size_t i) const { return shape[i * 2]; }
  int32_t Y(size_t i) const { return shape[i * 2 + 1]; }
};

// The perpendicular foot of least distance over a shape's segments, then
// any vertex at most as far (later vertices win ties).
struct NearestOnShape {
  int index = -1;  // segment or vertex index; -1 when the shape is empty
  int32_t x = 0, y = 0;
  bool vertex = false;
};
NearestOnShape FindNearestOnShape(int32_t x, int32_t y, const std::vector<int32_t>& shape, size_t count);

// Whole metres along the shape.
int32_t ShapeLength(const std::vector<int32_t>& shape);
void ClearSignpost(tagMEKGUIDEPOINT* p);

// Splits point j at journey record a of the route (its connector line and
// join index set); the waypoint slot after j becomes the continuation.
void SplitAtWaypoint(tagMEKROUTE* route, std::vector<BuildPoint>& points, size_t j, int a);
// Cuts the first point at the start and the last at the destination.
void TrimRouteEnds(tagMEKROUTE* route, std::vector<BuildPoint>& points);
// Waypoints that join inside a roundabout hand their code to the road
// entering it.
void MoveWaypointCodes(const tagMEKROUTE& route, std::vector<BuildPoint>& points);
// One point per set journey record after the start.
std::vector<BuildPoint> BuildStraightRoute(tagMEKROUTE* route);

// Start distances, the point table, boxes and maneuver links.
void FinishRoute(tagMEKROUTE* route, std::vector<BuildPoint>& points, bool mainRoadNotices);

// Bounding boxes, maneuver links, the statistic (and its travel minutes).
void CalcRouteBounds(tagMEKROUTE* route);
void LinkManeuvers(tagMEKROUTE* route, bool mainRoadNotices);

}  // namespace guide

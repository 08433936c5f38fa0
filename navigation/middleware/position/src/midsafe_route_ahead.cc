// The safety search along the guided route: the (mesh, road) pairs of the
// guide roads from the car's road on, as far as the range reaches.
#include <algorithm>

#include "guidemid/midguide_services.h"
#include "guidemid/midsafe_services.h"
#include "navi/mek_guide_records.h"

namespace {

constexpr int32_t kEveryRoad = 1;       // the list mode with one entry per road
constexpr uint8_t kCarRoadFlag = 0x04;  // the entry the car is on
constexpr int32_t kMaxRoads = 50;
// A car road further off than this is taken before the walk, which then
// does not run within the usual range.
constexpr int32_t kCarRoadReach = 500;

// Entry 0 sums up the route; before the car has left the first road the
// summary carries the car's flag, and the first road is the car's.
int32_t CarEntry(const tagMEKGUIDEROAD* roads, int32_t count) {
  for (int32_t i = 1; i < count; ++i) {
    if ((roads[i].flags & kCarRoadFlag) != 0) return i;
  }
  return 1;
}

}  // namespace

int32_t MidSafe_CheckRouteAhead(int32_t range) {
  int32_t links[2 * kMaxRoads] = {};
  // The list is fetched afresh: a list kept from an earlier fix names the
  // car's road of that fix.
  MidGuide_MarkRoadListDirty();
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(nullptr, &roads, kEveryRoad);
  if (count < 2 || roads == nullptr) return MidSafe_SearchAhead(0, links);

  int32_t held = 0;
  const auto hold = [&](const tagMEKGUIDEROAD& road) {
    links[2 * held] = static_cast<int32_t>(road.meshNo);
    links[2 * held + 1] = road.roadNo;
    ++held;
  };
  int32_t entry = CarEntry(roads, count);
  int64_t reached = roads[entry].fromCar;
  if (reached > kCarRoadReach) hold(roads[entry]);
  while (reached <= range && held < kMaxRoads) {
    hold(roads[entry]);
    if (++entry >= count) break;
    reached += std::max(roads[entry].fromPrevious, 0);
  }
  return MidSafe_SearchAhead(held, links);
}

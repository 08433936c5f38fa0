// Choosing the roads of a search along the route.
#include "route_roads.h"

#include <utility>

#include "bytes/bytes.h"

namespace midsearch {
namespace {

// Picks roads out of the guide list and packs each into an 8-byte entry while counting it, so
// count and entries stay in step. The scope decides the first road, where the walk stops, and
// whether a centre and a larger radius are handed back.
constexpr int32_t kFromStart = 0;
constexpr int32_t kFromCar = 1;
constexpr int32_t kWholeRoute = 2;
constexpr uint8_t kCarRoadFlag = 0x04;

// The road attribute is the low half of the attribute word: the road number.
uint16_t Attribute(const tagMEKGUIDEROAD& road) { return static_cast<uint16_t>(road.roadNo); }

void Take(const tagMEKGUIDEROAD& road, bytes::Writer* out, int32_t* count) {
  out->u32le(road.meshNo);
  out->u32le(Attribute(road));
  ++*count;
}

// The sum is tested after the road is taken, which keeps the crossing road: with radius 1000 and
// lengths 400, 600, 300, 500 the sums 400, 1000, 1300 take three roads. firstLength stands in for
// the first road's own length because the car may be partway along it.
void TakeWithinRadius(const tagMEKGUIDEROAD* roads, int32_t first, int32_t count, int32_t firstLength,
                      int32_t radius, RouteRoads* chosen) {
  bytes::Writer out;
  int64_t summed = 0;
  for (int32_t i = first; i < count; ++i) {
    Take(roads[i], &out, &chosen->count);
    summed += i == first ? firstLength : roads[i].fromPrevious;
    if (summed > radius) break;
  }
  chosen->entries = std::move(out.data());
}

}  // namespace

RouteRoads ChooseRouteRoads(const tagMEKGUIDEROAD* roads, int32_t count, int32_t scope, int32_t radius) {
  RouteRoads chosen;
  chosen.radius = radius;
  if (roads == nullptr || count < 1) return chosen;
  if (scope == kFromStart || scope == kWholeRoute) {
    chosen.fromRouteStart = true;
    chosen.centreX = roads[0].x;
    chosen.centreY = roads[0].y;
  }
  if (scope == kFromStart) {
    TakeWithinRadius(roads, 0, count, roads[0].fromPrevious, radius, &chosen);
  } else if (scope == kFromCar) {
    for (int32_t i = 0; i < count; ++i) {
      if ((roads[i].flags & kCarRoadFlag) != 0) {
        TakeWithinRadius(roads, i, count, roads[i].fromCar, radius, &chosen);
        break;
      }
    }
  } else if (scope == kWholeRoute) {
    bytes::Writer out;
    int64_t summed = 0;
    for (int32_t i = 0; i < count; ++i) {
      Take(roads[i], &out, &chosen.count);
      summed += roads[i].fromPrevious;
    }
    chosen.entries = std::move(out.data());
    // The radius must reach the end of the summed roads: 5000 with 12000 summed becomes 12000,
    // while 3000 summed leaves 5000. The 64-bit sum is capped to fit the field.
    if (radius < summed) chosen.radius = summed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(summed);
  }
  return chosen;
}

}  // namespace midsearch

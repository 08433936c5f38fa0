// The nearest road of a point for the traffic module's event binding.
#include "map/road_queries.h"
#include "modules/map.h"

namespace {
constexpr int32_t kOneRoad = 1;
constexpr int32_t kMetresPerRangeStep = 10;
}  // namespace

int MAP_GetNearestRoad(int32_t kind, int32_t* out, int32_t x, int32_t y, int32_t range) {
  if (kind != kOneRoad || out == nullptr || range <= 0) return 0;
  tagMEKBINDROAD* roads = nullptr;
  if (mapdata::MAP_FindNearestRoad(range * kMetresPerRangeStep, &roads, x, y, kOneRoad) < 1 || roads == nullptr ||
      roads[0].meshNo <= 0)
    return 0;
  out[0] = roads[0].meshNo;
  out[1] = roads[0].roadId;
  return 1;
}

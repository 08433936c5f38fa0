// The roads a search along the route (type 5) covers, chosen from the guide
// road list: scope 0 from the route's start, 1 from the car's road, 2 the
// whole route. The engine takes them as 8-byte little-endian entries: the
// road id word, then the road attribute (low 16 bits of the attribute word)
// in a 32-bit word.
#pragma once

#include <cstdint>
#include <vector>

#include "navi/mek_guide_records.h"

namespace midsearch {

struct RouteRoads {
  std::vector<uint8_t> entries;  // 8 bytes per road
  int32_t count = 0;
  bool fromRouteStart = false;  // the centre becomes the first road's end
  int32_t centreX = 0;
  int32_t centreY = 0;
  int32_t radius = 0;  // the engine's radius, raised for the whole route
};

// Roads are taken while their summed lengths stay within the radius, the
// one that crosses it included; the car's road (flag bit 2) counts with its
// distance left. An empty list, no car road or another scope choose none.
RouteRoads ChooseRouteRoads(const tagMEKGUIDEROAD* roads, int32_t count, int32_t scope, int32_t radius);

}  // namespace midsearch

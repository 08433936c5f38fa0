// The roads a search along the route covers, by scope, on a hand-made guide
// road list of five roads of 1,000 m (the third is the car's, 400 m left).
#include "../src/route_roads.h"

#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "gtest/gtest.h"

namespace {

using midsearch::ChooseRouteRoads;
using midsearch::RouteRoads;

std::vector<tagMEKGUIDEROAD> Route() {
  std::vector<tagMEKGUIDEROAD> roads(5);
  for (size_t i = 0; i < roads.size(); ++i) {
    roads[i].meshNo = 100 + static_cast<uint32_t>(i);
    roads[i].roadNo = static_cast<int16_t>(-1 - static_cast<int>(i));  // the attribute's high bit set
    roads[i].roadClass = 10;
    roads[i].fromPrevious = 1000;
    roads[i].x = 121000000 + static_cast<int32_t>(i);
    roads[i].y = 31000000;
  }
  roads[2].flags = 0x04;
  roads[2].fromCar = 400;
  roads[3].flags = roads[4].flags = 0x20;
  return roads;
}

// The chosen roads as "mesh/attribute" texts, read back from the engine's entries.
std::string Describe(const RouteRoads& chosen) {
  bytes::Reader in(chosen.entries.data(), chosen.entries.size());
  std::string text;
  uint32_t mesh = 0, attribute = 0;
  while (in.u32le(&mesh) && in.u32le(&attribute)) text += std::to_string(mesh) + "/" + std::to_string(attribute) + " ";
  return std::to_string(chosen.count) + ": " + text;
}

TEST(RouteRoads, ScopesChooseTheirRoads) {
  const std::vector<tagMEKGUIDEROAD> roads = Route();
  struct Case {
    int32_t scope;
    int32_t radius;
    const char* roads;
    int32_t engineRadius;
    bool fromStart;
  };
  for (const Case& k : {
           Case{0, 1500, "2: 100/65535 101/65534 ", 1500, true},         // the road that crosses it
           Case{0, 2000, "3: 100/65535 101/65534 102/65533 ", 2000, true},  // reaching it is within
           Case{1, 1000, "2: 102/65533 103/65532 ", 1000, false},        // the car's road counts 400
           Case{1, 300, "1: 102/65533 ", 300, false},
           Case{2, 1000, "5: 100/65535 101/65534 102/65533 103/65532 104/65531 ", 5000, true},
           Case{2, 9000, "5: 100/65535 101/65534 102/65533 103/65532 104/65531 ", 9000, true},
           Case{3, 9000, "0: ", 9000, false},
       }) {
    const RouteRoads chosen = ChooseRouteRoads(roads.data(), static_cast<int32_t>(roads.size()), k.scope, k.radius);
    EXPECT_EQ(Describe(chosen), k.roads) << k.scope << " " << k.radius;
    EXPECT_EQ(chosen.radius, k.engineRadius) << k.scope << " " << k.radius;
    EXPECT_EQ(chosen.fromRouteStart, k.fromStart) << k.scope;
    if (k.fromStart) {
      EXPECT_EQ(chosen.centreX, 121000000);
    }
  }
}

TEST(RouteRoads, NoCarRoadOrNoRoadsChooseNone) {
  std::vector<tagMEKGUIDEROAD> roads = Route();
  roads[2].flags = 0;
  EXPECT_EQ(Describe(ChooseRouteRoads(roads.data(), 5, 1, 5000)), "0: ");
  EXPECT_EQ(Describe(ChooseRouteRoads(nullptr, 0, 2, 5000)), "0: ");
}

}  // namespace

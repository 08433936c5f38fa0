// The writer's traffic city as the frame tests use it: a street of a
// location and a location jammed in both directions through the engine.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "gtest/gtest.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/traffic_data.h"

namespace frametest {

inline constexpr int32_t kTrafficCityCode = 110100;
inline constexpr uint32_t kJammedState = 4;

// The street location `index` covers (its first road in travel order).
inline const mapwriter::CityRoad& TrafficStreet(const mapwriter::TrafficCity& city, size_t index) {
  const mapwriter::TrafficRoadRef ref = city.locations.at(index).positiveRoads.at(0);
  for (const mapwriter::CityRoad& road : city.roads)
    if (road.mesh == ref.mesh && road.roadId == ref.road) return road;
  throw std::runtime_error("street without shape");
}

// The city selected, traffic on, and location `code` jammed both ways.
inline void JamLocation(uint16_t code) {
  ASSERT_EQ(MEK_TmcSelectCityDir(kTrafficCityCode), 1);
  MEK_SetParam(19, 1);
  tagMEKTRAFFICEVENT messages[2] = {};
  for (int32_t d = 0; d < 2; ++d) {
    messages[d].kind = kJammedState;
    messages[d].location = code;
    messages[d].direction = d;
    messages[d].extent = 1;
  }
  ASSERT_EQ(MEK_SetTrafficEvent(messages, 2), 1);
}

}  // namespace frametest

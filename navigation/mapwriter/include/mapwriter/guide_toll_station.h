// A toll station on the network's guidance records: where two roads meet end
// to end, the link records from each into the other are coded 85 (a toll
// station) and carry the station's name as their extra text.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/guide_data.h"

namespace mapwriter {

inline constexpr uint8_t kGuideTollStationCode = 85;

// Codes the toll station at the node nearest `at` (ends within a node's
// reach, 4 x 3 units): the two road-list-A roads of `maps` that end there
// lead into each other through it. `name` is the station's name as the
// POI dictionary numbers it (empty: an unnamed station). Throws
// std::invalid_argument unless exactly two roads end there.
void AddTollStation(std::vector<GuideRoadRecord>& roads, const CityMaps& maps, Point at,
                    const std::vector<uint16_t>& name);

}  // namespace mapwriter

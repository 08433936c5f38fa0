// Roads of the given road classes for the synthetic city, so that a frame
// shows the view's road classes the plain city lacks (it has classes 0, 8
// and, with its view objects, 12): one short two-way east-west road per
// class, stacked from 39.90 N northwards 0.0005 degree apart between
// 116.262 and 116.266 E (west of the streets, south of the one-way roads).
// A road head keeps its class in 5 bits: classes above 31 cannot be written
// and are refused.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/city_maps.h"

namespace mapwriter {

// One road per class, in the order given; empty when a class is above 31.
std::vector<CityRoad> MakeCityClassRoads(const std::vector<uint8_t>& classes);
// Two straight two-way roads crossing at `at`: one east-west of the first
// class, one north-south of the second, each `reach` degrees either side of
// the crossing; empty when a class is above 31. Added after a route network
// is made, they are map data only: a junction close-up near them shows them
// among its roads while routes keep to the network.
std::vector<CityRoad> MakeCityCrossingRoads(Point at, uint8_t eastWestClass, uint8_t northSouthClass, double reach);
// Adds the roads to the maps (country ids from 6001; the records are updated
// to the ids and points written) and rebuilds the maps' blocks.
void AddCityClassRoads(CityMaps& maps, std::vector<CityRoad>* roads);

}  // namespace mapwriter

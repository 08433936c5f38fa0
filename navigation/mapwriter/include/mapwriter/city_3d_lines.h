// 3D line records over the synthetic city (the files of m3d_data.h): lines
// laid on the city's ground, each in the block of its first point, beside
// the buildings of city_3d_data.h.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/m3d_data.h"
#include "mapwriter/mesh_block.h"

namespace mapwriter {

struct CityLine3D {
  uint8_t mapClass = 101;    // above 99: a ground line at every 3D level
  std::vector<Point> points;  // 1e-6 degree, in the data's mesh
};

// Adds the lines as line records of the data's blocks (in the block of
// their first point, added when missing). Throws std::invalid_argument for a
// line of fewer than two points or one that leaves the data's mesh.
void AddCityLines(M3dData* data, const std::vector<CityLine3D>& lines);

}  // namespace mapwriter

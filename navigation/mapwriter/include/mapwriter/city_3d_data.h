// 3D city data over the synthetic city (the files of m3d_data.h): buildings
// standing on the city's ground at given points, one of them able to carry a
// landmark model, all in the level-0 mesh of the city grid that holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/m3d_data.h"
#include "mapwriter/mesh_block.h"

namespace mapwriter {

struct CityBuilding {
  Point centre;            // 1e-6 degree
  int32_t halfWidth = 0;   // east-west half side, 1e-6 degree
  int32_t halfHeight = 0;  // north-south half side, 1e-6 degree
  uint16_t storeys = 3;
  uint8_t mapClass = 30;   // a flat-roofed building class
  bool landmark = false;   // carries model 1 (the data's first 3D object) on its centre
};

// The data of the buildings: each in the block of the mesh that holds its
// centre, a closed four-cornered footprint (the first corner repeated) with
// two roof triangles; a landmark's area carries model 1 anchored on its
// centre, and 3D object 1 is the sample model buffer in `modelColour`
// (RGB565). Throws std::invalid_argument for no buildings, buildings in
// different meshes or a footprint that leaves its mesh.
M3dData CityM3dData(const std::vector<CityBuilding>& buildings, uint16_t modelColour);

// The relative point of a position of the data's mesh; throws
// std::invalid_argument outside it.
M3dPoint M3dStepOf(const M3dData& d, Point p);
// The block of the data that holds a position of its mesh, added when the
// data has none yet.
M3dBlock& M3dBlockAt(M3dData& d, Point p);

}  // namespace mapwriter

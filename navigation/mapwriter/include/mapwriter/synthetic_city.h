// The mesh grid and a small synthetic city on it: x 116.25-116.50 and
// y 39.8333-40.00 degrees on the default grid, that is 2 x 2 level-0 meshes
// inside one level-1 mesh inside one level-2 mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"

namespace mapwriter {

// The grid of one data level: mesh size in arc-minutes and its columns.
struct GridLevel {
  double widthMinutes;
  double heightMinutes;
  int columns;
  int rows;
  int stepX;  // 1e-6 degree per block unit
  int stepY;
};
GridLevel DefaultGridLevel(int level);  // levels 0-2 of the default 576 x 576 grid

// Mesh number (from 1) of the point at the level; 0 outside the grid.
int32_t MeshNumber(const GridLevel& grid, int32_t x, int32_t y);
// North-west corner of the mesh in 1e-6 degree.
void MeshOrigin(const GridLevel& grid, int32_t mesh, int32_t* x, int32_t* y);

struct SyntheticCity {
  int32_t west = 116250000;
  int32_t east = 116500000;
  int32_t south = 39833334;
  int32_t north = 40000000;
  std::string areaFolder = "c1101";  // its area folder under dbdata
  std::vector<int32_t> meshes[3];    // mesh numbers per level, north-west first
};
SyntheticCity MakeSyntheticCity();

// Writes the city's data root: dbdata/china/map.dat and the three sparse mesh
// index files with a record (origin and area folder, no block yet) for each
// of the city's meshes.
void WriteSyntheticCity(const DataRoot& root, const SyntheticCity& city,
                        const MapDatInfo& info = MapDatInfo{});

// Appends a framed block (i32 packed length, i32 unpacked length, zlib stream)
// for one of the city's meshes to dbdata/<area>/map<level>.dat (opened with a
// common header) and points the mesh's index record at it: block position =
// offset in the block file + offsetBias (the first number of the data
// version). Returns the block's offset in the block file.
size_t WriteMeshBlock(const DataRoot& root, const SyntheticCity& city, int level, int32_t mesh,
                      const std::vector<uint8_t>& unpacked, int32_t offsetBias = 0);

}  // namespace mapwriter

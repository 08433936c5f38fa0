#include "mapwriter/city_3d_data.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "mapwriter/model_buffer.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {
namespace {

// A mesh holds 8 x 8 blocks; steps are 4 units east and 3 units south.
constexpr int32_t kBlocksAcross = 8;
constexpr int32_t kStepX = 4;
constexpr int32_t kStepY = 3;
constexpr int32_t kLandmarkModel = 1;

M3dPoint StepOf(const M3dData& d, int32_t x, int32_t y) {
  const int32_t dx = (x - d.meshX) / kStepX;
  const int32_t dy = (d.meshY - y) / kStepY;
  if (dx < 0 || dy < 0 || dx > INT16_MAX || dy > INT16_MAX) throw std::invalid_argument("footprint outside its mesh");
  return {int16_t(dx), int16_t(dy)};
}

int32_t BlockNumberOf(const M3dData& d, const GridLevel& grid, Point p) {
  const double blockWidth = grid.widthMinutes / 60.0 * 1e6 / kBlocksAcross;
  const double blockHeight = grid.heightMinutes / 60.0 * 1e6 / kBlocksAcross;
  const auto column = int32_t(std::floor((p.x - d.meshX) / blockWidth));
  const auto row = int32_t(std::floor((d.meshY - p.y) / blockHeight));
  return column + 1 + row * kBlocksAcross;
}

M3dArea FootprintOf(const M3dData& d, const CityBuilding& b) {
  M3dArea area;
  area.mapClass = b.mapClass;
  area.storeys = b.storeys;
  const int32_t west = b.centre.x - b.halfWidth, east = b.centre.x + b.halfWidth;
  const int32_t north = b.centre.y + b.halfHeight, south = b.centre.y - b.halfHeight;
  area.points = {StepOf(d, west, north), StepOf(d, east, north), StepOf(d, east, south), StepOf(d, west, south),
                 StepOf(d, west, north)};
  area.triangles = {{0, 1, 2}, {0, 2, 3}};
  if (b.landmark) {
    area.hasModel = true;
    area.model = {kLandmarkModel, 0, StepOf(d, b.centre.x, b.centre.y)};
  }
  return area;
}

}  // namespace

M3dData CityM3dData(const std::vector<CityBuilding>& buildings, uint16_t modelColour) {
  if (buildings.empty()) throw std::invalid_argument("no buildings");
  const GridLevel grid = DefaultGridLevel(0);
  M3dData d;
  d.mesh = MeshNumber(grid, buildings.front().centre.x, buildings.front().centre.y);
  MeshOrigin(grid, d.mesh, &d.meshX, &d.meshY);
  for (const CityBuilding& b : buildings) {
    if (MeshNumber(grid, b.centre.x, b.centre.y) != d.mesh) throw std::invalid_argument("buildings in two meshes");
    const int32_t number = BlockNumberOf(d, grid, b.centre);
    M3dBlock* block = nullptr;
    for (M3dBlock& existing : d.blocks) {
      if (existing.number == number) block = &existing;
    }
    if (block == nullptr) {
      d.blocks.emplace_back();
      block = &d.blocks.back();
      block->number = number;
    }
    block->areas.push_back(FootprintOf(d, b));
  }
  d.objects.push_back(SampleModelBuffer(0, modelColour));
  return d;
}

}  // namespace mapwriter

/*
 * Makes a coarser map, level 1 or 2, with a single mesh out of finished level-0 city maps. Roads
 * that pass a class test or are asked for by id are rounded to the coarser grid, get new road ids
 * and are collected as mesh content, from which the block is built at the end. The user map layer
 * for such a level is the level-0 records gathered under the one upper mesh.
 */
#include "mapwriter/city_upper_maps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "map/mesh_block_layout.h"
#include "map/mesh_levels.h"

namespace mapwriter {
namespace {

constexpr uint8_t kHighestMainClass = 5;    // the highway (its ramps, class 6, show only at closer scales)
constexpr uint8_t kHighestNamedClass = 8;   // named streets
constexpr uint8_t kInnerPointDetail = 0x11;  // every inner point from the first detail level on

// Road ids count from 1 within a mesh, so id 1 is lines[0], and id 0 matches nothing. The result
// refers into maps and must not outlive it.
const LineRecord& LevelZeroRecord(const CityMaps& maps, const CityRoad& road) {
  for (const CityMeshBlock& m : maps.meshes) {
    if (m.mesh == road.mesh && road.roadId >= 1 && road.roadId <= m.content.lines.size()) {
      return m.content.lines[road.roadId - 1u];
    }
  }
  throw std::logic_error("road not in the level-0 maps");
}

// Rounds to the nearest grid node, with v counted southwards from the origin. With a stepX of 4, a
// point 10 east of the origin gives 2.5, so u is 3 and x becomes 12 east. Points outside the mesh
// land on its edge.
Point Snap(const CityMeshBlock& mesh, const GridLevel& grid, Point p) {
  const auto u = std::clamp<long>(std::lround(double(p.x - mesh.originX) / grid.stepX), 0, mapdata::kMeshUnitsWide);
  const auto v = std::clamp<long>(std::lround(double(mesh.originY - p.y) / grid.stepY), 0, mapdata::kMeshUnitsHigh);
  return {mesh.originX + grid.stepX * int32_t(u), mesh.originY - grid.stepY * int32_t(v)};
}

}  // namespace

Point SnapToLevel(const CityUpperMaps& upper, Point p) { return Snap(upper.mesh, DefaultGridLevel(upper.level), p); }

// A named listA road of class 8 stays at level 1 and goes at level 2. Roads outside listA all stay
// at level 1 and all go at level 2.
bool IsMainRoad(const CityRoad& road, int level) {
  if (level == 1) {
    return !road.listA || road.roadClass <= kHighestMainClass ||
           (road.roadClass <= kHighestNamedClass && !road.name.empty());
  }
  if (level == 2) return road.listA && road.roadClass <= kHighestMainClass;
  throw std::invalid_argument("upper levels are 1 and 2");
}

CityUpperMaps MakeCityUpperMaps(const SyntheticCity& city, const CityMaps& maps, int level,
                                const std::vector<int32_t>& alsoKept) {
  if (level < 1 || level > 2 || city.meshes[level].size() != 1) throw std::invalid_argument("one upper mesh wanted");
  const GridLevel grid = DefaultGridLevel(level);
  CityUpperMaps upper;
  upper.level = level;
  upper.mesh.mesh = city.meshes[level][0];
  MeshOrigin(grid, upper.mesh.mesh, &upper.mesh.originX, &upper.mesh.originY);
  for (const CityRoad& road : maps.roads) {
    const bool asked = std::find(alsoKept.begin(), alsoKept.end(), road.countryId) != alsoKept.end();
    if (!asked && !IsMainRoad(road, level)) continue;
    std::vector<Point> points;
    for (Point p : road.points) {
      const Point snapped = Snap(upper.mesh, grid, p);
      // Only neighbours that fall on one node are merged, so a loop keeps its closing point.
      if (points.empty() || !(points.back() == snapped)) points.push_back(snapped);
    }
    // Applies to the roads in alsoKept too, since one node is no line.
    if (points.size() < 2) continue;
    LineRecord line = LevelZeroRecord(maps, road);
    CityRoad kept = road;
    kept.mesh = upper.mesh.mesh;
    // Taken before the push below, so the id is again the line's position plus one.
    kept.roadId = static_cast<uint16_t>(upper.mesh.content.lines.size() + 1);
    kept.points = points;
    line.head[meshlayout::kLineRoadIdAt] = static_cast<uint8_t>(kept.roadId);
    line.head[meshlayout::kLineRoadIdAt + 1] = static_cast<uint8_t>(kept.roadId >> 8);
    line.points = points;
    line.stepEncoding = true;
    // One byte serves two inner points, rounded up: 5 points have 3 inner ones and get 2 bytes.
    line.segmentBytes.assign(points.size() > 2 ? (points.size() - 1) / 2 : 0, kInnerPointDetail);
    upper.mesh.content.lines.push_back(line);
    upper.roads.push_back(kept);
  }
  upper.mesh.built = BuildMeshBlock(grid, upper.mesh.originX, upper.mesh.originY, upper.mesh.content);
  return upper;
}

size_t WriteCityUpperMaps(const DataRoot& root, const SyntheticCity& city, const CityUpperMaps& upper,
                          int32_t offsetBias) {
  return WriteMeshBlock(root, city, upper.level, upper.mesh.mesh, upper.mesh.built.unpacked, offsetBias);
}

std::vector<UserMapMesh> CityUpperUserMapLayer(const SyntheticCity& city, int level) {
  if (level < 1 || level > 2 || city.meshes[level].size() != 1) throw std::invalid_argument("one upper mesh wanted");
  UserMapMesh upper{city.meshes[level][0], {}};
  for (const UserMapMesh& m : CityUserMapLayer(city)) {
    upper.records.insert(upper.records.end(), m.records.begin(), m.records.end());
  }
  return {upper};
}

}  // namespace mapwriter

/*
 * Maps level-0 links to the links that cover them on levels 1 and 2, and stores the result as one
 * list per mesh. RoadMapValues follows the up positions held in levels 0 and 1 of the plan, so
 * both upper levels must be built before it runs. WriteRoadMap takes its lists and puts a
 * directory indexed by mesh number ahead of them.
 */
#include "mapwriter/route_road_map.h"

#include <stdexcept>

#include "bytes/bytes.h"
#include "mapwriter/formats.h"
#include "route/road_map_layout.h"

namespace mapwriter {
namespace {

// The up position of the link at a position of the level's mesh (0: none).
uint16_t UpOf(const RouteNetworkPlan& plan, int level, int32_t mesh, uint16_t position) {
  for (const RouteMeshPlan& m : plan.levels[level]) {
    if (m.mesh != mesh) continue;
    for (const RouteLink& l : m.links) {
      if (l.position == position) return l.up;
    }
  }
  return 0;
}

}  // namespace

std::map<int32_t, std::vector<uint32_t>> RoadMapValues(const RouteNetworkPlan& plan) {
  std::map<int32_t, std::vector<uint32_t>> values;
  for (const RouteMeshPlan& m : plan.levels[0]) {
    std::vector<uint32_t>& mesh = values[m.mesh];
    for (const RouteLink& l : m.links) {
      if (l.position == 0) throw std::logic_error("link without a position");
      if (mesh.size() < l.position) mesh.resize(l.position);
      // A link with up 0 has no level-1 link to look through, so both halves of its value are 0.
      const uint16_t two = l.up == 0 ? 0 : UpOf(plan, 1, LevelOneMesh(m.mesh, plan.columns), l.up);
      // Positions start at 1: position 3 with up 5 and level-two position 2 fills slot 2 with 5 |
      // 2 << shift.
      mesh[l.position - 1u] = l.up | uint32_t{two} << route::kRoadMapLevelTwoShift;
    }
  }
  return values;
}

void WriteRoadMap(const DataRoot& root, const std::map<int32_t, std::vector<uint32_t>>& values, bool packed) {
  if (values.empty()) throw std::invalid_argument("no meshes");
  bytes::Writer header;
  PutCommonHeader(header, CommonHeader{});
  std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces{{0, header.data()}};
  // Mesh numbers index the directory directly, so a largest mesh of 12 needs 13 entries before the
  // first list.
  size_t at = route::kRoadMapEntriesAt + route::kRoadMapEntryBytes * (size_t(values.rbegin()->first) + 1);
  for (const auto& [mesh, list] : values) {
    if (list.size() > 0xFFFF) throw std::invalid_argument("too many roads");
    bytes::Writer table;
    for (uint32_t v : list) table.u32le(v);
    bytes::Writer entry;
    entry.i16le(static_cast<int16_t>(packed ? 1 : 0));
    entry.u16le(static_cast<uint16_t>(list.size()));
    entry.u32le(static_cast<uint32_t>(at));
    pieces.emplace_back(route::kRoadMapEntriesAt + route::kRoadMapEntryBytes * size_t(mesh), entry.data());
    bytes::Writer body;
    if (packed) {
      PutFramedBlock(body, table.data());
    } else {
      body.bytes(table.data().data(), table.size());
    }
    pieces.emplace_back(at, body.data());
    at += body.size();
  }
  root.WriteSparse("dbdata/china/roumap.dat", at, pieces);
}

}  // namespace mapwriter

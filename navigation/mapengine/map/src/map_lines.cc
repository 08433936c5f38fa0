// The map line list: every road around a point with its points and name, as
// the positioning module takes it. Rebuilt only after a move of 100 m.
#include <algorithm>
#include <cstring>

#include "comm/geometry.h"
#include "map/map_module.h"
#include "map/road_meshes.h"
#include "map/road_queries.h"
#include "map/roads.h"

namespace mapdata {
namespace {

constexpr int32_t kRebuildDistance = 100;
constexpr int64_t kBoxPerFactor = 12;    // half side of the mesh box per factor unit
constexpr int64_t kMarginPerFactor = 4;  // index units a road's box is widened by
constexpr uint8_t kDelivered = 1;
constexpr uint8_t kValueBits = 0x7F;
constexpr size_t kWordBytes = 4;

// Adds the road; false when the list or its payload has no room for it.
bool AddLine(MapLineList& list, const MeshSlot& slot, const Road& road) {
  char name[kLongNameLimit];
  const size_t nameBytes = DecodeRoadName(road, name, sizeof name) ? std::strlen(name) : 0;
  const size_t pointBytes = 8 * road.points.size();
  // The points are 32-bit words: they start on a word boundary whatever the
  // length of the name before them.
  const size_t start = (list.used + kWordBytes - 1) / kWordBytes * kWordBytes;
  if (list.lines.size() >= kMapLineEntries || start > kMapLinePayloadBytes ||
      pointBytes + nameBytes > kMapLinePayloadBytes - start) {
    return false;
  }
  tagMEKMAPLINE line{};
  line.mark = kDelivered;
  line.direction = static_cast<uint8_t>(road.direction);
  line.roadClass = static_cast<uint8_t>(road.roadClass);
  line.form = static_cast<uint8_t>(road.form);
  line.structure = static_cast<uint8_t>(road.structure);
  line.value9 = road.byte9 & kValueBits;
  line.nameLength = static_cast<int16_t>(nameBytes);
  line.chinaRoadId = road.countryId;
  line.pointCount = static_cast<int32_t>(road.points.size());
  line.length = road.length;
  line.value14 = road.value14;
  line.meshNo = slot.mesh;
  line.roadId = road.id;
  uint8_t* at = list.payload.data() + start;
  line.points = reinterpret_cast<int32_t*>(at);
  for (size_t i = 0; i < road.points.size(); ++i) {
    line.points[2 * i] = road.points[i].x;
    line.points[2 * i + 1] = road.points[i].y;
  }
  // A name takes its own bytes, in either text mode: reserving twice them
  // for two-byte texts would only end the list sooner.
  line.name = nameBytes > 0 ? reinterpret_cast<char*>(at + pointBytes) : nullptr;
  if (nameBytes > 0) std::memcpy(line.name, name, nameBytes);
  list.used = start + pointBytes + nameBytes;
  list.lines.push_back(line);
  return true;
}

void CollectMapLines(MapLineList& list, int32_t factor, int32_t x, int32_t y) {
  list.lines.clear();
  list.used = 0;
  if (list.payload.empty()) {
    list.payload.assign(kMapLinePayloadBytes, 0);
    list.lines.reserve(kMapLineEntries);
  }
  const int64_t half = kBoxPerFactor * factor;
  const SearchBox box = BoxAround(x, y, half, half);
  const int32_t margin = static_cast<int32_t>(std::clamp<int64_t>(kMarginPerFactor * factor, 0, INT32_MAX / 2));
  MeshRequest entries[4];
  const int n = MAP_ListMeshesInBox(entries, box.left, box.top, box.right, box.bottom);
  Road road;
  bool full = false;
  for (int i = 0; i < n && !full; ++i) {
    const MeshSlot* slot = MAP_LoadMeshRoads(entries[i].mesh, kMapLineSpareSlot);
    if (slot != nullptr) {
      const IndexPoint q = ToIndexUnits(*slot, x, y);
      for (const RecordIndex& entry : slot->roadsA) {
        if (!BoxHolds(entry, q, margin, margin) || !ReadRoad(*slot, entry, &road)) continue;
        if (!AddLine(list, *slot, road)) {
          full = true;
          break;
        }
      }
    }
    MAP_FreeMeshSlot(kMapLineSpareSlot);
  }
}

}  // namespace

int MAP_UpdateMapLines(int32_t factor, int32_t x, int32_t y, tagMEKMAPLINEPACKET** packet) {
  MapModule* m = MapState();
  if (m == nullptr || factor < 0) return 0;
  MapLineList& list = m->roads.mapLines;
  if (!list.built || COMM_CalcRoughDistance(list.x, list.y, x, y) >= kRebuildDistance) {
    list.built = true;
    list.x = x;
    list.y = y;
    CollectMapLines(list, factor, x, y);
  }
  list.packet = {static_cast<int32_t>(list.lines.size()), list.payload.data(), list.lines.data()};
  if (packet != nullptr) *packet = &list.packet;
  return list.lines.empty() ? 0 : 1;
}

}  // namespace mapdata

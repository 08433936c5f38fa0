// Selection of the records that meet a rectangle from the cached meshes of a
// level, into the module's hit table. Boxes are compared in 16-bit mesh units,
// so records outside the rectangle are rejected without touching their points.
#include <algorithm>

#include "map/map_module.h"

namespace mapdata {
namespace {

struct UnitRect {
  int32_t u1, v1, u2, v2;
};

UnitRect ToUnits(const MeshSlot& slot, int level, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t ox = slot.index.originX, oy = slot.index.originY;
  return {(left - ox) / kStepX[level], (oy - top) / kStepY[level], (right - ox) / kStepX[level],
          (oy - bottom) / kStepY[level]};
}

bool Meets(const RecordIndex& r, const UnitRect& q) {
  return r.uMin <= q.u2 && r.uMax >= q.u1 && r.vMin <= q.v2 && r.vMax >= q.v1;
}
bool Inside(const RecordIndex& r, const UnitRect& q) {
  return r.uMin >= q.u1 && r.uMax <= q.u2 && r.vMin >= q.v1 && r.vMax <= q.v2;
}

bool Add(std::vector<MapHit>& hits, int slot, size_t record, int16_t listFlag, int32_t inside) {
  if (hits.size() >= static_cast<size_t>(kMaxHits)) return false;
  hits.push_back({static_cast<uint16_t>(slot), static_cast<uint16_t>(record), listFlag, inside});
  return true;
}

void SelectAreas(MapModule& m, const MeshRequest* requests, int count, int level, int32_t left, int32_t top,
                 int32_t right, int32_t bottom) {
  for (int i = 0; i < count; ++i) {
    if (requests[i].slot < 0) continue;
    const MeshSlot& slot = m.slots[requests[i].slot];
    const UnitRect q = ToUnits(slot, level, left, top, right, bottom);
    for (size_t r = 0; r < slot.areas.size(); ++r) {
      if (Meets(slot.areas[r], q) && !Add(m.hits, requests[i].slot, r, 1, 0)) return;
    }
  }
}

// Level 0: each road once, road list B first, in record order.
void SelectRoads(MapModule& m, const MeshRequest* requests, int count, int level, int32_t left, int32_t top,
                 int32_t right, int32_t bottom) {
  for (int i = 0; i < count; ++i) {
    if (requests[i].slot < 0) continue;
    const MeshSlot& slot = m.slots[requests[i].slot];
    const UnitRect q = ToUnits(slot, level, left, top, right, bottom);
    std::vector<bool> seenA(slot.roadsA.size()), seenB(slot.roadsB.size());
    for (int cell = 0; cell < kCellsPerMesh; ++cell) {
      if (!slot.marks[cell]) continue;
      for (int32_t r : slot.cells[cell].roadsB) seenB[size_t(r)] = seenB[size_t(r)] || Meets(slot.roadsB[size_t(r)], q);
      for (int32_t r : slot.cells[cell].roadsA) seenA[size_t(r)] = seenA[size_t(r)] || Meets(slot.roadsA[size_t(r)], q);
    }
    for (size_t r = 0; r < seenB.size(); ++r) {
      if (seenB[r] && !Add(m.hits, requests[i].slot, r, 0, Inside(slot.roadsB[r], q))) return;
    }
    for (size_t r = 0; r < seenA.size(); ++r) {
      if (seenA[r] && !Add(m.hits, requests[i].slot, r, 1, Inside(slot.roadsA[r], q))) return;
    }
  }
}

}  // namespace

int MAP_SelectObjectsInRect(int kind, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int* hitCount, MeshSlot** slotBase, int* level) {
  MapModule* m = MapState();
  *hitCount = 0;
  if (m == nullptr) return 0;
  // Level 0 serves the road and admin-area lookups.
  const int selectedLevel = 0;
  MeshRequest requests[kMeshSlots];
  const int count = MAP_LoadMeshesForRect(selectedLevel, requests, left, top, right, bottom);
  if (count == 0) return 0;
  m->hits.clear();
  switch (static_cast<ObjectKind>(kind)) {
    case ObjectKind::kAreas:
    case ObjectKind::kAdminAreas:
      SelectAreas(*m, requests, count, selectedLevel, left, top, right, bottom);
      break;
    case ObjectKind::kLines:
      SelectRoads(*m, requests, count, selectedLevel, left, top, right, bottom);
      break;
    default: return 0;
  }
  *hitCount = static_cast<int>(m->hits.size());
  *slotBase = m->slots;
  *level = selectedLevel;
  return 1;
}

}  // namespace mapdata

// The level-0 meshes a road search walks around a point: the box of the point
// +- (mesh size in arc-minutes x 1,000,000 / 250), at most 2 x 2 meshes.
#pragma once

#include <cstdint>

#include "map/map_module.h"

namespace mapdata {

enum class MeshOrder {
  kInOrder,      // each mesh in box order, cached or loaded into the spare slot
  kCachedFirst,  // every cached mesh, then the missing ones loaded
  kCachedOnly,   // cached meshes only
};

// Calls visit(slot) for the meshes of the search box around the point (or of
// the given box); a missing mesh is loaded into the road spare slot and freed
// after its visit, one that cannot be loaded is skipped. visit returns false
// to end the walk.
template <class Visit>
void VisitRoadMeshes(int32_t left, int32_t top, int32_t right, int32_t bottom, MeshOrder order, Visit&& visit) {
  MeshRequest entries[4];
  MeshSlot* slots = nullptr;
  const int n = MAP_FindCachedMeshes(entries, &slots, left, top, right, bottom);
  auto loaded = [&](const MeshRequest& e) {
    MeshSlot* spare = MAP_LoadMeshRoads(e.mesh, kRoadSpareSlot);
    const bool goOn = spare == nullptr || visit(*spare);
    MAP_FreeMeshSlot(kRoadSpareSlot);
    return goOn;
  };
  for (int i = 0; i < n; ++i) {
    if (entries[i].slot >= 0) {
      if (!visit(slots[entries[i].slot])) return;
    } else if (order == MeshOrder::kInOrder && !loaded(entries[i])) {
      return;  // the nearest-road search, the one in-order caller, never ends a walk
    }
  }
  if (order != MeshOrder::kCachedFirst) return;
  for (int i = 0; i < n; ++i) {
    if (entries[i].slot < 0 && !loaded(entries[i])) return;
  }
}

// The box of a point +- half sizes, kept inside 32 bits.
struct SearchBox {
  int32_t left, top, right, bottom;
};
SearchBox BoxAround(int32_t x, int32_t y, int64_t halfWidth, int64_t halfHeight);

// The search box of the road searches around a point.
template <class Visit>
void VisitRoadMeshesAround(int32_t x, int32_t y, MeshOrder order, Visit&& visit) {
  const MapModule* m = MapState();
  if (m == nullptr) return;
  constexpr double kBoxDivisor = 250;
  const SearchBox b = BoxAround(x, y, static_cast<int64_t>(m->params.width[0] * 1000000 / kBoxDivisor),
                                static_cast<int64_t>(m->params.height[0] * 1000000 / kBoxDivisor));
  VisitRoadMeshes(b.left, b.top, b.right, b.bottom, order, visit);
}

}  // namespace mapdata

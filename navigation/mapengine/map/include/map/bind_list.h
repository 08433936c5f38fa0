// The four nearest binding candidates while meshes are searched: distances
// and what each record is made from. Inserting moves no records; the records
// are made once every mesh is done, only for the roads still in the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "map/mesh_slot.h"
#include "map/road_shapes.h"
#include "map/road_state.h"
#include "map/roads.h"

namespace mapdata {

class BindList {
 public:
  struct Entry {
    int32_t distance = 0;
    int32_t mesh = 0;
    // Kept alive with the entry: a mesh loaded later may drop the slot.
    std::shared_ptr<const RoadShapes> shapes;
    const RoadShape* shape = nullptr;  // null: no road
    ShapeHit hit;
    bool link = false;  // a connecting road or slip road
  };

  BindList() {
    for (Entry& e : entries_) e.distance = UnboundRoad().distance;
  }
  int32_t Last() const { return entries_[kBindCandidates - 1].distance; }
  // Places the slot's road before the first entry that is farther; false
  // when every entry is as near or nearer.
  bool Insert(int32_t distance, const MeshSlot& slot, const RoadShape& shape, const ShapeHit& hit, bool link) {
    size_t place = 0;
    while (place < kBindCandidates && entries_[place].distance <= distance) ++place;
    if (place == kBindCandidates) return false;
    for (size_t i = kBindCandidates - 1; i > place; --i) entries_[i] = std::move(entries_[i - 1]);
    entries_[place] = {distance, slot.mesh, slot.roadShapes, &shape, hit, link};
    return true;
  }
  const Entry& operator[](size_t i) const { return entries_[i]; }

 private:
  Entry entries_[kBindCandidates];
};

}  // namespace mapdata

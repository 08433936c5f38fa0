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
    const RoadShapes* from = nullptr;  // the mesh's decoded roads (held by the list when transient)
    const RoadShape* shape = nullptr;  // null: no road
    ShapeHit hit;
    bool link = false;  // a connecting road or slip road
    // Of a road placed out of turn (InsertInTurnOrder): its group and its
    // turn within the group; group 0 for the others.
    uint32_t group = 0, turn = 0;
  };

  // Holds no decoded roads: every slot its entries come from must keep its
  // roads while the list is in use (cached slots while no mesh is loaded).
  BindList() : BindList(nullptr) {}
  // Holds only the decoded roads of `transient` (the spare slot a missing
  // mesh is loaded into and freed after its visit): every other slot must
  // keep its roads while the list is in use. Holding a slot's roads takes an
  // atomic count up and down, a measurable part of a bind on cached meshes.
  explicit BindList(const MeshSlot* transient) : transient_(transient) {
    for (Entry& e : entries_) e.distance = UnboundRoad().distance;
  }
  int32_t Last() const { return entries_[kBindCandidates - 1].distance; }
  // Places the slot's road before the first entry that is farther; false
  // when every entry is as near or nearer.
  bool Insert(int32_t distance, const MeshSlot& slot, const RoadShape& shape, const ShapeHit& hit, bool link) {
    size_t place = 0;
    while (place < kBindCandidates && entries_[place].distance <= distance) ++place;
    return Place(place, distance, slot, shape, hit, link, 0, 0);
  }
  // A new group of roads that may be inserted out of their turn.
  uint32_t NewGroup() { return ++groups_; }
  // Insert as if the roads of the group had come in the order of their turns:
  // before an entry of the same distance whose turn in the group comes later.
  bool InsertInTurnOrder(int32_t distance, const MeshSlot& slot, const RoadShape& shape, const ShapeHit& hit,
                         bool link, uint32_t group, uint32_t turn) {
    size_t place = 0;
    while (place < kBindCandidates && (entries_[place].distance < distance ||
                                       (entries_[place].distance == distance &&
                                        (entries_[place].group != group || entries_[place].turn < turn)))) {
      ++place;
    }
    return Place(place, distance, slot, shape, hit, link, group, turn);
  }
  const Entry& operator[](size_t i) const { return entries_[i]; }

 private:
  bool Place(size_t place, int32_t distance, const MeshSlot& slot, const RoadShape& shape, const ShapeHit& hit,
             bool link, uint32_t group, uint32_t turn) {
    if (place == kBindCandidates) return false;
    // A fixed count of steps, each copying an entry or not: a loop of
    // `place`-dependent length becomes a block move call.
    for (size_t i = kBindCandidates - 1; i > 0; --i) {
      if (i > place) entries_[i] = entries_[i - 1];
    }
    if (&slot == transient_) Hold(slot.roadShapes, place);
    // Field by field: a whole new entry built aside and copied in costs a
    // stalled reload of what was just stored.
    Entry& e = entries_[place];
    e.distance = distance;
    e.mesh = slot.mesh;
    e.from = slot.roadShapes.get();
    e.shape = &shape;
    e.hit = hit;
    e.link = link;
    e.group = group;
    e.turn = turn;
    return true;
  }
  // Keeps the decoded roads of the entries' meshes alive (a mesh loaded into
  // the spare slot is dropped after its visit), taken once per mesh. The
  // entry at `place` is about to be replaced: the others come from three
  // meshes at most, so a holder is always free.
  void Hold(const std::shared_ptr<const RoadShapes>& shapes, size_t place) {
    for (const auto& h : held_) {
      if (h == shapes) return;
    }
    for (auto& h : held_) {
      if (h == nullptr || !Refers(h.get(), place)) {
        h = shapes;
        return;
      }
    }
  }
  bool Refers(const RoadShapes* shapes, size_t place) const {
    for (size_t i = 0; i < kBindCandidates; ++i) {
      if (i != place && entries_[i].from == shapes) return true;
    }
    return false;
  }

  const MeshSlot* transient_;
  uint32_t groups_ = 0;
  Entry entries_[kBindCandidates];
  std::shared_ptr<const RoadShapes> held_[kBindCandidates];
};

}  // namespace mapdata

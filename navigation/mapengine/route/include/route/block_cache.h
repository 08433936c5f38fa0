// Decoded route blocks kept between searches, so that a plan reads, unpacks
// and checks each block of the files once while the module is open. Each
// search takes its own copies (its marks and loaded extensions stay its own).
// With a block go its links' plain costs: each link's whole cost at the
// block's level by plan kind as a plan with no avoid flags, re-route or
// traffic works it out for a link without avoid marks (it depends on the
// link and its mesh alone), so that such a search need not work it out.
// Bounded by an estimate of the bytes held; the oldest block goes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "route/network.h"

namespace route {

// Per mesh of a block: kPlanKinds runs of one cost a link position (kind
// 0's first).
using PlainCosts = std::vector<std::vector<uint32_t>>;

class BlockCache {
 public:
  struct Key {
    int level = 0;
    std::string area;
    uint64_t offset = 0;  // of the block's frame in route.dat
    bool wantDown = false, trimmed = false;
    // The area last: blocks of one level mostly differ in their offsets.
    bool operator<(const Key& o) const {
      return std::tie(level, offset, wantDown, trimmed, area) < std::tie(o.level, o.offset, o.wantDown, o.trimmed, o.area);
    }
  };

  explicit BlockCache(size_t budgetBytes) : budget_(budgetBytes) {}
  // The meshes of a cached block (and, when costs is given, their plain
  // costs), or null.
  const std::vector<RouteMesh>* Find(const Key& key, const PlainCosts** costs = nullptr) const;
  // Keeps a block's meshes as parsed (no marks set, no extension loaded)
  // with their plain costs; a block larger than the whole budget is not kept
  // (*meshes is left as it was). The kept meshes, or null.
  const std::vector<RouteMesh>* Add(const Key& key, std::vector<RouteMesh>* meshes, const PlainCosts** costs = nullptr);
  void Clear();
  size_t HeldBytes() const { return held_; }
  // Counts the times blocks were dropped: a pointer from Find or Add stays
  // valid while it is unchanged.
  uint64_t Drops() const { return drops_; }

 private:
  struct Entry {
    std::vector<RouteMesh> meshes;
    PlainCosts costs;
    size_t bytes = 0;
  };
  size_t budget_;
  size_t held_ = 0;
  uint64_t drops_ = 0;
  std::map<Key, Entry> blocks_;
  std::deque<Key> order_;  // oldest first
};

// The bytes a mesh's arrays and its plain costs take, for the cache's budget.
size_t MeshBytes(const RouteMesh& m);

}  // namespace route

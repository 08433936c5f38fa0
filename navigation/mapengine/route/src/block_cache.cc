/*
 * Holds blocks of route meshes under a byte budget, each with its links' costs under default
 * settings, worked out once on entry. Add first asks Find, then sizes the new block, drops the
 * longest-held ones until it fits and stores it. The map, the key order and the byte count must
 * change together, or the drop loop would look up a key that is gone.
 */
#include "route/block_cache.h"

#include <utility>

#include "route/costs.h"

namespace route {

template <class T>
size_t ArrayBytes(const std::vector<T>& v) {
  // Capacity rather than size, since the vector holds that memory whether or not it is filled.
  return v.capacity() * sizeof(T);
}

size_t MeshBytes(const RouteMesh& m) {
  return sizeof(RouteMesh) + ArrayBytes(m.extensionOf) + ArrayBytes(m.extensions) + m.area.capacity() +
         ArrayBytes(m.barred) + ArrayBytes(m.bans) + ArrayBytes(m.successors) + ArrayBytes(m.boundaries) +
         ArrayBytes(m.nodes) + ArrayBytes(m.junctions) + ArrayBytes(m.pairValues) + ArrayBytes(m.links) +
         ArrayBytes(m.upPositions) + ArrayBytes(m.downStarts) + ArrayBytes(m.downLengths) +
         m.links.size() * kPlanKinds * sizeof(uint32_t);
}

namespace {

std::vector<uint32_t> PlainCostsOf(const RouteMesh& m, int level) {
  std::vector<uint32_t> costs(m.links.size() * kPlanKinds);
  for (int kind = 0; kind < kPlanKinds; ++kind) {
    CostSettings plain;
    plain.kind = kind;
    for (uint32_t p = 1; p <= m.links.size(); ++p) {
      uint32_t gathered = 0;
      // Costs lie kind after kind: with 100 links, kind 2 of link 5 is at 2 * 100 + 4 = 204.
      costs[kind * m.links.size() + p - 1] = LinkCost(plain, LinkRef{&m, p}, level, &gathered);
    }
  }
  return costs;
}

}  // namespace

const std::vector<RouteMesh>* BlockCache::Find(const Key& key, const PlainCosts** costs) const {
  const auto it = blocks_.find(key);
  if (it == blocks_.end()) return nullptr;
  if (costs != nullptr) *costs = &it->second.costs;
  return &it->second.meshes;
}

const std::vector<RouteMesh>* BlockCache::Add(const Key& key, std::vector<RouteMesh>* meshes,
                                              const PlainCosts** costs) {
  // A block already held wins, and the caller's meshes are then left unmoved.
  if (const std::vector<RouteMesh>* kept = Find(key, costs)) return kept;
  size_t bytes = 0;
  for (const RouteMesh& m : *meshes) bytes += MeshBytes(m);
  // Tested before the drop loop, so a block larger than the whole budget does not empty the cache
  // for nothing.
  if (bytes > budget_) return nullptr;
  while (held_ + bytes > budget_ && !order_.empty()) {
    const auto oldest = blocks_.find(order_.front());
    held_ -= oldest->second.bytes;
    blocks_.erase(oldest);
    order_.pop_front();
    ++drops_;
  }
  PlainCosts plain;
  // Must come before the move below, which empties *meshes.
  for (const RouteMesh& m : *meshes) plain.push_back(PlainCostsOf(m, key.level));
  const auto added = blocks_.emplace(key, Entry{std::move(*meshes), std::move(plain), bytes}).first;
  order_.push_back(key);
  held_ += bytes;
  if (costs != nullptr) *costs = &added->second.costs;
  return &added->second.meshes;
}

void BlockCache::Clear() {
  ++drops_;
  blocks_.clear();
  order_.clear();
  held_ = 0;
}

}  // namespace route

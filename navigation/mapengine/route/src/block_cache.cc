#include "route/block_cache.h"

#include <utility>

namespace route {

template <class T>
size_t ArrayBytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

size_t MeshBytes(const RouteMesh& m) {
  return sizeof(RouteMesh) + ArrayBytes(m.extensionOf) + ArrayBytes(m.extensions) + m.area.capacity() +
         ArrayBytes(m.barred) + ArrayBytes(m.bans) + ArrayBytes(m.successors) + ArrayBytes(m.boundaries) +
         ArrayBytes(m.nodes) + ArrayBytes(m.junctions) + ArrayBytes(m.pairValues) + ArrayBytes(m.links) +
         ArrayBytes(m.upPositions) + ArrayBytes(m.downStarts) + ArrayBytes(m.downLengths);
}

const std::vector<RouteMesh>* BlockCache::Find(const Key& key) const {
  const auto it = blocks_.find(key);
  return it == blocks_.end() ? nullptr : &it->second.meshes;
}

const std::vector<RouteMesh>* BlockCache::Add(const Key& key, std::vector<RouteMesh>* meshes) {
  if (const std::vector<RouteMesh>* kept = Find(key)) return kept;
  size_t bytes = 0;
  for (const RouteMesh& m : *meshes) bytes += MeshBytes(m);
  if (bytes > budget_) return nullptr;
  while (held_ + bytes > budget_ && !order_.empty()) {
    const auto oldest = blocks_.find(order_.front());
    held_ -= oldest->second.bytes;
    blocks_.erase(oldest);
    order_.pop_front();
  }
  const auto added = blocks_.emplace(key, Entry{std::move(*meshes), bytes}).first;
  order_.push_back(key);
  held_ += bytes;
  return &added->second.meshes;
}

void BlockCache::Clear() {
  blocks_.clear();
  order_.clear();
  held_ = 0;
}

}  // namespace route

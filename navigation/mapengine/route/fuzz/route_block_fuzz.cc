// Route blocks from outside: the parser must refuse damage whole, without
// reading past the buffer, and every position a kept mesh names must lie
// inside its arrays. The first byte chooses wide records (bit 0), whether
// the down lists are kept (bit 1) and, in bits 2-7, the total link count of
// a block with extensions (0: none; 63: none, large meshes read trimmed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "route/network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kMaxInput = 64 * 1024;
  if (size < 1 || size > kMaxInput) return 0;
  const bool wide = (data[0] & 1) != 0, wantDown = (data[0] & 2) != 0;
  constexpr uint32_t kTrimmed = 63;
  const bool trim = data[0] >> 2 == kTrimmed;
  const uint32_t totalLinks = trim ? 0 : data[0] >> 2;
  std::vector<route::RouteMesh> meshes;
  route::ParseRouteBlock(data + 1, size - 1, wide, wantDown, &meshes, totalLinks, trim);
  for (const route::RouteMesh& m : meshes) {
    for (size_t i = 0; i < m.links.size(); ++i) {
      const route::Link& l = m.links[i];
      // Links beyond the block's own wait for their extension, impassable.
      if (i >= m.baseLinks ? l.Passable() : !m.HasNode(l.fromNode) || !m.HasNode(l.toNode)) std::abort();
    }
    // A trimmed mesh's lists still name every link the block held.
    const size_t named = m.trimmedFrom != 0 ? m.trimmedFrom : m.links.size();
    const size_t listed = m.trimmedFrom != 0 ? m.trimmedFrom : m.baseLinks;
    if (m.upPositions.size() > listed) std::abort();
    for (const route::Node& n : m.nodes) {
      if (!n.boundary && !n.junction && n.second + n.successorCount > m.successors.size()) std::abort();
      for (uint32_t i = 0; !n.boundary && !n.junction && i < n.successorCount; ++i) {
        const uint32_t p = m.successors[n.second + i];
        if (p < 1 || p > named) std::abort();
      }
    }
  }
  return 0;
}

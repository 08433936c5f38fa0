// The route search's own records: search elements and the search end point.
#pragma once

#include <atomic>
#include <cstdint>

#include "navi/mek_route_records.h"

namespace route {

enum Side : uint8_t { kForward = 0, kBackward = 1 };
// Travel on a link: 0 from its from node to its to node, 1 the other way.
constexpr uint8_t kTravelShortcut = 3;

struct SearchElement {
  uint8_t side = kForward;
  uint8_t travel = 0;
  uint32_t link = 0;       // position in its mesh
  uint32_t node = 0;       // the node to expand next
  uint16_t meshIndex = 0;  // in the level table
  uint32_t cost = 0;
  uint32_t length = 0;     // accumulated, 0.1 m
  uint32_t ownPart = 0;    // of its own link, 0.1 m
  uint32_t flags = 0;      // used-avoid bits gathered from costs
  tagMEKPATHNODE* path = nullptr;  // predecessor chain
};

// Copies an element just written field by field with loads as wide as those
// writes: a wider load across fresh narrow stores waits until they reach the
// cache. The fences (no instruction) keep the compiler from merging
// neighbouring fields. A new field of SearchElement is copied here too.
inline void CopyFieldByField(const SearchElement& from, SearchElement* to) {
  static_assert(sizeof(SearchElement) == 32 + sizeof(tagMEKPATHNODE*), "a new SearchElement field is copied here too");
  to->side = from.side;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->travel = from.travel;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->link = from.link;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->node = from.node;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->meshIndex = from.meshIndex;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->cost = from.cost;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->length = from.length;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->ownPart = from.ownPart;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->flags = from.flags;
  std::atomic_signal_fence(std::memory_order_acq_rel);
  to->path = from.path;
}

}  // namespace route

// The route search's own records: search elements and the search end point.
#pragma once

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

}  // namespace route

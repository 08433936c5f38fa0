// The map's own classes for frame tests that show the main map around
// something drawn over it (the junction close-up): the writers' area
// classes in one ground colour and their line classes (8 for the route
// network's roads, up to 40 for the view objects' roads) in one road colour
// with its outline, so that a frame showing the map is told from one that
// does not.
#pragma once

#include <cstdint>

#include "frametest/frame_world.h"

namespace frametest {

inline constexpr uint32_t kMapGround = 0xC0A060;  // colours RGB565 keeps exactly
inline constexpr uint32_t kMapRoad = 0xF0F0F0;
inline constexpr uint32_t kMapRoadEdge = 0x606060;

inline void PaintMapClasses(Palette* palette) {
  constexpr int32_t kFirstArea = 1, kLastArea = 4, kFirstLine = 5, kLastLine = 40;
  for (int32_t c = kFirstArea; c <= kLastArea; ++c) palette->SetClass(c, kMapGround, kMapGround, 1, 1);
  for (int32_t c = kFirstLine; c <= kLastLine; ++c) palette->SetClass(c, kMapRoad, kMapRoadEdge, 6, 10);
}

}  // namespace frametest

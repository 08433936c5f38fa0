// The ground a perspective view sees, as the area getters consult it to leave
// out buildings the camera will not show: the projection block's outer
// rectangle and the narrower inner one (left, far y, right, near y), in the
// view's turned world units.
#pragma once

#include <cstdint>

#include "m3d/grid.h"
#include "navi/mek_view_records.h"

namespace m3d {

struct GroundRegion {
  WorldBox outer;
  WorldBox inner;
  bool rotated;  // the view turns points (not north up)
};

GroundRegion GroundRegionOf(const tagMEKMAPOBJECT& mapObject);

// Screen areas of a low perspective view: a turned box well beside the inner
// rectangle (beyond two thirds of the way to the outer one), before or behind
// it, or, in a turned view, in the far quarter unless the 3D step is 0 or
// above 20.
bool AwayFromScreenGround(const GroundRegion& region, const WorldBox& turned, int32_t step3D);
// 3D-view buildings: a turned box that misses the outer rectangle.
bool MissesOuterGround(const GroundRegion& region, const WorldBox& turned);
// 3D-view buildings: a turned box whose lowest y lies in the far fifth.
bool InFarFifth(const GroundRegion& region, const WorldBox& turned);

}  // namespace m3d

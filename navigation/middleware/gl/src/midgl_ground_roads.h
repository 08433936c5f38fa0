// The roads of the 2.5D map without 3D city data, on the ground: see
// midgl_ground_roads.cc.
#pragma once

#include <stdint.h>

#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

namespace midgl {

// The lines (ground points) sorted as world lines: setting 40 at 0 classes
// 14 down to 10 in width (c, 2); otherwise, unless the frame kind is 2, 5 or
// 6, the outlines of ordinary classes 22-10 and of the elevated lists, then
// the elevated fills, then per class 40-10 the ordinary fill and the flag-4
// and flag-2 highlights.
void DrawGroundRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count, int32_t kind);

}  // namespace midgl

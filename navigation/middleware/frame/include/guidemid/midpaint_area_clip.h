// An area's outline cut to the frame (Sutherland-Hodgman against the
// rectangle 0..width, 0..height), for the fills: the map engine hands areas
// whole while map parameter 78 is 1, with corners that may lie far off the
// frame all round it, which the raster's fills take for an area outside.
// The world map's areas and the map's areas fill on it.
#pragma once

#include <stdint.h>

#include <vector>

#include "guidemid/midraster_types.h"

namespace midpaint {

// The part of the outline inside the frame into out (fewer than three
// points: nothing of it is inside); out's room is reused between calls.
void ClipAreaToFrame(const MidRasterPoint* points, int32_t count, int32_t width, int32_t height,
                     std::vector<MidRasterPoint>* out);

}  // namespace midpaint

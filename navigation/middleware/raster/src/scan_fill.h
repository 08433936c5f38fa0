// The scanline fill of a solid body that keeps its narrow rows.
#pragma once

#include <stdint.h>

#include "guidemid/midraster_types.h"

namespace midraster {

// MidRaster_ScanFillPolygon into an RGB565 target (rows top down, blue
// first), except that a row whose pair of edges lies within one column or
// two neighbouring ones writes the right edge's column: a perspective road
// body narrowing to a pixel or two stays whole where the plain fill would
// leave the row empty.
void ScanFillSolid565(uint8_t* pixels, const int32_t* size, int32_t stride, const MidRasterPoint* points,
                      int32_t count, uint32_t colour);

}  // namespace midraster

// The raster library's one scratch block, created at map start-up and
// released at clean-up: a small header (a value kept for the frame
// painters and the running dash patterns), the points of the current line,
// and the edges and sorted edge table of the scanline fill. Only the header
// means anything between calls.
#pragma once

#include <stdint.h>

#include "guidemid/midraster.h"

struct MidRasterLineBuffer {
  int32_t value;         // kept for the frame painters, read by no drawing routine
  int32_t spare;         // always 0
  int32_t twoTonePhase;  // centre points of the current two-tone run, 0..14
  int32_t twoToneState;  // 0 first colour, 1 second
  int32_t dashPhase;     // centre points of the current dash or gap, 0..9
  int32_t dashState;     // 0 dash (drawn), 1 gap
  MidRasterPoint points[kMidRasterLinePoints];
  MidRasterEdge edges[kMidRasterFillEdges];
  MidRasterEdge* table[kMidRasterFillEdges + 1];  // sorted, null-terminated
};

namespace midraster {

// The buffer, or null before MidRaster_AllocLineBuffer and after the free.
MidRasterLineBuffer* LineBuffer();

}  // namespace midraster

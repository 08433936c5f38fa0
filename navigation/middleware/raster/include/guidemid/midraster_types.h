// Records the raster context and the raster library share.
#pragma once

#include <stdint.h>

struct MidRasterPoint {
  int32_t x;
  int32_t y;
};

// An edge of a scanline polygon fill. x and slope carry 12 fraction bits in
// 64 bits, so that no coordinate difference of 32-bit points can overflow.
struct MidRasterEdge {
  int32_t top;     // the smaller y of its ends
  int32_t bottom;  // the larger y
  int64_t x;       // at the current row; starts at the top end's x
  int64_t slope;   // change of x per row
  MidRasterEdge* prev;  // neighbours in the active list
  MidRasterEdge* next;
};

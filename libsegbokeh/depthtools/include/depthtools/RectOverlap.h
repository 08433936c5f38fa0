// The share of a rectangle that another rectangle and a mask both cover; the
// bokeh and segmentation engines offer it to outside callers under their own
// class names.
#pragma once

#include <cstddef>

namespace depthtools {

struct Box {
  int x;
  int y;
  int width;
  int height;
};

// An 8-bit mask: `step` bytes from one row to the next.
struct MaskView {
  const unsigned char* data;
  int width;
  int height;
  size_t step;
};

// Walks the smaller of a and b (a on a tie) and counts its pixels that lie in
// the other one, counted with inclusive right and bottom edges, and are set in
// the mask. Returns that count over a's area when it is above 0 and at most 1,
// else 0 (also when a has no area or the mask no pixels).
float MaskedRectOverlap(const Box& a, const Box& b, const MaskView& mask);

}  // namespace depthtools

// The NV21/BGR conversions every component shares, with the byte clamp they
// use.
//
// NV21 is a luma plane of width x height bytes followed by height/2 rows of
// interleaved (V, U) pairs, one pair for each 2 x 2 block of pixels; a frame
// takes width x height x 3/2 bytes. With an odd height the last luma row has
// no chroma row of its own (a width x height x 3/2 buffer ends half-way into
// it): readers take the row above's pairs, and writers leave chroma alone
// there. BGR images are 8-bit with three channels.
#pragma once

#include <opencv2/core/core_c.h>

#include "pixels/ClampByte.h"

namespace pixels {

// The chroma row that luma row `y` of an NV21 frame `height` rows high uses,
// or -1 for a one-row frame, which has none (its pixels read as grey:
// kNeutralChroma).
inline int Nv21ChromaRow(int y, int height) {
  const int own = y / 2, last = height / 2 - 1;
  return own < last ? own : last;
}

// The chroma row luma row `y` writes, or -1 where it has none of its own.
inline int Nv21OwnChromaRow(int y, int height) { return y / 2 < height / 2 ? y / 2 : -1; }

constexpr unsigned char kNeutralChroma = 128;

// Fills the top-left width x height of `image` (the rest is zeroed) from the
// frame with the engine's fixed BT.601 coefficients. The caller has checked
// that the width is even and that the image is BGR and large enough; any
// height is read within its width x height x 3/2 bytes.
void Nv21ToBgr(const unsigned char* nv21, int width, int height, IplImage* image);

// The NV21 frame of a whole BGR image (width x height x 3/2 bytes); each
// chroma pair takes the last pixel of its block written, and a last odd row or
// column writes no chroma.
void BgrToNv21(const IplImage* image, unsigned char* nv21);

}  // namespace pixels

// The NV21/BGR conversions every component shares, with the byte clamp they
// use.
//
// NV21 is a luma plane of width x height bytes followed by height/2 rows of
// interleaved (V, U) pairs, one pair for each 2 x 2 block of pixels. BGR
// images are 8-bit with three channels.
#pragma once

#include <opencv2/core/core_c.h>

#include "pixels/ClampByte.h"

namespace pixels {

// Fills the top-left width x height of `image` (the rest is zeroed) from the
// frame with the engine's fixed BT.601 coefficients. The caller has checked
// that the width is even and that the image is BGR and large enough.
void Nv21ToBgr(const unsigned char* nv21, int width, int height, IplImage* image);

// The NV21 frame of a whole BGR image (width x height x 3/2 bytes); each
// chroma pair takes the last pixel of its block written, and a last odd row or
// column writes no chroma.
void BgrToNv21(const IplImage* image, unsigned char* nv21);

}  // namespace pixels

// RGBA to planar YUV with the dual camera's integer coefficients (16-bit
// fixed point, arithmetic shifts, R G B = bytes 0 1 2 of each input pixel):
//   Y = clip[(19595 R + 38470 G + 9437 B) >> 16]
//   U = clip[((32768 B - 11059 R - 21709 G) >> 16) + 128]
//   V = clip[((32768 R - 27426 G - 5329 B) >> 16) + 128]
// The blue weight of Y is 9437, not BT.601's 7471: white gives clip[262].
// clip is the dual-lens library's M_ClipTable_zero.
#pragma once

#include "convert/ImagePlane.h"

namespace depthmap {

// planes[0..2] = Y, U, V at the input's size. 0, or 1 when a plane's size
// differs from the input's.
int Rgba8888ToYuv444(const M_ImagePlane* in, M_ImagePlane* out);

// U and V at half the Y plane's size, each the rounded mean of its 2 x 2
// block's per-pixel values. 0, or 1 for a null input or sizes that do not fit.
int Rgba8888ToYuv420(const M_ImagePlane* in, M_ImagePlane* out);

}  // namespace depthmap

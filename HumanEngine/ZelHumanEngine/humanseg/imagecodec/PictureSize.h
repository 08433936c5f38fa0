// The picture size a header declares, read before any decoder runs, so that
// a picture over the pixel budget is refused before its pixels are allocated.
#pragma once

#include <cstddef>

namespace humanseg {

// Pictures with more pixels than this are refused (a 64-megapixel picture is
// several times the largest camera frame).
inline constexpr long long kMaxPicturePixels = 64ll << 20;

// The width and height the header of `data` declares, for the formats whose
// size is known from the header alone: JPEG, PNG, BMP, PBM/PGM/PPM (P1 to
// P6), Sun raster and WebP. False, the outputs untouched, for any other
// data, a header cut short, or a size of 0 or past INT_MAX.
bool ReadPictureSize(const unsigned char* data, size_t size, int* width, int* height);

// True when the declared size is within kMaxPicturePixels.
bool WithinPixelBudget(int width, int height);

}  // namespace humanseg

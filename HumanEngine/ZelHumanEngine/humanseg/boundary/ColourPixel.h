// Colour images of the boundary stage: the input check, and the address of
// pixel (x, y) through the image's own row stride (bytes in the image's
// channel order).
#pragma once

#include <opencv2/core/types_c.h>

#include <cstddef>

namespace boundary {

// The five-digit pi the boundary's angle rules were tuned with.
constexpr double kPi = 3.14159;

// An 8-bit three-channel colour image of the given size.
inline bool UsableColour(const IplImage* colour, int width, int height) {
  return colour && colour->depth == IPL_DEPTH_8U && colour->nChannels == 3 && colour->width == width &&
         colour->height == height;
}

inline unsigned char* ColourPixel(IplImage* image, int x, int y) {
  return reinterpret_cast<unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep + 3 * x;
}

inline const unsigned char* ColourPixel(const IplImage* image, int x, int y) {
  return reinterpret_cast<const unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep +
         3 * x;
}

}  // namespace boundary

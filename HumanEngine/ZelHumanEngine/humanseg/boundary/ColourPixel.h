// The address of pixel (x, y) of an 8-bit three-channel image, through the
// image's own row stride; bytes in the image's channel order.
#pragma once

#include <opencv2/core/types_c.h>

#include <cstddef>

namespace boundary {

inline unsigned char* ColourPixel(IplImage* image, int x, int y) {
  return reinterpret_cast<unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep + 3 * x;
}

inline const unsigned char* ColourPixel(const IplImage* image, int x, int y) {
  return reinterpret_cast<const unsigned char*>(image->imageData) + static_cast<size_t>(y) * image->widthStep +
         3 * x;
}

}  // namespace boundary

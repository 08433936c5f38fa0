// One plane of an image as the colour converters take it.
#pragma once

#include <cstdint>

struct M_ImagePlane {
  uint32_t width;
  uint32_t height;
  uint32_t topLeft;  // offset of the first pixel in pac_data
  uint32_t stride;   // bytes per row
  uint8_t* pac_data;
};

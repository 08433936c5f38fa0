// The frame bitmap record: the view creates and owns it, the raster code only
// reads it. Pixel (x, y) lies at pixels + y x stride + x x bytesPerPixel.
#pragma once

#include <stdint.h>

struct MidBitmap {
  int32_t reserved0;      // 0
  int32_t width;          // pixels per row; height follows, so &width is a size pair
  int32_t height;         // rows
  int32_t bytesPerPixel;  // 2 for the frame bitmaps
  int32_t stride;         // bytes from one row to the next
  int32_t bitsPerPixel;   // 16 for the frame bitmaps
  int32_t reserved1;      // 0
  uint8_t* pixels;        // first byte of row 0
  int32_t reserved2;      // 0
};

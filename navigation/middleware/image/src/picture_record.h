// The picture record the PNG and GIF modules keep behind their module
// pointer: RGB565 pixels, optional alpha plane, and their sizes.
#pragma once

#include <stdint.h>

namespace midimg {

struct PictureRecord {
  int32_t bytesPerPixel;  // 2
  int32_t stride;         // 2 x width
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;   // 16
  int32_t pixelSize;      // 2 x width x height
  int32_t alphaSize;      // width x height with alpha, else 0
  uint16_t* pixels;
  uint8_t* alpha;
};

// A fresh, cleared record in *record (an earlier one is released with its
// buffers). False when out of memory.
bool RenewRecord(PictureRecord** record);
// Frees the record's buffers and the record, and nulls *record.
void ReleaseRecord(PictureRecord** record);
// Frees pixels and alpha and clears the record.
void ClearRecord(PictureRecord* record);

}  // namespace midimg

// Feeds any bytes to the baseline JPEG decoder: it refuses or decodes
// without reading outside the data, and a decoded picture has the size it
// reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "guidemid/midjpeg.h"

namespace {

// Large frames only cost time filling their picture: inputs whose frame
// header asks for more than 256 x 256 pixels are left out.
bool DeclaresALargeFrame(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 8 < size; ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      const int height = data[i + 5] << 8 | data[i + 6];
      const int width = data[i + 7] << 8 | data[i + 8];
      if (width > 256 || height > 256) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16 || DeclaresALargeFrame(data, size)) return 0;
  MidJpeg_Begin();
  if (MidJpeg_DecodeRgb565(data, static_cast<int32_t>(size), 0, 0, 0) == 1) {
    const int32_t count = MidJpeg_GetWidth() * MidJpeg_GetHeight();
    if (MidJpeg_GetPixelSize() != 2 * count) std::abort();
    volatile uint16_t last = MidJpeg_GetPixels()[count - 1];
    (void)last;
  }
  MidJpeg_Release();
  return 0;
}

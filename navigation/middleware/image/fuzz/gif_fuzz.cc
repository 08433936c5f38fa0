// Feeds any bytes to the GIF decoder: it refuses or decodes without reading
// outside the data, and a decoded canvas has the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "guidemid/midgif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large screens only cost time clearing their canvas: inputs whose header
  // asks for more than 256 x 256 pixels are left out.
  if (size > 1 << 16 || (size >= 10 && ((data[6] | data[7] << 8) > 256 || (data[8] | data[9] << 8) > 256))) return 0;
  MidGif_Begin();
  if (MidGif_DecodeRgb565(data, static_cast<int32_t>(size)) == 1) {
    const int32_t count = MidGif_GetWidth() * MidGif_GetHeight();
    if (MidGif_GetPixelSize() != 2 * count || MidGif_GetAlpha() != nullptr) std::abort();
    volatile uint16_t last = MidGif_GetPixels()[count - 1];
    (void)last;
  }
  MidGif_Release();
  return 0;
}

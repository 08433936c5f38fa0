// Feeds any bytes to the three BMP readers: each refuses or decodes without
// reading outside the data, and a decoded picture has the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "guidemid/midbmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const auto length = static_cast<int32_t>(size);
  MidBmp_Begin();
  if (MidBmp_DecodeRgb565(data, length, kMidBmpReferenceKey, 0, 0) == 1) {
    const int32_t count = MidBmp_GetWidth() * MidBmp_GetHeight();
    if (MidBmp_GetPixelSize() != 2 * count || MidBmp_GetAlphaSize() != count) std::abort();
    volatile uint16_t last = MidBmp_GetPixels()[count - 1];
    (void)last;
  }
  MidBmp_DecodeRgba4444(data, length, 0xF800, 0, 0);
  MidBmp_Release();
  MidImage image{};
  if (MidImg_LoadBmpMemory(&image, data, length, kMidBmpNoKey, 3, 2) == 1 && image.pixelSize != 12) std::abort();
  MidImg_Destroy(&image);
  return 0;
}

// Feeds any bytes to the PNG decoder: libpng's errors come back as a refusal,
// and a decoded picture has the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "guidemid/midpng.h"

namespace {

// Large pictures only cost time inflating and converting: inputs whose
// header asks for more than 256 x 256 pixels are left out.
bool DeclaresALargePicture(const uint8_t* data, size_t size) {
  if (size < 24) return false;
  const uint32_t width = uint32_t(data[16]) << 24 | uint32_t(data[17]) << 16 | uint32_t(data[18]) << 8 | data[19];
  const uint32_t height = uint32_t(data[20]) << 24 | uint32_t(data[21]) << 16 | uint32_t(data[22]) << 8 | data[23];
  return width > 256 || height > 256;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16 || DeclaresALargePicture(data, size)) return 0;
  MidPng_Begin();
  if (MidPng_DecodeRgb565(data, static_cast<int32_t>(size)) == 1) {
    const int32_t count = MidPng_GetWidth() * MidPng_GetHeight();
    if (MidPng_GetPixelSize() != 2 * count) std::abort();
    if (MidPng_GetAlpha() != nullptr ? MidPng_GetAlphaSize() != count : MidPng_GetAlphaSize() != 0) std::abort();
    volatile uint16_t last = MidPng_GetPixels()[count - 1];
    (void)last;
  }
  MidPng_Release();
  return 0;
}

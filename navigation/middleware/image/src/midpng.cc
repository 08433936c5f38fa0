// The PNG module's picture record: the decode into RGB565 plus alpha and the
// accessors. libpng's part lives in png_bgra.cc.
#include "guidemid/midpng.h"

#include <cstring>

#include "guidemid/midsys.h"
#include "picture_record.h"
#include "png_bgra.h"

namespace {

using PngPicture = midimg::PictureRecord;

constexpr uint8_t kPngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

PngPicture* g_png = nullptr;

// B, G, R, A words into RGB565 and, with alpha, 5-bit weights.
bool PackPicture(const midpng::Bgra& bgra, PngPicture* picture) {
  const int32_t count = bgra.width * bgra.height;
  picture->width = bgra.width;
  picture->height = bgra.height;
  picture->bytesPerPixel = 2;
  picture->stride = 2 * bgra.width;
  picture->bitsPerPixel = 16;
  picture->alphaSize = 0;
  picture->pixels = static_cast<uint16_t*>(MidSys_Calloc(count, 2));
  if (picture->pixels == nullptr) return false;
  picture->pixelSize = 2 * count;
  if (bgra.hasAlpha) {
    picture->alpha = static_cast<uint8_t*>(MidSys_Malloc(count));
    if (picture->alpha == nullptr) return false;
    picture->alphaSize = count;
  }
  const uint8_t* in = bgra.pixels;
  for (int32_t i = 0; i < count; ++i, in += 4) {
    picture->pixels[i] = static_cast<uint16_t>((in[2] >> 3) << 11 | (in[1] >> 2) << 5 | in[0] >> 3);
    if (picture->alpha != nullptr) picture->alpha[i] = static_cast<uint8_t>(in[3] >> 3);
  }
  return true;
}

}  // namespace

extern "C" {

int32_t MidPng_Begin(void) { return midimg::RenewRecord(&g_png) ? 1 : 0; }

void MidPng_Release(void) { midimg::ReleaseRecord(&g_png); }

int32_t MidPng_DecodeRgb565(const uint8_t* data, int32_t length) {
  if (data == nullptr || g_png == nullptr) return 0;
  midpng::Bgra bgra{};
  if (midpng::DecodeToBgra(data, length, &bgra) != 1) return 0;
  midimg::ClearRecord(g_png);
  const bool packed = PackPicture(bgra, g_png);
  MidSys_Free(bgra.pixels);
  return packed ? 1 : 0;
}

int32_t MidPng_GetWidth(void) { return g_png != nullptr ? g_png->width : 0; }
int32_t MidPng_GetHeight(void) { return g_png != nullptr ? g_png->height : 0; }
int32_t MidPng_GetBitsPerPixel(void) { return g_png != nullptr ? g_png->bitsPerPixel : 0; }
int32_t MidPng_GetBytesPerPixel(void) { return g_png != nullptr ? g_png->bytesPerPixel : 0; }
int32_t MidPng_GetPixelSize(void) { return g_png != nullptr ? g_png->pixelSize : 0; }
int32_t MidPng_GetAlphaSize(void) { return g_png != nullptr ? g_png->alphaSize : 0; }
uint16_t* MidPng_GetPixels(void) { return g_png != nullptr ? g_png->pixels : nullptr; }
uint8_t* MidPng_GetAlpha(void) { return g_png != nullptr ? g_png->alpha : nullptr; }

int32_t MidPng_IsSignature(const uint8_t* data) {
  return data != nullptr && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0 ? 1 : 0;
}

}  // extern "C"

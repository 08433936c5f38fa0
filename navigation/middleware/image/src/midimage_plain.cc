// Pack pictures as plain planes for the host, which copies height x row
// bytes of pixels: the pack codes large pictures in runs.
#include "guidemid/midimage.h"
#include "guidemid/midsys.h"
#include "value_stream.h"

namespace {

// Decodes run-length data into count plain values, in row order; runs past
// the picture are left out, values the runs do not reach stay 0. Null when
// memory runs out.
template <typename Value>
Value* PlainPlane(const void* data, int32_t size, int64_t count) {
  auto* plane = static_cast<Value*>(MidSys_Calloc(static_cast<int32_t>(count), sizeof(Value)));
  if (plane == nullptr) return nullptr;
  midimage::ValueStream values(data, size, sizeof(Value), count);
  uint16_t value = 0;
  for (int64_t k = 0; k < count && values.Next(&value); ++k) plane[k] = static_cast<Value>(value);
  return plane;
}

}  // namespace

extern "C" {

int32_t MidImg_MakePlain(MidImage* image) {
  const int64_t count = static_cast<int64_t>(image->width) * image->height;
  bool made = true;
  if (image->pixelSize != 2 * count) {
    uint16_t* pixels = PlainPlane<uint16_t>(image->pixels, image->pixelSize, count);
    MidSys_Free(image->pixels);
    image->pixels = pixels;
    image->pixelSize = static_cast<int32_t>(2 * count);
    made = pixels != nullptr;
  }
  if (image->alpha != nullptr && image->alphaSize != count) {
    uint8_t* alpha = PlainPlane<uint8_t>(image->alpha, image->alphaSize, count);
    MidSys_Free(image->alpha);
    image->alpha = alpha;
    image->alphaSize = static_cast<int32_t>(count);
    made = made && alpha != nullptr;
  }
  return made ? 1 : 0;
}

}  // extern "C"

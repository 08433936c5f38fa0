// The raster context's target bitmap as the context drawing writes it:
// usable only with pixels and a positive size and 2 or 3 bytes per pixel
// (solid writers store 16 bits, pattern writers 2 or 3 bytes), every offset
// formed in pointer width.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "guidemid/midraster_context.h"

namespace midraster {

inline constexpr int32_t kPixelBytes565 = 2;
inline constexpr int32_t kPixelBytes24 = 3;

class ContextBitmap {
 public:
  explicit ContextBitmap(const MidRasterContext* context)
      : bitmap_(context != nullptr ? context->target : nullptr) {}

  bool Usable() const {
    return bitmap_ != nullptr && bitmap_->pixels != nullptr && bitmap_->width > 0 && bitmap_->height > 0 &&
           (bitmap_->bytesPerPixel == kPixelBytes565 || bitmap_->bytesPerPixel == kPixelBytes24);
  }
  int32_t width() const { return bitmap_->width; }
  int32_t height() const { return bitmap_->height; }
  int32_t bytesPerPixel() const { return bitmap_->bytesPerPixel; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width() && y >= 0 && y < height(); }
  uint8_t* At(int64_t x, int64_t y) const {
    return bitmap_->pixels + static_cast<ptrdiff_t>(bitmap_->stride) * y + static_cast<ptrdiff_t>(bytesPerPixel()) * x;
  }

 private:
  const MidBitmap* bitmap_;
};

}  // namespace midraster

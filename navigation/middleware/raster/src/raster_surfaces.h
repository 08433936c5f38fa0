// Pixel access of the raster library's two target formats. Every store
// tests its pixel by itself; offsets are computed in pointer width, so no
// product of row and stride can wrap.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cstring>

#include "guidemid/midrgb565.h"

namespace midraster {

inline constexpr int32_t kFlagOn = 1;  // a flag is on only when exactly 1

// A 16-bit RGB565 buffer. Loads and stores go through memcpy: the caller's
// pointer and stride need not be aligned.
class Surface565 {
 public:
  Surface565(uint8_t* pixels, const int32_t* size, int32_t stride)
      : pixels_(pixels), width_(size[0]), height_(size[1]), stride_(stride) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  void Store(int64_t x, int64_t y, uint16_t value) const {
    if (Inside(x, y)) std::memcpy(At(x, y), &value, sizeof value);
  }
  // Rows addressed in 16-bit units of stride / 2 (the same as Store on an
  // even stride).
  void StoreWords(int64_t x, int64_t y, uint16_t value) const {
    if (!Inside(x, y)) return;
    std::memcpy(pixels_ + 2 * (static_cast<ptrdiff_t>(stride_ / 2) * y + x), &value, sizeof value);
  }
  void Blend(int64_t x, int64_t y, uint16_t colour, uint32_t weight) const {
    if (!Inside(x, y)) return;
    uint16_t old;
    std::memcpy(&old, At(x, y), sizeof old);
    const uint16_t blended = MidRgb565_Blend(colour, old, weight);
    std::memcpy(At(x, y), &blended, sizeof blended);
  }

 private:
  uint8_t* At(int64_t x, int64_t y) const { return pixels_ + static_cast<ptrdiff_t>(stride_) * y + 2 * x; }

  uint8_t* pixels_;
  int32_t width_;
  int32_t height_;
  int32_t stride_;
};

// A 24-bit buffer under the row-flip and channel-order flags; bounds are
// tested on the logical row.
class Surface24 {
 public:
  Surface24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip, int32_t channelOrder)
      : pixels_(pixels),
        width_(size[0]),
        height_(size[1]),
        stride_(stride),
        flipRows_(rowFlip == kFlagOn),
        blueFirst_(channelOrder == kFlagOn) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  void Store(int64_t x, int64_t y, uint32_t rgb) const {
    if (!Inside(x, y)) return;
    uint8_t* p = At(x, y);
    for (int i = 0; i < 3; ++i) p[i] = Channel(rgb, i);
  }
  // Each byte moves toward its channel by weight / 256, the signed product
  // shifted arithmetically (rounding toward minus infinity).
  void Blend(int64_t x, int64_t y, uint32_t rgb, int32_t weight) const {
    if (!Inside(x, y)) return;
    uint8_t* p = At(x, y);
    for (int i = 0; i < 3; ++i) {
      const int32_t old = p[i];
      p[i] = static_cast<uint8_t>(old + FloorShift8((Channel(rgb, i) - old) * weight));
    }
  }

 private:
  static int32_t FloorShift8(int32_t v) { return v >= 0 ? v >> 8 : -((-v + 255) >> 8); }
  int32_t Channel(uint32_t rgb, int byte) const {
    const int shift = blueFirst_ ? 8 * byte : 16 - 8 * byte;
    return static_cast<int32_t>((rgb >> shift) & 0xFFu);
  }
  uint8_t* At(int64_t x, int64_t y) const {
    const int64_t row = flipRows_ ? height_ - 1 - y : y;
    return pixels_ + static_cast<ptrdiff_t>(stride_) * row + 3 * x;
  }

  uint8_t* pixels_;
  int32_t width_;
  int32_t height_;
  int32_t stride_;
  bool flipRows_;
  bool blueFirst_;
};

// Channel c (0 blue, 1 green, 2 red) of 0x00RRGGBB.
inline int32_t ChannelOf(uint32_t rgb, int c) { return static_cast<int32_t>((rgb >> (8 * c)) & 0xFFu); }

}  // namespace midraster

namespace midraster {

// The five leading arguments of the raster library's routines.
struct Target {
  uint8_t* pixels;
  const int32_t* size;
  int32_t stride;
  int32_t rowFlip;
  int32_t channelOrder;

  bool Valid() const { return pixels != nullptr && size != nullptr; }
  int32_t width() const { return size[0]; }
  int32_t height() const { return size[1]; }
};

}  // namespace midraster

// Solid and pattern runs of the raster context, clamped to the bitmap: the
// output stage of the column and polygon fills.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstring>

#include "context_bitmap.h"
#include "guidemid/midraster_draw.h"

namespace {

using midraster::ContextBitmap;

// The clamped rows (or columns) of a run along one axis, both included;
// false when the run misses the bitmap or is not along that axis.
bool ClampRun(int32_t fixedA, int32_t fixedB, int32_t fixedLimit, int32_t a, int32_t b, int32_t limit, int32_t* lo,
              int32_t* hi) {
  if (fixedA != fixedB || fixedA < 0 || fixedA >= fixedLimit) return false;
  if (a < 0 && b < 0) return false;
  if (a >= limit && b >= limit) return false;
  *lo = std::max(std::min(a, b), 0);
  *hi = std::min(std::max(a, b), limit - 1);
  return true;
}

bool PatternUsable(const void* pattern, int32_t width, int32_t height) {
  return pattern != nullptr && width > 0 && height > 0;
}

// Pattern pixel `index` in the bitmap's pixel size: 16-bit values on a
// 2-byte bitmap, 3-byte pixels otherwise.
void CopyPatternPixel(const ContextBitmap& bitmap, uint8_t* to, const void* pattern, int64_t index) {
  const size_t size = static_cast<size_t>(bitmap.bytesPerPixel());
  std::memcpy(to, static_cast<const uint8_t*>(pattern) + static_cast<size_t>(index) * size, size);
}

int32_t Remainder(int64_t v, int32_t modulus) { return static_cast<int32_t>(v % modulus); }

// Hands each pixel of a vertical run at column x (x2 must equal x), then of
// a horizontal run on row y (y2 must equal y), in order along the run to
// write(pixel address, x, y); nothing when the run misses the bitmap.
template <typename Write>
void VerticalRun(const ContextBitmap& bitmap, int32_t x, int32_t ya, int32_t x2, int32_t yb, Write write) {
  int32_t top;
  int32_t bottom;
  if (!bitmap.Usable() || !ClampRun(x, x2, bitmap.width(), ya, yb, bitmap.height(), &top, &bottom)) return;
  for (int32_t y = top; y <= bottom; ++y) write(bitmap.At(x, y), x, y);
}

template <typename Write>
void HorizontalRun(const ContextBitmap& bitmap, int32_t xa, int32_t y, int32_t xb, int32_t y2, Write write) {
  int32_t left;
  int32_t right;
  if (!bitmap.Usable() || !ClampRun(y, y2, bitmap.height(), xa, xb, bitmap.width(), &left, &right)) return;
  for (int32_t x = left; x <= right; ++x) write(bitmap.At(x, y), x, y);
}

// The pattern column of a horizontal run: it starts at that of the run's
// first pixel and moves on before each pixel.
class RunColumn {
 public:
  explicit RunColumn(int32_t patternWidth) : width_(patternWidth) {}
  int32_t Next(int32_t x) {
    if (column_ < 0) column_ = Remainder(x, width_);
    column_ = (column_ + 1) % width_;
    return column_;
  }

 private:
  int32_t width_;
  int32_t column_ = -1;
};

}  // namespace

extern "C" {

int32_t MidRaster_FillVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                            uint16_t colour) {
  VerticalRun(ContextBitmap(context), x, ya, x2, yb,
              [&](uint8_t* pixel, int32_t, int32_t) { std::memcpy(pixel, &colour, sizeof colour); });
  return 1;
}

int32_t MidRaster_FillHSpan(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                            uint16_t colour) {
  HorizontalRun(ContextBitmap(context), xa, y, xb, y2,
                [&](uint8_t* pixel, int32_t, int32_t) { std::memcpy(pixel, &colour, sizeof colour); });
  return 1;
}

int32_t MidRaster_PatternVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                               int32_t patternWidth, int32_t patternHeight, const void* pattern) {
  if (!PatternUsable(pattern, patternWidth, patternHeight)) return 1;
  const ContextBitmap bitmap(context);
  VerticalRun(bitmap, x, ya, x2, yb, [&](uint8_t* pixel, int32_t px, int32_t py) {
    const int64_t index = int64_t{Remainder(py, patternHeight)} * patternWidth + Remainder(px, patternWidth);
    CopyPatternPixel(bitmap, pixel, pattern, index);
  });
  return 1;
}

int32_t MidRaster_ClipPatternVSpan(MidRasterContext* context, int32_t x, int32_t y, int32_t length,
                                   int32_t /*reserved*/, int32_t patternWidth, int32_t patternHeight,
                                   const void* pattern) {
  if (context == nullptr || context->target == nullptr || length <= 0) return 1;
  if (x < context->clipLeft || x > context->clipRight) return 1;
  const int64_t top = std::max<int64_t>(y, context->clipTop);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + length - 1, context->clipBottom);
  if (top > bottom) return 1;
  return MidRaster_PatternVSpan(context, x, static_cast<int32_t>(top), x, static_cast<int32_t>(bottom), patternWidth,
                                patternHeight, pattern);
}

int32_t MidRaster_PatternHSpan(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                               const void* pattern, int32_t patternWidth, int32_t patternHeight) {
  if (!PatternUsable(pattern, patternWidth, patternHeight)) return 1;
  const ContextBitmap bitmap(context);
  const int64_t rowStart = int64_t{Remainder(y, patternHeight)} * patternWidth;
  RunColumn column(patternWidth);
  HorizontalRun(bitmap, xa, y, xb, y2, [&](uint8_t* pixel, int32_t px, int32_t) {
    CopyPatternPixel(bitmap, pixel, pattern, rowStart + column.Next(px));
  });
  return 1;
}

// The pattern is addressed in 16-bit values whatever the pixel size; a
// 3-byte pixel takes its third byte from the next value, and past the
// pattern's last value that byte reads as 0.
int32_t MidRaster_PatternHSpan16(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                                 const uint16_t* pattern, int32_t patternWidth, int32_t patternHeight) {
  if (!PatternUsable(pattern, patternWidth, patternHeight)) return 1;
  const ContextBitmap bitmap(context);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pattern);
  const int64_t patternBytes = int64_t{patternWidth} * patternHeight * 2;
  const int64_t rowStart = int64_t{Remainder(y, patternHeight)} * patternWidth;
  RunColumn column(patternWidth);
  HorizontalRun(bitmap, xa, y, xb, y2, [&](uint8_t* pixel, int32_t px, int32_t) {
    const int64_t offset = (rowStart + column.Next(px)) * 2;
    for (int32_t i = 0; i < bitmap.bytesPerPixel(); ++i) pixel[i] = offset + i < patternBytes ? bytes[offset + i] : 0;
  });
  return 1;
}

}  // extern "C"

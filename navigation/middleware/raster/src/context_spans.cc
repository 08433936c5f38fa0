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

}  // namespace

extern "C" {

int32_t MidRaster_FillVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                            uint16_t colour) {
  const ContextBitmap bitmap(context);
  int32_t top;
  int32_t bottom;
  if (!bitmap.Usable() || !ClampRun(x, x2, bitmap.width(), ya, yb, bitmap.height(), &top, &bottom)) return 1;
  for (int32_t y = top; y <= bottom; ++y) std::memcpy(bitmap.At(x, y), &colour, sizeof colour);
  return 1;
}

int32_t MidRaster_FillHSpan(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                            uint16_t colour) {
  const ContextBitmap bitmap(context);
  int32_t left;
  int32_t right;
  if (!bitmap.Usable() || !ClampRun(y, y2, bitmap.height(), xa, xb, bitmap.width(), &left, &right)) return 1;
  for (int32_t x = left; x <= right; ++x) std::memcpy(bitmap.At(x, y), &colour, sizeof colour);
  return 1;
}

int32_t MidRaster_PatternVSpan(MidRasterContext* context, int32_t x, int32_t ya, int32_t x2, int32_t yb,
                               int32_t patternWidth, int32_t patternHeight, const void* pattern) {
  const ContextBitmap bitmap(context);
  int32_t top;
  int32_t bottom;
  if (!bitmap.Usable() || !PatternUsable(pattern, patternWidth, patternHeight) ||
      !ClampRun(x, x2, bitmap.width(), ya, yb, bitmap.height(), &top, &bottom)) {
    return 1;
  }
  const int32_t column = Remainder(x, patternWidth);
  for (int32_t y = top; y <= bottom; ++y) {
    const int64_t index = int64_t{Remainder(y, patternHeight)} * patternWidth + column;
    CopyPatternPixel(bitmap, bitmap.At(x, y), pattern, index);
  }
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
  const ContextBitmap bitmap(context);
  int32_t left;
  int32_t right;
  if (!bitmap.Usable() || !PatternUsable(pattern, patternWidth, patternHeight) ||
      !ClampRun(y, y2, bitmap.height(), xa, xb, bitmap.width(), &left, &right)) {
    return 1;
  }
  const int64_t rowStart = int64_t{Remainder(y, patternHeight)} * patternWidth;
  int32_t column = Remainder(left, patternWidth);
  for (int32_t x = left; x <= right; ++x) {
    column = (column + 1) % patternWidth;
    CopyPatternPixel(bitmap, bitmap.At(x, y), pattern, rowStart + column);
  }
  return 1;
}

// The pattern is addressed in 16-bit values whatever the pixel size; a
// 3-byte pixel takes its third byte from the next value, and past the
// pattern's last value that byte reads as 0.
int32_t MidRaster_PatternHSpan16(MidRasterContext* context, int32_t xa, int32_t y, int32_t xb, int32_t y2,
                                 const uint16_t* pattern, int32_t patternWidth, int32_t patternHeight) {
  const ContextBitmap bitmap(context);
  int32_t left;
  int32_t right;
  if (!bitmap.Usable() || !PatternUsable(pattern, patternWidth, patternHeight) ||
      !ClampRun(y, y2, bitmap.height(), xa, xb, bitmap.width(), &left, &right)) {
    return 1;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(pattern);
  const int64_t patternBytes = int64_t{patternWidth} * patternHeight * 2;
  const int64_t rowStart = int64_t{Remainder(y, patternHeight)} * patternWidth;
  int32_t column = Remainder(left, patternWidth);
  for (int32_t x = left; x <= right; ++x) {
    column = (column + 1) % patternWidth;
    const int64_t offset = (rowStart + column) * 2;
    uint8_t* to = bitmap.At(x, y);
    for (int32_t i = 0; i < bitmap.bytesPerPixel(); ++i) {
      to[i] = offset + i < patternBytes ? bytes[offset + i] : 0;
    }
  }
  return 1;
}

}  // extern "C"

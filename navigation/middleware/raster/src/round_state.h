// What the rounded polylines know of their state's target: the pixel put
// (inclusive clip rectangle and bitmap) and the blend (bitmap only), with
// every offset formed in pointer width, and the vertical runs of the discs
// clipped before they are walked.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <cstring>

#include "guidemid/midraster_context.h"
#include "guidemid/midrgb565.h"

namespace midraster {

class StateTarget {
 public:
  explicit StateTarget(const MidRasterState* state)
      : state_(state), bitmap_(state != nullptr ? state->target : nullptr) {}

  bool Usable() const {
    return bitmap_ != nullptr && bitmap_->pixels != nullptr && bitmap_->width > 0 && bitmap_->height > 0;
  }
  int32_t width() const { return bitmap_->width; }
  int32_t height() const { return bitmap_->height; }

  // The rows a put may reach in column x, or an empty range.
  int64_t PutTop() const { return std::max<int64_t>(state_->clipTop, 0); }
  int64_t PutBottom() const { return std::min<int64_t>(state_->clipBottom, int64_t{height()} - 1); }
  bool PutColumn(int64_t x) const {
    return x >= state_->clipLeft && x <= state_->clipRight && x >= 0 && x < width();
  }

  void Put(int64_t x, int64_t y) const {
    if (PutColumn(x) && y >= PutTop() && y <= PutBottom()) Store(x, y, state_->colour);
  }
  // Column x over rows top..bottom (either order not assumed: top <= bottom).
  void PutRun(int64_t x, int64_t top, int64_t bottom) const {
    if (!PutColumn(x)) return;
    for (int64_t y = std::max(top, PutTop()), end = std::min(bottom, PutBottom()); y <= end; ++y) {
      Store(x, y, state_->colour);
    }
  }
  // Row y over columns left..right.
  void PutRow(int64_t y, int64_t left, int64_t right) const {
    if (y < PutTop() || y > PutBottom()) return;
    const int64_t first = std::max({left, int64_t{state_->clipLeft}, int64_t{0}});
    const int64_t last = std::min({right, int64_t{state_->clipRight}, int64_t{width()} - 1});
    for (int64_t x = first; x <= last; ++x) Store(x, y, state_->colour);
  }

  void Blend(int64_t x, int64_t y, uint16_t colour, int32_t alpha) const {
    if (x < 0 || x >= width() || y < 0 || y >= height()) return;
    uint16_t old;
    std::memcpy(&old, At(x, y), sizeof old);
    const uint32_t weight = static_cast<uint32_t>(std::clamp<int32_t>(alpha, 0, kMidRgb565FullWeight));
    const uint16_t blended = MidRgb565_Blend(colour, old, weight);
    std::memcpy(At(x, y), &blended, sizeof blended);
  }

 private:
  uint8_t* At(int64_t x, int64_t y) const {
    return bitmap_->pixels + static_cast<ptrdiff_t>(bitmap_->stride) * y + 2 * static_cast<ptrdiff_t>(x);
  }
  void Store(int64_t x, int64_t y, uint16_t value) const { std::memcpy(At(x, y), &value, sizeof value); }

  const MidRasterState* state_;
  const MidBitmap* bitmap_;
};

}  // namespace midraster

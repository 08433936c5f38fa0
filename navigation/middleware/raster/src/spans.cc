// Horizontal runs of the scanline fill, in both formats, under the row-flip
// and channel-order flags: the columns are clamped to the target, a row
// outside it (or a run that is not horizontal) is skipped.
#include <stddef.h>

#include <algorithm>
#include <cstring>

#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midrgb565.h"
#include "raster_surfaces.h"

namespace {

struct Run {
  int32_t row;  // stored row
  int32_t lo;
  int32_t hi;
};

// False when nothing is to be drawn.
bool RunOf(const midraster::Target& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Run* run) {
  if (!t.Valid() || t.width() <= 0) return false;
  if (y0 != y1 || y0 < 0 || y0 >= t.height()) return false;
  const int32_t last = t.width() - 1;
  run->lo = std::clamp(std::min(x0, x1), 0, last);
  run->hi = std::clamp(std::max(x0, x1), 0, last);
  run->row = t.rowFlip == midraster::kFlagOn ? t.height() - 1 - y0 : y0;
  return true;
}

}  // namespace

extern "C" {

void MidRaster_FillSpan565(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                           int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  Run run;
  if (!RunOf(midraster::Target{pixels, size, stride, rowFlip, channelOrder}, x0, y0, x1, y1, &run)) return;
  const uint16_t value = channelOrder == midraster::kFlagOn ? MidRgb565_Pack(colour) : MidRgb565_PackSwapped(colour);
  uint8_t* p = pixels + static_cast<ptrdiff_t>(stride) * run.row + 2 * static_cast<ptrdiff_t>(run.lo);
  for (int32_t x = run.lo; x <= run.hi; ++x, p += 2) std::memcpy(p, &value, sizeof value);
}

void MidRaster_FillSpan24(uint8_t* pixels, const int32_t* size, int32_t stride, int32_t rowFlip,
                          int32_t channelOrder, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  Run run;
  if (!RunOf(midraster::Target{pixels, size, stride, rowFlip, channelOrder}, x0, y0, x1, y1, &run)) return;
  const bool blueFirst = channelOrder == midraster::kFlagOn;
  const uint8_t bytes[3] = {static_cast<uint8_t>(colour >> (blueFirst ? 0 : 16)), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> (blueFirst ? 16 : 0))};
  uint8_t* p = pixels + static_cast<ptrdiff_t>(stride) * run.row + 3 * static_cast<ptrdiff_t>(run.lo);
  for (int32_t x = run.lo; x <= run.hi; ++x, p += 3) std::memcpy(p, bytes, sizeof bytes);
}

int32_t MidRaster_CompareSpanEdges(const void* a, const void* b) { return MidRaster_CompareEdges(a, b); }

}  // extern "C"

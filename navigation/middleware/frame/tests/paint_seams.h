// The painters' view, as the tests set it (the view's link seam): the frame
// bitmap, the raster context, the copy of setting 20 and the palette.
#pragma once

#include <cstdint>

#include "guidemid/midbitmap.h"
#include "guidemid/midraster_context.h"

namespace painttest {

struct PaintView {
  MidBitmap* frame = nullptr;
  MidRasterContext* context = nullptr;
  int32_t setting20 = 0;
  uint16_t (*colour)(int32_t themeClass, int32_t slot) = nullptr;
  int32_t (*width)(int32_t themeClass, int32_t slot) = nullptr;
};

// What MidView_GetFrameBitmap and the others answer; reset to nothing by
// each test's tear-down.
PaintView& View();

}  // namespace painttest

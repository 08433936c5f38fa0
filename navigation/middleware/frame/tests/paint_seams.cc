// The painters' view as the tests set it: see paint_seams.h.
#include "paint_seams.h"

namespace painttest {

PaintView& View() {
  // Made on the first call and shared by the whole process, so what a test sets here is what the
  // painters read.
  static PaintView view;
  return view;
}

}  // namespace painttest

using painttest::View;

extern "C" MidBitmap* MidView_GetFrameBitmap(void) { return View().frame; }
extern "C" MidRasterContext* MidView_GetRasterContext(void) { return View().context; }
extern "C" int32_t MidView_GetSetting20Copy(void) { return View().setting20; }
extern "C" uint16_t MidView_GetColor(int32_t themeClass, int32_t slot) {
  // With no palette function set, the colour is 0 instead of a call through null.
  return View().colour != nullptr ? View().colour(themeClass, slot) : 0;
}
extern "C" int32_t MidView_GetWidth(int32_t themeClass, int32_t slot) {
  return View().width != nullptr ? View().width(themeClass, slot) : 0;
}

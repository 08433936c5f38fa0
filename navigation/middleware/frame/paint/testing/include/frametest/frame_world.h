// What the software frame's painters need around them, for their tests and
// benches: a palette of the caller's own (colours and line widths by theme
// class, the same at every level, day and night) installed as the view's
// theme, and the view's frame bitmap over the caller's RGB565 pixels with
// the raster context and the cairo canvas pointed at them.
#pragma once

#include <cstdint>
#include <vector>

#include "guidemid/midbitmap.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midtheme.h"
#include "guidemid/midview.h"

namespace frametest {

class Palette {
 public:
  Palette();
  // Colour slot `slot` of a class (0x00RRGGBB), alpha 255.
  void SetColour(int32_t themeClass, int32_t slot, uint32_t rgb);
  // Colour slot `slot` of a class in one half only (0 day, 1 night).
  void SetHalfColour(int32_t themeClass, int32_t slot, int32_t half, uint32_t rgb);
  // The alpha byte of a colour slot (the byte after its entry).
  void SetAlpha(int32_t themeClass, int32_t slot, uint8_t alpha);
  // Byte `slot` of a class's entry (0 inner width, 1 outline width, ...).
  void SetByte(int32_t themeClass, int32_t slot, int8_t value);
  // Both colours and both widths of a class.
  void SetClass(int32_t themeClass, uint32_t inner, uint32_t outer, int32_t innerWidth, int32_t outerWidth);
  // Makes it the view's theme and fills the view's colour table (day): 1,
  // or 0 when the table cannot be filled. The palette must outlive its use.
  int32_t Install(MidViewState* view);
  // Fills the view's colour table from one half (0 day, 1 night): 1, or 0
  // when it cannot be filled. Needs Install first.
  int32_t Fill(MidViewState* view, int32_t night);

 private:
  std::vector<uint8_t> set_;
  MidThemeData theme_{};
};

// The view's frame bitmap over the pixels, a raster context and the bound
// canvas; Close undoes it. Open gives 1, or 0 when a part cannot start.
class FrameWorld {
 public:
  int32_t Open(MidViewState* view, uint8_t* pixels, int32_t width, int32_t height, int32_t stride);
  void Close();
  MidBitmap& bitmap() { return bitmap_; }
  MidRasterContext* context() const { return context_; }

 private:
  MidViewState* view_ = nullptr;
  MidBitmap bitmap_{};
  MidRasterContext* context_ = nullptr;
};

}  // namespace frametest

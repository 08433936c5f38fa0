// The distance under the alert badge, drawn digit by digit from the view's
// digit strip (ten digit cells and the unit after them).
#include <cstdio>

#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_safety.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"

namespace {

// Draws a distance from 1 to 9999 as a row of digit cells with the unit cell after them, all cut
// from one strip. LayoutOf first settles the origin and cell size from the strip's regions or the
// defaults, then MidIcon_DrawDistanceDigits steps through the digits from left to right. GL places
// a cell by its centre under a texture id of its own, software by its top-left corner. Nothing is
// kept between calls.
constexpr int32_t kDefaultLeft = 21;
constexpr int32_t kDefaultTop = 295;
constexpr int32_t kDefaultCellWidth = 17;
constexpr int32_t kDefaultCellHeight = 25;
constexpr int32_t kStripCells = 13;  // the strip's width is 13 cells and a pixel each
constexpr int32_t kUnitCell = 10;
constexpr int32_t kLargest = 9999;
constexpr int32_t kWideUnitDigits = 4;  // from this many digits the software unit is two cells wide
constexpr uint32_t kDigitTextures = 1111;
constexpr uint32_t kUnitTexture = 1121;
constexpr MidParamId kParamLayoutSet = 0x0;
constexpr int32_t kCellRegion = 2;

struct Layout {
  int32_t left = kDefaultLeft;
  int32_t top = kDefaultTop;
  int32_t cellWidth = kDefaultCellWidth;
  int32_t cellHeight = kDefaultCellHeight;
};

Layout LayoutOf(const MidImage& strip) {
  Layout layout;
  if (strip.regionCount < 1 || strip.regions == nullptr) return layout;
  const int32_t set = MidView_ParamWord(kParamLayoutSet);
  // Set 0 takes its origin from region 0 and set 1 from region 1 if the strip has it. Otherwise
  // the default origin stays, while the cell size is still worked out below.
  const int32_t originRegion = set == 0 ? 0 : (set == 1 && strip.regionCount >= 2 ? 1 : -1);
  if (originRegion >= 0) {
    layout.left = strip.regions[originRegion].values[0];
    layout.top = strip.regions[originRegion].values[1];
  }
  const int32_t* cell = strip.regionCount > kCellRegion ? strip.regions[kCellRegion].values : nullptr;
  // Words 2 and 3 of this region are used directly as width and height, not as right and bottom
  // edges.
  if (cell != nullptr && cell[2] >= 1 && cell[3] >= 1) {
    layout.cellWidth = cell[2];
    layout.cellHeight = cell[3];
  } else {
    // A strip 234 pixels wide gives 234 / 13 - 1 = 17. One narrower than 26 gives less than 1, and
    // the caller then draws nothing.
    layout.cellWidth = strip.width / kStripCells - 1;
    layout.cellHeight = strip.height;
  }
  return layout;
}

}  // namespace

extern "C" {

void MidIcon_DrawDistanceDigits(const MidImage* strip, int32_t metres) {
  if (strip == nullptr || metres < 1 || metres > kLargest) return;
  const Layout layout = LayoutOf(*strip);
  const int32_t cellWidth = layout.cellWidth;
  const int32_t cellHeight = layout.cellHeight;
  if (cellWidth < 1 || cellHeight < 1) return;
  char digits[8];
  const int32_t count = std::snprintf(digits, sizeof digits, "%d", metres);
  int32_t left = layout.left;
  // Keeps a short number and one unit cell centred in the four cells that three digits and a unit
  // fill: one digit moves a whole cell, two digits half a cell, which is 8 pixels at width 17.
  if (count == 1) left += cellWidth;
  if (count == 2) left += cellWidth / 2;
  const int32_t top = layout.top;
  const bool gl = MidView_IsGlPath() != 0;
  if (gl && strip->pixels == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t digit = digits[i] - '0';
    if (gl) {
      // The id differs per digit, 1118 for a 7, because each is a different cut of the same strip.
      MidIcon_DrawCached(strip, left + cellWidth / 2 + i * cellWidth, top + cellHeight / 2, cellWidth, cellHeight,
                         digit * cellWidth, 0, kDigitTextures + uint32_t(digit), cellWidth, cellHeight);
    } else {
      MidIcon_Draw(strip, left + i * cellWidth, top, cellWidth, cellHeight, digit * cellWidth, 0);
    }
  }
  const int32_t unitLeft = left + count * cellWidth;
  if (gl) {
    MidIcon_DrawCached(strip, unitLeft + cellWidth / 2, top + cellHeight / 2, cellWidth, cellHeight,
                       kUnitCell * cellWidth, 0, kUnitTexture, cellWidth, cellHeight);
  } else {
    const int32_t unitWidth = count == kWideUnitDigits ? 2 * cellWidth : cellWidth;
    MidIcon_Draw(strip, unitLeft, top, unitWidth, cellHeight, kUnitCell * cellWidth, 0);
  }
}

}  // extern "C"

/*
 * Draws a right-turn arrow pixel by pixel, as a picture with a colour and an alpha value for each
 * pixel. A shape test made of three overlapping areas decides what is arrow; an outside pixel that
 * touches the arrow, also diagonally, becomes rim, and the rest stays fully clear. Both arrays are
 * filled row by row from the top, so they keep the same length and order.
 */
#include "mapwriter/turn_icon.h"

#include <cstdlib>

namespace mapwriter {
namespace {

constexpr int32_t kShaftLeft = 16, kShaftRight = 28;  // the shaft rises from the bottom
constexpr int32_t kBarTop = 16, kBarBottom = 28;      // and bends right into the bar
constexpr int32_t kHeadTip = 60, kHeadBase = 44;      // the head points right

// 2 inside the arrow, 1 on its one-pixel rim, 0 outside.
int Inside(int32_t x, int32_t y) {
  const bool shaft = x >= kShaftLeft && x < kShaftRight && y >= kBarTop;
  const bool bar = y >= kBarTop && y < kBarBottom && x >= kShaftLeft && x < kHeadBase;
  const int32_t middle = (kBarTop + kBarBottom) / 2;
  // The head narrows by one row on each side per column: rows 7 to 37 at x = 44, only row 22 at x
  // = 59.
  const bool head = x >= kHeadBase && x < kHeadTip && std::abs(y - middle) < kHeadTip - x;
  return shaft || bar || head ? 2 : 0;
}

}  // namespace

PackPicture RunLengthTurnIcon(uint32_t id) {
  PackPicture picture;
  picture.id = id;
  picture.width = kTurnIconSide;
  picture.height = kTurnIconSide;
  picture.runLengthPixels = true;
  picture.runLengthAlpha = true;
  for (int32_t y = 0; y < kTurnIconSide; ++y) {
    for (int32_t x = 0; x < kTurnIconSide; ++x) {
      int level = Inside(x, y);
      if (level == 0) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) level = Inside(x + dx, y + dy) == 2 ? 1 : level;
        }
      }
      picture.pixels.push_back(level == 2 ? kTurnIconArrow : level == 1 ? kTurnIconRim : 0);
      picture.alpha.push_back(level == 2 ? 31 : level == 1 ? kTurnIconRimAlpha : 0);
    }
  }
  return picture;
}

}  // namespace mapwriter

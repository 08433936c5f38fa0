// The safety overlays' world: the overlay fixture with a pack of plain
// coloured signs (digit strips with one colour per cell), the view's alert
// and user point pictures loaded from it, the signs switched on and a sign
// area at (200, 20)-(300, 60).
#pragma once

#include <cstdint>

#include "mapwriter/icon_pack.h"
#include "overlay_fixture.h"

namespace overlaytest {

inline constexpr uint16_t kMarkOn = 0xF800;
inline constexpr uint16_t kMarkOff = 0xF81F;
inline constexpr uint16_t kBadge4 = 0x8000;
inline constexpr uint16_t kBadge5 = 0x001F;
inline constexpr uint16_t kBadge28 = 0x0400;
inline constexpr uint16_t kSign12 = 0xFC00;
inline constexpr uint16_t kLimit60 = 0xFFE0;
inline constexpr uint16_t kValueBack = 0xC618;
inline constexpr uint16_t kShortDigits = 0x07E0;
inline constexpr uint16_t kLongDigits = 0x07FF;
inline constexpr uint16_t kUserMarker = 0x8010;
inline constexpr uint16_t kUserDigits = 0x0000;
inline constexpr uint16_t kUserBadge4 = 0x0010;
inline constexpr uint16_t kUserBadgeOther = 0x4208;
// The sign area and its centre.
inline constexpr int32_t kAreaLeft = 200, kAreaTop = 20, kAreaRight = 300, kAreaBottom = 60;
inline constexpr int32_t kAreaX = 250, kAreaY = 40;
// The badge digit strip: cells 6 x 8 from (20, 200); the value strips'
// cells are 6 (short) and 5 (long) wide, 10 high; the user limit strip has
// ten 8 x 8 cells.
inline constexpr int32_t kBadgeDigitLeft = 20, kBadgeDigitTop = 200, kBadgeCell = 6, kBadgeCellHeight = 8;
inline constexpr int32_t kUserCell = 8;

// The colour of cell c of the badge digit strip and the user limit strip.
uint16_t CellColour(int32_t cell);

class SafetySigns : public OverlayTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // SetUp without the pack, for a fixture that writes data first.
  void SetUpSigns();
};

}  // namespace overlaytest

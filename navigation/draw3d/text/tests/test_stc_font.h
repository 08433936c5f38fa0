// The small STC vector font the text tests and the fuzz seeds share, made by
// the map data writer.
#pragma once

#include <cstdint>
#include <vector>

#include "mapwriter/stc_font.h"

namespace draw3d {

// Units of the test STC font.
constexpr uint16_t kStcSquare = 'A';     // the whole em, advance 64
constexpr uint16_t kStcHairline = 'I';   // one glyph unit wide
constexpr uint16_t kStcRounded = 'O';    // a rounded box
constexpr uint16_t kStcSymbol = 0x2605;  // a diamond
constexpr uint16_t kStcComposite = 0x4E2D;
constexpr uint16_t kStcEmpty = 0x4E00;   // a composite without components
constexpr uint16_t kStcUnmapped = 'Z';
constexpr uint16_t kStcEveryOpcode = 'S';  // one contour through every opcode

// The test font: three Latin glyphs, a symbol, a two-component composite
// (a bar at the left and the same bar moved right) and an empty composite.
inline std::vector<uint8_t> TestStcFont() {
  using mapwriter::StcOutline;
  mapwriter::StcFontWriter font(3);
  font.AddLatin(kStcSquare, 33, 64,
                StcOutline().Contour(0, -25).Op(3, {127, -25}).Op(1, {103}).Op(3, {0, 103}).Bytes());
  font.AddLatin(kStcHairline, 41, 16, StcOutline().Contour(60, -25).Op(2, {61}).Op(1, {103}).Op(2, {60}).Bytes());
  font.AddLatin(kStcRounded, 47, 128,
                StcOutline().Contour(20, 20).Op(9, {40, 40, 60, 80, 100, 40, 20, 80, 0, 40}).Bytes());
  font.AddLatin(kStcEveryOpcode, 51, 100,
                StcOutline()
                    .Contour(10, 0)
                    .Op(0, {10, 30, 30, 50, 50, 50})
                    .Op(4, {70})
                    .Op(7, {80})
                    .Op(5, {90})
                    .Op(6, {60})
                    .Op(8, {mapwriter::StcDelta(3, 4), mapwriter::StcDelta(-8, 7), mapwriter::StcDelta(2, -2)})
                    .Op(10, {100, 20})
                    .Op(11, {110, 10})
                    .Op(12, {mapwriter::StcDelta(-5, -5)})
                    .Op(13, {mapwriter::StcDelta(1, 1), mapwriter::StcDelta(-1, -1), 60, -10})
                    .Op(14, {mapwriter::StcDelta(2, 0), 40, -20, 30, -5})
                    .Op(15, {20, -15, mapwriter::StcDelta(0, 3), 15, 0})
                    .Op(2, {12})
                    .Op(1, {2})
                    .Op(3, {10, 0})
                    .Bytes());
  font.AddSymbol(kStcSymbol, 0,
                 StcOutline().Contour(64, -20).Op(3, {110, 39}).Op(3, {64, 98}).Op(3, {18, 39}).Bytes());
  const uint16_t bar =
      font.AddComponentOutline(StcOutline().Contour(0, -25).Op(3, {31, -25}).Op(1, {103}).Op(3, {0, 103}).Bytes());
  font.AddComposite(kStcComposite, 0, {{bar, 0, 0}, {bar, 96, 0}});
  font.AddCompositeRecord(kStcEmpty, 1, {0x80});
  return font.Build();
}

}  // namespace draw3d

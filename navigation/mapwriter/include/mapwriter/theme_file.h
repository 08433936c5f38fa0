// The middleware's theme file ("Theme50.dat") and "PaletteInfo.dat",
// written from the layout stated in the middleware's
// view/include/guidemid/midtheme.h. Every byte is a function of where it
// lies, so a test can name what any lookup must give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

struct ThemeFile {
  int32_t setCount = 1;  // the count byte (signed); as many sets are written when positive
  int32_t setsWritten = -1;  // sets actually written; -1: as many as the count says
  uint32_t word = 0x01020304;
  uint8_t scale = 3;
};

// Colour of (set, night, class, level, slot) as 0xRRGGBB: red carries the
// class's low 5 bits, green the level and the night flag, blue the slot and
// the set, each in the channel's high bits so the RGB565 conversion keeps
// them.
uint32_t ThemeColour(int32_t set, int32_t night, int32_t themeClass, int32_t level, int32_t slot);
// Class-table byte b of (class, level): (class + 3 x level + 7 x b) % 128,
// never negative, so every class's widths can be drawn.
int8_t ThemeClassByte(int32_t themeClass, int32_t level, int32_t byte);
// The set names: "Day <set>" first, "Night <set>" second.
std::string ThemeSetName(int32_t set, int32_t which);

std::vector<uint8_t> ThemeFileBytes(const ThemeFile& theme);

// "PaletteInfo.dat": set count, applied set index, night flag.
std::vector<uint8_t> PaletteInfoBytes(int32_t setCount, int32_t setIndex, int32_t night);

}  // namespace mapwriter

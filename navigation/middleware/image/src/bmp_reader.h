// The bitmap reading the three BMP decoders share: the headers, checked
// against the data length, and the colour of each pixel.
//
// Layout (little-endian): 0 "BM"; 10 u32 pixel-data offset; 14 u32 info
// header size (40, 108 for V4 or 124 for V5; others are refused); 18 i32
// width; 22 i32 height (positive: rows bottom-up; negative: top-down, the
// picture as tall as its magnitude); 28 u16 depth; 30 u32
// compression (16-bit: non-zero means four u32 masks red, green, blue, alpha
// at 54; other depths: must be 0); 46 u32 colours used; 54 the palette (blue,
// green, red, reserved).
//
// V4 and V5 headers carry the four masks as their fields at 54-69 (read
// with compression 3, "bit fields", the only compression they may name, for
// 16- and 32-bit pictures; 32-bit masks must be the byte order the pixels
// are read in), then colour-space, gamma and profile fields, which are
// ignored; the palette follows the header (colours-used entries, all the
// depth allows for 0), and the pixels lie at the pixel-data offset, as the
// format says, for every depth and both layouts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "bytes/bytes.h"

namespace midbmp {

// Where the palette and the 1-, 4- and 8-bit pixels are found: the module
// reads pixels at the pixel-data offset and the palette entries between 54
// and there; MidImg_LoadBmpMemory reads colours-used entries (256 for 0) from
// 54 and the pixels right after them.
enum class Layout { kModule, kLoadMemory };

struct Rgb {
  uint8_t red, green, blue;
};

class Picture {
 public:
  // False for data that are not a bitmap this system reads.
  bool Parse(const uint8_t* data, size_t length, Layout layout);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The colour of pixel (x, y), y counted from the top.
  Rgb At(int32_t x, int32_t y) const;
  // The reference pixel of the colour key: (1, 1) for 24-bit pictures of at
  // least 2 x 2 pixels, else (0, 0).
  Rgb Reference() const;

 private:
  bool ParseVersion4(bytes::Reader& reader, uint32_t pixelOffset, uint32_t headerSize, uint16_t depth,
                     uint32_t compression, uint32_t coloursUsed);
  // Sets the row length and checks that every row lies within the data.
  bool Fits(const uint8_t* data, size_t length);
  uint32_t Index(const uint8_t* row, int32_t x) const;
  Rgb FromWord(uint32_t word) const;

  const uint8_t* data_ = nullptr;
  size_t length_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool topDown_ = false;  // rows stored from the top
  uint16_t depth_ = 0;
  size_t pixels_ = 0;    // offset of the first stored row
  size_t rowBytes_ = 0;
  size_t palette_ = 0;   // offset of the palette
  uint32_t paletteEntries_ = 0;
  uint32_t masks_[3] = {};
};

uint16_t ToRgb565(Rgb colour);
uint16_t ToRgba4444(Rgb colour, bool transparent);

}  // namespace midbmp

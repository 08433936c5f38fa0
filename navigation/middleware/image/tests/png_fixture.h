// PNG pictures written for the tests with libpng, and libpng's own reading
// of them through its simplified API (png_image, 8-bit RGBA) packed the way
// the decoder packs: RGB565 and alpha >> 3.
#pragma once

#include <cstdint>
#include <vector>

namespace pngtest {

struct Options {
  int width = 13;
  int height = 7;
  int colourType = 6;  // PNG_COLOR_TYPE_*: 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
  int bitDepth = 8;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk (palette: entries 0 and 1 clear and half)
};

// A picture with a pattern of every kind of sample; 16-bit samples are
// byte x 257 in an sRGB-marked file, so that cutting to 8 bits and
// png_image's rounding agree.
std::vector<uint8_t> Encode(const Options& options);

struct Packed {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;  // alpha >> 3 per pixel
};
// libpng's png_image reading as 8-bit RGBA, packed; false when it refuses.
bool ReferenceDecode(const std::vector<uint8_t>& png, Packed* out);

}  // namespace pngtest

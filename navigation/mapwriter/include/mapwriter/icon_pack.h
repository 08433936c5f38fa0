// The middleware's icon pack "QResource.dat": a 32-byte version text, a group
// directory, index tables, picture lists and pictures (width, height, pixel
// size, alpha size, region count, then the data). The version's major number
// (from the text's third character) picks the layout: 0-2 layout 1 (fixed
// tables, lists of 8-byte entries numbered from 1), 3 and above layout 2
// (tables and lists that start at their first index or number, 0 for a
// hole). Pixels and alpha are written plain or run-length coded (pixel runs:
// u16 colour, u16 count; alpha runs: value, count bytes).
//
// A pack can be written from a manifest, one statement a line ("#" starts a
// comment):
//   version QR3.0.0.0
//   picture 0x09010021 size 4x3 colours F800,001F run 2 pixels rle alpha plain alphas 0,15,31 regions 1,2,3,4
// Pixel k (row order) takes colours[(k / run) % count], its alpha
// alphas[(k / run) % count]; "pixels" and "alpha" are plain, rle (alpha also
// none, the default); regions are groups of four values separated by ";".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

struct PackPicture {
  uint32_t id = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;  // width x height RGB565 values, rows top-down
  std::vector<uint8_t> alpha;    // empty, or width x height values
  bool runLengthPixels = false;
  bool runLengthAlpha = false;
  std::vector<std::array<int32_t, 4>> regions;
};

struct IconPack {
  std::string version = "QR3.0.0.0";
  std::vector<PackPicture> pictures;
};

// Throws std::invalid_argument naming the line that does not parse.
IconPack IconPackFromManifest(const std::string& manifest);
// Throws std::invalid_argument for a picture whose sizes do not match or
// whose run-length data come out exactly as long as plain data (a reader
// could not tell them apart), or for two pictures with one id.
std::vector<uint8_t> IconPackBytes(const IconPack& pack);

// Run-length data as the pack holds them.
std::vector<uint8_t> PixelRuns(const std::vector<uint16_t>& pixels);
std::vector<uint8_t> AlphaRuns(const std::vector<uint8_t>& alpha);

}  // namespace mapwriter

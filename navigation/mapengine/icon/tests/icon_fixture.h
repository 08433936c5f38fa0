// A data root with the picture files of the 800 x 480 colour set (resource
// set 2, so every stored offset carries +2): 4 x 4 8-bit BMPs, zlib-packed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/bytes.h"
#include "mapwriter/data_root.h"
#include "mapwriter/icon_data.h"
#include "modules/icon.h"

namespace icontest {

// Gives a test a data root filled with small known files and an icon module started on it. SetUp
// writes the files first and then hands their path to ICON_Init; TearDown releases the module
// again. One picture, Pattern(), runs through it all: PatternBmp() stores it with kOwnColours, the
// index files attach the day and night palettes, and Expected() lays a chosen palette over the
// same indexes. Comparing that with what DecodeBmp8 returns tells which palette was applied.
constexpr int32_t kSet = 2;
constexpr const char* kSetFolder = "resc800_480";
constexpr int32_t kSide = 4;

// Pixels as palette indexes 0..3, top row first: a diagonal of 1 on 0, a 2 in
// the top right corner, a 3 in the bottom left.
inline std::vector<uint8_t> Pattern() {
  return {1, 0, 0, 2,  //
          0, 1, 0, 0,  //
          0, 0, 1, 0,  //
          3, 0, 0, 1};
}
const std::vector<uint32_t> kOwnColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const std::vector<uint32_t> kDayPalette = {0x101010, 0x202020, 0x303030, 0x404040};
const std::vector<uint32_t> kNightPalette = {0x010101, 0x020202, 0x030303, 0x040404};

inline std::vector<uint8_t> PatternBmp() { return mapwriter::Bmp8(kSide, kSide, Pattern(), kOwnColours); }

// The colours (0x00RRGGBB) of an 8-bit BMP's pixels, top row first; empty when
// the bytes are not such a BMP.
inline std::vector<uint32_t> DecodeBmp8(const uint8_t* data, uint32_t size) {
  bytes::Reader in(data, size);
  uint32_t pixelOffset = 0, colourCount = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  if (!in.seek(10) || !in.u32le(&pixelOffset) || !in.seek(18) || !in.i32le(&width) || !in.i32le(&height) ||
      !in.seek(28) || !in.u16le(&bits) || !in.seek(46) || !in.u32le(&colourCount) || bits != 8 || width <= 0 ||
      height <= 0)
    return {};
  // BMP rows are padded to a multiple of 4 bytes: width 4 takes 4 bytes, width 5 takes 8.
  const size_t stride = (size_t(width) + 3) / 4 * 4;
  // The 14-byte and 40-byte headers end at 54, followed by 4 bytes per colour. The palette has to
  // end before the pixels and the last row inside the buffer, as the loops below read through raw
  // pointers.
  if (54 + 4 * size_t(colourCount) > pixelOffset || pixelOffset + stride * size_t(height) > size) return {};
  std::vector<uint32_t> out;
  for (int32_t row = 0; row < height; ++row) {
    // Rows are stored bottom up, so with height 4 and stride 4 the top row lies 12 bytes into the
    // pixels.
    const uint8_t* line = data + pixelOffset + size_t(height - 1 - row) * stride;
    for (int32_t x = 0; x < width; ++x) {
      if (line[x] >= colourCount) return {};
      const uint8_t* c = data + 54 + 4 * size_t(line[x]);
      // Palette entries are stored blue, green, red, unused.
      out.push_back(uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0]);
    }
  }
  return out;
}

inline std::vector<uint32_t> Expected(const std::vector<uint32_t>& colours) {
  std::vector<uint32_t> out;
  for (uint8_t p : Pattern()) out.push_back(colours[p]);
  return out;
}

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFiles();
    ASSERT_EQ(ICON_Init(root_.path().c_str(), kSet), 1);
  }
  void TearDown() override { ICON_Release(); }

  void WriteFiles() {
    using mapwriter::IndexedPicture;
    const std::vector<uint8_t> bmp = PatternBmp();
    mapwriter::NamedIndexFile signposts;
    signposts.resourceSet = kSet;
    signposts.palettes = {kDayPalette, kNightPalette};
    // Picture 0 keeps its own colours; picture 1 names palettes 1 and 2, day and night, counted
    // from 1.
    signposts.pictures = {IndexedPicture{mapwriter::PlainPicture(bmp), {}, {}, 0},
                          IndexedPicture{mapwriter::PalettedPicture(bmp, 1, 2), {}, {}, 0}};
    mapwriter::WriteNamedIndex(root_, kSetFolder, "rfspidx.dat", signposts);

    mapwriter::NamedIndexFile pois = signposts;
    pois.dataName = "poi\\gates.dat";
    for (IndexedPicture& p : pois.pictures) p.day = mapwriter::PoiPayload(p.day);
    mapwriter::WriteNamedIndex(root_, kSetFolder, "poiidx.dat", pois);

    mapwriter::NamedIndexFile junctions;
    junctions.resourceSet = kSet;
    junctions.junctions = true;
    junctions.palettes = {kDayPalette, kNightPalette};
    junctions.dataName = "cross/cross.dat";
    junctions.pictures = {IndexedPicture{mapwriter::PlainPicture(bmp), {}, {}, 3},
                          IndexedPicture{mapwriter::PalettedPicture(bmp, 1, 2), {}, {{1, 3}, {2, -1}}, 7}};
    mapwriter::WriteNamedIndex(root_, kSetFolder, "crossidx.dat", junctions);

    // The second record is no picture but eight equal bytes, whose value tells which table was
    // read.
    root_.Write("res/resall/warn32.dat", mapwriter::BuildFlatTable({{bmp, ""}, {Marker(7), ""}}));
    root_.Write("res/resall/land8bmpcolor.dat", mapwriter::BuildFlatTable({{bmp, ""}, {Marker(3), ""}}));
  }

  static std::vector<uint8_t> Marker(uint8_t value) { return std::vector<uint8_t>(8, value); }

  mapwriter::DataRoot root_;
};

}  // namespace icontest

// The three BMP decoders on pictures made by the map data writer: every
// depth, odd widths and row padding, the colour keys, target sizes, and
// files cut short or lying about themselves.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midbmp.h"
#include "guidemid/midsys.h"
#include "mapwriter/bmp_file.h"

namespace {

using mapwriter::BmpBytes;
using mapwriter::BmpPicture;

// Keeps the top 5, 6 and 5 bits of red, green and blue without rounding: 0x123456 becomes 2, 13
// and 10, that is 0x11AA.
uint16_t Rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

// The 1-bit pictures use only the first two entries, black and white; the 4-bit and 8-bit ones use
// all sixteen.
const std::vector<uint32_t> kPalette = {0x000000, 0xFFFFFF, 0x123456, 0xFEDCBA, 0x808080, 0x0000FF, 0x00FF00,
                                        0xFF0000, 0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x0F0F0F,
                                        0xF0F0F0, 0x777777};

// A picture of the depth with pixel (x, y) set from a pattern; the expected
// RGB565 colours alongside.
struct Case {
  BmpPicture picture;
  // Runs row by row from the top-left pixel, the order in which the decoders return their pixels.
  std::vector<uint16_t> expected;
};

// Builds a picture and its expected colours in one pass, so both lists stay in step. Masks change
// the expected colours only at 16 bits, where a non-empty list is read as 5-6-5; at 32 bits they
// are just handed to the writer.
Case Make(uint16_t depth, int32_t width, int32_t height, std::vector<uint32_t> masks = {}) {
  Case c;
  c.picture.width = width;
  c.picture.height = height;
  c.picture.depth = depth;
  c.picture.masks = masks;
  if (depth <= 8) c.picture.palette.assign(kPalette.begin(), kPalette.begin() + (depth == 1 ? 2 : 16));
  // Zero above 8 bits, where the picture has no palette.
  c.picture.coloursUsed = static_cast<uint32_t>(c.picture.palette.size());
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t n = static_cast<uint32_t>(x * 7 + y * 3);
      if (depth <= 8) {
        const uint32_t index = n % (depth == 1 ? 2 : 16);
        c.picture.pixels.push_back(index);
        c.expected.push_back(Rgb565(kPalette[index]));
      } else if (depth == 16) {
        // The multiplication wraps modulo 2^32 and scatters neighbouring values. The mask keeps
        // the top bit clear, so under 5-6-5 masks red never passes 15.
        const uint32_t word = (n * 2654435761u) >> 16 & 0x7FFF;
        c.picture.pixels.push_back(word);
        // Five-bit green is widened to eight bits and cut to six, so it doubles: 31 becomes 62,
        // never 63.
        uint32_t r = (word >> 10 & 0x1F) << 3, g = (word >> 5 & 0x1F) << 3, b = (word & 0x1F) << 3;
        if (!masks.empty()) r = (word >> 11 & 0x1F) << 3, g = (word >> 5 & 0x3F) << 2, b = (word & 0x1F) << 3;
        c.expected.push_back(static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
      } else {
        const uint32_t rgb = (n * 2654435761u) & 0xFFFFFF;
        c.picture.pixels.push_back(rgb);
        c.expected.push_back(Rgb565(rgb));
      }
    }
  }
  return c;
}

// Most widths leave a row short of a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and
// need one of padding. The masked 16-bit rows (8 bytes) and the 32-bit rows (12 bytes) need none.
std::vector<Case> EveryDepth() {
  return {Make(1, 10, 3), Make(4, 5, 3), Make(8, 7, 2), Make(16, 3, 3), Make(16, 4, 2, {0xF800, 0x07E0, 0x001F, 0}),
          Make(24, 5, 3), Make(32, 3, 2)};
}

// Opens the decoder's working record before a test and releases it afterwards. The getters read
// that shared record, so they describe the latest decode, not a particular file.
class MidBmpTest : public ::testing::Test {
 protected:
  MidBmpTest() { MidBmp_Begin(); }
  ~MidBmpTest() override { MidBmp_Release(); }
  // Returns the decoder's own 1 or 0. A target of 0 x 0 keeps the source size.
  static int32_t Decode(const std::vector<uint8_t>& bytes, uint16_t key = kMidBmpNoKey, int32_t w = 0, int32_t h = 0) {
    return MidBmp_DecodeRgb565(bytes.data(), static_cast<int32_t>(bytes.size()), key, w, h);
  }
  // Copies the pixels out, so that they can still be compared after another decode. Call it only
  // after a successful decode, since the range is built from the record's pointer and size.
  static std::vector<uint16_t> Pixels() {
    return std::vector<uint16_t>(MidBmp_GetPixels(), MidBmp_GetPixels() + MidBmp_GetWidth() * MidBmp_GetHeight());
  }
  static std::vector<uint8_t> Alpha() {
    return std::vector<uint8_t>(MidBmp_GetAlpha(), MidBmp_GetAlpha() + MidBmp_GetAlphaSize());
  }
};

TEST_F(MidBmpTest, EveryDepthDecodesToItsColours) {
  std::vector<Case> cases;
  // The seven pictures run under the 40-byte header, and eight under each of the longer ones, 23
  // cases in all.
  for (uint32_t header : {40u, 108u, 124u}) {
    std::vector<Case> depths = EveryDepth();
    // V4 and V5 headers may name the 32-bit byte order as bit fields.
    if (header != 40) depths.push_back(Make(32, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}));
    for (Case& c : depths) {
      c.picture.infoHeaderSize = header;
      cases.push_back(c);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.depth << "-bit " << c.picture.width << " wide, "
                                    << c.picture.infoHeaderSize << "-byte info header");
    const std::vector<uint8_t> bytes = BmpBytes(c.picture);
    ASSERT_EQ(Decode(bytes), 1);
    EXPECT_EQ(MidBmp_GetWidth(), c.picture.width);
    EXPECT_EQ(MidBmp_GetSourceHeight(), c.picture.height);
    EXPECT_EQ(MidBmp_GetPixelSize(), 2 * c.picture.width * c.picture.height);
    EXPECT_EQ(Pixels(), c.expected);
    // Without a key there is still a full alpha plane, one opaque byte per pixel.
    EXPECT_EQ(Alpha(), std::vector<uint8_t>(c.expected.size(), 0xFF));

    // The image loader must agree with the decoder on colours, but its alpha uses another scale,
    // with kMidAlphaOpaque as the top.
    MidImage image{};
    ASSERT_EQ(MidImg_LoadBmpMemory(&image, bytes.data(), static_cast<int32_t>(bytes.size()), kMidBmpNoKey, 0, 0), 1);
    EXPECT_EQ(std::vector<uint16_t>(image.pixels, image.pixels + c.expected.size()), c.expected);
    EXPECT_EQ(image.alpha[0], kMidAlphaOpaque);
    EXPECT_EQ(image.alphaSize, c.picture.width * c.picture.height);
    MidImg_Destroy(&image);
  }
}

TEST_F(MidBmpTest, SixteenBitsWithoutMasksAreFiveFiveFive) {
  BmpPicture p{2, 2, 16, {0x7FFF, 0x1234, 0x1234, 0x0001}, {}, {}, 0};
  const std::vector<uint8_t> bytes = BmpBytes(p);
  ASSERT_EQ(Decode(bytes), 1);
  // 0x7FFF is 31 in all three channels. Green doubles to 62, which gives 0xFFDF and not 0xFFFF; a
  // 5-6-5 reading of the word would give 0x7FFF.
  EXPECT_EQ(Pixels()[0], 0xFFDF);
  // Below 24 bits the reference pixel is the top-left one.
  ASSERT_EQ(Decode(bytes, kMidBmpReferenceKey), 1);
  EXPECT_EQ(Alpha(), (std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF}));
}

TEST_F(MidBmpTest, OneBitRowsArePaddedToFourBytes) {
  Case c = Make(1, 10, 2);
  std::vector<uint8_t> bytes = BmpBytes(c.picture);
  // 14 bytes of file header, 40 of info header, two palette entries of 4 and two rows of 4 make
  // 70. Ten pixels fill only two bytes of a row.
  EXPECT_EQ(bytes.size(), 14u + 40 + 8 + 2 * 4);
  // Rows are stored bottom-up, so the last four bytes of the file are the top row. Pixels 8 and 9
  // are the two high bits of its second byte.
  bytes[bytes.size() - 4 + 1] |= 0x3F;  // top row, byte 1: bits past pixel 9 are ignored
  ASSERT_EQ(Decode(bytes), 1);
  EXPECT_EQ(Pixels(), c.expected);
}

TEST_F(MidBmpTest, ColourKeysMakePixelsTransparent) {
  // 24-bit: the reference pixel is (1, 1), not the top-left one.
  BmpPicture p{3, 2, 24, {0x223344, 0xFFFFFF, 0x445566, 0x778899, 0x112233, 0x112233}, {}, {}, 0};
  const std::vector<uint8_t> bytes = BmpBytes(p);
  ASSERT_EQ(Decode(bytes, kMidBmpReferenceKey), 1);
  // The last two pixels share the reference colour 0x112233, so both go clear: the key matches by
  // colour, not by position.
  EXPECT_EQ(Alpha(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
  ASSERT_EQ(Decode(bytes, kMidBmpNoKey), 1);
  EXPECT_EQ(Alpha(), std::vector<uint8_t>(6, 0xFF));
  ASSERT_EQ(Decode(bytes, Rgb565(0x445566)), 1);
  EXPECT_EQ(Alpha(), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF}));

  // RGBA4444: the key's colour and the reference pixel's; 0xFFFF is white.
  ASSERT_EQ(MidBmp_DecodeRgba4444(bytes.data(), static_cast<int32_t>(bytes.size()), Rgb565(0x445566), 0, 0), 1);
  // RGBA4444 carries alpha in the low four bits of the pixel, so there is no separate plane.
  EXPECT_EQ(MidBmp_GetAlphaSize(), 0);
  EXPECT_EQ(MidBmp_GetAlpha(), nullptr);
  std::vector<uint16_t> rgba = Pixels();
  // 0x223344 keeps the high half of each channel, 2, 3 and 4, followed by F for opaque.
  EXPECT_EQ(rgba[0], 0x234F);
  EXPECT_EQ(rgba[1], 0xFFFF);
  EXPECT_EQ(rgba[4], 0x1230);  // the reference colour
  EXPECT_EQ(rgba[2], 0x4560);  // the key's colour
  EXPECT_EQ(rgba[3], 0x789F);
  ASSERT_EQ(MidBmp_DecodeRgba4444(bytes.data(), static_cast<int32_t>(bytes.size()), kMidBmpNoKey, 0, 0), 1);
  // In this format kMidBmpNoKey does not turn keying off: it matches white, so the white pixel
  // comes out with alpha 0.
  EXPECT_EQ(Pixels()[1], 0xFFF0);

  MidImage image{};
  ASSERT_EQ(MidImg_LoadBmpMemory(&image, bytes.data(), static_cast<int32_t>(bytes.size()), kMidBmpReferenceKey, 0, 0), 1);
  // The loader's alpha runs from 0 to 31, where the decoder's plane holds 0 or 0xFF.
  EXPECT_EQ(std::vector<uint8_t>(image.alpha, image.alpha + 6), (std::vector<uint8_t>{31, 31, 31, 31, 0, 0}));
  MidImg_Destroy(&image);
}

TEST_F(MidBmpTest, TargetSizesResampleAndKeepTheSourceSize) {
  Case c = Make(24, 2, 2);
  const std::vector<uint8_t> bytes = BmpBytes(c.picture);
  ASSERT_EQ(Decode(bytes, kMidBmpNoKey, 4, 2), 1);
  EXPECT_EQ(MidBmp_GetWidth(), 4);
  EXPECT_EQ(MidBmp_GetSourceWidth(), 2);
  EXPECT_EQ(MidBmp_GetPixelSize(), 16);
  EXPECT_EQ(MidBmp_GetAlphaSize(), 8);
  // Target columns 0 to 3 take source columns 0, 1, 1, 1, not the even split 0, 0, 1, 1. A change
  // to the resampler's rounding shows up here.
  EXPECT_EQ(Pixels(), (std::vector<uint16_t>{c.expected[0], c.expected[1], c.expected[1], c.expected[1],
                                             c.expected[2], c.expected[3], c.expected[3], c.expected[3]}));
  // The RGBA4444 decoder refuses this target size, though the RGB565 one has just accepted it.
  EXPECT_EQ(MidBmp_DecodeRgba4444(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 4, 2), 0);
  MidImage image{};
  ASSERT_EQ(MidImg_LoadBmpMemory(&image, bytes.data(), static_cast<int32_t>(bytes.size()), 0, 1, 1), 1);
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.pixelSize, 2);
  MidImg_Destroy(&image);
}

TEST_F(MidBmpTest, MalformedFilesAreRefused) {
  // This file is 134 bytes: 54 of headers, 64 of palette and two 8-byte rows. The patches below
  // use the format's fixed offsets: 10 pixel offset, 14 info header size, 18 width, 22 height, 28
  // depth, 30 compression and 46 colours used, low byte first.
  const std::vector<uint8_t> good8 = BmpBytes(Make(8, 7, 2).picture);
  const std::vector<uint8_t> good16 = BmpBytes(Make(16, 4, 2, {0xF800, 0x07E0, 0x001F, 0}).picture);
  // Takes the bytes by value, so the good file stays unchanged for the next case. The patch
  // overwrites in place, so it must fit inside the file and the length stays the same.
  auto with = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  };
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loaderReadsIt = false;  // the loader finds 8-bit pixels after the palette, not at the offset
  };
  // Every entry spoils one thing. The width patch gives 0x4001, or 16385; the lowest height is
  // -2^31, which has no positive counterpart in 32 bits; and the cut at 60 falls six bytes into
  // the masks, which start at 54.
  for (const Bad& bad : {Bad{"no signature", with(good8, 0, {'B', 'A'})},
                         Bad{"cut in the header", cut(good8, 40)},
                         Bad{"cut in the palette", cut(good8, 54 + 30)},
                         Bad{"cut in the last row", cut(good8, good8.size() - 1)},
                         Bad{"masks cut", cut(good16, 60)},
                         Bad{"pixel offset past the end", with(good8, 10, {0xFF, 0xFF, 0, 0}), true},
                         Bad{"depth 2", with(good8, 28, {2, 0})},
                         Bad{"width 0", with(good8, 18, {0, 0, 0, 0})},
                         Bad{"the lowest height", with(good8, 22, {0, 0, 0, 0x80})},
                         Bad{"a width past the side limit", with(good8, 18, {0x01, 0x40, 0, 0})},
                         Bad{"a height that wraps", with(good8, 22, {0xFF, 0xFF, 0xFF, 0x7F})},
                         Bad{"a 124-byte info header over the masks", with(good16, 14, {124, 0, 0, 0})},
                         Bad{"run-length rows", with(good8, 30, {1, 0, 0, 0})}}) {
    EXPECT_EQ(Decode(bad.bytes), 0) << bad.what;
    EXPECT_EQ(MidBmp_DecodeRgba4444(bad.bytes.data(), static_cast<int32_t>(bad.bytes.size()), 0, 0, 0), 0)
        << bad.what;
    MidImage image{};
    EXPECT_EQ(MidImg_LoadBmpMemory(&image, bad.bytes.data(), static_cast<int32_t>(bad.bytes.size()), 0, 0, 0),
              bad.loaderReadsIt ? 1 : 0)
        << bad.what;
    // A refused load must leave the zeroed image without pixels. MidImg_Destroy runs on it all the
    // same, so it has to accept such an image.
    EXPECT_EQ(image.pixels != nullptr, bad.loaderReadsIt) << bad.what;
    MidImg_Destroy(&image);
  }
  // An empty file, a null pointer with a size, and a null image are refused by the return value
  // alone.
  EXPECT_EQ(Decode({}), 0);
  EXPECT_EQ(MidBmp_DecodeRgb565(nullptr, 100, 0, 0, 0), 0);
  EXPECT_EQ(MidImg_LoadBmpMemory(nullptr, good8.data(), static_cast<int32_t>(good8.size()), 0, 0, 0), 0);

  // More than 256 colours used; the loader reads the palette by that count.
  MidImage image{};
  const std::vector<uint8_t> many = with(good8, 46, {0x01, 0x01, 0, 0});
  EXPECT_EQ(MidImg_LoadBmpMemory(&image, many.data(), static_cast<int32_t>(many.size()), 0, 0, 0), 0);
  // A palette index past the palette reads as black.
  BmpPicture small = Make(8, 2, 1).picture;
  small.palette.resize(2);
  // Index 1 is white. Index 9 would be 0x405060 in kPalette, so the black result shows that the
  // shortened palette was respected.
  small.pixels = {1, 9};
  ASSERT_EQ(Decode(BmpBytes(small)), 1);
  EXPECT_EQ(Pixels(), (std::vector<uint16_t>{0xFFFF, 0}));
}

TEST_F(MidBmpTest, DamagedVersionFourAndFiveHeadersAreRefused) {
  Case palette = Make(8, 7, 2);
  palette.picture.infoHeaderSize = 124;
  const std::vector<uint8_t> good8 = BmpBytes(palette.picture);
  Case words = Make(32, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0});
  words.picture.infoHeaderSize = 108;
  const std::vector<uint8_t> good32 = BmpBytes(words.picture);
  // Both files must decode before they are patched; otherwise the refusals below could come from
  // something other than the damage.
  ASSERT_EQ(Decode(good8), 1);
  ASSERT_EQ(Decode(good32), 1);
  auto with = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  // The palette of the 124-byte header starts at 138, so a pixel offset of 142 lands one entry
  // into it. In the 32-bit file offset 54 is the red mask inside the header, and the patch turns
  // it into 0x0000FF, the same as blue.
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"cut in the header", std::vector<uint8_t>(good8.begin(), good8.begin() + 100)},
           {"run-length rows", with(good8, 30, {1, 0, 0, 0})},
           {"bit fields on 8 bits", with(good8, 30, {3, 0, 0, 0})},
           {"more colours than 8 bits hold", with(good8, 46, {0x01, 0x01, 0, 0})},
           {"pixels inside the palette", with(good8, 10, {14 + 124 + 4, 0, 0, 0})},
           {"pixels inside the header", with(good32, 10, {54, 0, 0, 0})},
           {"32-bit masks in another order", with(good32, 54, {0xFF, 0, 0, 0})},
           {"a 64-byte info header", with(good32, 14, {64, 0, 0, 0})}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Decode(bytes), 0);
    MidImage image{};
    EXPECT_EQ(MidImg_LoadBmpMemory(&image, bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, 0), 0);
    MidImg_Destroy(&image);
  }
}

// A picture ImageMagick wrote (tools/fixtures/make_bmp_fixtures.sh) and
// ImageMagick's reading of it as 8-bit RGB, in RGB565.
void ReadImageMagickFixture(const char* name, std::vector<uint8_t>* bmp, std::vector<uint16_t>* expected) {
  const char* source = std::getenv("HANDSET_SOURCE_DIR");
  // A fatal assertion leaves only this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_NE(source, nullptr) << "run through ctest, which names the source folder";
  const std::string folder = std::string(source) + "/navigation/middleware/image/tests/fixtures/";
  std::ifstream bmpFile(folder + name + ".bmp", std::ios::binary);
  std::ifstream rgbFile(folder + name + ".rgb", std::ios::binary);
  bmp->assign(std::istreambuf_iterator<char>(bmpFile), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(rgbFile)), std::istreambuf_iterator<char>());
  ASSERT_GT(bmp->size(), 54u);
  expected->clear();
  // Three bytes make one pixel, and an incomplete triple at the end is ignored. An unreadable .rgb
  // file leaves the list empty, which then fails the caller's comparison with the decoded pixels.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) expected->push_back(Rgb565(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
}

// Pictures ImageMagick wrote, each beside ImageMagick's reading of it.
TEST_F(MidBmpTest, ImageMagickPicturesDecodeToItsColours) {
  for (const char* name : {"bilevel_10x9", "palette4_17x9", "palette8_17x9", "truecolor24_17x9", "bilevel_v4_10x9",
                           "palette4_v5_17x9", "palette8_v5_17x9", "truecolor24_v5_17x9", "rgb565_v5_17x9",
                           "truecolor32_v5_17x9"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bmp;
    std::vector<uint16_t> expected;
    ASSERT_NO_FATAL_FAILURE(ReadImageMagickFixture(name, &bmp, &expected));
    ASSERT_EQ(Decode(bmp), 1);
    EXPECT_EQ(Pixels(), expected);
    MidImage image{};
    ASSERT_EQ(MidImg_LoadBmpMemory(&image, bmp.data(), static_cast<int32_t>(bmp.size()), kMidBmpNoKey, 0, 0), 1);
    EXPECT_EQ(std::vector<uint16_t>(image.pixels, image.pixels + expected.size()), expected);
    MidImg_Destroy(&image);
  }
}

// ImageMagick's pictures with their rows put top-down and the height negated
// (the format's top-down form, which ImageMagick does not write), each beside
// ImageMagick's reading of the bottom-up file.
TEST_F(MidBmpTest, TopDownRowsDecodeAsTheBottomUpPicture) {
  for (const char* name : {"bilevel_10x9", "palette4_17x9", "truecolor24_17x9", "palette8_v5_17x9", "rgb565_v5_17x9",
                           "truecolor32_v5_17x9"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bottomUp;
    std::vector<uint16_t> expected;
    ASSERT_NO_FATAL_FAILURE(ReadImageMagickFixture(name, &bottomUp, &expected));
    // Reads a little-endian field of up to four bytes: 11 00 00 00 in hex gives 17.
    auto field = [&](size_t at, size_t bytes) {
      uint32_t value = 0;
      for (size_t i = 0; i < bytes; ++i) value |= uint32_t(bottomUp[at + i]) << (8 * i);
      return value;
    };
    const uint32_t offset = field(10, 4), width = field(18, 4), height = field(22, 4), depth = field(28, 2);
    // Rounds the row up to whole 32-bit words: 17 pixels at 4 bits are 68 bits, so 12 bytes; at 24
    // bits they are 408 bits, so 52 bytes.
    const size_t rowBytes = (size_t(width) * depth + 31) / 32 * 4;
    ASSERT_LE(offset + rowBytes * height, bottomUp.size());
    std::vector<uint8_t> topDown(bottomUp.begin(), bottomUp.begin() + offset);
    // The test before the decrement lets the unsigned counter run from height - 1 down to 0
    // without wrapping. The last stored row is the top of the picture, so it is written first.
    for (uint32_t row = height; row-- > 0;) {
      const auto start = bottomUp.begin() + std::ptrdiff_t(offset + row * rowBytes);
      topDown.insert(topDown.end(), start, start + std::ptrdiff_t(rowBytes));
    }
    // Two's complement negation: a height of 9 becomes 0xFFFFFFF7, stored as F7 FF FF FF.
    const uint32_t negated = ~height + 1;
    for (size_t i = 0; i < 4; ++i) topDown[22 + i] = uint8_t(negated >> (8 * i));

    ASSERT_EQ(Decode(topDown), 1);
    // The sign only tells the row order; the reported height is positive again.
    EXPECT_EQ(MidBmp_GetHeight(), int32_t(height));
    EXPECT_EQ(Pixels(), expected);
    // The reference colour of the key is the picture's, wherever its row is stored.
    ASSERT_EQ(Decode(topDown, kMidBmpReferenceKey), 1);
    // Kept as a copy because the next decode replaces the alpha plane in the working record.
    const std::vector<uint8_t> keyed = Alpha();
    ASSERT_EQ(Decode(bottomUp, kMidBmpReferenceKey), 1);
    EXPECT_EQ(keyed, Alpha());
    MidImage image{};
    ASSERT_EQ(MidImg_LoadBmpMemory(&image, topDown.data(), static_cast<int32_t>(topDown.size()), kMidBmpNoKey, 0, 0), 1);
    EXPECT_EQ(image.height, int32_t(height));
    EXPECT_EQ(std::vector<uint16_t>(image.pixels, image.pixels + expected.size()), expected);
    MidImg_Destroy(&image);
  }
}

TEST_F(MidBmpTest, WorkingRecordAndSignature) {
  const uint8_t bm[] = {'B', 'M'};
  const uint8_t other[] = {'G', 'I'};
  EXPECT_EQ(MidBmp_IsSignature(bm), 1);
  EXPECT_EQ(MidBmp_IsSignature(other), 0);
  EXPECT_EQ(MidBmp_Begin(), 1);  // a second begin releases the first record
  // One release is enough after two begins, since begins are not counted. The fixture's destructor
  // releases once more, so a release without a record must do no harm.
  MidBmp_Release();
  // Without a record the getters answer null and zero instead of reading old data.
  EXPECT_EQ(MidBmp_GetPixels(), nullptr);
  EXPECT_EQ(MidBmp_GetWidth(), 0);
  const std::vector<uint8_t> bytes = BmpBytes(Make(24, 1, 1).picture);
  EXPECT_EQ(Decode(bytes), 0);  // no working record
}

}  // namespace

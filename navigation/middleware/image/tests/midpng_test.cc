// The PNG decoder against libpng's own simplified reading of the same files
// (8-bit RGBA packed to RGB565 and alpha >> 3), for every colour type, low
// and 16-bit depths, tRNS and interlacing; and files it must refuse.
#include <png.h>

#include <algorithm>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midpng.h"
#include "png_fixture.h"

namespace {

// Holds copies rather than pointers, so two decodes can be compared after the decoder has been
// released. An empty alpha with hasAlpha false means the decoder gave out no plane.
struct DecodedPng {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;
  bool hasAlpha = false;
};

// Runs one complete Begin, decode, Release round. On failure out stays as it was. The EXPECTs on
// sizes mark the test as failed but do not change the answer, which tells only whether the decode
// returned 1.
bool DecodeWithMidPng(const std::vector<uint8_t>& png, DecodedPng* out) {
  if (MidPng_Begin() != 1) return false;
  const bool done = MidPng_DecodeRgb565(png.data(), static_cast<int32_t>(png.size())) == 1;
  if (done) {
    out->width = MidPng_GetWidth();
    out->height = MidPng_GetHeight();
    const size_t count = static_cast<size_t>(out->width) * static_cast<size_t>(out->height);
    EXPECT_EQ(MidPng_GetPixelSize(), static_cast<int32_t>(2 * count));
    EXPECT_EQ(MidPng_GetBytesPerPixel(), 2);
    EXPECT_EQ(MidPng_GetBitsPerPixel(), 16);
    // Has to come before MidPng_Release: the vectors take over the data while the decoder's record
    // still exists.
    out->pixels.assign(MidPng_GetPixels(), MidPng_GetPixels() + count);
    out->hasAlpha = MidPng_GetAlpha() != nullptr;
    EXPECT_EQ(MidPng_GetAlphaSize(), out->hasAlpha ? static_cast<int32_t>(count) : 0);
    if (out->hasAlpha) out->alpha.assign(MidPng_GetAlpha(), MidPng_GetAlpha() + count);
  }
  // Reached after a refused decode too, so a successful Begin is matched by a Release before the
  // next round.
  MidPng_Release();
  return done;
}

// hasAlpha is whether the decoder should hand out an alpha plane at all, not whether the file has
// an alpha channel: palette and RGB files with tRNS count as well.
struct KindCase {
  const char* name;
  pngtest::Options options;
  bool hasAlpha;
};

// Width and height keep the fixture's defaults, so pictures made here differ only in the four
// values given.
pngtest::Options Kind(int colourType, int depth, bool interlaced = false, bool transparency = false) {
  pngtest::Options o;
  o.colourType = colourType;
  o.bitDepth = depth;
  o.interlaced = interlaced;
  o.transparency = transparency;
  return o;
}

TEST(MidPng, EveryKindEqualsLibpngsOwnReading) {
  const KindCase cases[] = {
      {"palette 8-bit with tRNS", Kind(PNG_COLOR_TYPE_PALETTE, 8, false, true), true},
      {"palette 4-bit", Kind(PNG_COLOR_TYPE_PALETTE, 4), false},
      {"gray 1-bit", Kind(PNG_COLOR_TYPE_GRAY, 1), false},
      {"gray 2-bit", Kind(PNG_COLOR_TYPE_GRAY, 2), false},
      {"gray 8-bit", Kind(PNG_COLOR_TYPE_GRAY, 8), false},
      {"RGB 8-bit", Kind(PNG_COLOR_TYPE_RGB, 8), false},
      {"RGB 8-bit with a tRNS key", Kind(PNG_COLOR_TYPE_RGB, 8, false, true), true},
      {"RGBA 8-bit", Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8), true},
      {"gray + alpha 8-bit", Kind(PNG_COLOR_TYPE_GRAY_ALPHA, 8), true},
      {"RGBA 16-bit", Kind(PNG_COLOR_TYPE_RGB_ALPHA, 16), true},
      {"gray 16-bit", Kind(PNG_COLOR_TYPE_GRAY, 16), false},
      {"RGBA interlaced", Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8, true), true},
      {"palette interlaced with tRNS", Kind(PNG_COLOR_TYPE_PALETTE, 8, true, true), true},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png = pngtest::Encode(c.options);
    pngtest::Packed expected;
    ASSERT_TRUE(pngtest::ReferenceDecode(png, &expected));
    DecodedPng decoded;
    ASSERT_TRUE(DecodeWithMidPng(png, &decoded));
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    EXPECT_EQ(decoded.pixels, expected.pixels);
    // Fatal, because the branch below picks its check by the expected flag.
    ASSERT_EQ(decoded.hasAlpha, c.hasAlpha);
    if (c.hasAlpha) {
      EXPECT_EQ(decoded.alpha, expected.alpha);
    } else {
      // With no plane to compare, the reference has to be opaque throughout: 255 >> 3 is 31.
      EXPECT_TRUE(std::all_of(expected.alpha.begin(), expected.alpha.end(), [](uint8_t a) { return a == 31; }));
    }
  }
}

// The fixture's samples do not depend on the interlace flag, so both files hold the same picture
// and differ in the order it is stored.
TEST(MidPng, InterlacedDecodesLikeItsPlainTwin) {
  DecodedPng plain, interlaced;
  ASSERT_TRUE(DecodeWithMidPng(pngtest::Encode(Kind(PNG_COLOR_TYPE_RGB, 8)), &plain));
  ASSERT_TRUE(DecodeWithMidPng(pngtest::Encode(Kind(PNG_COLOR_TYPE_RGB, 8, true)), &interlaced));
  EXPECT_EQ(plain.pixels, interlaced.pixels);
}

// The fixture's 1-bit samples form a checkerboard, (x + y) % 2, so both values occur. Sample 1
// must be stretched to 255 before packing; taken as the byte 1 it would shift down to 0 and come
// out black.
TEST(MidPng, OneBitGrayIsBlackAndWhite) {
  DecodedPng decoded;
  ASSERT_TRUE(DecodeWithMidPng(pngtest::Encode(Kind(PNG_COLOR_TYPE_GRAY, 1)), &decoded));
  EXPECT_TRUE(std::count(decoded.pixels.begin(), decoded.pixels.end(), 0x0000) > 0);
  EXPECT_TRUE(std::count(decoded.pixels.begin(), decoded.pixels.end(), 0xFFFF) > 0);
  // The two counts must add up to the whole picture, which rules out any in-between gray.
  EXPECT_EQ(std::count(decoded.pixels.begin(), decoded.pixels.end(), 0x0000) +
                std::count(decoded.pixels.begin(), decoded.pixels.end(), 0xFFFF),
            static_cast<long>(decoded.pixels.size()));
}

// Four pixels with known answers: alpha 200 >> 3 is 25, 255 gives 31, and both 7 and 0 give 0. The
// colours must come through unweighted: red at alpha 200 is still 0xF800 and the clear white pixel
// is still 0xFFFF.
TEST(MidPng, AlphaBecomesFiveBitWeights) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  const uint8_t rgba[] = {255, 0, 0, 200, 0, 255, 0, 255, 0, 0, 255, 7, 255, 255, 255, 0};
  std::vector<uint8_t> png(1024);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
  // vector is then cut.
  png_alloc_size_t size = png.size();
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
  png.resize(size);
  DecodedPng decoded;
  ASSERT_TRUE(DecodeWithMidPng(png, &decoded));
  EXPECT_EQ(decoded.pixels, (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, 0xFFFF}));
  EXPECT_EQ(decoded.alpha, (std::vector<uint8_t>{25, 31, 0, 0}));
}

TEST(MidPng, RefusesWhatIsNotAWholePng) {
  const std::vector<uint8_t> png = pngtest::Encode(Kind(PNG_COLOR_TYPE_RGB_ALPHA, 8));
  // Cuts at nothing, one byte short of the signature, the signature alone, the signature with its
  // 25-byte IHDR chunk (8 + 25 = 33), the middle, and one byte short of the end, which breaks only
  // the CRC of IEND.
  for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{33}, png.size() / 2, png.size() - 1}) {
    SCOPED_TRACE(length);
    ASSERT_EQ(MidPng_Begin(), 1);
    EXPECT_EQ(MidPng_DecodeRgb565(png.data(), static_cast<int32_t>(length)), 0);
    // Asked before the release, so it shows that the refused decode itself leaves no picture
    // behind.
    EXPECT_EQ(MidPng_GetPixels(), nullptr);
    MidPng_Release();
  }
  std::vector<uint8_t> damaged = png;
  damaged[0] = 0x88;
  ASSERT_EQ(MidPng_Begin(), 1);
  EXPECT_EQ(MidPng_DecodeRgb565(damaged.data(), static_cast<int32_t>(damaged.size())), 0);
  // Starting again from the good file undoes the signature change, which could otherwise be the
  // reason for the next refusal.
  damaged = png;
  damaged[40] ^= 0x55;  // inside the compressed data: the chunk's CRC no longer matches
  EXPECT_EQ(MidPng_DecodeRgb565(damaged.data(), static_cast<int32_t>(damaged.size())), 0);
  EXPECT_EQ(MidPng_DecodeRgb565(nullptr, 100), 0);
  MidPng_Release();
  // The same kind of file decodes in the table test above, so here the refusal comes from the
  // missing Begin.
  EXPECT_EQ(MidPng_DecodeRgb565(png.data(), static_cast<int32_t>(png.size())), 0);  // no record
  EXPECT_EQ(MidPng_GetWidth(), 0);
}

TEST(MidPng, SignatureNeedsAllEightBytes) {
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Differs in the last byte alone, so a comparison that stopped after seven would accept it.
  const uint8_t almost[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x00};
  EXPECT_EQ(MidPng_IsSignature(png), 1);
  EXPECT_EQ(MidPng_IsSignature(almost), 0);
  EXPECT_EQ(MidPng_IsSignature(nullptr), 0);
}

}  // namespace

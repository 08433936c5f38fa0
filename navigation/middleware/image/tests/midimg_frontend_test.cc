// The decoding front end: format detection, the decode of each format into
// the decoder state (and a caller's record), the slot cache, the copies the
// state owns, and the blit of the current picture.
#include <png.h>

#include <cstring>
#include <vector>

#include "gif_fixture.h"
#include "gtest/gtest.h"
#include "guidemid/midbmp.h"
#include "guidemid/midgif.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midjpeg.h"
#include "guidemid/midpng.h"
#include "jpeg_fixture.h"
#include "mapwriter/bmp_file.h"
#include "png_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// SetUp creates the decoder state, and a failed ASSERT there makes gtest skip the test body.
// TearDown releases the module pictures first, while the state that borrows their buffers still
// exists, and only then drops the state. MidImgNoState relies on this, since it expects to find no
// state at all.
class MidImgFrontEnd : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MidImg_Init(), 1); }
  void TearDown() override {
    MidImg_ReleaseDecoders();
    MidImg_Cleanup();
  }
};

// The pixels are written as 0xRRGGBB, top row first. Pixel 0 is red and pixel 3, the first of the
// second row, is white; BmpJpegDecodeTakesOnlyThoseTwo reads exactly those two back.
Bytes Bmp() {
  mapwriter::BmpPicture p;
  p.width = 3, p.height = 2, p.depth = 24;
  p.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
  return mapwriter::BmpBytes(p);
}

Bytes Png(int colourType = PNG_COLOR_TYPE_RGB_ALPHA) {
  pngtest::Options o;
  o.colourType = colourType;
  return pngtest::Encode(o);
}

// The indices run 0, 1, 2, 3 over rows of five, so each row starts one colour later than the row
// above. The four-colour table takes 12 bytes after the 13-byte header, bytes 13 to 24, which is
// why a cut to 20 bytes ends inside it.
Bytes Gif() {
  giftest::Options o;
  o.screenWidth = 5, o.screenHeight = 4, o.globalTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  giftest::Frame f;
  f.width = 5, f.height = 4;
  for (int i = 0; i < 20; ++i) f.indices.push_back(static_cast<uint8_t>(i % 4));
  o.frames = {f};
  return giftest::Encode(o);
}

Bytes Jpeg() { return jpegtest::Encode(jpegtest::Options{}); }

// RGBA pixels written as a PNG by libpng's simplified API.
Bytes RgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  Bytes png(4096);
  // The size goes in as the buffer's capacity and comes back as the bytes written, so the vector
  // is trimmed to it afterwards. EXPECT is used because ASSERT cannot return from a function that
  // has a result.
  png_alloc_size_t size = png.size();
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  return png;
}

int32_t Length(const Bytes& data) { return static_cast<int32_t>(data.size()); }

TEST(MidImgDetect, FormatsFromTheirFirstBytes) {
  struct Case {
    Bytes data;
    int32_t kind;
  } cases[] = {
      {{'B', 'M'}, kMidImgBmp},
      {{'B', 'M', 0x89, 'P', 'N', 'G'}, kMidImgBmp},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, kMidImgPng},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, kMidImgUnknown},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B}, kMidImgUnknown},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, kMidImgGif},
      {{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0}, kMidImgGif},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0}, kMidImgUnknown},  // header cut short
      {{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}, kMidImgUnknown},
      {{0xFF, 0xD8}, kMidImgJpeg},
      {{0xFF}, kMidImgUnknown},
      {{'B'}, kMidImgUnknown},
      {{0, 0, 0, 0}, kMidImgUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MidImg_DetectFormat(c.data.data(), Length(c.data)), c.kind) << testing::PrintToString(c.data);
  }
  // The positive length shows that the pointer itself is checked, not just the byte count.
  EXPECT_EQ(MidImg_DetectFormat(nullptr, 8), kMidImgUnknown);
}

TEST_F(MidImgFrontEnd, EachFormatBecomesTheCurrentPicture) {
  // modulePixels is the getter of the module expected to own the decoded buffer. Comparing
  // addresses with it tells a borrowed picture from a copied one, which equal pixel values could
  // not.
  struct Case {
    const char* name;
    Bytes data;
    int32_t kind;
    uint16_t* (*modulePixels)();
    bool alpha;
  } cases[] = {
      {"BMP", Bmp(), kMidImgBmp, MidBmp_GetPixels, true},
      {"PNG", Png(), kMidImgPng, MidPng_GetPixels, true},
      {"PNG without alpha", Png(PNG_COLOR_TYPE_RGB), kMidImgPng, MidPng_GetPixels, false},
      {"GIF", Gif(), kMidImgGif, MidGif_GetPixels, false},
      {"JPEG", Jpeg(), kMidImgJpeg, MidJpeg_GetPixels, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The id and the region list are set beforehand so that the checks below can tell whether the
    // decode overwrites fields that belong to the caller.
    MidImageRegion region{};
    MidImage out{};
    out.id = 0x09010021;
    out.regionCount = 1;
    out.regions = &region;
    ASSERT_EQ(MidImg_DecodeImage(c.data.data(), Length(c.data), kMidBmpNoKey, kMidImgNoSlot, &out), 1);
    EXPECT_EQ(MidImg_GetState()->kind, c.kind);
    EXPECT_EQ(MidImg_GetDecodedPixels(), c.modulePixels());  // borrowed, not copied
    EXPECT_EQ(out.pixels, c.modulePixels());
    EXPECT_EQ(MidImg_GetDecodedAlpha() != nullptr, c.alpha);
    EXPECT_EQ(out.alpha, MidImg_GetDecodedAlpha());
    EXPECT_GT(MidImg_GetDecodedWidth(), 0);
    EXPECT_EQ(out.width, MidImg_GetDecodedWidth());
    EXPECT_EQ(out.height, MidImg_GetDecodedHeight());
    EXPECT_EQ(out.stride, 2 * out.width);
    EXPECT_EQ(out.pixelSize, MidImg_GetDecodedSize());
    // Two bytes a pixel without row padding: the 5 x 4 GIF has a stride of 10 and a pixel size of
    // 40.
    EXPECT_EQ(out.pixelSize, 2 * out.width * out.height);
    EXPECT_EQ(out.alphaSize, MidImg_GetDecodedAlphaSize());
    EXPECT_EQ(out.id, 0x09010021u);  // id and regions stay
    EXPECT_EQ(out.regions, &region);
    // From here on out.pixels points at released memory, so only the record's plain numbers may
    // still be read.
    MidImg_ReleaseDecoders();
    EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr);
    EXPECT_EQ(MidImg_GetDecodedWidth(), out.width);  // the sizes stay
  }
}

TEST_F(MidImgFrontEnd, FailuresKeepTheKindFound) {
  Bytes gif = Gif();
  // Byte 4 is the second digit of the version, so the signature reads GIF87a, which detection
  // accepts like GIF89a. The 20 bytes left still hold the whole 13-byte header, so the format is
  // recognised and the failure comes later, in the decode.
  gif[4] = '7';
  gif.resize(20);  // cut inside the colour table
  EXPECT_EQ(MidImg_DecodeImage(gif.data(), Length(gif), kMidBmpNoKey, kMidImgNoSlot, nullptr), 0);
  EXPECT_EQ(MidImg_GetState()->kind, kMidImgGif);
  // Thirteen bytes are enough for even the GIF header check, so the contents and not the length
  // make this unknown. The kind left by the GIF before it must be replaced.
  const Bytes unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  EXPECT_EQ(MidImg_DecodeImage(unknown.data(), Length(unknown), kMidBmpNoKey, kMidImgNoSlot, nullptr), 0);
  EXPECT_EQ(MidImg_GetState()->kind, kMidImgUnknown);
  EXPECT_EQ(MidImg_DecodeImage(nullptr, 10, kMidBmpNoKey, kMidImgNoSlot, nullptr), 0);
}

// A decode that fails discards the module's earlier picture: a current
// picture borrowed from that module must go with it, one of another module
// stays and still draws.
TEST_F(MidImgFrontEnd, FailedDecodeLeavesNoPictureOfFreedBuffers) {
  Bytes cutGif = Gif();
  cutGif.resize(20);  // inside the colour table
  Bytes cutPng = Png();
  // Forty bytes keep the 8-byte signature and the 25-byte IHDR chunk, and end 7 bytes into the
  // next chunk. Like the other cut streams, this one passes detection, so the failure happens
  // inside the module.
  cutPng.resize(40);
  const Bytes cutBmp = {'B', 'M', 0, 0, 0, 0};
  const Bytes cutJpeg = {0xFF, 0xD8, 0xFF};
  struct Case {
    const char* name;
    Bytes good;
    Bytes bad;
    bool pictureStays;
  } cases[] = {
      {"BMP then damaged BMP", Bmp(), cutBmp, false},
      {"PNG then damaged PNG", Png(), cutPng, false},
      {"GIF then damaged GIF", Gif(), cutGif, false},
      {"JPEG then damaged JPEG", Jpeg(), cutJpeg, false},
      {"BMP then damaged GIF", Bmp(), cutGif, true},
      {"PNG then damaged JPEG", Png(), cutJpeg, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MidImg_DecodeImage(c.good.data(), Length(c.good), kMidBmpNoKey, kMidImgNoSlot, nullptr), 1);
    const uint16_t* before = MidImg_GetDecodedPixels();
    EXPECT_EQ(MidImg_DecodeImage(c.bad.data(), Length(c.bad), kMidBmpNoKey, kMidImgNoSlot, nullptr), 0);
    if (c.pictureStays) {
      EXPECT_EQ(MidImg_GetDecodedPixels(), before);
    } else {
      // This is an ASSERT because the blit below would read through a pointer left behind to a
      // freed buffer.
      ASSERT_EQ(MidImg_GetDecodedPixels(), nullptr);
      EXPECT_EQ(MidImg_GetDecodedAlpha(), nullptr);
    }
    // No expected picture is needed here: one pixel that differs from the 0x1111 fill is enough to
    // show that something was drawn.
    std::vector<uint16_t> target(8 * 8, 0x1111);
    MidImg_SetBlitTarget(8, 8, target.data());
    MidImg_BlitPixels(0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
    EXPECT_EQ(target != std::vector<uint16_t>(8 * 8, 0x1111), c.pictureStays);
    // The state keeps the target's address between calls, and this vector dies at the end of the
    // iteration, so it is detached first.
    MidImg_SetBlitTarget(0, 0, nullptr);
    MidImg_ReleaseDecoders();
  }
}

TEST_F(MidImgFrontEnd, BmpJpegDecodeTakesOnlyThoseTwo) {
  const Bytes png = Png(), gif = Gif(), bmp = Bmp(), jpeg = Jpeg();
  MidImage out{};
  EXPECT_EQ(MidImg_DecodeBmpJpeg(png.data(), Length(png), kMidBmpNoKey, 0, &out), 0);
  EXPECT_EQ(MidImg_DecodeBmpJpeg(gif.data(), Length(gif), kMidBmpNoKey, 0, &out), 0);
  ASSERT_EQ(MidImg_DecodeBmpJpeg(bmp.data(), Length(bmp), kMidBmpNoKey, 0, &out), 1);
  // Here transparency sits in the low four bits of each pixel instead of a separate plane: 0xF00F
  // is red with alpha 15, 0xFFF0 is white with alpha 0. MidImg_DecodeImage gives an alpha plane
  // for the same BMP.
  EXPECT_EQ(out.alpha, nullptr);
  // RGBA4444: red, opaque; white (the no-key colour) transparent
  EXPECT_EQ(out.pixels[0], 0xF00F);
  EXPECT_EQ(out.pixels[3], 0xFFF0);
  EXPECT_EQ(MidImg_DecodeBmpJpeg(jpeg.data(), Length(jpeg), kMidBmpNoKey, 0, &out), 1);
  EXPECT_EQ(out.pixels, MidJpeg_GetPixels());
}

TEST_F(MidImgFrontEnd, PngSlotHitLeavesOutUntouched) {
  const Bytes png = Png();
  MidImage first{};
  ASSERT_EQ(MidImg_DecodeImage(png.data(), Length(png), kMidBmpNoKey, 7, &first), 1);
  // Copied now because the record only borrows the module's buffers, which the release below takes
  // away.
  const std::vector<uint16_t> pixels(first.pixels, first.pixels + first.width * first.height);
  const std::vector<uint8_t> alpha(first.alpha, first.alpha + first.width * first.height);
  MidImg_ReleaseDecoders();

  MidImage second{};
  // An impossible width serves as a marker. On a slot hit the call returns 1 but fills only the
  // state, so a caller has to read the picture through the MidImg getters and not from its record.
  second.width = -5;
  ASSERT_EQ(MidImg_DecodeImage(png.data(), Length(png), kMidBmpNoKey, 7, &second), 1);
  EXPECT_EQ(second.width, -5);
  EXPECT_EQ(second.pixels, nullptr);
  EXPECT_EQ(MidPng_GetPixels(), nullptr);  // nothing was decoded
  ASSERT_NE(MidImg_GetDecodedPixels(), nullptr);
  EXPECT_EQ(std::vector<uint16_t>(MidImg_GetDecodedPixels(), MidImg_GetDecodedPixels() + pixels.size()), pixels);
  EXPECT_EQ(std::vector<uint8_t>(MidImg_GetDecodedAlpha(), MidImg_GetDecodedAlpha() + alpha.size()), alpha);
  EXPECT_EQ(MidImg_GetState()->kind, kMidImgPng);

  MidImg_ClearSlots();  // keys forgotten: the next decode misses and decodes
  ASSERT_EQ(MidImg_DecodeImage(png.data(), Length(png), kMidBmpNoKey, 7, &second), 1);
  EXPECT_EQ(second.pixels, MidPng_GetPixels());
}

// The record points at the caller's variable. In the eviction test that variable ends with each
// loop pass, so the later lookups succeed only if storing a slot copies the pixels.
MidImage OnePixel(uint16_t* colour) {
  MidImage p{};
  p.width = p.height = 1;
  p.bytesPerPixel = 2;
  p.stride = 2;
  p.bitsPerPixel = 16;
  p.pixelSize = 2;
  p.pixels = colour;
  return p;
}

// A hit makes the slot's picture the current one, so its pixel is read through the state. 0xDEAD
// marks a miss and cannot be confused with the stored colours, 0 to 100.
uint16_t FoundColour(int32_t key) {
  return MidImg_FindSlot(key) == 1 ? MidImg_GetDecodedPixels()[0] : 0xDEAD;
}

TEST_F(MidImgFrontEnd, SlotsEvictTheOldestAndNeverMatchEmptyOnes) {
  EXPECT_EQ(MidImg_FindSlot(0), 0);  // every slot is empty: key 0 finds nothing
  // Keys 1000 to 1100 make 101 stores, one more than the slots hold. Key 1001 still being found
  // shows that just one picture was pushed out.
  for (uint16_t i = 0; i <= 100; ++i) {
    uint16_t colour = i;
    const MidImage picture = OnePixel(&colour);
    MidImg_StoreSlot(&picture, 1000 + i);
  }
  EXPECT_EQ(FoundColour(1000), 0xDEAD);  // the 101st store took the first one's slot
  EXPECT_EQ(FoundColour(1001), 1);
  EXPECT_EQ(FoundColour(1099), 99);
  EXPECT_EQ(FoundColour(1100), 100);
  EXPECT_EQ(MidImg_FindSlot(kMidImgNoSlot), 0);

  MidImage empty{};
  // With a valid size, the missing pixels are the only reason left for the lookup to fail.
  empty.width = empty.height = 1;
  MidImg_StoreSlot(&empty, 2000);  // no pixel data: kept, never found
  EXPECT_EQ(MidImg_FindSlot(2000), 0);
  MidImg_StoreSlot(nullptr, 2001);
  EXPECT_EQ(MidImg_FindSlot(2001), 0);

  MidImg_ClearSlots();
  EXPECT_EQ(MidImg_FindSlot(1050), 0);
  EXPECT_EQ(MidImg_FindSlot(0), 0);  // cleared slots keep their pictures but hand none out
}

TEST_F(MidImgFrontEnd, PngMemoryCopyBelongsToTheState) {
  const Bytes png = Png();
  const Bytes gif = Gif();
  EXPECT_EQ(MidImg_LoadPngMemory(gif.data(), Length(gif), 0, 0), 0);
  ASSERT_EQ(MidImg_LoadPngMemory(png.data(), Length(png), 0, 0), 1);
  EXPECT_EQ(MidPng_GetPixels(), nullptr);  // the module was released
  // Decoding the same bytes directly through the module gives the reference. The state's copy has
  // to survive this second decode, which it can only do in memory of its own.
  ASSERT_EQ(MidPng_Begin(), 1);
  ASSERT_EQ(MidPng_DecodeRgb565(png.data(), Length(png)), 1);
  const size_t count = static_cast<size_t>(MidPng_GetWidth() * MidPng_GetHeight());
  EXPECT_EQ(std::memcmp(MidImg_GetDecodedPixels(), MidPng_GetPixels(), 2 * count), 0);
  EXPECT_EQ(std::memcmp(MidImg_GetDecodedAlpha(), MidPng_GetAlpha(), count), 0);
  MidPng_Release();
  MidImg_ResetDecoded();  // frees the copies (the leak checker would see them otherwise)
  EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr);
  EXPECT_EQ(MidImg_GetDecodedWidth(), 0);
  // A reset does not zero every field: the pixel format's two bytes stay.
  EXPECT_EQ(MidImg_GetState()->bytesPerPixel, 2);
}

// A plain TEST without the fixture, so MidImg_Init is not called and each entry point meets a
// missing state.
TEST(MidImgNoState, EverythingAnswersNothing) {
  const Bytes png = Png();
  EXPECT_EQ(MidImg_GetState(), nullptr);
  EXPECT_EQ(MidImg_DecodeImage(png.data(), Length(png), kMidBmpNoKey, kMidImgNoSlot, nullptr), 0);
  EXPECT_EQ(MidImg_LoadPngMemory(png.data(), Length(png), 0, 0), 0);
  EXPECT_EQ(MidImg_GetDecodedWidth(), 0);
  EXPECT_EQ(MidImg_GetDecodedPixels(), nullptr);
  EXPECT_EQ(MidImg_FindSlot(1), 0);
  MidImg_ResetDecoded();
  MidImg_ReleaseDecoders();
  MidImg_Cleanup();
  uint16_t target = 0x1234;
  MidImg_SetBlitTarget(1, 1, &target);
  MidImg_BlitPixels(0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(target, 0x1234);
}

// Spreading moves green to bits 21 to 26 and leaves red and blue below, with gaps wide enough for
// one multiplication to blend all three channels. The weight counts in 32nds; negative differences
// wrap and the final mask removes the borrowed bits. Blend(0x07E0, 0x1111, 15) takes red 2 to 1,
// green 8 to 33 and blue 17 to 9, giving 0x0C29.
uint16_t Blend(uint16_t s, uint16_t d, uint32_t a) {
  auto spread = [](uint32_t v) { return (v | v << 16) & 0x07E0F81Fu; };
  const uint32_t r = ((a * (spread(s) - spread(d)) >> 5) + spread(d)) & 0x07E0F81Fu;
  return static_cast<uint16_t>((r | r >> 16) & 0xFFFF);
}

TEST_F(MidImgFrontEnd, BlitPixelsDrawsTheCurrentPicture) {
  // 3 x 2: alpha 0, 120 (weight 15) and 255 in each row
  const Bytes png = RgbaPng(3, 2, {255, 0, 0, 0, 0, 255, 0, 120, 0, 0, 255, 255,
                                   255, 255, 255, 0, 255, 255, 0, 120, 0, 255, 255, 255});
  ASSERT_EQ(MidImg_DecodeImage(png.data(), Length(png), kMidBmpNoKey, kMidImgNoSlot, nullptr), 1);
  std::vector<uint16_t> target(4 * 3, 0x1111);
  MidImg_SetBlitTarget(4, 3, target.data());
  MidImg_BlitPixels(2, 1, 0, 0, 0, 0, kMidBlitModeDraw);  // the right column falls off the target
  std::vector<uint16_t> expected(4 * 3, 0x1111);
  // Picture columns 0 and 1 land on target columns 2 and 3. Column 0 has alpha 0 and changes
  // nothing, so only column 3 of rows 1 and 2 differs, at indices 7 and 11.
  expected[1 * 4 + 3] = Blend(0x07E0, 0x1111, 15);
  expected[2 * 4 + 3] = Blend(0xFFE0, 0x1111, 15);
  EXPECT_EQ(target, expected);

  std::fill(target.begin(), target.end(), 0x1111);
  MidImg_BlitPixels(-2, 0, 0, 0, 0, 0, kMidBlitModeDraw);  // shifted into the picture
  expected.assign(4 * 3, 0x1111);
  // Columns 0 and 1 fall off the left edge and the opaque column 2 lands on target column 0. Its
  // blue and cyan pixels arrive unblended at indices 0 and 4.
  expected[0] = 0x001F;
  expected[4] = 0x07FF;
  EXPECT_EQ(target, expected);

  // The target stays set, so the missing picture alone must stop the drawing.
  MidImg_ReleaseDecoders();  // no pixels: nothing drawn
  std::fill(target.begin(), target.end(), 0x1111);
  MidImg_BlitPixels(0, 0, 0, 0, 0, 0, kMidBlitModeDraw);
  EXPECT_EQ(target, std::vector<uint16_t>(4 * 3, 0x1111));
  MidImg_SetBlitTarget(0, 0, nullptr);
}

}  // namespace

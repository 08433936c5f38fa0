// The GIF decoder against giflib's reading (DGifSlurp, first image) composed
// by the decoder's rules, on files giflib writes; and hand-made streams for
// the code reading and the refusals.
#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "gif_fixture.h"
#include "gtest/gtest.h"
#include "guidemid/midgif.h"

namespace {

using giftest::Frame;
using giftest::Options;

bool DecodeWithMidGif(const std::vector<uint8_t>& gif, int* width, int* height, std::vector<uint16_t>* canvas) {
  if (MidGif_Begin() != 1) return false;
  const bool done = MidGif_DecodeRgb565(gif.data(), static_cast<int32_t>(gif.size())) == 1;
  if (done) {
    *width = MidGif_GetWidth();
    *height = MidGif_GetHeight();
    const size_t count = static_cast<size_t>(*width) * static_cast<size_t>(*height);
    EXPECT_EQ(MidGif_GetPixelSize(), static_cast<int32_t>(2 * count));
    EXPECT_EQ(MidGif_GetAlphaSize(), 0);
    EXPECT_EQ(MidGif_GetAlpha(), nullptr);
    EXPECT_EQ(MidGif_GetBytesPerPixel(), 2);
    EXPECT_EQ(MidGif_GetBitsPerPixel(), 16);
    canvas->assign(MidGif_GetPixels(), MidGif_GetPixels() + count);
  }
  MidGif_Release();
  return done;
}

std::vector<uint32_t> Table(int entries, uint32_t seed) {
  std::vector<uint32_t> table;
  for (int i = 0; i < entries; ++i) table.push_back((static_cast<uint32_t>(i) * 2654435761u + seed) & 0xFFFFFF);
  return table;
}

Frame Image(int left, int top, int width, int height, int colours, uint32_t seed) {
  Frame f;
  f.left = left, f.top = top, f.width = width, f.height = height;
  std::mt19937 random(seed);
  for (int i = 0; i < width * height; ++i) {
    // runs and noise, so that strings of every length enter the code table
    f.indices.push_back(static_cast<uint8_t>((i / 3) % 5 == 0 ? random() % static_cast<uint32_t>(colours) : (i / 7) % colours));
  }
  return f;
}

struct GifCase {
  const char* name;
  Options options;
};

std::vector<GifCase> Cases() {
  std::vector<GifCase> cases;
  Options o;
  o.screenWidth = 1, o.screenHeight = 10, o.globalTable = Table(16, 1);
  o.frames = {Image(0, 0, 1, 10, 16, 2)};
  o.frames[0].interlaced = true;
  cases.push_back({"1 x 10 interlaced", o});

  o = Options{};
  o.screenWidth = 40, o.screenHeight = 20, o.globalTable = Table(8, 3);
  o.frames = {Image(10, 5, 20, 10, 8, 4)};
  cases.push_back({"sub-image at (10, 5)", o});

  for (int disposal : {0, 2}) {
    o = Options{};
    o.screenWidth = 12, o.screenHeight = 9, o.globalTable = Table(4, 5);
    o.globalTable[3] = 0xFF00FF;
    o.frames = {Image(2, 1, 8, 6, 4, 6)};
    o.frames[0].control = true, o.frames[0].disposal = disposal, o.frames[0].transparentIndex = 3;
    cases.push_back({disposal == 2 ? "transparency, disposal 2" : "transparency", o});
  }

  o = Options{};
  o.screenWidth = 9, o.screenHeight = 5, o.globalTable = Table(4, 7);
  o.frames = {Image(0, 0, 9, 5, 4, 8)};
  cases.push_back({"minimum code size 2", o});

  o = Options{};
  o.screenWidth = 300, o.screenHeight = 200, o.globalTable = Table(256, 9);
  o.frames = {Image(0, 0, 300, 200, 256, 10)};
  cases.push_back({"256 colours, full code table", o});

  o = Options{};
  o.screenWidth = 30, o.screenHeight = 21, o.globalTable = Table(2, 11), o.gif89 = false;
  o.frames = {Image(3, 3, 27, 17, 32, 12)};
  o.frames[0].localTable = Table(32, 13);
  o.frames[0].interlaced = true;
  cases.push_back({"GIF87a, local table, interlaced", o});

  // The graphic control after the skipped extensions still makes its index clear.
  o = Options{};
  o.screenWidth = 12, o.screenHeight = 9, o.globalTable = Table(4, 17);
  o.globalTable[2] = 0x00FFFF;
  o.frames = {Image(1, 2, 9, 6, 4, 18)};
  o.frames[0].otherExtensions = true;
  o.frames[0].control = true, o.frames[0].transparentIndex = 2;
  cases.push_back({"plain-text, application and comment extensions skipped", o});

  o = Options{};
  o.screenWidth = 16, o.screenHeight = 16, o.globalTable = Table(16, 14);
  o.frames = {Image(0, 0, 16, 16, 16, 15), Image(4, 4, 8, 8, 16, 16)};
  o.frames[1].control = true, o.frames[1].disposal = 2;
  cases.push_back({"animation: first frame only", o});

  o = Options{};
  o.screenWidth = 10, o.screenHeight = 8, o.globalTable = Table(8, 17);
  o.frames = {Image(6, 5, 8, 6, 8, 18)};
  cases.push_back({"image past the screen, clipped", o});
  return cases;
}

TEST(MidGif, FirstImageEqualsGiflibsReadingComposed) {
  for (const GifCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> gif = giftest::Encode(c.options);
    int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
    std::vector<uint16_t> canvas, expected;
    ASSERT_TRUE(giftest::ReferenceDecode(gif, &expectedWidth, &expectedHeight, &expected));
    ASSERT_TRUE(DecodeWithMidGif(gif, &width, &height, &canvas));
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(height, expectedHeight);
    EXPECT_EQ(canvas, expected);
  }
}

uint16_t Rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

TEST(MidGif, InterlacedRowsLandInPassOrder) {
  Options o;
  o.screenWidth = 1, o.screenHeight = 10, o.globalTable = Table(16, 21);
  Frame f;
  f.width = 1, f.height = 10, f.interlaced = true;
  for (uint8_t row = 0; row < 10; ++row) f.indices.push_back(row);
  o.frames = {f};
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(giftest::Encode(o), &width, &height, &canvas));
  for (int row = 0; row < 10; ++row) EXPECT_EQ(canvas[static_cast<size_t>(row)], Rgb565(o.globalTable[static_cast<size_t>(row)])) << row;
}

TEST(MidGif, TransparentIndexKeepsTheCanvasColour) {
  for (int disposal : {0, 2}) {
    Options o;
    o.screenWidth = 4, o.screenHeight = 2, o.globalTable = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF00FF};
    Frame f;
    f.width = 2, f.height = 1, f.indices = {3, 1};
    f.control = true, f.disposal = disposal, f.transparentIndex = 3;
    o.frames = {f};
    int width = 0, height = 0;
    std::vector<uint16_t> canvas;
    ASSERT_TRUE(DecodeWithMidGif(giftest::Encode(o), &width, &height, &canvas));
    const uint16_t background = disposal == 2 ? 0xF81F : 0x0000;
    EXPECT_EQ(canvas, (std::vector<uint16_t>{background, 0xFFFF, background, background, background, background,
                                             background, background}));
  }
}

// A 2 x 1 GIF89a with a 4-entry global table and one data sub-block.
std::vector<uint8_t> HandMade(std::vector<uint8_t> codeBytes, uint8_t minimumCodeSize = 2) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x81, 0, 0,
                              0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF,
                              0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, minimumCodeSize, static_cast<uint8_t>(codeBytes.size())};
  for (uint8_t byte : codeBytes) gif.push_back(byte);
  gif.push_back(0);
  gif.push_back(0x3B);
  return gif;
}

TEST(MidGif, CodesAreReadLeastSignificantBitFirstFromThreeBits) {
  // clear (4), 1, 2, end (5), three bits each
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(HandMade({0x8C, 0x0A}), &width, &height, &canvas));
  EXPECT_EQ(canvas, (std::vector<uint16_t>{0xF800, 0x07E0}));
}

TEST(MidGif, RefusesBrokenFiles) {
  const std::vector<uint8_t> good = HandMade({0x8C, 0x0A});
  std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
  bad.push_back({"code above the next code", HandMade({0xCC, 0x0B})});  // clear, 1, 7
  bad.push_back({"first code after clear past the table", HandMade({0x3C, 0x0A})});  // clear, 7
  // clear, 6: the first free code names the string being defined, the
  // previous one and its first byte; right after a clear there is no
  // previous string, so the code stands for nothing.
  bad.push_back({"first code after clear equal to the first free code", HandMade({0x34, 0x0A})});
  bad.push_back({"code size 12", HandMade({0x8C, 0x0A}, 12)});
  std::vector<uint8_t> gif88 = good;
  gif88[4] = '8';
  bad.push_back({"GIF88a", gif88});
  bad.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 13)});
  bad.push_back({"cut in the descriptor", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
  std::vector<uint8_t> unknownBlock = good;
  unknownBlock[25] = 0x2D;
  bad.push_back({"unknown block", unknownBlock});
  std::vector<uint8_t> trailerOnly(good.begin(), good.begin() + 25);
  trailerOnly.push_back(0x3B);
  bad.push_back({"no image", trailerOnly});
  std::vector<uint8_t> unknownExtension(good.begin(), good.begin() + 25);
  for (uint8_t b : {0x21, 0x77, 0x00}) unknownExtension.push_back(b);
  unknownExtension.insert(unknownExtension.end(), good.begin() + 25, good.end());
  bad.push_back({"unknown extension", unknownExtension});
  std::vector<uint8_t> screen0 = good;
  screen0[6] = 0;
  bad.push_back({"screen width 0", screen0});
  for (const auto& [name, gif] : bad) {
    SCOPED_TRACE(name);
    ASSERT_EQ(MidGif_Begin(), 1);
    EXPECT_EQ(MidGif_DecodeRgb565(gif.data(), static_cast<int32_t>(gif.size())), 0);
    EXPECT_EQ(MidGif_GetPixels(), nullptr);
    MidGif_Release();
  }
  ASSERT_EQ(MidGif_Begin(), 1);
  EXPECT_EQ(MidGif_DecodeRgb565(good.data(), 0), 0);
  EXPECT_EQ(MidGif_DecodeRgb565(nullptr, 10), 0);
  MidGif_Release();
}

// Codes for more pixels than the image has: clear, 1, 2, 3, end (three bits,
// then four once code 7 is defined) on the 2 x 1 image; the third pixel is
// past the last row and dropped.
TEST(MidGif, DataPastTheLastRowIsDropped) {
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(HandMade({0x8C, 0x56}), &width, &height, &canvas));
  EXPECT_EQ(canvas, (std::vector<uint16_t>{0xF800, 0x07E0}));
}

// Codes, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  void Put(int code, int bits) {
    for (int b = 0; b < bits; ++b, ++count_) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<uint8_t>((code >> b & 1) << (count_ % 8));
    }
  }
  std::vector<uint8_t> SubBlocks() const {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bytes_.size(); at += 255) {
      const size_t n = std::min<size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  int count_ = 0;
};

int BitLength(int value) {
  int bits = 0;
  while (value >> bits) ++bits;
  return bits;
}

// An LZW encoder that never clears: once the table holds its 4,096 codes it
// goes on with the codes it has, 12 bits each (a clear is the encoder's
// choice, never required). Code sizes follow the decoder, which defines
// each code one code later than the encoder. `codesAfterFull` counts the
// codes written once the table was full.
std::vector<uint8_t> LzwWithoutClears(const std::vector<uint8_t>& indices, int minimumBits, int* codesAfterFull) {
  constexpr int kMaxCodes = 4096;
  const int clear = 1 << minimumBits, end = clear + 1;
  int next = clear + 2;
  std::map<std::pair<int, uint8_t>, int> table;
  CodeWriter out;
  out.Put(clear, minimumBits + 1);
  *codesAfterFull = 0;
  auto bits = [&] { return std::min(12, std::max(minimumBits + 1, BitLength(next - 1))); };
  int prefix = indices[0];
  bool first = true;
  for (size_t i = 1; i < indices.size(); ++i) {
    const auto found = table.find({prefix, indices[i]});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.Put(prefix, first ? minimumBits + 1 : bits());
    first = false;
    if (next < kMaxCodes) {
      table[{prefix, indices[i]}] = next++;
    } else {
      ++*codesAfterFull;
    }
    prefix = indices[i];
  }
  out.Put(prefix, bits());
  if (next < kMaxCodes) ++next;  // the decoder defines a code after the last one too
  out.Put(end, bits());
  return out.SubBlocks();
}

// A 256 x 128 picture of the four colours in a noisy order, coded without
// a clear: the code table fills to its 4,096 entries, and the codes after
// that still decode against the full table.
TEST(MidGif, CodesAfterTheTableIsFullDecodeAgainstIt) {
  constexpr int kW = 256, kH = 128;
  std::mt19937 random(7);
  std::vector<uint8_t> indices;
  for (int i = 0; i < kW * kH; ++i) indices.push_back(static_cast<uint8_t>(random() % 4));
  int codesAfterFull = 0;
  const std::vector<uint8_t> data = LzwWithoutClears(indices, 2, &codesAfterFull);
  ASSERT_GT(codesAfterFull, 1000);
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', kW & 0xFF, kW >> 8, kH & 0xFF, kH >> 8, 0x81, 0, 0,
                              0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF,
                              0x2C, 0, 0, 0, 0, kW & 0xFF, kW >> 8, kH & 0xFF, kH >> 8, 0, 2};
  gif.insert(gif.end(), data.begin(), data.end());
  gif.push_back(0x3B);
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(gif, &width, &height, &canvas));
  ASSERT_EQ(width, kW);
  ASSERT_EQ(height, kH);
  const uint16_t colours[4] = {0x0000, 0xF800, 0x07E0, 0x001F};
  std::vector<uint16_t> expected;
  for (uint8_t index : indices) expected.push_back(colours[index]);
  EXPECT_EQ(canvas, expected);
}

TEST(MidGif, ImageDataCutShortKeepsWhatWasDecoded) {
  // The file ends inside the third code (clear, 1, then two bits), without
  // an end code, block terminator or trailer.
  std::vector<uint8_t> gif = HandMade({0x8C});
  gif.resize(gif.size() - 2);
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(gif, &width, &height, &canvas));
  EXPECT_EQ(canvas, (std::vector<uint16_t>{0xF800, 0x0000}));
}

TEST(MidGif, AnImageFarLargerThanTheScreenKeepsOnlyItsVisiblePart) {
  std::vector<uint8_t> gif = HandMade({0x8C, 0x0A});
  for (size_t at : {30, 31, 32, 33}) gif[at] = 0xFF;  // 65535 x 65535
  int width = 0, height = 0;
  std::vector<uint16_t> canvas;
  ASSERT_TRUE(DecodeWithMidGif(gif, &width, &height, &canvas));
  EXPECT_EQ(canvas, (std::vector<uint16_t>{0xF800, 0x07E0}));
}

TEST(MidGif, Signature) {
  const uint8_t gif87[] = "GIF87a", gif89[] = "GIF89a", gif88[] = "GIF88a", gif89b[] = "GIF89b";
  EXPECT_EQ(MidGif_IsSignature(gif87), 1);
  EXPECT_EQ(MidGif_IsSignature(gif89), 1);
  EXPECT_EQ(MidGif_IsSignature(gif88), 0);
  EXPECT_EQ(MidGif_IsSignature(gif89b), 0);
  EXPECT_EQ(MidGif_IsSignature(nullptr), 0);
}

}  // namespace

// The 16-bit land pictures (colour and mono, kinds 5 and 6) and the 64-pixel
// warning pictures (kind 8) read from writer-made flat tables through
// MEK_GetBMPBuf and decoded to their colours; damaged tables give nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "bytes/bytes.h"
#include "icon_fixture.h"
#include "mapengine/mapengine_icon.h"
#include "mapwriter/resall_pictures.h"

namespace icontest {
namespace {

// Checks which table and which record a kind and index lead to, and that a damaged table is
// refused. Each test writes its own tables into the root that IconTest has already started the
// module on, fetches pictures through Picture() and compares decoded colours. DecodeBmp16 and
// Kept565 both leave the lost low bits at 0, so their results can be compared directly. The damage
// test rewrites a file between two fetches, so it relies on a fetch seeing the file as it then
// stands.
enum Kind : int32_t { kLand16Colour = 5, kLand16Mono = 6, kWarn64 = 8 };
constexpr int32_t kDayMode = 0;
constexpr int32_t kWarnSide = 64;

// The colours (0x00RRGGBB, each channel widened back from its 5 or 6 bits by
// shifting) of a 16-bit BMP with channel masks, top row first; empty when the
// bytes are not such a BMP.
std::vector<uint32_t> DecodeBmp16(const uint8_t* data, uint32_t size) {
  bytes::Reader in(data, size);
  uint32_t pixelOffset = 0, compression = 0, masks[3] = {};
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  // Compression 3 means that the channel masks are given explicitly; they follow the 54 header
  // bytes as red, green, blue. The compression word is read without a seek because it comes right
  // after the bit count at 28.
  if (!in.seek(10) || !in.u32le(&pixelOffset) || !in.seek(18) || !in.i32le(&width) || !in.i32le(&height) ||
      !in.seek(28) || !in.u16le(&bits) || !in.u32le(&compression) || !in.seek(54) || !in.u32le(&masks[0]) ||
      !in.u32le(&masks[1]) || !in.u32le(&masks[2]) || bits != 16 || compression != 3 || width <= 0 || height <= 0)
    return {};
  // Two bytes per pixel, then padded to 4: width 3 gives 6 bytes and a stride of 8.
  const size_t stride = (2 * size_t(width) + 3) / 4 * 4;
  if (pixelOffset + stride * size_t(height) > size) return {};
  auto channel = [](uint32_t word, uint32_t mask) {
    int shift = 0;
    while ((mask >> shift & 1) == 0) ++shift;
    uint32_t value = (word & mask) >> shift, top = mask >> shift;
    // Widens the value until its mask would fill 8 bits. A 5-bit top of 0x1F needs three steps, so
    // 31 becomes 248; a 6-bit top of 0x3F needs two, so 63 becomes 252.
    while (top < 0x80) {
      value <<= 1;
      top = top << 1 | 1;
    }
    return value;
  };
  std::vector<uint32_t> out;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* line = data + pixelOffset + size_t(height - 1 - row) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t word = line[2 * x] | line[2 * x + 1] << 8;
      out.push_back(channel(word, masks[0]) << 16 | channel(word, masks[1]) << 8 | channel(word, masks[2]));
    }
  }
  return out;
}

// The picture of a kind and index as its bytes; empty when refused.
std::vector<uint8_t> Picture(int32_t kind, int32_t index) {
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  if (MEK_GetBMPBuf(kind, index, 0, kDayMode, &size, &data) != 1) return {};
  // Copied out, so that a test can hold several pictures whatever later calls do with the buffer.
  return {data, data + size};
}

// Colours as the 5-6-5 picture keeps them: each channel's high bits.
uint32_t Kept565(uint32_t c) { return (c & 0xF80000) | (c & 0x00FC00) | (c & 0x0000F8); }

class LandAndWarningPictures : public IconTest {
 protected:
  // Twelve colours fill a 4 x 3 picture. Values such as 0x123456 and 0xFEDCBA have low bits set,
  // so the loss to 5-6-5 shows.
  const std::vector<uint32_t> colours_ = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,  //
                                          0x123456, 0x808080, 0x000000, 0xFEDCBA,  //
                                          0x0F0F0F, 0xF0F0F0, 0x336699, 0x996633};
  const std::vector<uint8_t> greys_ = {0, 8, 16, 64, 128, 200, 248, 255, 1, 100, 150, 250};
};

TEST_F(LandAndWarningPictures, EachKindReadsItsTableFromTheRightOrigin) {
  // 4 x 3 pictures, so that rows are padded to 4 bytes.
  mapwriter::WriteResallTable(root_, "land16bmpcolor.dat",
                              {mapwriter::Bmp16Colour(4, 3, colours_), mapwriter::Bmp16Mono(4, 3, greys_)});
  mapwriter::WriteResallTable(root_, "land16bmpmono.dat", {mapwriter::Bmp16Mono(4, 3, greys_)});
  std::vector<uint8_t> big(kWarnSide * kWarnSide);
  // Diagonal stripes: the index is (row + column) % 4, so a shifted or flipped row would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i / kWarnSide + i % kWarnSide) % 4);
  mapwriter::WriteResallTable(root_, "warn64.dat",
                              {mapwriter::Bmp8(kWarnSide, kWarnSide, big, kOwnColours), PatternBmp()});

  std::vector<uint32_t> colour, grey;
  for (uint32_t c : colours_) colour.push_back(Kept565(c));
  for (uint8_t g : greys_) grey.push_back(Kept565(uint32_t(g) * 0x010101));
  const std::vector<uint8_t> first = Picture(kLand16Colour, 1);
  EXPECT_EQ(DecodeBmp16(first.data(), uint32_t(first.size())), colour) << "land 16 colour, from 1";
  const std::vector<uint8_t> second = Picture(kLand16Colour, 2);
  EXPECT_EQ(DecodeBmp16(second.data(), uint32_t(second.size())), grey);
  const std::vector<uint8_t> mono = Picture(kLand16Mono, 1);
  EXPECT_EQ(DecodeBmp16(mono.data(), uint32_t(mono.size())), grey) << "land 16 mono";
  // Green keeps 6 bits, so only its top 5 can be compared with the others: grey 100 is 0x64 in
  // green but 0x60 in red and blue.
  for (uint32_t c : DecodeBmp16(mono.data(), uint32_t(mono.size()))) {
    EXPECT_EQ(c >> 16 & 0xF8, c & 0xF8) << std::hex << c << ": red and blue alike";
    EXPECT_EQ(c >> 8 & 0xF8, c & 0xF8) << std::hex << c << ": green's top bits alike";
  }
  const std::vector<uint8_t> warning = Picture(kWarn64, 0);
  std::vector<uint32_t> expected;
  for (uint8_t p : big) expected.push_back(kOwnColours[p]);
  EXPECT_EQ(DecodeBmp8(warning.data(), uint32_t(warning.size())), expected) << "warn 64, from 0";
  // The table's second picture is just 4 x 4, so it has to come back in its own size.
  const std::vector<uint8_t> small = Picture(kWarn64, 1);
  EXPECT_EQ(DecodeBmp8(small.data(), uint32_t(small.size())), Expected(kOwnColours));

  struct Case {
    int32_t kind, index;
  };
  // Both sides of each range: 0 lies before the first land picture, -1 before the first warning,
  // and 3 or 2 just past the last record. The 32-bit extremes would overflow if an origin were
  // subtracted or an offset multiplied without care.
  for (const Case& c : {Case{kLand16Colour, 0}, Case{kLand16Colour, 3}, Case{kLand16Mono, 2}, Case{kWarn64, 2},
                        Case{kWarn64, -1}, Case{kLand16Colour, INT32_MIN}, Case{kLand16Mono, INT32_MAX},
                        Case{kWarn64, INT32_MIN}}) {
    EXPECT_TRUE(Picture(c.kind, c.index).empty()) << c.kind << " " << c.index;
  }
}

TEST_F(LandAndWarningPictures, DamagedTablesGiveNoPicture) {
  using Table = std::vector<uint8_t>;
  // The record count is the word at 112, so the first record starts 4 bytes later.
  constexpr size_t kRecord0 = 116;  // offset, unpacked size, packed length of record 0
  auto word = [](Table& t, size_t at, int32_t value) {
    // Little-endian, through unsigned so that negative values shift cleanly: -8 becomes F8 FF FF
    // FF.
    for (int i = 0; i < 4; ++i) t[at + size_t(i)] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
  };
  // Each entry spoils one thing in a sound one-record table. Cutting at kRecord0 leaves a count of
  // 5 with no record behind it; cutting at 112 removes the count as well.
  const struct {
    const char* what;
    std::function<void(Table&)> damage;
  } cases[] = {
      {"stream garbled", [](Table& t) { for (size_t i = t.size() - 20; i < t.size(); ++i) t[i] ^= 0x5A; }},
      {"stream cut short", [](Table& t) { t.resize(t.size() - 10); }},
      {"unpacked size above the stream's", [&](Table& t) { word(t, kRecord0 + 4, 4000); }},
      {"offset past the end", [&](Table& t) { word(t, kRecord0, int32_t(t.size()) + 100); }},
      {"negative offset", [&](Table& t) { word(t, kRecord0, -8); }},
      {"count above the records", [](Table& t) { t.resize(kRecord0); t[112] = 5; }},
      {"header only", [](Table& t) { t.resize(112); }},
  };
  // One 16-bit picture serves all three files, warn64.dat included, since here it matters only
  // whether a picture comes back.
  const Table good = mapwriter::BuildFlatTable({{mapwriter::Bmp16Colour(4, 3, colours_), ""}});
  for (const auto& c : cases) {
    for (const auto& [file, kind, index] : {std::tuple{"land16bmpcolor.dat", kLand16Colour, 1},
                                            std::tuple{"land16bmpmono.dat", kLand16Mono, 1},
                                            std::tuple{"warn64.dat", kWarn64, 0}}) {
      const std::string path = std::string("res/resall/") + file;
      root_.Write(path, good);
      // The sound table has to work first, or the refusal below would prove nothing. It also means
      // that a picture kept from this fetch would be caught.
      ASSERT_FALSE(Picture(kind, index).empty()) << file;
      Table damaged = good;
      c.damage(damaged);
      root_.Write(path, damaged);
      EXPECT_TRUE(Picture(kind, index).empty()) << file << ": " << c.what;
    }
  }
}

}  // namespace
}  // namespace icontest

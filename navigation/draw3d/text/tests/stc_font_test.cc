/*
 * Checks the STC vector font on the small font built by TestStcFont: its outlines as coverage
 * bitmaps, its advance widths, its glyph numbering and its handling of altered or shortened bytes.
 * The fixture parses the font once per test, and Render passes a glyph through RenderGlyph into a
 * fresh buffer whose pixels the tests compare. Coverage runs from 0 to 16, and the expected
 * positions follow from an em of 128 units whose top row starts at y 103. The numbering and damage
 * tests work without the fixture, calling StcClassify and StcFont::Parse directly.
 */
#include "draw3d/stc_font.h"

#include <numeric>

#include "bytes/bytes.h"
#include "text_fixture.h"

namespace draw3d {
namespace {

class StcFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = StcFont::Parse(file);
    // A fatal failure in SetUp makes gtest skip the test body, so Render can use font without a
    // null check.
    ASSERT_NE(font, nullptr);
  }
  std::vector<uint8_t> Render(uint16_t unit, int w, int h, int* width = nullptr) {
    // 0xEE lies above the highest coverage of 16, so a pixel that RenderGlyph leaves unwritten
    // stands out from both blank and inked ones.
    std::vector<uint8_t> out(size_t(w) * h, 0xEE);
    const int result = font->RenderGlyph(unit, w, h, 1, out.data());
    if (width) *width = result;
    return out;
  }
  // Declared before font, so the bytes exist before SetUp parses them and are destroyed only after
  // the font.
  const std::vector<uint8_t> file = TestStcFont();
  std::unique_ptr<StcFont> font;
};

int RowSum(const std::vector<uint8_t>& c, int w, int y) {
  return std::accumulate(c.begin() + y * w, c.begin() + (y + 1) * w, 0);
}

TEST_F(StcFontTest, FullEmCoversEveryPixel) {
  int width = 0;
  const std::vector<uint8_t> c = Render(kStcSquare, 16, 16, &width);
  // The advance does not bound the ink: 64 * 16 / 128 gives 8, while the outline still fills all
  // 16 columns.
  EXPECT_EQ(width, 8);  // advance 64 of 128
  for (uint8_t v : c) ASSERT_EQ(v, 16);
}

TEST_F(StcFontTest, HairlineSetsOneBitPerRow) {
  // With four sample columns per pixel, a column spans 128 / (4 * size) em units: 6.4 at size 5
  // and exactly 1 at size 32. The one-unit stem therefore sets one bit in each of a pixel row's
  // four sample rows, which sums to 4.
  for (int size : {5, 7, 9, 16, 24, 32}) {  // a glyph unit no wider than a grid column
    const std::vector<uint8_t> c = Render(kStcHairline, size, size);
    for (int y = 0; y < size; ++y) EXPECT_EQ(RowSum(c, size, y), 4) << size << " row " << y;
  }
}

TEST_F(StcFontTest, RoundedBoxHasFullSidesAndCutCorners) {
  // At 32 pixels one pixel is 4 em units; the box spans x 20..100, y 0..60
  // of the em (pixel rows count down from em y 103).
  const int n = 32;
  const std::vector<uint8_t> c = Render(kStcRounded, n, n);
  auto at = [&](int col, int row) { return int(c[size_t(row) * n + col]); };
  EXPECT_EQ(at(15, 18), 16);  // the middle
  EXPECT_EQ(at(5, 18), 16);   // the straight left side
  EXPECT_EQ(at(15, 11), 16);  // the straight top side
  // Column 5 spans x 20 to 24 and row 24 spans em y 7 down to 3, right at the corner of the box.
  EXPECT_LT(at(5, 24), 8);    // bottom-left corner, cut round
  EXPECT_EQ(at(7, 23), 16);   // ... and bulging outwards
  EXPECT_LT(at(24, 11), 8);   // top-right corner
  EXPECT_EQ(at(2, 18), 0);    // outside
  EXPECT_EQ(at(15, 5), 0);
}

TEST_F(StcFontTest, SymbolAndCompositeDraw) {
  const int n = 20;
  const std::vector<uint8_t> diamond = Render(kStcSymbol, n, n);
  EXPECT_EQ(diamond[size_t(9) * n + 10], 16);  // its middle
  EXPECT_EQ(diamond[0], 0);
  EXPECT_EQ(diamond[size_t(n - 1) * n + n - 1], 0);
  // Two bars: the left quarter and the right quarter, nothing between.
  int width = 0;
  const std::vector<uint8_t> both = Render(kStcComposite, n, n, &width);
  EXPECT_EQ(width, n);  // not a Latin glyph: the requested width
  for (int y = 0; y < n; ++y) {
    // A pixel is 6.4 em units wide here. Column 1 lies inside the first bar (x 0 to 31), column 10
    // starts at x 64 in the gap, and column 18 lies inside the bar moved by 96.
    EXPECT_EQ(both[size_t(y) * n + 1], 16) << y;
    EXPECT_EQ(both[size_t(y) * n + 10], 0) << y;
    EXPECT_EQ(both[size_t(y) * n + n - 2], 16) << y;
  }
}

TEST_F(StcFontTest, EveryOpcodeDrawsInsideTheEm) {
  for (int size : {8, 30, 60}) {
    const std::vector<uint8_t> c = Render(kStcEveryOpcode, size, size);
    int inked = 0;
    for (uint8_t v : c) {
      ASSERT_LE(v, 16);
      inked += v != 0;
    }
    EXPECT_GT(inked, size * size / 10) << size;
    // Nothing of it reaches above em y 80: the rows over em y 85 stay empty.
    for (int i = 0; i < 18 * size / 128 * size; ++i) ASSERT_EQ(c[i], 0) << size;
  }
}

TEST_F(StcFontTest, BlankGlyphsAndSizesOutsideTheRange) {
  int width = 0;
  for (uint16_t unit : {kStcEmpty, kStcUnmapped, uint16_t(0xFFFF)}) {
    const std::vector<uint8_t> c = Render(unit, 12, 10, &width);
    EXPECT_EQ(width, 12) << unit;
    for (uint8_t v : c) ASSERT_EQ(v, 0) << unit;
  }
  // A width or height outside the drawable range returns the requested width and writes nothing,
  // unlike a blank glyph, which clears the buffer.
  for (auto [w, h] : {std::pair{4, 16}, std::pair{101, 16}, std::pair{16, 4}}) {
    const std::vector<uint8_t> c = Render(kStcSquare, w, h, &width);
    EXPECT_EQ(width, w);
    for (uint8_t v : c) ASSERT_EQ(v, 0xEE);  // untouched
  }
}

TEST_F(StcFontTest, LatinWidthsByStyle) {
  EXPECT_EQ(font->GlyphWidth(kStcSquare, 20, 20, 1), 10);
  EXPECT_EQ(font->GlyphWidth(kStcSquare, 20, 20, 0), 10);  // other styles read style 1
  EXPECT_EQ(font->GlyphWidth(kStcSquare, 20, 20, 9), 10);
  EXPECT_EQ(font->GlyphWidth(kStcHairline, 24, 24, 1), 3);
  EXPECT_EQ(font->GlyphWidth(kStcRounded, 24, 24, 1), 24);  // limited to the width
  EXPECT_EQ(font->GlyphWidth(kStcSymbol, 24, 30, 1), 24);
  // This width is beyond the sizes the font draws, so it comes back unscaled instead of as 120 *
  // 64 / 128 = 60.
  EXPECT_EQ(font->GlyphWidth(kStcSquare, 120, 20, 1), 120);
}

TEST(StcNumbering, KindsByType) {
  struct Case {
    uint32_t type, g;
    StcKind kind;
    uint32_t index;
  };
  // Types 1 and 2 number Latin glyphs from g 3. In type 1 the composites resume after the symbol
  // block without a jump: 7072 - 993 is 6079 and 8111 gives 6080. Type 0 skips 96 numbers between
  // symbols 657 and 658. Its composites lie in rows of 190 with 94 used from position 96 on, so
  // 190 + 97 gives 94 + 1 = 95.
  const Case cases[] = {
      {1, 3, StcKind::kLatin, 0},           {2, 226, StcKind::kLatin, 223},
      {1, 227, StcKind::kNone, 0},          {1, 993, StcKind::kComposite, 0},
      {1, 7073, StcKind::kSymbol, 0},       {1, 8111, StcKind::kComposite, 6080},
      {1, 22463, StcKind::kNone, 0},        {1, 22557, StcKind::kComposite, 20526},
      {0, 7730, StcKind::kSymbol, 657},     {0, 7731, StcKind::kNone, 0},
      {0, 7827, StcKind::kSymbol, 658},     {0, 8017, StcKind::kSymbol, 752},
      {0, 8687 + 96, StcKind::kComposite, 0}, {0, 8687 + 95, StcKind::kNone, 0},
      {0, 8687 + 190 + 97, StcKind::kComposite, 95}, {0, 8687 + 13680, StcKind::kNone, 0},
      {3, 1000, StcKind::kSymbol, 0},       {4, 2999, StcKind::kSymbol, 1999},
      {6, 3000, StcKind::kComposite, 0},    {5, 3, StcKind::kNone, 0},
      {7, 3, StcKind::kNone, 0},            {3, 2, StcKind::kNone, 0},
  };
  for (const Case& c : cases) {
    const StcGlyphRef ref = StcClassify(c.type, c.g);
    EXPECT_EQ(int(ref.kind), int(c.kind)) << "type " << c.type << " g " << c.g;
    if (c.kind != StcKind::kNone) {
      EXPECT_EQ(ref.index, c.index) << "type " << c.type << " g " << c.g;
    }
  }
}

// Stores the low byte first, matching the u32le read used below.
void PutU32(std::vector<uint8_t>* file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*file)[at + i] = uint8_t(v >> (8 * i));
}

TEST(StcDamage, HeadersThatLieLeaveNoFont) {
  const std::vector<uint8_t> good = TestStcFont();
  ASSERT_NE(StcFont::Parse(good), nullptr);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"magic", 0, 0x47435453},         {"outline index past the end", 0x94, uint32_t(good.size())},
      {"index bytes past the end", 0xB0, 0x00FFFFFF}, {"Latin entry past the index", 0xA0, 0x00FFFFFF},
      {"map past the end", 0xA4, uint32_t(good.size() - 100)}, {"composites past the end", 0xA8, 0xFFFFFFF0},
      {"outline area past the end", 0x98, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the damage to one header field, so a refusal can be traced to
    // that field.
    std::vector<uint8_t> file = good;
    PutU32(&file, c.at, c.value);
    EXPECT_EQ(StcFont::Parse(file), nullptr) << c.what;
  }
  EXPECT_EQ(StcFont::Parse(good.data(), 0xCF), nullptr);
  EXPECT_EQ(StcFont::Parse(nullptr, 0), nullptr);
  // No style: the Latin entries start at the end of the index.
  std::vector<uint8_t> file = good;
  bytes::Reader r(good.data() + 0xB0, 4);
  uint32_t indexBytes = 0;
  r.u32le(&indexBytes);
  // The field at 0xB0 counts bytes while the one at 0xA0 counts three-byte entries, hence the
  // division.
  PutU32(&file, 0xA0, indexBytes / 3);
  EXPECT_EQ(StcFont::Parse(file), nullptr);
}

TEST(StcDamage, OutlinesCutShortStillRenderSafely) {
  // Each cut of the file keeps the header and tables; the outlines run out.
  const std::vector<uint8_t> good = TestStcFont();
  for (size_t keep = good.size(); keep > good.size() - 80; --keep) {
    std::unique_ptr<StcFont> font = StcFont::Parse(good.data(), keep);
    // A cut that Parse refuses has nothing to draw; the loop tests only those it accepts.
    if (!font) continue;
    std::vector<uint8_t> out(16 * 16);
    for (uint16_t unit : {kStcSquare, kStcHairline, kStcRounded, kStcSymbol, kStcComposite, kStcEveryOpcode}) {
      font->RenderGlyph(unit, 16, 16, 1, out.data());
      for (uint8_t v : out) ASSERT_LE(v, 16);
    }
  }
}

}  // namespace
}  // namespace draw3d

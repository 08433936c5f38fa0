// Text into RGB 5-6-5 pixel buffers through FreeType and the vector font.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "draw3d/stc_font.h"
#include "text_fixture.h"

namespace draw3d {
namespace {

constexpr int kW = 160, kH = 60;
constexpr uint16_t kBlack = 0x0000, kWhite = 0xFFFF;

struct Canvas {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kW * kH, kBlack);
  uint16_t At(int x, int y) const { return pixels[size_t(y) * kW + x]; }
  // The bounding box of non-black pixels: left, top, right, bottom (inclusive).
  std::array<int, 4> Ink() const {
    std::array<int, 4> box = {kW, kH, -1, -1};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (At(x, y) == kBlack) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    }
    return box;
  }
  int Inked() const { return int(std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return p != kBlack; })); }
};

int32_t DrawEx(Canvas* c, const std::vector<uint8_t>& gbk, int32_t left, int32_t top, int32_t right,
               int32_t bottom, int32_t flags, int32_t size, uint16_t colour = kWhite) {
  return QRE_DrawTextEx(c->pixels.data(), kW, kH, 2, kW * 2, colour, reinterpret_cast<const char*>(gbk.data()),
                        int32_t(gbk.size()), left, top, right, bottom, flags, size, size);
}

std::vector<uint8_t> Ascii(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

using TrueTypeText = FontFolder;

TEST_F(TrueTypeText, GlyphCoverageStaysInItsBox) {
  StartTrueType();
  EXPECT_EQ(CharAdvanceTable()[0], 1024);
  EXPECT_GT(CharAdvanceTable()[int('W')], CharAdvanceTable()[int('i')]);
  Canvas c;
  ASSERT_EQ(DrawEx(&c, Ascii("H"), 20, 10, 140, 50, 0, 24), 1);
  const auto ink = c.Ink();
  // DejaVu's H: two stems and a bar, left bearing a few pixels, about 17 pixels tall at 24.
  EXPECT_GE(ink[0], 20);
  EXPECT_LE(ink[0], 25);
  // The baseline sits at top + ascender + descender + 2: DejaVu at 24 pixels
  // has 23 and -6, so the H stands on row 28 and is 18 rows tall.
  EXPECT_EQ(ink[3], 10 + 23 - 6 + 2 - 1);
  EXPECT_EQ(ink[1], 11);
  EXPECT_LT(ink[2] - ink[0], 20);
  const int midY = (ink[1] + ink[3]) / 2;
  EXPECT_EQ(c.At(ink[0] + 1, ink[1] + 2), kWhite);   // full coverage writes the colour
  EXPECT_EQ(c.At((ink[0] + ink[2]) / 2, ink[1] + 2), kBlack);  // between the stems
  EXPECT_EQ(c.At((ink[0] + ink[2]) / 2, midY), kWhite);         // the bar
}

TEST_F(TrueTypeText, PlacementFlagsAndArgumentChecks) {
  StartTrueType();
  Canvas right;
  ASSERT_EQ(DrawEx(&right, Ascii("Ab"), 0, 0, 150, 60, 0x06, 20), 1);  // right wins over centre
  EXPECT_GE(right.Ink()[2], 140);
  Canvas middle;
  DrawEx(&middle, Ascii("Ab"), 0, 0, 160, 60, 0x1A, 20);  // centred both ways (middle wins over bottom)
  const auto box = middle.Ink();
  EXPECT_NEAR((box[0] + box[2]) / 2, 80, 3);
  EXPECT_GT(box[1], 12);
  EXPECT_LT(box[3], 48);

  Canvas untouched;
  const std::vector<uint8_t> longest(255, 'i'), tooLong(256, 'i');
  EXPECT_EQ(DrawEx(&untouched, tooLong, 0, 0, 160, 60, 0, 12), 0);
  EXPECT_EQ(DrawEx(&untouched, Ascii("A"), 160, 0, 200, 60, 0, 12), 0);  // left not inside
  EXPECT_EQ(DrawEx(&untouched, Ascii("A"), -50, 0, 0, 60, 0, 12), 0);    // right not inside
  EXPECT_EQ(DrawEx(&untouched, Ascii("A"), 0, 60, 100, 90, 0, 12), 0);
  EXPECT_EQ(DrawEx(&untouched, Ascii("A"), 0, -30, 100, 0, 0, 12), 0);
  EXPECT_EQ(QRE_DrawTextEx(untouched.pixels.data(), kW, kH, 2, kW * 2, kWhite, nullptr, 1, 0, 0, 100, 60, 0, 12, 12), 0);
  EXPECT_EQ(untouched.Inked(), 0);
  EXPECT_EQ(DrawEx(&untouched, longest, 0, 0, 160, 60, 0, 12), 1);
  EXPECT_GT(untouched.Inked(), 0);
  // Text running off the buffer is clipped to it.
  Canvas edge;
  EXPECT_EQ(DrawEx(&edge, Ascii("WWWWWWWWWWWWWWWW"), 100, 50, 400, 90, 0, 30), 1);
}

// A text box as wide as the coordinate range (the caller's "no bounds")
// places its text without any arithmetic wrapping: centred, right-aligned and
// in the middle of the rows.
TEST_F(TrueTypeText, BoxesSpanningTheWholeCoordinateRange) {
  StartTrueType();
  struct Case {
    int32_t left, top, right, bottom, flags;
  };
  const Case cases[] = {{INT32_MIN, 0, INT32_MAX, 60, 0x02}, {INT32_MIN, 0, INT32_MAX, 60, 0x04},
                        {0, INT32_MIN, 160, INT32_MAX, 0x08}, {0, INT32_MIN, 160, INT32_MAX, 0x10},
                        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0x0A}};
  for (const Case& c : cases) {
    Canvas ex;
    EXPECT_EQ(DrawEx(&ex, Ascii("Ab"), c.left, c.top, c.right, c.bottom, c.flags, 20), 1);
    Canvas gdi;
    EXPECT_EQ(QRE_DrawTextGDI(gdi.pixels.data(), kW, kH, 2, kW * 2, kWhite, "Ab", 2, c.left, c.top, c.right, c.bottom,
                              c.flags, 20, 20, 0, 0),
              1);
  }
}

TEST_F(TrueTypeText, BlendsPartialCoverageInFiveSixFive) {
  StartTrueType();
  Canvas c;
  std::fill(c.pixels.begin(), c.pixels.end(), uint16_t(0x001F));  // blue
  DrawEx(&c, Ascii("O"), 10, 10, 150, 50, 0, 28, 0xF800);       // red
  bool mixed = false;
  for (uint16_t p : c.pixels) {
    const int red = p >> 11, blue = p & 31;
    mixed |= red > 0 && red < 31 && blue > 0 && blue < 31 && red + blue >= 29 && red + blue <= 33;
  }
  EXPECT_TRUE(mixed);  // an antialiased edge is a mix of the two
}

TEST_F(TrueTypeText, GbkTextThroughACjkFace) {
  StartTrueType(kMicroHei);
  Canvas c;
  ASSERT_EQ(DrawEx(&c, mapwriter::ToGbk(u"中文"), 10, 10, 150, 50, 0, 24), 1);
  const auto box = c.Ink();
  EXPECT_GT(box[2] - box[0], 36);  // two full-width characters
  EXPECT_GT(c.Inked(), 150);
  // Without the GBK table the text comes out empty, yet the call succeeds.
  QRE_CleanFont();
  root.Write("fonts/gbk_uni_tb.dat", {});
  ASSERT_EQ(QRE_InitFont(), 1);
  Canvas empty;
  EXPECT_EQ(DrawEx(&empty, mapwriter::ToGbk(u"中文"), 10, 10, 150, 50, 0, 24), 1);
  EXPECT_EQ(empty.Inked(), 0);
}

TEST_F(TrueTypeText, ParagraphKeepsTheLinesThatFit) {
  StartTrueType();
  Canvas c;
  const std::vector<uint8_t> text = Ascii("one two three four five six seven eight nine ten");
  ASSERT_EQ(QRE_DrawTextGDI(c.pixels.data(), kW, kH, 2, kW * 2, kWhite, reinterpret_cast<const char*>(text.data()),
                            int32_t(text.size()), 0, 0, 100, 30, 0, 12, 12, 1, 0), 1);
  const auto box = c.Ink();
  EXPECT_LE(box[3], 30);  // two lines of 14 pixels
  EXPECT_GT(box[3], 14);
  EXPECT_LE(box[2], 100);
  Canvas turned;
  ASSERT_EQ(QRE_DrawTextGDI(turned.pixels.data(), kW, kH, 2, kW * 2, kWhite, "IIII", 4, 20, 10, 150, 60, 0, 20, 20,
                            1, 90), 1);
  const auto upright = turned.Ink();
  EXPECT_GT(upright[2] - upright[0], 0);
  EXPECT_GT(turned.Inked(), 20);
}

using StcText = FontFolder;

// The configured font file that does not open as a face (missing, empty,
// text, a TrueType file cut after its table directory) leaves FreeType out:
// the engine falls back to its vector font and draws with it.
TEST_F(StcText, FontFilesThatDoNotOpenFallBackToTheVectorFont) {
  std::vector<uint8_t> cut(1024);
  {
    FILE* dejaVu = std::fopen(kDejaVu, "rb");
    ASSERT_NE(dejaVu, nullptr);
    ASSERT_EQ(std::fread(cut.data(), 1, cut.size(), dejaVu), cut.size());
    std::fclose(dejaVu);
  }
  const struct {
    const char* what;
    bool written;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"missing", false, {}},
      {"empty", true, {}},
      {"text", true, Ascii("not a font at all")},
      {"TrueType cut after 1 kB", true, cut},
  };
  root.Write("fonts/stht_gbk_unicode.stc", TestStcFont());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.what).substr(0, 4) + ".ttf";
    if (c.written) root.Write("fonts/" + name, c.bytes);
    ASSERT_NO_FATAL_FAILURE(Start(name));
    ASSERT_EQ(QRE_InitFont(), 1);
    EXPECT_EQ(CurrentFontState(), kStcFont);
    Canvas canvas;
    ASSERT_EQ(DrawEx(&canvas, Ascii("AA"), 10, 10, 150, 50, 0, 16), 1);
    // Two full-em squares of the vector font, 8 pixels apart.
    EXPECT_EQ(canvas.Ink(), (std::array<int, 4>{10, 10, 33, 25}));
    QRE_CleanFont();
    QRE_CleanAQRE();
  }
}

TEST_F(StcText, FallsBackToTheVectorFont) {
  StartStc();
  EXPECT_EQ(CharAdvanceTable()[0], 1024);
  EXPECT_EQ(CharAdvanceTable()[int('A')], 8 * 64);  // half the em at 16 pixels
  EXPECT_EQ(CharAdvanceTable()[int('Z')], 16 * 64);  // unmapped: the whole size
  Canvas c;
  ASSERT_EQ(DrawEx(&c, Ascii("AA"), 10, 10, 150, 50, 0, 16), 1);
  // Two full-em squares, 8 pixels apart: 8 + 16 columns from x = 10, 16 rows from y = 10.
  EXPECT_EQ(c.Ink(), (std::array<int, 4>{10, 10, 33, 25}));
  EXPECT_EQ(c.At(10, 10), kWhite);
  Canvas bottom;
  DrawEx(&bottom, Ascii("A"), 10, 10, 150, 50, 0x18, 16);  // the vector font puts bottom first
  EXPECT_EQ(bottom.Ink()[1], 50 - 16);
  QRE_CleanFont();
  EXPECT_EQ(CurrentFontState(), kNoFont);
  Canvas none;
  EXPECT_EQ(DrawEx(&none, Ascii("A"), 10, 10, 150, 50, 0, 16), 0);
}

// One line on the vector font is drawn at the caller's character size, the
// size it is measured and placed by, whatever size the font was left at by
// its start (16 x 16), a paragraph or the GL label size.
TEST_F(StcText, LineDrawnAtTheCallersSize) {
  StartStc();
  Canvas paragraph;
  ASSERT_EQ(QRE_DrawTextGDI(paragraph.pixels.data(), kW, kH, 2, kW * 2, kWhite, "A", 1, 0, 0, 150, 50, 0, 12, 12, 1,
                            0), 1);
  const struct {
    const char* what;
    int32_t flags;
    std::array<int, 4> ink;  // the full-em square of 24 pixels
  } cases[] = {
      {"top", 0, {10, 10, 33, 33}},
      {"bottom: its foot on the rectangle's bottom", 0x10, {10, 26, 33, 49}},
      {"centred both ways: by its advance of half the em", 0x0A, {74, 18, 97, 41}},
  };
  for (int32_t labelSize : {0, 30}) {
    if (labelSize != 0) QRE_SetFontSize(labelSize);
    for (const auto& c : cases) {
      Canvas canvas;
      ASSERT_EQ(DrawEx(&canvas, Ascii("A"), 10, 10, 150, 50, c.flags, 24), 1) << c.what;
      EXPECT_EQ(canvas.Ink(), c.ink) << c.what << " label size " << labelSize;
    }
  }
}

// The paragraph renderer on the vector font: lines laid out by the font's
// advances, each drawn at its place; the rotation belongs to TrueType only;
// sizes the font does not draw leave the frame untouched.
TEST_F(StcText, ParagraphOnTheVectorFont) {
  StartStc();
  auto gdi = [](Canvas* c, const char* text, int32_t right, int32_t size, int32_t angle) {
    return QRE_DrawTextGDI(c->pixels.data(), kW, kH, 2, kW * 2, kWhite, text, int32_t(std::strlen(text)), 10, 10,
                           right, 58, 0, size, size, 1, angle);
  };
  const struct {
    const char* what;
    const char* text;
    int32_t right, size, angle;
    std::array<int, 4> ink;  // left, top, right, bottom; {kW, kH, -1, -1}: none
  } cases[] = {
      {"one line", "AA", 150, 16, 0, {10, 10, 33, 25}},
      {"turned: the vector font draws upright", "AA", 150, 16, 90, {10, 10, 33, 25}},
      {"a blank breaks the line that does not fit", "AA AA", 40, 16, 0, {10, 10, 33, 43}},
      {"below the font's sizes", "AA", 150, 4, 0, {kW, kH, -1, -1}},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    EXPECT_EQ(gdi(&canvas, c.text, c.right, c.size, c.angle), 1) << c.what;
    EXPECT_EQ(canvas.Ink(), c.ink) << c.what;
  }
}

TEST_F(StcText, HairlineBlendsByItsCoverage) {
  StartStc();
  Canvas c;
  DrawEx(&c, Ascii("I"), 0, 0, 150, 50, 0, 16);
  // One bit in four of each pixel row: a coverage of 4 of 16, weight 8 of 32.
  int blended = 0;
  for (uint16_t p : c.pixels) {
    if (p == kBlack) continue;
    EXPECT_EQ(p, uint16_t((31 * 8 / 32) << 11 | (63 * 8 / 32) << 5 | (31 * 8 / 32)));
    ++blended;
  }
  EXPECT_GT(blended, 0);
}

TEST_F(StcText, MissingFontsLeaveNoFont) {
  Start("missing.ttf");
  EXPECT_EQ(QRE_InitFont(), 0);
  EXPECT_EQ(CurrentFontState(), kNoFont);
  EXPECT_EQ(QRE_CleanFont(), 1);
}

}  // namespace
}  // namespace draw3d

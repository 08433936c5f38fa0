// The point labels: the one- and two-line layout by a table of names (the two
// names kept on one line are GBK bytes), the label buffer's bound, and the
// painter's filters, anchors and style seen through a link seam on the
// drawing engine's text call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidemid/midpaint_points.h"
#include "guidemid/midtext.h"
#include "guidemid/midview_label_break.h"
#include "label_layout.h"
#include "mapengine/mapengine.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

struct LayoutCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
  std::vector<int32_t> lefts;  // anchored at x 100 with glyphs 10 wide
};

// "黄岩岛(民主礁)" is 14 bytes without a full-width mark (28 units) and still
// one line; "\xa3\xc1" is a full-width A (its lead byte a mark), so
// "\xa3\xc1" "ABCDEF" is 15 units and splits at byte 4; a second half with
// more marks moves the split back (6 - 1) and down to even (4).
TEST(LabelLayout, OneOrTwoLinesByWidth) {
  const LayoutCase cases[] = {
      {"one byte", "A", {"A"}, {95}},
      {"short", "ABC", {"ABC"}, {85}},
      {"fourteen units", "ABCDEFG", {"ABCDEFG"}, {65}},
      {"kept on one line", "\xbb\xc6\xd1\xd2\xb5\xba(\xc3\xf1\xd6\xf7\xbd\xb8)",
       {"\xbb\xc6\xd1\xd2\xb5\xba(\xc3\xf1\xd6\xf7\xbd\xb8)"}, {30}},
      {"fifteen units", "\xa3\xc1" "ABCDEF", {"\xa3\xc1" "AB", "CDEF"}, {80, 80}},
      {"sixteen units", "ABCDEFGH", {"ABCD", "EFGH"}, {80, 80}},
      {"split moved to even", "ABCDEF\xa3\xc1\xa3\xc2GH", {"ABCD", "EF\xa3\xc1\xa3\xc2GH"}, {80, 60}},
  };
  for (const LayoutCase& c : cases) {
    const midpaint::LabelLayout layout = midpaint::LayOutLabel(c.text, 100, 50, 10, 12);
    ASSERT_EQ(layout.lineCount, int32_t(c.lines.size())) << c.name;
    for (int32_t k = 0; k < layout.lineCount; ++k) {
      const midpaint::LabelLine& line = layout.lines[k];
      EXPECT_EQ(std::string(layout.text + line.first, size_t(line.length)), c.lines[size_t(k)]) << c.name;
      EXPECT_EQ(line.left, c.lefts[size_t(k)]) << c.name << " line " << k;
      EXPECT_EQ(line.right - line.left, line.length == 1 ? 10 : 10 * line.length) << c.name;
      EXPECT_EQ(line.top, 50 + 12 * k) << c.name;
      EXPECT_EQ(line.bottom, line.top + 12) << c.name;
    }
  }
}

TEST(LabelLayout, BufferHoldsAtMost127BytesAndNoHalfCharacter) {
  char label[kMidTextBufferSize];
  const std::string ascii(200, 'A');
  EXPECT_EQ(midpaint::CopyLabel(ascii.c_str(), label), 127);
  EXPECT_EQ(std::string(label), std::string(127, 'A'));
  const std::string cut = std::string(126, 'A') + "\xb0\xa1";
  EXPECT_EQ(midpaint::CopyLabel(cut.c_str(), label), 126);
  EXPECT_EQ(midpaint::CopyLabel(nullptr, label), 0);
  EXPECT_EQ(midpaint::LayOutLabel("", 0, 0, 10, 10).lineCount, 0);
}

class PointLabelsTest : public PaintTest {
 protected:
  static tagMEKLABELOBJECT Point(int32_t type, const char* name) {
    tagMEKLABELOBJECT point{};
    point.type = type;
    point.anchorX = 300;
    point.anchorY = 200;
    point.textY = 220;
    std::snprintf(point.text, sizeof point.text, "%s", name);
    return point;
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> texts;
    for (const TextCall& call : TextCalls()) texts.push_back(call.text);
    return texts;
  }
};

// Type 12 takes the palette's class 100: its first colour and its size; a
// type whose class has no size gets 20 x 20 glyphs.
TEST_F(PointLabelsTest, StyleAnchorAndTheLabelYOffTheThreeDMap) {
  const tagMEKLABELOBJECT points[] = {Point(12, "Park"), Point(30, "Hall")};
  MidPaint_PointLabels(&bitmap_, points, 2);
  ASSERT_EQ(TextCalls().size(), 2u);
  const TextCall& call = TextCalls()[0];
  EXPECT_EQ(call.colour, rastertest::Rgb565(kLabelText));
  EXPECT_EQ(call.flags, 2);
  EXPECT_EQ(call.gw, kLabelGlyph);
  EXPECT_EQ(call.gh, kLabelGlyph);
  EXPECT_EQ(call.left, 300 - 2 * kLabelGlyph);
  EXPECT_EQ(call.top, 220);
  EXPECT_EQ(TextCalls()[1].gw, 20);
  EXPECT_EQ(TextCalls()[1].gh, 20);
  SetParam(0x400, 2);
  MidPaint_PointLabels(&bitmap_, points, 1);
  ASSERT_EQ(TextCalls().size(), 3u);
  EXPECT_EQ(TextCalls()[2].top, 200);
}

// Which names the types and switches leave out.
TEST_F(PointLabelsTest, TypesAndSwitchesThatHideNames) {
  const std::string tooWide(2 * 37, '\xb0');
  const tagMEKLABELOBJECT points[] = {Point(12, "city"),      Point(30, "other"), Point(40, "large"),
                                      Point(61, "picture"),   Point(95, "shield"), Point(12, ""),
                                      Point(12, tooWide.c_str())};
  struct Case {
    MidParamId param;
    int32_t value;
    int32_t setting31;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {0x419, 0, 1, {"city", "other", "large"}},
      {0x419, 3, 1, {"other", "large"}},
      {0x420, 3, 1, {"city"}},
      {0x420, 2, 1, {"city", "other"}},
      {0x420, 0, 0, {"city", "other"}},  // setting 31 off: types 37-53
  };
  for (const Case& c : cases) {
    SetParam(0x419, 0);
    SetParam(0x420, 0);
    SetParam(c.param, c.value);
    SetSetting(31, c.setting31);
    TextCalls().clear();
    MidPaint_PointLabels(&bitmap_, points, 7);
    EXPECT_EQ(Written(), c.written) << std::hex << c.param << " " << c.value;
  }
}

// Advance widths of half a cell for every ASCII byte: a line breaks at a
// blank once it is wider than eight characters (seven '0's and a blank).
class WrappedLabelsTest : public PointLabelsTest {
 protected:
  void SetUp() override {
    PointLabelsTest::SetUp();
    std::vector<int32_t> widths(kMidTextAsciiCount, kMidTextCellWidth / 2);
    MidText_SetAdvanceWidths(widths.data());
  }
  void TearDown() override {
    MidText_SetAdvanceWidths(nullptr);
    MEK_SetParam(0x22, 0);
    PointLabelsTest::TearDown();
  }
};

TEST_F(WrappedLabelsTest, BreaksAtTheBlankBeforeTheLineGrowsTooWide) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"AB CD EF", {"AB CD EF"}},
      {"ABCDEFGHIJKLMNOP", {"ABCDEFGHIJKLMNOP"}},  // no blank: one line
      {"ABCDE FGHIJ", {"ABCDE FGHIJ"}},            // no blank after the line grew too wide
      {"ABCDE FGHIJ KLM", {"ABCDE", "FGHIJ KLM"}},
      {"ABCDE FGHIJ KLMNO PQRST UV", {"ABCDE", "FGHIJ", "KLMNO PQRST UV"}},  // the third line takes the rest
      {"°¡°¡°¡ °¡ AB", {"°¡°¡°¡", "°¡ AB"}},  // a cell each
  };
  for (const Case& c : cases) {
    int32_t starts[kMidLabelBreakLines] = {};
    int32_t lengths[kMidLabelBreakLines] = {};
    const int32_t n = MidView_BreakLabel(c.text, int32_t(std::strlen(c.text)), starts, lengths);
    std::vector<std::string> lines;
    for (int32_t k = 0; k < n; ++k) lines.emplace_back(c.text + starts[k], size_t(lengths[k]));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  int32_t starts[kMidLabelBreakLines] = {};
  int32_t lengths[kMidLabelBreakLines] = {};
  EXPECT_EQ(MidView_BreakLabel("", 0, starts, lengths), 0);
  EXPECT_EQ(MidView_BreakLabel(nullptr, 4, starts, lengths), 0);
  EXPECT_EQ(MidView_BreakLabel("AB", 2, nullptr, lengths), 0);
}

// Engine parameter 0x22 at 1 sends the names to the wrapped labels: each line
// centred on the anchor (an odd line a half glyph further left), one glyph
// height below the last, in the point's label style.
TEST_F(WrappedLabelsTest, PointsWriteWrappedLinesWhileTheEngineBreaksNames) {
  MEK_SetParam(0x22, 1);
  const tagMEKLABELOBJECT points[] = {Point(12, "ABCDE FGHIJ KLM")};
  MidPaint_Points(&bitmap_, points, 1);
  ASSERT_EQ(Written(), (std::vector<std::string>{"ABCDE", "FGHIJ KLM"}));
  const int32_t g = kLabelGlyph;
  EXPECT_EQ(TextCalls()[0].left, 300 - g / 2 - g * 2);
  EXPECT_EQ(TextCalls()[1].left, 300 - g / 2 - g * 4);
  EXPECT_EQ(TextCalls()[1].right - TextCalls()[1].left, 9 * g);
  EXPECT_EQ(TextCalls()[0].top, 220);
  EXPECT_EQ(TextCalls()[1].top, 220 + g);
  EXPECT_EQ(TextCalls()[1].bottom, 220 + 2 * g);
  EXPECT_EQ(TextCalls()[0].colour, rastertest::Rgb565(kLabelText));
  EXPECT_EQ(TextCalls()[0].flags, 2);
  EXPECT_EQ(TextCalls()[0].gw, g);
}

// The wrapped labels keep the same filters and take names up to 42 cells
// (the one- and two-line labels stop at 36), each byte of a two-byte
// character a cell.
TEST_F(WrappedLabelsTest, FiltersAndTheWiderLimit) {
  const std::string forty(40, '\xb0');
  const tagMEKLABELOBJECT points[] = {Point(95, "shield"), Point(61, "picture"), Point(12, forty.c_str())};
  MidPaint_PointLabelsWrapped(&bitmap_, points, 3);
  ASSERT_EQ(TextCalls().size(), 1u);
  MidPaint_PointLabels(&bitmap_, points, 3);
  EXPECT_EQ(TextCalls().size(), 1u);
  SetParam(0x419, 3);
  MidPaint_PointLabelsWrapped(&bitmap_, points, 3);
  EXPECT_EQ(TextCalls().size(), 1u);
}

}  // namespace
}  // namespace painttest

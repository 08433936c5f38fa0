// The point labels: the one- and two-line layout by a table of names (the two
// names kept on one line are GBK bytes), the label buffer's bound, and the
// painter's filters, anchors and style seen through a link seam on the
// drawing engine's text call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidemid/midpaint_points.h"
#include "label_layout.h"
#include "midtest/doubles.h"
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
  void SetUp() override {
    PaintTest::SetUp();
    midtest::PointLabelStyle() = {0xF800, 0x001F, 10, 12};
  }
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

TEST_F(PointLabelsTest, StyleAnchorAndTheLabelYOffTheThreeDMap) {
  const tagMEKLABELOBJECT points[] = {Point(12, "Park")};
  MidPaint_PointLabels(&bitmap_, points, 1);
  ASSERT_EQ(TextCalls().size(), 1u);
  const TextCall& call = TextCalls()[0];
  EXPECT_EQ(call.colour, 0xF800);
  EXPECT_EQ(call.flags, 2);
  EXPECT_EQ(call.gw, 10);
  EXPECT_EQ(call.gh, 12);
  EXPECT_EQ(call.left, 300 - 20);
  EXPECT_EQ(call.top, 220);
  SetParam(0x400, 2);
  MidPaint_PointLabels(&bitmap_, points, 1);
  ASSERT_EQ(TextCalls().size(), 2u);
  EXPECT_EQ(TextCalls()[1].top, 200);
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

}  // namespace
}  // namespace painttest

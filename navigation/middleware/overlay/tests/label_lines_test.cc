// Label lines on a table of texts, with every advance width 10: a line may
// run to 80 (7 x w(0) + a blank) before the blank ahead of the one passing
// it becomes a break, and a last line over 70 breaks at the last blank.
#include <array>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midtext.h"

namespace {

struct BreakCase {
  std::string text;
  std::array<int32_t, 4> breaks;
  std::array<int32_t, 3> lengths;
};

TEST(LabelLines, BreakAtBlanksByWidth) {
  std::vector<int32_t> widths(kMidTextAsciiCount, 10);
  MidText_SetAdvanceWidths(widths.data());
  const BreakCase cases[] = {
      {"AB CD", {0, 0, 0, 0}, {5, 0, 0}},                     // fits
      {"ABCDEFGHIJKL", {0, 0, 0, 0}, {12, 0, 0}},             // no blank to break at
      {"AAAAAA BBBB", {0, 7, 0, 0}, {6, 4, 0}},               // the last line is over 70
      {"AAA BBB CCC", {0, 8, 0, 0}, {7, 3, 0}},               // 70 to the second blank: no break there
      {"AAAA BBBB CCCC", {0, 5, 10, 0}, {4, 4, 4}},           // 90 to the second blank
      {"AAAA BBBB CCCC DDDD", {0, 5, 10, 15}, {4, 4, 9}},     // a fourth line counts into the third
      {"AAAA BBBB CCCC DDDD EEEE", {0, 5, 10, 15}, {4, 4, 14}},  // three breaks at most
  };
  for (const BreakCase& c : cases) {
    std::array<int32_t, 4> breaks{};
    std::array<int32_t, 3> lengths{-1, -1, -1};
    MidText_BreakLines(c.text.c_str(), int32_t(c.text.size()), breaks.data(), lengths.data());
    EXPECT_EQ(breaks, c.breaks) << c.text;
    EXPECT_EQ(lengths, c.lengths) << c.text;
  }
  std::array<int32_t, 3> untouched{-1, -1, -1};
  std::array<int32_t, 4> breaks{};
  MidText_BreakLines(nullptr, 4, breaks.data(), untouched.data());
  EXPECT_EQ(untouched, (std::array<int32_t, 3>{-1, -1, -1}));
  MidText_SetAdvanceWidths(nullptr);
}

}  // namespace

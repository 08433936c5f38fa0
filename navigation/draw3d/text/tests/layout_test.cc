#include "draw3d/text_layout.h"

#include "gtest/gtest.h"

namespace draw3d {
namespace {

// Every unit 10 pixels wide.
const MeasureUnits kTenEach = [](const uint16_t*, int count) { return 10 * count; };

std::vector<uint16_t> Units(const std::u16string& text, size_t room = 4) {
  std::vector<uint16_t> units(text.begin(), text.end());
  units.resize(units.size() + room, 0);
  return units;
}

std::vector<std::u16string> Lines(const std::vector<uint16_t>& units, const LineLayout& layout) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < layout.count; ++i) {
    lines.emplace_back(units.begin() + layout.start[i], units.begin() + layout.start[i] + layout.length[i]);
  }
  return lines;
}

TEST(Layout, WordsBreakAfterTheirSpaces) {
  const std::vector<uint16_t> units = Units(u"abc def");
  LineLayout layout;
  BreakLines(units, 7, 0, 40, 1, 1, kTenEach, &layout);  // room for "abc " only
  EXPECT_EQ(Lines(units, layout), (std::vector<std::u16string>{u"abc ", u"def"}));
  const std::vector<uint16_t> many = Units(u"one two) three\tfour");
  BreakLines(many, 19, 0, 90, 1, 1, kTenEach, &layout);
  EXPECT_EQ(Lines(many, layout), (std::vector<std::u16string>{u"one two) ", u"three\t", u"four"}));
}

TEST(Layout, OtherTextsBreakPerCharacter) {
  const std::vector<uint16_t> units = Units(u"\u4E2Dbc def");
  LineLayout layout;
  BreakLines(units, 7, 0, 40, 1, 1, kTenEach, &layout);
  EXPECT_EQ(Lines(units, layout), (std::vector<std::u16string>{u"\u4E2Dbc", u" de", u"f"}));
  // Without word wrapping a Latin text also breaks per character.
  const std::vector<uint16_t> latin = Units(u"abcdef");
  BreakLines(latin, 6, 0, 30, 0, 1, kTenEach, &layout);
  EXPECT_EQ(Lines(latin, layout), (std::vector<std::u16string>{u"ab", u"cd", u"ef"}));
  // A line narrower than one character still moves on.
  BreakLines(latin, 6, 0, 5, 0, 1, kTenEach, &layout);
  EXPECT_EQ(layout.count, 6);
  // Whole texts that fit are one line.
  BreakLines(latin, 6, 0, 60, 0, 1, kTenEach, &layout);
  EXPECT_EQ(Lines(latin, layout), (std::vector<std::u16string>{u"abcdef"}));
}

TEST(Layout, LinesBeyondTheRoomEndInFullStops) {
  // A line breaks at the character that fills it: four lines of four
  // characters in 50 pixels, with room for two (height 10 + 2 each).
  std::vector<uint16_t> units = Units(u"abcdefghijklmnop");
  LineLayout layout;
  LayoutText(&units, 16, 0, 0, 50, 25, 0, 10, 0, 1, false, kTenEach, &layout);
  // "efgh" keeps the units whose width stays under 50 - 30: one.
  EXPECT_EQ(Lines(units, layout), (std::vector<std::u16string>{u"abcd", u"e..."}));
  std::vector<uint16_t> wide = Units(u"abcdefghijklmnop");
  LayoutText(&wide, 16, 0, 0, 70, 25, 0, 10, 0, 1, false, kTenEach, &layout);
  EXPECT_EQ(Lines(wide, layout), (std::vector<std::u16string>{u"abcdef", u"ghi..."}));
  // A last line of two units keeps them as they are; one line always stays.
  std::vector<uint16_t> pairs = Units(u"abcdef");
  LayoutText(&pairs, 6, 0, 0, 30, 5, 0, 10, 0, 1, false, kTenEach, &layout);
  EXPECT_EQ(Lines(pairs, layout), (std::vector<std::u16string>{u"ab"}));
}

TEST(Layout, PlacementByFlags) {
  std::vector<uint16_t> units = Units(u"ab");
  LineLayout layout;
  struct Case {
    int flags;
    bool stc;
    int x, y;
  };
  const Case cases[] = {
      {0x00, false, 10, 20},  {0x05, false, 10, 20},                // left wins over right
      {0x04, false, 90, 20},  {0x06, false, 90, 20},                // right wins over centre
      {0x02, false, 50, 20},  {0x10, false, 10, 200 + 2 - 12},      // bottom
      {0x18, false, 10, 190}, {0x08, false, 10, (20 + 200 - 2 - 12) / 2},
      {0x08, true, 10, (20 + 200 + 2 - 12) / 2},
  };
  for (const Case& c : cases) {
    LayoutText(&units, 2, 10, 20, 110, 200, c.flags, 10, 0, 1, c.stc, kTenEach, &layout);
    ASSERT_EQ(layout.count, 1);
    EXPECT_EQ(layout.x[0], c.x) << c.flags;
    EXPECT_EQ(layout.y[0], c.y) << c.flags;
  }
}

TEST(Layout, AtMostOneHundredLines) {
  const std::vector<uint16_t> units = Units(std::u16string(150, u'x'));
  LineLayout layout;
  BreakLines(units, 150, 0, 10, 0, 1, kTenEach, &layout);
  EXPECT_EQ(layout.count, kMaxLayoutLines);
  EXPECT_EQ(layout.start[99], 99);
  EXPECT_EQ(layout.length[99], 1);
  std::u16string words;
  for (int i = 0; i < 150; ++i) words += u"ab ";
  const std::vector<uint16_t> wordy = Units(words);
  BreakLines(wordy, int(words.size()), 0, 25, 1, 1, kTenEach, &layout);
  EXPECT_EQ(layout.count, kMaxLayoutLines);
  EXPECT_EQ(layout.length[99], 3);
}

}  // namespace
}  // namespace draw3d

// Thin line removal on label images and the depth table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "humanseg/region/RegionToolkit.h"
#include "region_fixture.h"

namespace {

using Rows = std::vector<std::string>;

TEST(RegionThinLines, LinesOneAndTwoLabelsThickTakeTheLabelsBesideThem) {
  struct Case {
    const char* what;
    Rows before;
    Rows after;
  };
  const Case cases[] = {
      {"horizontal run of three takes the north-west label",
       {"111111111", "111111111", "111222111", "333333333", "333333333", "333333333", "333333333"},
       {"111111111", "111111111", "111111111", "333333333", "333333333", "333333333", "333333333"}},
      {"vertical run of three takes the north-west label",
       {"111113333", "111123333", "111123333", "111123333", "111113333", "111113333", "111113333"},
       {"111113333", "111113333", "111113333", "111113333", "111113333", "111113333", "111113333"}},
      {"diagonal run takes the south label",
       {"111111111", "111211111", "111121111", "111112111", "111111111", "111111111", "111111111"},
       {"111111111", "111111111", "111111111", "111111111", "111111111", "111111111", "111111111"}},
      {"horizontal band two thick: upper row from above, lower row from below",
       {"11111111", "11111111", "22221111", "22221111", "33333333", "33333333"},
       {"11111111", "11111111", "11111111", "33331111", "33333333", "33333333"}},
      {"vertical band two thick: left column from the left, right column from the right",
       {"11111333", "11111223", "11111223", "11111223", "11111223", "11111333"},
       {"11111333", "11111133", "11111133", "11111133", "11111133", "11111333"}},
      {"regions three or more thick stay",
       {"11112222", "11112222", "11112222", "33334444", "33334444", "33334444"},
       {"11112222", "11112222", "11112222", "33334444", "33334444", "33334444"}},
      // The block at columns 4..7 of the last block row would read past the
      // label image (6 x 4 = 24 labels); it is skipped.
      {"block at the end of the image",
       {"111111", "113322", "223322", "223311"},
       {"111111", "113322", "223322", "223311"}},
      {"three rows: only single lines are looked for",
       {"11111", "12221", "11111"},
       {"11111", "12221", "11111"}},
  };
  for (const Case& c : cases) {
    TestToolkit toolkit(c.before);
    toolkit.RemoveThinLines(&toolkit.list());
    EXPECT_EQ(toolkit.Labels(), c.after) << c.what;
  }
}

TEST(RegionThinLines, ReplacementsAreNotSeenByLaterTests) {
  // Two horizontal runs stacked: both are judged on the original labels, so
  // the lower one still sees the upper run's label 2 as its north-west label.
  TestToolkit toolkit({"111111111", "111111111", "111222111", "111444111", "333333333", "333333333", "333333333"});
  toolkit.RemoveThinLines(&toolkit.list());
  // Upper run: takes its north-west label 1. Lower run: its north-west label
  // is still the upper run's 2, not the 1 that replaced it.
  EXPECT_EQ(toolkit.Labels(),
            (Rows{"111111111", "111111111", "111111111", "111222111", "333333333", "333333333", "333333333"}));
}

TEST(DepthTable, LinearAndStretched) {
  std::array<unsigned char, 1024> table;
  CRegionToolkit::TransformDepth(table.data(), nullptr, 0, 0, 1);
  for (int d : {0, 3, 4, 511, 1020, 1023}) EXPECT_EQ(table[d], d / 4) << d;

  std::vector<unsigned short> zeros(64, 0);
  table.fill(0x77);
  CRegionToolkit::TransformDepth(table.data(), zeros.data(), 8, 8, 2);
  EXPECT_EQ(table, (std::array<unsigned char, 1024>{}));

  // Equal counts of 100 and 900 (and samples beyond 10 bits, which count nowhere).
  std::vector<unsigned short> depth(64, 0);
  for (int i = 0; i < 10; ++i) depth[i] = 100, depth[10 + i] = 900;
  depth[30] = 1024;
  depth[31] = 65535;
  CRegionToolkit::TransformDepth(table.data(), depth.data(), 8, 8, 2);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 1);
  EXPECT_EQ(table[100], 1);
  EXPECT_EQ(table[101], 1 + 254 * 1 / 800);
  EXPECT_EQ(table[500], 1 + 254 * 400 / 800);
  EXPECT_EQ(table[899], 1 + 254 * 799 / 800);
  EXPECT_EQ(table[900], 255);
  EXPECT_EQ(table[1023], 255);

  // 40 samples spread over 1..40: q = 2, cuts at 2 and 39.
  std::vector<unsigned short> spread(40);
  for (int i = 0; i < 40; ++i) spread[i] = static_cast<unsigned short>(i + 1);
  CRegionToolkit::TransformDepth(table.data(), spread.data(), 40, 1, 2);
  EXPECT_EQ(table[2], 1);
  EXPECT_EQ(table[3], 1 + 254 * 1 / 37);
  EXPECT_EQ(table[38], 1 + 254 * 36 / 37);
  EXPECT_EQ(table[39], 255);

  const std::array<unsigned char, 1024> before = table;
  for (int mode : {0, 3, -1}) CRegionToolkit::TransformDepth(table.data(), spread.data(), 40, 1, mode);
  EXPECT_EQ(table, before);
}

}  // namespace

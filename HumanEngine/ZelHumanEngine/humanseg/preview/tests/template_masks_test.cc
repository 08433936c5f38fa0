/*
 * Checks the preview templates in two ways: the encoded stream of a slot must decode to exactly
 * the bytes Rasterise draws for it, and chosen rows of the drawn image must match a table of
 * outline columns and peak values. Decoded fetches and unpacks a stream for the first test, and
 * RowSpan measures rows for the second. Because the first test ties the streams to the drawing,
 * the row checks hold for the decoded templates too.
 */
#include <gtest/gtest.h>

#include <cutilsplus/MaskPattern.h>

#include <set>
#include <vector>

#include "humanseg/preview/TemplateMasks.h"

namespace {

struct Span {
  int first, last;
};

// First and last column of the row whose value passes `keep`; {-1, -1} when none.
template <typename Keep>
Span RowSpan(const std::vector<unsigned char>& t, int width, int row, Keep keep) {
  Span s{-1, -1};
  for (int c = 0; c < width; ++c)
    if (keep(t[size_t(row) * width + c])) {
      if (s.first < 0) s.first = c;
      // Overwritten at every hit, so the span bridges gaps; the test below looks for holes
      // separately.
      s.last = c;
    }
  return s;
}

std::vector<unsigned char> Decoded(int slot, int w, int h) {
  auto stream = preview_templates::Stream(slot);
  EXPECT_NE(stream.data, nullptr);
  EXPECT_EQ(maskMem[slot], stream.data);
  EXPECT_EQ(stream.width, w);
  EXPECT_EQ(stream.height, h);
  std::vector<unsigned char> out(size_t(w) * h);
  // The decoder reports success as 1 and takes its dimensions as short, which 1920 and 1088 both
  // fit.
  EXPECT_EQ(decMaskPattern(const_cast<unsigned char*>(stream.data), stream.length, out.data(),
                           short(w), short(h)),
            1);
  return out;
}

TEST(TemplateMasksTest, StreamsDecodeToTheDrawnTemplates) {
  for (int slot : {kLandscapeSlot, kLandscapeWideSlot, kPortraitSlot}) {
    const int w = slot == kPortraitSlot ? 1088 : 1920, h = slot == kPortraitSlot ? 1920 : 1088;
    std::vector<unsigned char> drawn(size_t(w) * h);
    ASSERT_TRUE(preview_templates::Rasterise(slot, drawn.data()));
    EXPECT_EQ(Decoded(slot, w, h), drawn) << "slot " << slot;
  }
  // Slots 0 and 2 hold no template and must give null.
  EXPECT_EQ(preview_templates::Stream(0).data, nullptr);
  EXPECT_EQ(maskMem[2], nullptr);
}

// An innerFirst of -1 turns the inner edge check off for that row, even where the peak reaches
// 255.
TEST(TemplateMasksTest, OutlinesAndBandFollowTheTables) {
  struct Row {
    int slot, row, outerFirst, outerLast, innerFirst, innerLast, peak;
  } rows[] = {
      {kLandscapeSlot, 115, 945, 974, -1, -1, 9},     {kLandscapeSlot, 128, 890, 1029, -1, -1, 119},
      {kLandscapeSlot, 224, 776, 1143, 813, 1106, 255}, {kLandscapeSlot, 416, 719, 1200, 748, 1171, 255},
      {kLandscapeSlot, 896, 465, 1474, 600, 1387, 255}, {kLandscapeSlot, 1087, 293, 1620, 322, 1591, 255},
      {kLandscapeWideSlot, 736, 671, 1235, -1, -1, 255}, {kLandscapeWideSlot, 800, 621, 1367, -1, -1, 255},
      {kPortraitSlot, 690, 521, 566, -1, -1, 17},     {kPortraitSlot, 704, 477, 610, -1, -1, 187},
      {kPortraitSlot, 832, 382, 706, 402, 685, 255},  {kPortraitSlot, 1919, 85, 1002, 105, 983, 255},
  };
  std::set<int> levels;
  // The 31 values the edge band may take, with 15 added to round to nearest: k = 1 gives 270 / 30
  // = 9, k = 14 gives 119 and k = 22 gives 187, which are the partial peaks in the table.
  for (int k = 0; k <= 30; ++k) levels.insert((255 * k + 15) / 30);
  for (const auto& r : rows) {
    const int w = r.slot == kPortraitSlot ? 1088 : 1920, h = r.slot == kPortraitSlot ? 1920 : 1088;
    std::vector<unsigned char> t(size_t(w) * h);
    preview_templates::Rasterise(r.slot, t.data());
    SCOPED_TRACE(testing::Message() << "slot " << r.slot << " row " << r.row);
    const Span outer = RowSpan(t, w, r.row, [](unsigned char v) { return v > 0; });
    EXPECT_EQ(outer.first, r.outerFirst);
    EXPECT_EQ(outer.last, r.outerLast);
    int peak = 0;
    for (int c = 0; c < w; ++c) {
      const unsigned char v = t[size_t(r.row) * w + c];
      peak = std::max<int>(peak, v);
      EXPECT_TRUE(levels.count(v)) << "value " << int(v) << " at column " << c;
      // One run of non-zero values per row.
      if (c > outer.first && c <= outer.last) {
        EXPECT_GT(v, 0);
      }
    }
    EXPECT_EQ(peak, r.peak);
    if (r.innerFirst >= 0) {
      // The inner edge follows from the band's distance to the interpolated
      // outline; on the steep shoulders it lands a few pixels off the table.
      const Span inner = RowSpan(t, w, r.row, [](unsigned char v) { return v == 255; });
      EXPECT_NEAR(inner.first, r.innerFirst, 8);
      EXPECT_NEAR(inner.last, r.innerLast, 8);
    }
  }
}

}  // namespace

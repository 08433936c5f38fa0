// Tables and the brightness match of CImageAlign against the formulas
// written out here and the worked shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "align_fixture.h"
#include "humanseg/align/CImageAlign.h"

namespace {

int RefLogit(int v) {
  if (v == 0) return -651;
  if (v == 255) return 651;
  return static_cast<int>(100.0 * static_cast<float>(-std::log(255.0 / v - 1) / 0.85));
}

int RefSigmoid(int k) { return static_cast<int>(255.0 / (std::exp(-0.85 * (k - 1956) / 100.0) + 1)); }

TEST(ImageAlignTables, LogitAndSigmoidFollowTheirFormulas) {
  CImageAlign align;
  for (int v = 0; v < 256; ++v) EXPECT_EQ(align.logit(v), RefLogit(v)) << v;
  for (int k = 0; k < 3913; k += 7) EXPECT_EQ(align.sigmoid(k), RefSigmoid(k)) << k;
  EXPECT_EQ(align.sigmoid(1956), 127);
  EXPECT_FLOAT_EQ(align.InvertEC(0), -align.InvertEC(255));
}

TEST(ImageAlignAverages, GridSkipsBrightSamplesAndStaysInsideTheFrame) {
  CImageAlign align;
  const int w = 40, h = 20;
  std::vector<unsigned char> y(w * h, 100);
  y[0] = 250;  // left out: at or above 240
  // 20 wide: step 2, samples at even rows and columns.
  EXPECT_EQ(align.getAverageY(y.data(), 0, 0, 20, 10, w, h), 100);
  y[2] = 40;
  EXPECT_EQ(align.getAverageY(y.data(), 0, 0, 20, 10, w, h), (100 * 48 + 40) / 49);
  std::vector<unsigned char> all_bright(w * h, 245);
  EXPECT_EQ(align.getAverageY(all_bright.data(), 0, 0, 20, 10, w, h), -1);
  // A rectangle reaching past the frame reads only the frame.
  EXPECT_EQ(align.getAverageY(y.data(), 30, 15, 40, 40, w, h), 100);

  std::vector<unsigned char> mask(10 * 10, 0);
  mask[0] = 255;
  mask[1] = 255;
  mask[12] = 254;  // only 255 counts
  y.assign(w * h, 60);
  y[5 * w + 5] = 90;
  y[6 * w + 7] = 10;
  EXPECT_EQ(align.getAverageYFromMask(y.data(), mask.data(), 5, 5, 10, 10, w, h), 75);
  mask.assign(100, 0);
  EXPECT_EQ(align.getAverageYFromMask(y.data(), mask.data(), 5, 5, 10, 10, w, h), -1);
}

// Rectangles straight from a caller, at the ends of int: the grid keeps to
// int (UBSan halts otherwise) and walks only the rows and columns of the
// frame (a 10-wide rectangle 2^31 rows tall samples the frame's 20 rows).
TEST(ImageAlignAverages, RectanglesAtTheEndsOfIntReadOnlyTheFrame) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  CImageAlign align;
  const int w = 40, h = 20;
  std::vector<unsigned char> y(w * h, 100), mask(1, 255);
  struct Case {
    int x, top, width, height, mean;
  };
  const Case cases[] = {
      {kMax, kMax, kMax, kMax, -1}, {kMin, kMin, kMax, kMax, -1}, {kMax - 5, 0, 10, 10, -1},
      {0, 0, 10, kMax, 100},        {0, kMin, 10, kMax, -1},       {kMin, 0, kMax, 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.top << "," << c.width << "," << c.height);
    EXPECT_EQ(align.getAverageY(y.data(), c.x, c.top, c.width, c.height, w, h), c.mean);
  }
  // The mask of a rectangle one pixel wide and 2^31 rows tall is not read
  // past the frame's rows.
  std::vector<unsigned char> column(h, 255);
  EXPECT_EQ(align.getAverageYFromMask(y.data(), column.data(), 3, 0, 1, kMax, w, h), 100);
}

struct LightingCase {
  int faceLuma;   // A
  int mainLuma;   // R
  int shift;      // d, from the worked numbers or the rule
};

class LightingShift : public ::testing::TestWithParam<LightingCase> {};

// A uniform face of luma A and a uniform main frame of luma R: the face ends
// at the look-up value of A, which the rule places at A + d within the
// table's rounding.
TEST_P(LightingShift, MovesTheFaceMeanByTheRuleShift) {
  const LightingCase c = GetParam();
  AlignScene scene(64, 48, 80, 60, 80, 60);
  scene.FillFrontLuma(static_cast<unsigned char>(c.faceLuma));
  scene.FillMainLuma(static_cast<unsigned char>(c.mainLuma));
  scene.MaskRect(0, 0, 64, 48);
  scene.SetFace(10, 10, 30, 30);
  scene.placement = {8, 6, 64, 48};
  scene.fullPlacement = scene.placement;
  CImageAlign align;
  ASSERT_TRUE(align.SetImageAlignInfo(&scene.in));
  align.processLighting();
  const int s = RefLogit(std::min(255, std::max(0, c.faceLuma + c.shift))) - RefLogit(c.faceLuma);
  const int expected = RefSigmoid(1956 + RefLogit(c.faceLuma) + s);
  EXPECT_EQ(scene.frontNV21[0], expected);
  EXPECT_NEAR(scene.frontNV21[0], c.faceLuma + c.shift, 2);
  EXPECT_EQ(scene.frontNV21[64 * 48], 128) << "chroma is left alone";
}

INSTANTIATE_TEST_SUITE_P(WorkedAndRuleCases, LightingShift,
                         ::testing::Values(LightingCase{50, 200, 55},    // T 112 > 105: 105 - A
                                           LightingCase{120, 200, -15},  // T 175: 105 - A darkens
                                           LightingCase{90, 100, 7},     // T 97: min(T - A, 20)
                                           LightingCase{40, 100, 20},    // T 72: capped at 20
                                           LightingCase{200, 100, -59},  // A > R: T 141, no cap on darkening
                                           LightingCase{100, 100, 0}));

TEST(ImageAlignLighting, NoSampleUnderTheMaskLeavesTheFrontAlone) {
  AlignScene scene(64, 48, 80, 60, 80, 60);
  scene.FillFrontLuma(70);
  scene.FillMainLuma(200);
  scene.SetFace(10, 10, 30, 30);
  scene.placement = {8, 6, 64, 48};
  scene.fullPlacement = scene.placement;
  CImageAlign align;
  ASSERT_TRUE(align.SetImageAlignInfo(&scene.in));
  align.processLighting();
  EXPECT_EQ(scene.frontNV21[100], 70);
}

// Pixels of the smaller rectangle inside the larger one, the larger one's
// far edge included, over the smaller one's area.
TEST(ImageAlignOverlap, CountsTheSmallerRectangleInsideTheLarger) {
  CImageAlign align;
  struct Case {
    const char* what;
    RECT_t a, b;
    bool overlap;
  };
  const Case cases[] = {
      {"a quarter", {0, 0, 10, 10}, {5, 5, 10, 10}, true},
      {"contained", {2, 2, 3, 3}, {0, 0, 10, 10}, true},
      {"the larger given first", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {"apart", {0, 0, 10, 10}, {20, 20, 10, 10}, false},
      {"touching the smaller's far edge from outside", {0, 0, 10, 10}, {10, 0, 10, 10}, false},
      // b (equal area, so a is the smaller) reaches column 0 with its far edge.
      {"the larger's far edge on the smaller's first column", {0, 0, 10, 10}, {-10, 0, 10, 10}, true},
      {"an empty smaller rectangle", {0, 0, 0, 10}, {0, 0, 10, 10}, false},
      {"a negative height", {0, 0, 10, -3}, {0, 0, 10, 10}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(align.CheckOverlapByRect(k.a, k.b), k.overlap) << k.what;
}

TEST(ImageAlignBuffers, ReleasedVectorHoldsNoStorage) {
  CImageAlign align;
  std::vector<double> v(1000, 1.0);
  align.Release_1DVectorMemory(v);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 0u);
}

}  // namespace

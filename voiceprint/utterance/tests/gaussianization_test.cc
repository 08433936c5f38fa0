#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_heap.h"
#include "voxprint/utterance_features.h"

namespace voxtest {
namespace {

// Phi^-1(q) by bisection.
double InverseNormal(double q) {
  double lo = -8, hi = 8;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < q ? lo : hi) = mid;
  }
  return lo;
}

class Gauss : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GaussInit(&g_, heap_.object), kVxOk); }
  void TearDown() override { EXPECT_EQ(GaussUninit(&g_), kVxOk); }
  EngineHeap heap_;
  EvpGauss g_{};
};

TEST_F(Gauss, MapsADimensionOntoNormalQuantiles) {
  const int m = 1000;
  std::vector<int32_t> x(m * kEvpFeatureDims, 0);
  // Dimension 0 a ramp, dimension 1 the same ramp reversed and spread wider.
  for (int t = 0; t < m; ++t) x[t * 40] = t * 3 - 1500, x[t * 40 + 1] = (m - 1 - t) * 70;
  std::vector<int16_t> mult(kEvpUsedDims, 32767), shift(kEvpUsedDims, 2);
  std::vector<int16_t> out(m * kEvpFeatureDims, 99);
  ASSERT_EQ(GaussReset(&g_, m), kVxOk);
  ASSERT_EQ(Gaussnization(&g_, x.data(), kEvpUsedDims, mult.data(), shift.data(), 0, out.data()), kVxOk);
  // Q15 deviates shifted down by 2: 8192 is one standard deviation.
  // The extremes take the ranks 2 and m by rule, so only the inside is symmetric.
  for (int t = 37; t < m - 37; t += 37) {
    const double q = (t + 1.5) / m;  // the table's rank rule: one more than the values below
    const double expected = 8192.0 * InverseNormal(q);
    EXPECT_NEAR(out[t * 40], std::clamp(expected, -32768.0, 32767.0), 300) << t;
    EXPECT_NEAR(out[t * 40 + 1], -out[t * 40], 300) << t;
  }
  // Dimensions with one value throughout (here all the others) give 0.
  for (int t = 0; t < m; ++t)
    for (int d = 2; d < kEvpFeatureDims; ++d) ASSERT_EQ(out[t * 40 + d], 0);
  EXPECT_EQ(g_.minimum[0], -1500);
  EXPECT_EQ(g_.maximum[0], 3 * 999 - 1500);
}

TEST_F(Gauss, InverseNormalTableRisesFromOneHalf) {
  const uint32_t* inv = EvpInverseNormalTable();
  EXPECT_NEAR(static_cast<double>(inv[0]), 2148032768.0, 1024);
  for (int j = 1; j < kEvpInverseNormalEntries; ++j) ASSERT_GT(inv[j], inv[j - 1]);
  EXPECT_GT(inv[kEvpInverseNormalEntries - 1], 4294600000u);
}

TEST_F(Gauss, RefusesMoreFramesThanItsCapacity) {
  ASSERT_EQ(GaussReset(&g_, 4), kVxOk);
  g_.frames = 5;
  std::vector<int32_t> x(5 * 40);
  std::vector<int16_t> v(kEvpUsedDims), out(5 * 40);
  EXPECT_EQ(Gaussnization(&g_, x.data(), kEvpUsedDims, v.data(), v.data(), 0, out.data()), kVxBadArgument);
  EXPECT_EQ(GaussReset(&g_, -1), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

/*
 * Feeds small synthetic utterances through EvpPLPCalcFea and compares the result with the same
 * arithmetic redone in 64-bit integers. The fixture builds a fresh post-processor for each test.
 * The tests mostly read its work and mean arrays instead of the final output, because
 * Gaussianization would hide the filtered and differenced values. Together they pin down length
 * limits, rounding, the choice of frames and refused input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_heap.h"
#include "voxprint/utterance_features.h"

namespace voxtest {
namespace {

class PlpPost : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int d = 0; d < kEvpUsedDims; ++d) scaling_.multiplier[d] = 32767, scaling_.shift[d] = 2;
    ASSERT_EQ(EvpPLPInit(&post_, heap_.object, &scaling_), kVxOk);
    // Sets the capacity to 64 frames, which the last test exceeds by one.
    ASSERT_EQ(EvpPLPReset(post_, 64), kVxOk);
  }
  void TearDown() override { EXPECT_EQ(EvpPLPUnit(post_), kVxOk); }

  // The filtered and differenced value of kept frame t before Gaussianization.
  int32_t Before(int t, int d) const { return post_->work[t * kEvpFeatureDims + d] + post_->mean[d]; }

  EngineHeap heap_;
  EvpFeatureScaling scaling_{};
  EvpPlpPost* post_ = nullptr;
};

// Frames whose dimension d holds f(t, d).
template <typename F>
std::vector<int16_t> Frames(int n, F f) {
  std::vector<int16_t> x(n * kEvpStaticDims);
  for (int t = 0; t < n; ++t)
    for (int d = 0; d < kEvpStaticDims; ++d) x[t * kEvpStaticDims + d] = static_cast<int16_t>(f(t, d));
  return x;
}

TEST_F(PlpPost, UtterancesUnderFiveFramesGetZeroDifferences) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const std::vector<int16_t> x = Frames(n, [](int t, int d) { return 1000 * t * (d + 1) - 700 * d; });
    // The filler 123 exposes output slots that the call leaves unwritten, such as index 39, which
    // must come back as 0.
    std::vector<int16_t> out(n * kEvpFeatureDims, 123);
    ASSERT_EQ(EvpPLPCalcFea(post_, x.data(), nullptr, n, out.data()), kVxOk);
    int nonzero = 0;
    for (int t = 0; t < n; ++t)
      for (int d = kEvpStaticDims; d < kEvpUsedDims; ++d) nonzero += Before(t, d) != 0 || out[t * 40 + d] != 0;
    // Five frames is the shortest length with differences. The n == 5 pass shows that the zeros
    // for 1 to 4 frames come from the length and not from the input.
    EXPECT_EQ(nonzero > 0, n == 5);
    for (int t = 0; t < n; ++t) EXPECT_EQ(out[t * 40 + 39], 0);
  }
}

TEST_F(PlpPost, RastaLeavesFourFramesAtEachEndAndFloorsEachProduct) {
  const int n = 12;
  // Dimension 0 steps from -3 to 1001; the others are odd to show the floors.
  const std::vector<int16_t> x = Frames(n, [](int t, int d) { return d == 0 ? (t < 5 ? -3 : 1001) : -7 * t - d; });
  std::vector<int16_t> out(n * kEvpFeatureDims);
  ASSERT_EQ(EvpPLPCalcFea(post_, x.data(), nullptr, n, out.data()), kVxOk);
  for (int d = 0; d < kEvpStaticDims; ++d) {
    auto in = [&](int t) { return static_cast<long long>(x[t * kEvpStaticDims + d]); };
    // The recursion starts from frame 3, the last unfiltered one. With n = 12, frames 4 to 7 are
    // filtered and the others must come through unchanged.
    long long y = in(3);
    for (int t = 0; t < n; ++t) {
      if (t >= 4 && t <= n - 5) {
        // Each product is shifted on its own and the shift rounds towards minus infinity: 3277 *
        // -3 = -9831 gives -1, not 0. Shifting the sum once would give other values.
        y = ((6554 * in(t)) >> 15) + ((3277 * in(t - 1)) >> 15) - ((3277 * in(t - 3)) >> 15) -
            ((6554 * in(t - 4)) >> 15) + ((32113 * y) >> 15);
        EXPECT_EQ(Before(t, d), y) << t << "," << d;
      } else {
        EXPECT_EQ(Before(t, d), in(t)) << t << "," << d;
      }
    }
  }
}

TEST_F(PlpPost, DifferencesRepeatTheEndFramesAndDivideByTen) {
  const int n = 9;
  const std::vector<int16_t> x = Frames(n, [](int t, int) { return t * t * 10; });
  std::vector<int16_t> out(n * kEvpFeatureDims);
  ASSERT_EQ(EvpPLPCalcFea(post_, x.data(), nullptr, n, out.data()), kVxOk);
  std::vector<long long> s(n), d(n);
  for (int t = 0; t < n; ++t) s[t] = Before(t, 0);
  auto at = [&](const std::vector<long long>& v, int t) { return v[std::min(std::max(t, 0), n - 1)]; };
  // Frame 0 reads itself for t - 1 and t - 2, so with s = 0, 10, 40 it gives (10 - 0 + 2 * (40 -
  // 0)) / 10 = 9.
  for (int t = 0; t < n; ++t) d[t] = (at(s, t + 1) - at(s, t - 1) + 2 * (at(s, t + 2) - at(s, t - 2))) / 10;
  for (int t = 0; t < n; ++t) {
    EXPECT_EQ(Before(t, 13), d[t]) << t;
    // The second differences are built from the already truncated first ones, so the rounding has
    // to happen in this order.
    EXPECT_EQ(Before(t, 26), (at(d, t + 1) - at(d, t - 1) + 2 * (at(d, t + 2) - at(d, t - 2))) / 10) << t;
  }
}

TEST_F(PlpPost, KeepsTheFlaggedFramesInOrderAndRefusesNone) {
  const int n = 10;
  const std::vector<int16_t> x = Frames(n, [](int t, int d) { return 100 * t + d; });
  std::vector<int16_t> out(n * kEvpFeatureDims);
  const std::vector<uint8_t> none(n, 0);
  EXPECT_EQ(EvpPLPCalcFea(post_, x.data(), none.data(), n, out.data()), kVxBadArgument);
  std::vector<uint8_t> flags(n, 0);
  flags[2] = flags[3] = flags[7] = 1;
  flags[8] = 2;  // only 1 marks speech
  ASSERT_EQ(EvpPLPCalcFea(post_, x.data(), flags.data(), n, out.data()), kVxOk);
  EXPECT_EQ(post_->gauss.frames, 3);
  EXPECT_LT(Before(0, 12), Before(1, 12));
  EXPECT_LT(Before(1, 12), Before(2, 12));
  // Mean removal: the kept frames' values sum to (about) zero.
  long long sum = 0;
  for (int t = 0; t < 3; ++t) sum += post_->work[t * kEvpFeatureDims + 12];
  // An integer mean of three values can leave a remainder of up to 2.
  EXPECT_LE(std::llabs(sum), 2);
  EXPECT_EQ(EvpPLPCalcFea(post_, x.data(), nullptr, 65, out.data()), kVxBadArgument);  // over the capacity
}

}  // namespace
}  // namespace voxtest

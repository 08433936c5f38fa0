#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "voxprint/likelihood.h"

namespace {

TEST(Likelihood, LogAddTableAndItsEdges) {
  EXPECT_EQ(EvpLogAdd(0, 0), 5182);
  EXPECT_EQ(EvpLogAdd(0, -32768), 0);   // 16 steps apart: no correction
  EXPECT_EQ(EvpLogAdd(0, -32767), 168);  // the last step still corrects
  EXPECT_EQ(EvpLogAdd(-5000, 0), 3511);
  EXPECT_EQ(EvpLogAdd(0, -5000), 3511);
  EXPECT_EQ(EvpLogAdd(kEvpLogZero, -700), -700);
  EXPECT_EQ(EvpLogAdd(INT32_MIN, INT32_MAX), INT32_MAX);
  // Within a quarter of a log unit of the exact log-sum wherever it corrects.
  for (int32_t d = 0; d < 16 * 2048; d += 97) {
    const double exact = 8192 * std::log(1 + std::exp(-d / 8192.0));
    EXPECT_NEAR(EvpLogAdd(0, -d), exact, 8192 * 0.07) << d;
  }
}

TEST(Likelihood, LogProIsTwiceCMinusTheWeightedDistance) {
  std::vector<int16_t> frame(kEvpDim, 7), means(kEvpDim, 7), precisions(kEvpDim, 16384);
  EXPECT_EQ(EvpCalcLogPro(frame.data(), means.data(), precisions.data(), 40, -1000), -2000);
  frame[3] = 27;  // e = (20 * 16384) >> 15 = 10
  frame[39] = 1;  // e = (-6 * 16384) >> 15 = -3 (arithmetic shift)
  EXPECT_EQ(EvpCalcLogPro(frame.data(), means.data(), precisions.data(), 1, -1000), -2000 - 100 - 9);
  // The dimension argument is not used: all 40 values always count.
  EXPECT_EQ(EvpCalcLogPro(frame.data(), means.data(), precisions.data(), 40, -1000), -2109);
  // A distance that wraps the 32-bit sum past zero is impossible.
  std::vector<int16_t> far(kEvpDim, 32767), near(kEvpDim, -32768), sharp(kEvpDim, 32767);
  EXPECT_EQ(EvpCalcLogPro(far.data(), near.data(), sharp.data(), 40, 0), kEvpLogZero);
  EXPECT_EQ(EvpCalcLogPro(frame.data(), means.data(), precisions.data(), 40, 100), kEvpLogZero);
}

TEST(Likelihood, OutputLikelihoodAddsComponentsPerFrame) {
  EvpComponent c[2] = {};
  for (int d = 0; d < kEvpDim; ++d) c[0].precision[d] = c[1].precision[d] = 16384;
  c[0].logConst = -100;
  c[1].logConst = -100;
  c[1].mean[0] = 40;  // frame 1 sits on it
  std::vector<int16_t> frames(2 * kEvpDim, 0);
  frames[kEvpDim] = 40;
  int32_t out[2];
  EvpCalcOutLike(c, 2, frames.data(), out, 2, kEvpDim);
  EXPECT_EQ(out[0], EvpLogAdd(EvpLogAdd(kEvpLogZero, -200), -200 - 400));
  EXPECT_EQ(out[1], EvpLogAdd(EvpLogAdd(kEvpLogZero, -200 - 400), -200));
}

}  // namespace

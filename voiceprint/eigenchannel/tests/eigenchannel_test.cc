#include "voxprint/eigenchannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine_heap.h"
#include "model_builder.h"

namespace voxtest {
namespace {

constexpr int D = kEvpDim;

// A two-component mixture at means 0 and 1000 (dimension 0) with its channel
// data: U (rank x 2D) and W (pairs x 2).
std::vector<uint8_t> ChannelModel(const std::vector<float>& U, const std::vector<float>& W) {
  ComponentSpec a, b;
  b.mean.assign(D, 1000);
  for (auto* c : {&a, &b}) c->precision.assign(D, 8192);
  bytes::Writer w;
  WriteMixture(w, {a, b});
  w.patch_u32le(kEvpChannelOffsetAt, static_cast<uint32_t>(w.size()));
  for (float v : U) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    w.u32le(bits);
  }
  for (float v : W) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    w.u32le(bits);
  }
  return w.data();
}

// The compensation worked out in double precision.
std::vector<int16_t> Expected(const std::vector<int16_t>& frames, int rank, const std::vector<float>& U,
                              const std::vector<float>& W) {
  const int T = static_cast<int>(frames.size()) / D, C = 2;
  std::vector<double> N(C, 0), F(C * D, 0);
  std::vector<int> best(T);
  for (int t = 0; t < T; ++t) {
    best[t] = std::abs(frames[t * D] - 1000) < std::abs(frames[t * D]) ? 1 : 0;
    N[best[t]] += 32767;
    for (int d = 0; d < D; ++d) F[best[t] * D + d] += frames[t * D + d] - (best[t] ? 1000 : 0);
  }
  std::vector<double> P(rank * rank, 0), b(rank, 0), w(rank, 0);
  for (int i = 0, pair = 0; i < rank; ++i)
    for (int j = i; j < rank; ++j, ++pair) {
      for (int c = 0; c < C; ++c) P[i * rank + j] += N[c] * W[pair * C + c] / 32767;
      P[j * rank + i] = P[i * rank + j];
    }
  for (int i = 0; i < rank; ++i) P[i * rank + i] += 1;
  for (int q = 0; q < rank; ++q)
    for (int k = 0; k < C * D; ++k) b[q] += U[q * C * D + k] * F[k] * 8192.0 * 8192.0 / 4096;
  if (rank == 1) {
    w[0] = b[0] / P[0];
  } else {  // 2 x 2
    const double det = P[0] * P[3] - P[1] * P[2];
    w[0] = (P[3] * b[0] - P[1] * b[1]) / det;
    w[1] = (P[0] * b[1] - P[2] * b[0]) / det;
  }
  std::vector<int16_t> out = frames;
  for (int t = 0; t < T; ++t)
    for (int d = 0; d < D; ++d) {
      double o = 0;
      for (int q = 0; q < rank; ++q) o += U[q * C * D + best[t] * D + d] * w[q];
      out[t * D + d] = static_cast<int16_t>(out[t * D + d] - static_cast<long long>(o));
    }
  return out;
}

// A record keeping the best `topN` components of each frame.
class EigenchannelTop : public ::testing::Test {
 protected:
  explicit EigenchannelTop(int topN) : topN_(topN) {}
  void SetUp() override { ASSERT_EQ(EvpEcInit(&ec_, heap_.object, 1000, topN_), kVxOk); }
  void TearDown() override { EXPECT_EQ(EvpEcUninit(ec_), kVxOk); }
  const int topN_;
  EngineHeap heap_;
  EvpEcRecord* ec_ = nullptr;
};
class Eigenchannel : public EigenchannelTop {
 protected:
  Eigenchannel() : EigenchannelTop(1) {}
};
class EigenchannelTopTwo : public EigenchannelTop {
 protected:
  EigenchannelTopTwo() : EigenchannelTop(2) {}
};

// Frames near the two means, shifted by a channel offset of 40 on dimension 0.
std::vector<int16_t> Frames(int T) {
  std::vector<int16_t> f(T * D, 0);
  for (int t = 0; t < T; ++t)
    for (int d = 0; d < D; ++d) f[t * D + d] = static_cast<int16_t>((t % 3 == 0 ? 1000 : 0) + (d == 0 ? 40 : (t * 7 + d) % 11));
  return f;
}

// Ranks one and two remove the offset worked out above from each frame.
void ExpectOffsetRemoved(EvpEcRecord* ec) {
  struct Case {
    int rank;
    std::vector<float> U, W;
  };
  std::vector<float> u1(2 * D, 0.0f), u2(4 * D, 0.0f);
  u1[0] = u1[D] = 0.002f;                     // dimension 0 of both components
  u2[0] = u2[D] = 0.002f, u2[2 * D + 5] = 0.001f;
  const std::vector<Case> cases = {{1, u1, {0.5f, 0.25f}}, {2, u2, {0.5f, 0.25f, 0.01f, 0.0f, 0.3f, 0.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    const std::vector<uint8_t> model = ChannelModel(c.U, c.W);
    std::vector<int16_t> frames = Frames(60);
    const std::vector<int16_t> expected = Expected(frames, c.rank, c.U, c.W);
    ASSERT_EQ(EvpEcPro(ec, model.data(), model.size(), c.rank, frames.data(), 60), kVxOk);
    int moved = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_NEAR(frames[i], expected[i], 1) << i;
      moved += frames[i] != Frames(60)[i];
    }
    EXPECT_GT(moved, 0);
  }
}

TEST_F(Eigenchannel, RankOneAndTwoRemoveTheEstimatedOffset) { ExpectOffsetRemoved(ec_); }

// With each frame's best two components the second, 1000 units away at
// precision 8192, takes no share of the frame: the same offsets come out,
// each frame moved by its best component's share.
TEST_F(EigenchannelTopTwo, AFarSecondComponentTakesNoShare) { ExpectOffsetRemoved(ec_); }

TEST_F(Eigenchannel, NoFramesAndBadModelsLeaveFramesAlone) {
  std::vector<float> u(2 * D, 0.001f);
  const std::vector<uint8_t> model = ChannelModel(u, {1.0f, 1.0f});
  std::vector<int16_t> frames = Frames(4);
  EXPECT_EQ(EvpEcPro(ec_, model.data(), model.size(), 1, frames.data(), 0), kVxOk);
  EXPECT_EQ(frames, Frames(4));
  // Rank 2 needs more channel data than the model holds.
  EXPECT_EQ(EvpEcPro(ec_, model.data(), model.size(), 2, frames.data(), 4), kVxBadArgument);
  std::vector<uint8_t> lying = model;
  lying[kEvpChannelOffsetAt + 3] = 0x7F;
  EXPECT_EQ(EvpEcPro(ec_, lying.data(), lying.size(), 1, frames.data(), 4), kVxBadArgument);
  EXPECT_EQ(EvpEcPro(ec_, model.data(), model.size() - 1, 1, frames.data(), 4), kVxBadArgument);
  // A model too short for its header, or whose component count is out of range;
  // a reset needs a record; refused calls leave the frames alone.
  EXPECT_EQ(EvpEcPro(ec_, model.data(), 16, 1, frames.data(), 4), kVxBadArgument);
  std::vector<uint8_t> noComponents = model;
  std::fill(noComponents.begin() + 16, noComponents.begin() + 20, 0);
  EXPECT_EQ(EvpEcPro(ec_, noComponents.data(), noComponents.size(), 1, frames.data(), 4), kVxBadArgument);
  EXPECT_EQ(EvpEcPro(nullptr, model.data(), model.size(), 1, frames.data(), 4), kVxBadArgument);
  EXPECT_EQ(EvpEcPro(ec_, model.data(), model.size(), 0, frames.data(), 4), kVxBadArgument);
  EXPECT_EQ(EvpEcReset(ec_), kVxOk);
  EXPECT_EQ(EvpEcReset(nullptr), kVxBadArgument);
  EXPECT_EQ(frames, Frames(4));
}

// Channel values that are not finite or lie beyond what the layout allows
// refuse the channel data and leave the frames alone.
TEST_F(Eigenchannel, NonFiniteOrOutOfRangeChannelValuesAreRefused) {
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  for (float bad : {kNan, kInf, -kInf, 3e38f, -2e7f}) {
    SCOPED_TRACE(bad);
    std::vector<float> u(2 * D, 0.001f);
    std::vector<float> uBad = u;
    uBad[D + 3] = bad;
    for (const auto& [U, W] : {std::pair{uBad, std::vector<float>{1.0f, 1.0f}}, {u, {1.0f, bad}}}) {
      const std::vector<uint8_t> model = ChannelModel(U, W);
      std::vector<int16_t> frames = Frames(6);
      EXPECT_EQ(EvpEcPro(ec_, model.data(), model.size(), 1, frames.data(), 6), kVxBadArgument);
      EXPECT_EQ(frames, Frames(6));
    }
  }
}

// Values inside the limits whose offset still passes every integer (U of
// 1e6: the offset U U F p^2 / 4096 is near 1e20) move the frames to their
// 16-bit ends.
TEST_F(Eigenchannel, AnOffsetBeyondTheFrameRangeSaturates) {
  std::vector<float> u(2 * D, 1.0e6f);
  const std::vector<uint8_t> model = ChannelModel(u, {0.0f, 0.0f});
  std::vector<int16_t> frames(2 * D, 100);
  ASSERT_EQ(EvpEcPro(ec_, model.data(), model.size(), 1, frames.data(), 2), kVxOk);
  for (int16_t v : frames) EXPECT_EQ(v, -32768);
}

}  // namespace
}  // namespace voxtest

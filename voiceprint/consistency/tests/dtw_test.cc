/*
 * Checks the similarity that dynamic time warping gives two utterances of 40-value frames. The
 * fixture creates one EvpDtw on a test host, and its Similarity helper turns flat sample vectors
 * into frame counts and expects the call to succeed. The inputs are built so that the best path is
 * known: equal, slowed down, opposite, partly overlapping or too different in length. The last
 * test reuses the record for longer input and tries arguments that must be refused.
 */
#include "voxprint/dtw.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_host.h"

namespace voxtest {
namespace {

constexpr int32_t kDim = 40;

// n distinct frames: frame t points in its own direction.
std::vector<int16_t> Distinct(int32_t n) {
  std::vector<int16_t> f(static_cast<size_t>(n) * kDim, 0);
  for (int32_t t = 0; t < n; ++t) {
    f[static_cast<size_t>(t) * kDim + (t % kDim)] = 1000;
    // The second peak never lands on the first, since 6t + 3 is odd and so no multiple of 40.
    // Frame 0 has 1000 at 0 and 100 at 3. From frame 40 on the positions repeat and just the
    // smaller peak's height differs.
    f[static_cast<size_t>(t) * kDim + ((t * 7 + 3) % kDim)] += static_cast<int16_t>(100 + t);
  }
  return f;
}

std::vector<int16_t> EachFrameTwice(const std::vector<int16_t>& f) {
  std::vector<int16_t> out;
  for (size_t t = 0; t < f.size() / kDim; ++t)
    for (int r = 0; r < 2; ++r) out.insert(out.end(), f.begin() + t * kDim, f.begin() + (t + 1) * kDim);
  return out;
}

class DtwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host.Record();
    ASSERT_EQ(vxCreateCommon(&object, &r, 0, 0, 0), kVxOk);
    ASSERT_EQ(EvpDtwInit(&dtw, object, kEvpDtwSlope, kDim), kVxOk);
  }
  void TearDown() override {
    EXPECT_EQ(EvpDtwUninit(dtw), kVxOk);
    vxDestroyCommon(object);
    EXPECT_EQ(host.live_host_blocks, 0);
  }
  float Similarity(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    // 2 lies outside the range of a similarity, so a result that was never written fails the
    // caller's comparison.
    float s = 2.0f;
    EXPECT_EQ(EvpCalcSimilarity(dtw, a.data(), static_cast<int32_t>(a.size() / kDim), b.data(),
                                static_cast<int32_t>(b.size() / kDim), &s),
              kVxOk);
    return s;
  }

  TestHost host;
  VxCommonObject* object = nullptr;
  EvpDtw* dtw = nullptr;
};

TEST_F(DtwTest, SimilarityFollowsTheBestPath) {
  const std::vector<int16_t> a = Distinct(30);
  EXPECT_FLOAT_EQ(Similarity(a, a), 1.0f);
  // Every frame said twice as slowly: the path pairs each frame with its copies.
  EXPECT_FLOAT_EQ(Similarity(a, EachFrameTwice(a)), 1.0f);
  EXPECT_FLOAT_EQ(Similarity(EachFrameTwice(a), a), 1.0f);
  // Every frame of one is opposite to every frame of the other, so each pairing scores -1 and the
  // choice of path cannot change the result.
  const std::vector<int16_t> up(20 * kDim, 300), down(25 * kDim, -300);
  EXPECT_FLOAT_EQ(Similarity(up, down), -1.0f);
  // Frames 15 .. 44 share no direction with frames 0 .. 29 past the overlap.
  const std::vector<int16_t> later = Distinct(45);
  const float other = Similarity(a, std::vector<int16_t>(later.begin() + 15 * kDim, later.end()));
  EXPECT_LT(other, 0.9f);
  EXPECT_GE(other, -1.0f);
}

TEST_F(DtwTest, LengthsTooFarApartScoreMinusOne) {
  // A sixfold difference in length is an answer, not an error: the helper still expects kVxOk
  // along with the -1.
  EXPECT_FLOAT_EQ(Similarity(Distinct(10), Distinct(60)), -1.0f);
  EXPECT_FLOAT_EQ(Similarity(Distinct(60), Distinct(10)), -1.0f);
  // One frame against one frame is the single corner cell.
  EXPECT_FLOAT_EQ(Similarity(Distinct(1), Distinct(1)), 1.0f);
}

TEST_F(DtwTest, ReusedForLargerUtterancesAndRefusesBadArguments) {
  // The short pair goes first so that the 200-frame pair meets a record already used for a smaller
  // size.
  Similarity(Distinct(5), Distinct(6));
  EXPECT_FLOAT_EQ(Similarity(Distinct(200), Distinct(200)), 1.0f);

  const std::vector<int16_t> a = Distinct(4);
  float s = 0.5f;
  EXPECT_EQ(EvpCalcSimilarity(nullptr, a.data(), 4, a.data(), 4, &s), kVxNoMemory);
  EXPECT_EQ(EvpCalcSimilarity(dtw, nullptr, 4, a.data(), 4, &s), kVxNoMemory);
  EXPECT_EQ(EvpCalcSimilarity(dtw, a.data(), 0, a.data(), 4, &s), kVxNoMemory);
  EXPECT_EQ(EvpCalcSimilarity(dtw, a.data(), 4, a.data(), 4, nullptr), kVxNoMemory);
  EXPECT_EQ(EvpDtwReset(dtw, kEvpDtwMaxFrames + 1, 4), kVxBadArgument);
  // The refused calls above must leave the caller's result as it was.
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_EQ(EvpDtwUninit(nullptr), kVxNoMemory);

  EvpDtw* other = nullptr;
  // Both ends of the range are refused, 0 as well as 1.
  for (float slope : {0.0f, 1.0f, -0.2f}) EXPECT_EQ(EvpDtwInit(&other, object, slope, kDim), kVxBadArgument);
  EXPECT_EQ(EvpDtwInit(&other, object, 0.5f, 0), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

#include <gtest/gtest.h>

#include "model_builder.h"
#include "test_host.h"
#include "voxprint/viterbi.h"

namespace voxtest {
namespace {

ComponentSpec At(int16_t mean0) {
  ComponentSpec c;
  c.mean[0] = mean0;
  return c;
}

class Viterbi : public ::testing::Test {
 protected:
  void SetUp() override {
    VxInitRecord r = host_.Record();
    ASSERT_EQ(vxCreateCommon(&object_, &r, 0, 0, 0), kVxOk);
    ASSERT_EQ(ViterbiInit(&decoder_, object_, 0), kVxOk);
    ASSERT_EQ(ViterbiReset(decoder_, 16), kVxOk);
  }
  void TearDown() override {
    EXPECT_EQ(ViterbiUninit(decoder_), kVxOk);
    vxDestroyCommon(object_);
    EXPECT_EQ(host_.live_host_blocks, 0);
  }
  int32_t Decode(const std::vector<uint8_t>& model, const std::vector<int16_t>& frames, int32_t* score) {
    return ViterbiDec(decoder_, model.data(), model.size(), frames.data(),
                      static_cast<int32_t>(frames.size() / kEvpDim), score);
  }

  TestHost host_;
  VxCommonObject* object_ = nullptr;
  ViterbiDecoder* decoder_ = nullptr;
};

// Three states with one component each, means 0, 20, 40 on dimension 0,
// precision 1/2 and log constant -50, so out = -100 - ((x - mean) >> 1)^2:
//
//   frame x   state 0  state 1  state 2
//   0    0    -100     -200     -500
//   1    4    -104     -164     -424
//   2    20   -200     -100     -200
//   3    24   -244     -104     -164
//   4    40   -500     -200     -100
//
// Entries -30, -30, exit -10, self-loops -5. Best scores per frame:
//   t0: -100, zero, zero
//   t1: -209 (stay), -294 (in from state 0: -130 - 164), zero
//   t2: -414, -339 (in: -209 - 30 - 100), -524 (in: -294 - 30 - 200)
//   t3: -663, -448 (stay: -339 - 5 - 104), -533 (in: -339 - 30 - 164)
//   t4: -1168, -653, -578 (in: -448 - 30 - 100)
// Score (-578 - 10) / 5 = -117.6, truncated to -117; states 0, 0, 1, 1, 2.
TEST_F(Viterbi, HandComputedThreeStateAlignment) {
  const auto model = Model({{At(0)}, {At(20)}, {At(40)}}, {-30, -30, -10}, {-5, -5, -5});
  int32_t score = 0;
  ASSERT_EQ(Decode(model, Frames({0, 4, 20, 24, 40}), &score), kVxOk);
  EXPECT_EQ(score, -117);
  EXPECT_EQ(decoder_->score[4][2], -578);
  EXPECT_EQ(decoder_->score[3][1], -448);
  int32_t ends[3];
  ASSERT_EQ(ViterbiBackTrace(decoder_, ends, 5), kVxOk);
  EXPECT_EQ((std::vector<int32_t>(ends, ends + 3)), (std::vector<int32_t>{2, 4, 5}));
}

TEST_F(Viterbi, TieBetweenStayingAndMovingStays) {
  // Equal outputs everywhere: at t2, staying in state 1 (-205 - 5) ties with
  // moving in from state 0 (-205 - 5).
  const auto model = Model({{At(0)}, {At(0)}}, {-5, 0}, {-5, -5});
  int32_t score = 0;
  ASSERT_EQ(Decode(model, Frames({0, 0, 0}), &score), kVxOk);
  EXPECT_EQ(decoder_->back[2][1], 1);
  int32_t ends[2];
  ASSERT_EQ(ViterbiBackTrace(decoder_, ends, 3), kVxOk);
  EXPECT_EQ((std::vector<int32_t>(ends, ends + 2)), (std::vector<int32_t>{1, 3}));
}

TEST_F(Viterbi, OneFrameLeavesLaterStatesAtLogZero) {
  const auto model = Model({{At(0)}, {At(0)}}, {-5, -7}, {-5, -5});
  int32_t score = 0;
  ASSERT_EQ(Decode(model, Frames({0}), &score), kVxOk);
  EXPECT_EQ(score, kEvpLogZero - 7);
}

TEST_F(Viterbi, UnreachableStatesDoNotWrapIntoTheBestPath) {
  // Forty states, few frames and very unlikely frames: sums of log zero and
  // large negative outputs must stay at the bottom instead of wrapping high.
  std::vector<std::vector<ComponentSpec>> states(40, {At(0)});
  const auto model = Model(states, std::vector<int32_t>(40, -1000), std::vector<int32_t>(40, -1000));
  int32_t score = 0;
  ASSERT_EQ(Decode(model, Frames({30000, 30000, 30000, 30000}, 30000), &score), kVxOk);
  EXPECT_LT(score, kEvpLogZero / 4);
}

TEST_F(Viterbi, FewerFramesThanStatesKeepTheEndsInOrder) {
  // Two frames cannot pass through five states: the walk back from the last
  // state records one move (into state 4 at frame 1). The ends it found come
  // first, the rest are the utterance's end.
  std::vector<std::vector<ComponentSpec>> states(5, {At(0)});
  const auto model = Model(states, std::vector<int32_t>(5, -1), std::vector<int32_t>(5, -1000));
  int32_t score = 0;
  ASSERT_EQ(Decode(model, Frames({0, 0}), &score), kVxOk);
  std::vector<int32_t> ends(5);
  ASSERT_EQ(ViterbiBackTrace(decoder_, ends.data(), 2), kVxOk);
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 2, 2, 2, 2}));
}

TEST_F(Viterbi, LongerUtterancesAndLargerModelsRemakeTheMatrices) {
  const auto small = Model({{At(0)}, {At(20)}, {At(40)}}, {-30, -30, -10}, {-5, -5, -5});
  std::vector<int16_t> first;
  for (int t = 0; t < 200; ++t) first.push_back(static_cast<int16_t>(t < 70 ? 0 : t < 140 ? 20 : 40));
  int32_t score = 0;
  ASSERT_EQ(Decode(small, Frames(first), &score), kVxOk);  // 200 frames after a reset for 16
  EXPECT_GE(decoder_->frameCapacity, 200);
  int32_t ends[8];
  ASSERT_EQ(ViterbiBackTrace(decoder_, ends, 200), kVxOk);
  EXPECT_EQ((std::vector<int32_t>(ends, ends + 3)), (std::vector<int32_t>{70, 140, 200}));

  std::vector<std::vector<ComponentSpec>> eight;
  for (int s = 0; s < 8; ++s) eight.push_back({At(static_cast<int16_t>(10 * s)), At(static_cast<int16_t>(10 * s + 2))});
  const auto large = Model(eight, std::vector<int32_t>(8, -30), std::vector<int32_t>(8, -5));
  std::vector<int16_t> walk;
  for (int t = 0; t < 16; ++t) walk.push_back(static_cast<int16_t>(10 * (t / 2)));
  ASSERT_EQ(Decode(large, Frames(walk), &score), kVxOk);
  EXPECT_EQ(decoder_->stateCapacity, 8);
  ASSERT_EQ(ViterbiBackTrace(decoder_, ends, 16), kVxOk);
  EXPECT_EQ((std::vector<int32_t>(ends, ends + 8)), (std::vector<int32_t>{2, 4, 6, 8, 10, 12, 14, 16}));
}

TEST_F(Viterbi, ModelsThatDoNotHoldTogetherAreRefused) {
  const auto good = Model({{At(0)}, {At(20)}}, {-30, -10}, {-5, -5});
  struct Case {
    const char* name;
    size_t at;  // word to overwrite, or SIZE_MAX to cut the record
    uint32_t value;
  };
  const uint32_t firstState = good[60] | good[61] << 8;  // the state offsets follow 2 entries and 2 self-loops
  const Case cases[] = {
      {"no states", 16, 0},
      {"absurd state count", 16, 100000},
      {"record size past the buffer", 20, static_cast<uint32_t>(good.size() + 1)},
      {"entries outside", 24, static_cast<uint32_t>(good.size() - 4)},
      {"state offsets outside", 40, 0x7FFFFFF0},
      {"components past the end", firstState + 20, 0x100000},
      {"component count beyond the record", firstState + 16, 50},
      {"dimension other than 40", firstState + 206, 39},
      {"record cut short", SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> model = good;
    if (c.at == SIZE_MAX) {
      model.resize(model.size() - 100);
    } else if (c.at == firstState + 206) {
      model[c.at] = static_cast<uint8_t>(c.value);
    } else {
      for (int i = 0; i < 4; ++i) model[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    }
    int32_t score = 0;
    EXPECT_EQ(Decode(model, Frames({0, 20}), &score), kVxBadArgument);
  }
  int32_t score = 0;
  EXPECT_EQ(Decode(good, Frames({0, 20}), &score), kVxOk);
  EXPECT_EQ(ViterbiDec(decoder_, good.data(), good.size(), Frames({0}).data(), 0, &score), kVxBadArgument);
  EXPECT_EQ(ViterbiDec(decoder_, nullptr, 0, Frames({0}).data(), 1, &score), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

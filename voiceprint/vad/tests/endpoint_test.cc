#include "voxprint/endpoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine_heap.h"

namespace voxtest {
namespace {

constexpr int32_t kFrame = 160, kStep = 80;

// 8 kHz audio of `frames` steps: a faint hiss, and a loud tone over each
// [from, to) range of steps.
std::vector<int16_t> Steps(int32_t frames, const std::vector<std::pair<int32_t, int32_t>>& loud) {
  std::vector<int16_t> x(static_cast<size_t>(frames) * kStep + kStep);
  uint32_t seed = 1;
  for (size_t i = 0; i < x.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    x[i] = static_cast<int16_t>(static_cast<int32_t>(seed >> 16 & 31) - 16);
  }
  for (const auto& [from, to] : loud)
    for (int32_t i = from * kStep; i < to * kStep; ++i) x[i] = static_cast<int16_t>(i % 8 < 4 ? 8000 : -8000);
  return x;
}

// The speech runs [first, end) of the flags.
std::vector<std::pair<int32_t, int32_t>> Runs(const uint8_t* flags, int32_t n) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t k = 0; k < n; ++k) {
    if (!flags[k]) continue;
    if (runs.empty() || runs.back().second != k) runs.emplace_back(k, k);
    runs.back().second = k + 1;
  }
  return runs;
}

class Endpoint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(EvpNewVADInit(&vad_, heap_.object, kFrame, kStep), kVxOk); }
  void TearDown() override { EXPECT_EQ(EvpNewVADUninit(vad_), kVxOk); }

  int32_t Detect(const std::vector<int16_t>& x, std::vector<std::pair<int32_t, int32_t>>* runs, int32_t* frames) {
    EXPECT_EQ(EvpNewVADAppend(vad_, x.data(), static_cast<int32_t>(x.size())), kVxOk);
    const uint8_t* flags = nullptr;
    const int32_t code = EvpNewVadEnd(vad_, &flags, frames);
    if (code == kVxOk) *runs = Runs(flags, *frames);
    return code;
  }

  EngineHeap heap_;
  EvpEndpointRecord* vad_ = nullptr;
};

TEST_F(Endpoint, QuietInputIsTooQuietAndEmptiesTheBuffer) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  int32_t frames = 0;
  EXPECT_EQ(Detect(std::vector<int16_t>(16000, 0), &runs, &frames), kEvpTooQuiet);
  EXPECT_EQ(vad_->sampleCount, 0);
  // 100 samples deviating by more than 20 are not enough; 101 are.
  std::vector<int16_t> x(16000, 0);
  for (int i = 0; i < 100; ++i) x[i * 100] = 21;
  EXPECT_EQ(Detect(x, &runs, &frames), kEvpTooQuiet);
  x[99 * 100 + 50] = 21;
  EXPECT_EQ(Detect(x, &runs, &frames), kVxOk);
  EXPECT_EQ(frames, (16000 - kFrame) / kStep + 1);
}

// A tone over steps [a, b) lifts frames a-1 ... b-1 (a frame spans two
// steps), so its segment marks are a-1 and b+1, n + 2 apart for n steps; the
// flags cover both marks.
TEST_F(Endpoint, KeepsSegmentsLongerThanSevenFramesAndMergesCloseOnes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> loud;
    std::vector<std::pair<int32_t, int32_t>> speech;
  };
  const std::vector<Case> cases = {
      {"marks 7 apart: dropped", {{100, 105}}, {}},
      {"marks 8 apart: kept", {{100, 106}}, {{99, 108}}},
      {"8 frames between: merged", {{100, 120}, {130, 150}}, {{99, 152}}},
      {"9 frames between: two", {{100, 120}, {131, 151}}, {{99, 122}, {130, 153}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int32_t, int32_t>> runs;
    int32_t frames = 0;
    ASSERT_EQ(Detect(Steps(400, c.loud), &runs, &frames), kVxOk);
    EXPECT_EQ(frames, 400);
    EXPECT_EQ(runs, c.speech);
  }
}

// The exported set-up entries answer 0 and leave the buffered samples and
// the detection as they were.
// A level with no quiet part (the same +-100 square wave in every frame):
// every frame's energy is 10 log10(0.5 * 160 * 100^2 + 500000) = 61.1394 dB,
// no spread and no gap between the clusters, so the thresholds sit above the
// mean (+5, +8, +6, +10 dB) and no frame is speech.
TEST_F(Endpoint, AFlatLevelSetsTheThresholdsAboveItsMean) {
  std::vector<int16_t> x(200 * kStep + kStep);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>(i % 8 < 4 ? 100 : -100);
  std::vector<std::pair<int32_t, int32_t>> runs;
  int32_t frames = 0;
  ASSERT_EQ(Detect(x, &runs, &frames), kVxOk);
  EXPECT_EQ(frames, 200);
  EXPECT_TRUE(runs.empty());
  constexpr float kLevel = 61.1394f;
  EXPECT_NEAR(vad_->t1, kLevel + 5, 1e-3);
  EXPECT_NEAR(vad_->t2, kLevel + 8, 1e-3);
  EXPECT_NEAR(vad_->t3, kLevel + 6, 1e-3);
  EXPECT_NEAR(vad_->t4, kLevel + 10, 1e-3);
}

TEST_F(Endpoint, SetParamAndResetChangeNothing) {
  const std::vector<int16_t> x = Steps(400, {{100, 106}});
  ASSERT_EQ(EvpNewVADAppend(vad_, x.data(), 200 * kStep), kVxOk);
  EXPECT_EQ(EvpNewVADSetParam(vad_, 1, 99), kVxOk);
  EXPECT_EQ(EvpNewVADReset(vad_), kVxOk);
  EXPECT_EQ(EvpNewVADSetParam(nullptr, 0, 0), kVxOk);
  EXPECT_EQ(EvpNewVADReset(nullptr), kVxOk);
  ASSERT_EQ(EvpNewVADAppend(vad_, x.data() + 200 * kStep, static_cast<int32_t>(x.size()) - 200 * kStep), kVxOk);
  const uint8_t* flags = nullptr;
  int32_t frames = 0;
  ASSERT_EQ(EvpNewVadEnd(vad_, &flags, &frames), kVxOk);
  EXPECT_EQ(frames, 400);
  EXPECT_EQ(Runs(flags, frames), (std::vector<std::pair<int32_t, int32_t>>{{99, 108}}));
}

TEST_F(Endpoint, SegmentsSpanBlocksAndCloseAtTheLastFrame) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  int32_t frames = 0;
  // Across the first block's end, and still loud at the utterance's end.
  ASSERT_EQ(Detect(Steps(1500, {{980, 1030}, {1400, 1500}}), &runs, &frames), kVxOk);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[0].first, 980, 2);
  EXPECT_NEAR(runs[0].second, 1030, 2);
  EXPECT_EQ(runs[1].second, frames);
}

TEST_F(Endpoint, RefusesMissingArguments) {
  const uint8_t* flags;
  int32_t frames;
  EXPECT_EQ(EvpNewVadEnd(nullptr, &flags, &frames), kVxBadArgument);
  EXPECT_EQ(EvpNewVADAppend(vad_, nullptr, 5), kVxBadArgument);
  EXPECT_EQ(EvpNewVADAppend(vad_, nullptr, 0), kVxOk);
  EvpEndpointRecord* other = nullptr;
  EXPECT_EQ(EvpNewVADInit(&other, heap_.object, 80, 160), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

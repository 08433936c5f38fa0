/*
 * Feeds synthetic frames to the quality check one at a time, then passes one speech flag per frame
 * to get the verdict on speech count, clipping and signal-to-noise ratio. The record stays tied to
 * the parameter array given at init, so the tests read defaults from that array and change the
 * frame limit through it. A reset starts each new utterance.
 */
#include "voxprint/quality.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_heap.h"
#include "voxprint/engine_params.h"

namespace voxtest {
namespace {

class Quality : public ::testing::Test {
 protected:
  void SetUp() override {
    params_[kVxParamModelRate] = 8000;
    params_[kVxParamFrameLimit] = 1000;
    ASSERT_EQ(EvpQualityInit(&quality_, heap_.object, params_.data()), kVxOk);
    ASSERT_EQ(EvpQualityReset(quality_), kVxOk);
  }
  void TearDown() override { EXPECT_EQ(EvpQualityUninit(quality_), kVxOk); }

  // One 160-sample frame: a square wave of the amplitude, clipped when asked.
  void Step(int16_t amplitude, bool clipped = false) {
    std::vector<int16_t> x(160);
    for (int i = 0; i < 160; ++i) x[i] = static_cast<int16_t>(i % 4 < 2 ? amplitude : -amplitude);
    // One sample near full scale marks the whole frame, so the clipped share in the cases counts
    // frames, not samples.
    if (clipped) x[7] = 32500;
    ASSERT_EQ(EvpQualityStep(quality_, x.data(), 1), kVxOk);
  }
  int32_t Verdict(const std::vector<uint8_t>& flags) {
    return EvpQualityDetection(quality_, flags.data(), static_cast<int32_t>(flags.size()));
  }

  EngineHeap heap_;
  std::vector<int32_t> params_ = std::vector<int32_t>(kVxParamWords, 0);
  EvpQualityRecord* quality_ = nullptr;
};

TEST_F(Quality, ResetWritesTheDefaults) {
  EXPECT_EQ(params_[kVxParamMinSpeechFrames], 10);
  // Both limits carry 13 fractional bits: 0x14000 / 8192 is 10 dB and 4096 / 8192 is one half.
  EXPECT_EQ(params_[kVxParamMinSnr], 0x14000);
  EXPECT_EQ(params_[kVxParamMaxClippedShare], 4096);
}

TEST_F(Quality, JudgesSpeechCountClippingAndSnr) {
  struct Case {
    const char* what;
    int speech, clipped, noise;
    int16_t speechLevel, noiseLevel;  // the ratio is 20 log10 of an energy ratio: 40 log10 of levels
    int32_t verdict;
  };
  // Values exactly at a limit pass: 10 speech frames, or 5 clipped of 10. The levels give 40
  // log10(3000 / 1737) = 9.49 dB and 40 log10(3000 / 1639) = 10.50 dB, either side of 10.
  const Case cases[] = {
      {"9 speech frames", 9, 0, 10, 3000, 10, kEvpQualityTooLittleSpeech},
      {"10 speech frames", 10, 0, 10, 3000, 10, kEvpQualityGood},
      {"half clipped", 10, 5, 10, 3000, 10, kEvpQualityGood},
      {"more than half clipped", 10, 6, 10, 3000, 10, kEvpQualityClipped},
      {"9.5 dB", 10, 0, 10, 3000, 1737, kEvpQualityLowSnr},
      {"10.5 dB", 10, 0, 10, 3000, 1639, kEvpQualityGood},
      {"no noise frames", 12, 0, 0, 3000, 0, kEvpQualityGood},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(EvpQualityReset(quality_), kVxOk);
    std::vector<uint8_t> flags;
    for (int i = 0; i < c.speech; ++i) Step(c.speechLevel, i < c.clipped), flags.push_back(1);
    for (int i = 0; i < c.noise; ++i) Step(c.noiseLevel), flags.push_back(0);
    EXPECT_EQ(Verdict(flags), c.verdict);
  }
}

TEST_F(Quality, StopsAtTheFrameLimitAndRefusesBadArguments) {
  params_[kVxParamFrameLimit] = 3;
  ASSERT_EQ(EvpQualityReset(quality_), kVxOk);
  std::vector<int16_t> x(160 + 3 * 80, 100);
  EXPECT_EQ(EvpQualityStep(quality_, x.data(), 3), kVxOk);
  EXPECT_EQ(EvpQualityStep(quality_, x.data(), 1), kVxFull);
  EXPECT_EQ(EvpQualityStep(quality_, x.data(), 0), kVxBadArgument);
  // The record is already full here, so this answer shows that the pointer is checked before the
  // limit.
  EXPECT_EQ(EvpQualityStep(quality_, nullptr, 1), kVxBadArgument);
  params_[kVxParamModelRate] = 11025;
  EvpQualityRecord* other = nullptr;
  EXPECT_EQ(EvpQualityInit(&other, heap_.object, params_.data()), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

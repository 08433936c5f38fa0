/*
 * Checks the denoiser against the speexdsp preprocessor it is built on. The Denoise helper feeds a
 * signal through in half-overlapping frames and joins the new samples into one stream, which the
 * tests compare with a direct run of the library, with a repeated run after a reset, or with the
 * power of the input. The helper does not reset the record, so whatever the denoiser has learned
 * carries over from one call to the next.
 */
#include "voxprint/denoise.h"

#include <gtest/gtest.h>
#include <speex/speex_preprocess.h>

#include <cmath>
#include <vector>

#include "engine_heap.h"
#include "speech_fixtures.h"

namespace voxtest {
namespace {

// Runs the denoiser over x in half-overlapping frames; answers the unique
// output (the first frame whole, then the new half of each later frame) and
// checks that each frame's first half repeats the previous frame's second.
std::vector<int16_t> Denoise(EvpDenoiseRecord* d, const std::vector<int16_t>& x) {
  const int32_t L = d->frameLength, B = d->blockLength;
  std::vector<int16_t> out, frame(L), previous;
  // Samples that do not fill a last frame are dropped. With L = 320 and B = 160, 1000 samples give
  // five frames, starting at 0 to 640, and 320 + 4 * 160 = 960 samples out.
  for (size_t at = 0; at + L <= x.size(); at += B) {
    EXPECT_EQ(EvpDenoiseProcFrame(d, x.data() + at, frame.data()), kVxOk);
    if (previous.empty()) {
      out.insert(out.end(), frame.begin(), frame.end());
    } else {
      EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + L - B, previous.begin() + B));
      out.insert(out.end(), frame.end() - B, frame.end());
    }
    previous = frame;
  }
  return out;
}

// Mean square of x over [from, to); the range must not be empty, as its length is the divisor.
double Power(const std::vector<int16_t>& x, size_t from, size_t to) {
  double p = 0;
  for (size_t i = from; i < to; ++i) p += static_cast<double>(x[i]) * x[i];
  return p / static_cast<double>(to - from);
}

class Denoise16k : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(EvpDenoiseInit(&d_, heap_.object, 16000), kVxOk); }
  void TearDown() override { EXPECT_EQ(EvpDenoiseUninit(d_), kVxOk); }
  EngineHeap heap_;
  EvpDenoiseRecord* d_ = nullptr;
};

TEST_F(Denoise16k, OverlappingFramesDenoiseLikeOneStreamOfBlocks) {
  const std::vector<int16_t> x = MixAtSnr(Speak(TestPhrases()[0], 16000), Sox("synth 3 whitenoise", 16000), 15);
  // Two empty streams would compare equal and prove nothing.
  ASSERT_FALSE(x.empty());
  const std::vector<int16_t> framed = Denoise(d_, x);

  // The same preprocessor over consecutive 10 ms blocks: the first frame costs
  // two blocks, every later frame one.
  SpeexPreprocessState* reference = speex_preprocess_state_init(160, 16000);
  spx_int32_t on = 1;
  speex_preprocess_ctl(reference, SPEEX_PREPROCESS_SET_DENOISE, &on);
  // Cut to the length of the framed output, which is a whole number of 160-sample blocks, so both
  // sides cover the same samples.
  std::vector<int16_t> streamed(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(framed.size()));
  for (size_t at = 0; at + 160 <= streamed.size(); at += 160) speex_preprocess_run(reference, &streamed[at]);
  speex_preprocess_state_destroy(reference);
  EXPECT_EQ(framed, streamed);
}

TEST_F(Denoise16k, ResetMakesARepeatedUtteranceIdentical) {
  const std::vector<int16_t> x = MixAtSnr(Speak(TestPhrases()[1], 16000), Sox("synth 3 pinknoise", 16000), 10);
  ASSERT_EQ(EvpDenoiseReset(d_), kVxOk);
  const std::vector<int16_t> first = Denoise(d_, x);
  // With no reset in between, this run starts with the previous run's last half frame and an
  // already adapted noise estimate, so it must differ from the first.
  const std::vector<int16_t> adapted = Denoise(d_, x);
  ASSERT_EQ(EvpDenoiseReset(d_), kVxOk);
  const std::vector<int16_t> again = Denoise(d_, x);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, adapted);
}

TEST_F(Denoise16k, SuppressesStationaryNoise) {
  const std::vector<int16_t> noise = Sox("synth 3 whitenoise vol 0.05", 16000);
  const std::vector<int16_t> out = Denoise(d_, noise);
  // Once the noise estimate has settled (after a second).
  const double drop = 10 * std::log10(Power(noise, 16000, out.size()) / Power(out, 16000, out.size()));
  // More than 10 dB means that the output keeps less than a tenth of the noise power.
  EXPECT_GT(drop, 10.0);
}

TEST(Denoise, EightKilohertzFramesAndBadArguments) {
  EngineHeap heap;
  EvpDenoiseRecord* d = nullptr;
  EXPECT_EQ(EvpDenoiseInit(&d, heap.object, 11025), kVxBadArgument);
  EXPECT_EQ(EvpDenoiseInit(&d, nullptr, 8000), kVxBadArgument);
  ASSERT_EQ(EvpDenoiseInit(&d, heap.object, 8000), kVxOk);
  EXPECT_EQ(d->frameLength, 160);
  EXPECT_EQ(d->blockLength, 80);
  std::vector<int16_t> frame(160);
  EXPECT_EQ(EvpDenoiseProcFrame(d, nullptr, frame.data()), kVxBadArgument);
  EXPECT_EQ(EvpDenoiseProcFrame(d, frame.data(), nullptr), kVxBadArgument);
  EXPECT_EQ(EvpDenoiseReset(nullptr), kVxBadArgument);
  EXPECT_EQ(EvpDenoiseUninit(d), kVxOk);
}

}  // namespace
}  // namespace voxtest

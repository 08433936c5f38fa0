#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine_heap.h"
#include "speech_fixtures.h"
#include "voxprint/feature.h"

namespace voxtest {
namespace {

// The feature manager's set-up at 16 kHz.
constexpr const char* kManagerOptions =
    "ftr_type=plp,ftr_windowsize=20,ftr_userpower=0,ftr_qmean=12,ftr_sourcerate=625";

class FeatureStream : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(scFTRInitialize(&global_, heap_.object, "ftr_sourcerate=625"), kVxOk); }
  void TearDown() override {
    for (ScFtrInstance* s : instances_) EXPECT_EQ(scFTRDestroyInstance(nullptr, s), kVxOk);
    EXPECT_EQ(scFTRUninitialize(global_), kVxOk);
  }
  ScFtrInstance* Make(const std::string& options) {
    ScFtrInstance* s = nullptr;
    EXPECT_EQ(scFTRCreateInstance(global_, &s, nullptr, options.c_str()), kVxOk);
    EXPECT_EQ(scFTRStart(s), kVxOk);
    instances_.push_back(s);
    return s;
  }
  // Writes x in chunks of `chunk` samples and an empty last block, reading
  // everything out after each write.
  static std::vector<int16_t> Run(ScFtrInstance* s, const std::vector<int16_t>& x, size_t chunk, int32_t* code = nullptr) {
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(4096);
    for (size_t at = 0; at <= x.size(); at += chunk) {
      const size_t n = std::min(chunk, x.size() - at);
      const int32_t state = at == 0 ? kFtrFirstBlock : (n == 0 ? kFtrLastBlock : kFtrMoreBlocks);
      const ScFtrAudioBlock block{x.data() + at, static_cast<int32_t>(n * 2), 0, state};
      const int32_t c = scFTRWriteData(s, &block);
      if (code) *code = c;
      if (c != kVxOk) return out;
      for (;;) {
        ScFtrData data{buffer.data(), 0};
        EXPECT_EQ(scFTRReadData(s, &data, static_cast<int32_t>(buffer.size() * 2)), kVxOk);
        if (data.bytes == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + data.bytes / 2);
      }
      if (n == 0) break;
      if (at + n == x.size()) at = x.size() - chunk;  // then the empty last block
    }
    return out;
  }

  EngineHeap heap_;
  ScFtrGlobal* global_ = nullptr;
  std::vector<ScFtrInstance*> instances_;
};

TEST_F(FeatureStream, FeaturesDoNotDependOnRunsOrHowTheAudioIsSplit) {
  const std::vector<int16_t> x = Speak(TestPhrases()[1], 16000);
  ASSERT_FALSE(x.empty());
  const size_t frames = (x.size() - 320) / 160 + 1;
  for (const char* options : {"ftr_dimsize=13", "ftr_dimsize=39", "ftr_dimsize=39,ftr_type=mfcc,ftr_userpower=1",
                              "ftr_dimsize=39,ftr_usecmn=1", "ftr_type=lfcc,ftr_hasenergy=1"}) {
    SCOPED_TRACE(options);
    // A fresh instance per run: the running mean's prior learns from every
    // utterance an instance sees.
    const std::string all = std::string(kManagerOptions) + "," + options;
    ScFtrInstance* s = Make(all);
    const std::vector<int16_t> whole = Run(s, x, x.size());
    ASSERT_EQ(whole.size(), frames * s->params.dimSize);
    EXPECT_NE(std::count(whole.begin(), whole.end(), 0), static_cast<long>(whole.size()));
    for (size_t chunk : {size_t{1}, size_t{37}, size_t{160}, size_t{333}, x.size()})
      EXPECT_EQ(Run(Make(all), x, chunk), whole) << chunk;
    if (s->params.useCmn) EXPECT_NE(Run(s, x, x.size()), whole);
    else EXPECT_EQ(Run(s, x, x.size()), whole);
  }
}

// Features read as floats (ftr_fixedmodel 0) are the raw statics v over
// 2^qmean and over mult/2^shift (mult the integer itself); as 16-bit values
// they are v mult / 2^15 shifted right by 7 - qmean + shift (5 for the
// energy). With mult 32768, shift 0 and qmean -5 the float is v / 1024 and
// the 16-bit value v >> 12 (cepstra) or v >> 10 (energy): each float lies
// within one 16-bit step above the 16-bit value scaled back (4 and 1).
TEST_F(FeatureStream, FloatsAreTheValuesTheSixteenBitOutputRounds) {
  const std::vector<int16_t> x = Speak(TestPhrases()[1], 16000);
  ASSERT_FALSE(x.empty());
  std::string unit = "32768", zero = "0";
  for (int i = 1; i < 13; ++i) unit += "#32768", zero += "#0";
  const std::string options =
      std::string(kManagerOptions) + ",ftr_dimsize=13,ftr_qmean=-5,ftr_meancoef=" + unit + ",ftr_qmeancoef=" + zero;
  const std::vector<int16_t> fixed = Run(Make(options), x, x.size());
  const std::vector<int16_t> raw = Run(Make(options + ",ftr_fixedmodel=0"), x, x.size());
  ASSERT_EQ(raw.size(), 2 * fixed.size());
  std::vector<float> floats(fixed.size());
  std::memcpy(floats.data(), raw.data(), raw.size() * sizeof(int16_t));
  int checked = 0;
  for (size_t i = 0; i < fixed.size(); ++i) {
    if (fixed[i] == INT16_MAX || fixed[i] == INT16_MIN) continue;  // saturated
    const double step = i % 13 == 12 ? 1.0 : 4.0;
    EXPECT_GE(floats[i], fixed[i] * step) << i;
    EXPECT_LT(floats[i], (fixed[i] + 1) * step) << i;
    ++checked;
  }
  EXPECT_GT(checked, static_cast<int>(fixed.size()) / 2);
}

// Expected output of value i from the raw statics, as the output stage
// scales it.
int16_t Scaled(const FtrParams& p, int i, long long v) {
  const long long m = (v * p.multiplier[i]) >> 15;
  const int shift = (i % 13 == 12 ? 5 : 7) - p.qMean + p.shift[i];
  return static_cast<int16_t>(std::clamp<long long>(m >> shift, -32768, 32767));
}

TEST_F(FeatureStream, DifferencesRepeatTheFirstFrameAndTheLastFrame) {
  const std::vector<int16_t> x = Speak(TestPhrases()[3], 16000, 100);
  ScFtrInstance* s = Make(std::string(kManagerOptions) + ",ftr_dimsize=39");
  const std::vector<int16_t> out = Run(s, x, 1000);
  const int n = static_cast<int>((x.size() - 320) / 160 + 1);
  ASSERT_EQ(out.size(), static_cast<size_t>(n) * 39);
  std::vector<std::vector<int32_t>> c(n, std::vector<int32_t>(13));
  std::vector<int32_t> scratch(2 * (kFtrMaxFft + 1));
  for (int t = 0; t < n; ++t) FtrStaticFeatures(s->kernel, &s->params, x.data() + t * 160, scratch.data(), c[t].data());
  auto at = [&](int t, int d) { return static_cast<long long>(c[std::clamp(t, 0, n - 1)][d]); };
  for (int t : {0, 1, 2, n / 2, n - 2, n - 1}) {
    SCOPED_TRACE(t);
    for (int d = 0; d < 13; ++d) {
      const long long delta = at(t + 1, d) - at(t - 1, d) + 2 * (at(t + 2, d) - at(t - 2, d));
      const long long accel = 4 * (at(t + 4, d) + at(t - 4, d) + at(t + 3, d) + at(t - 3, d) - at(t + 1, d) -
                                   at(t - 1, d)) +
                              at(t + 2, d) + at(t - 2, d) - 10 * at(t, d);
      EXPECT_EQ(out[t * 39 + d], Scaled(s->params, d, at(t, d)));
      EXPECT_EQ(out[t * 39 + 13 + d], Scaled(s->params, 13 + d, delta));
      EXPECT_EQ(out[t * 39 + 26 + d], Scaled(s->params, 26 + d, accel));
    }
  }
}

TEST_F(FeatureStream, RunningMeanHoldsFramesUntilItHasEnough) {
  const std::vector<int16_t> x = Speak(TestPhrases()[0], 16000);
  ScFtrInstance* s = Make(std::string(kManagerOptions) + ",ftr_usecmn=1");
  // 104 frames: nothing before the last block.
  const std::vector<int16_t> short104(x.begin(), x.begin() + 320 + 103 * 160);
  ScFtrAudioBlock block{short104.data(), static_cast<int32_t>(short104.size() * 2), 0, kFtrFirstBlock};
  ASSERT_EQ(scFTRWriteData(s, &block), kVxOk);
  EXPECT_EQ(s->features.count, 0);
  block = {nullptr, 0, 0, kFtrLastBlock};
  ASSERT_EQ(scFTRWriteData(s, &block), kVxOk);
  EXPECT_EQ(s->features.count, 104 * 13 * 2);
  // 106 frames: the first is out before the last block.
  const std::vector<int16_t> short106(x.begin(), x.begin() + 320 + 105 * 160);
  block = {short106.data(), static_cast<int32_t>(short106.size() * 2), 0, kFtrFirstBlock};
  ASSERT_EQ(scFTRWriteData(s, &block), kVxOk);
  EXPECT_EQ(s->features.count, 2 * 13 * 2);
}

TEST_F(FeatureStream, AFullRingStopsTheInputAndKeepsTheFrames) {
  const std::vector<int16_t> x = Speak(TestPhrases()[0], 16000);
  ScFtrInstance* s = Make(std::string(kManagerOptions) + ",ftr_cacheframe=5");
  // Five frames of 13 values fill cacheframe x 4 x 13 bytes of 16-bit frames
  // only halfway; ten fit.
  ScFtrAudioBlock block{x.data(), static_cast<int32_t>(x.size() * 2), 0, kFtrFirstBlock};
  EXPECT_EQ(scFTRWriteData(s, &block), kVxFull);
  std::vector<int16_t> buffer(200);
  ScFtrData data{buffer.data(), 0};
  ASSERT_EQ(scFTRReadData(s, &data, 400), kVxOk);
  EXPECT_EQ(data.bytes, 10 * 26);
  const std::vector<int16_t> reference = Run(Make(kManagerOptions), x, x.size());
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 130, reference.begin()));
}

TEST_F(FeatureStream, RefusesWrongMagicAndMissingArguments) {
  ScFtrInstance* s = Make(kManagerOptions);
  EXPECT_EQ(scFTRWriteData(s, nullptr), kVxBadArgument);
  const ScFtrAudioBlock bad{nullptr, 10, 0, kFtrFirstBlock};
  EXPECT_EQ(scFTRWriteData(s, &bad), kVxBadArgument);
  ScFtrInstance copy = *s;
  copy.magic = 0;
  EXPECT_EQ(scFTRStart(&copy), kVxBadArgument);
  EXPECT_EQ(scFTRReadData(s, nullptr, 10), kVxBadArgument);
}

}  // namespace
}  // namespace voxtest

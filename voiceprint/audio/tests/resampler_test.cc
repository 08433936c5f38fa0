// The resampler against the stream rule written out, on sox-made tones, and
// against speexdsp's resampler doing the same conversion.
#include <gtest/gtest.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "../src/resampler_filters.h"
#include "fixtures.h"
#include "voxprint/resampler.h"

namespace voxtest {
namespace {

std::vector<int16_t> Resample(int32_t from, int32_t to, const std::vector<int16_t>& in, int32_t flags = 0,
                              size_t chunk = SIZE_MAX) {
  ReSampleState state{};
  EXPECT_EQ(ReSample_Init(&state, from, to, flags), 0);
  std::vector<int16_t> out;
  std::vector<int16_t> block(8192);
  for (size_t at = 0; at < in.size();) {
    const auto n = static_cast<int32_t>(std::min(chunk, in.size() - at));
    EXPECT_LE(GetMaxOutSamples(&state, n), static_cast<int32_t>(block.size()));
    const int32_t made = ReSample(&state, in.data() + at, block.data(), n);
    out.insert(out.end(), block.begin(), block.begin() + made);
    at += static_cast<size_t>(n);
  }
  return out;
}

// Output j = sat16(((sum_t h[phi_j + t L] x[n_j - t]) >> 15) L), phi_j = jM mod L,
// n_j = floor(jM / L), with no input before the first sample.
std::vector<int16_t> ByTheRule(int filter, int32_t L, int32_t M, const std::vector<int16_t>& x) {
  const int32_t N = G_N[filter];
  const int16_t* h = G_FILTERCOEF[filter];
  std::vector<int16_t> out;
  const int64_t outputs = static_cast<int64_t>(x.size()) / M * L;
  for (int64_t j = 0; j < outputs; ++j) {
    const int64_t phase = j * M % L, newest = j * M / L;
    int32_t sum = 0;
    for (int64_t i = phase, t = 0; i < N; i += L, ++t)
      if (newest - t >= 0) sum += h[i] * x[static_cast<size_t>(newest - t)];
    out.push_back(static_cast<int16_t>(std::clamp<int64_t>(int64_t{sum >> 15} * L, -32768, 32767)));
  }
  return out;
}

TEST(Resampler, FollowsTheStreamRuleInAnyChunking) {
  struct Case {
    int32_t from, to;
    int filter;  // index into G_Fc
  };
  const Case cases[] = {{8000, 16000, 0}, {16000, 8000, 0}, {44100, 16000, 5}, {11025, 16000, 7}, {48000, 8000, 3}};
  std::mt19937 random(9);
  std::vector<int16_t> noise(4001);
  for (int16_t& v : noise) v = static_cast<int16_t>(static_cast<int32_t>(random() % 65536) - 32768);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    ReSampleState state{};
    ASSERT_EQ(ReSample_Init(&state, c.from, c.to, 0), 0);
    const std::vector<int16_t> expected = ByTheRule(c.filter, state.L, state.M, noise);
    EXPECT_EQ(Resample(c.from, c.to, noise), expected);
    EXPECT_EQ(Resample(c.from, c.to, noise, 0, 7), expected);
    EXPECT_EQ(Resample(c.from, c.to, noise, 0, 1), expected);
  }
}

TEST(Resampler, SetUpChoosesFactorsFilterAndGain) {
  ReSampleState s{};
  ASSERT_EQ(ReSample_Init(&s, 8000, 16000, 0), 0);
  EXPECT_EQ(s.L, 2);
  EXPECT_EQ(s.M, 1);
  EXPECT_EQ(s.length, 25);
  EXPECT_EQ(s.gain, 2);
  std::vector<int16_t> in(100, 1000), out(400);
  EXPECT_EQ(ReSample(&s, in.data(), out.data(), 100), 200);

  // 16000 -> 8000 with an odd count leaves one sample pending.
  ASSERT_EQ(ReSample_Init(&s, 16000, 8000, 0), 0);
  EXPECT_EQ(ReSample(&s, in.data(), out.data(), 5), 2);
  EXPECT_EQ(s.pending, 1);
  EXPECT_EQ(GetMaxOutSamples(&s, 1), 1);
  EXPECT_EQ(ReSample(&s, in.data(), out.data(), 1), 1);

  // Exact rates: only the twelve filter keys exist.
  EXPECT_EQ(ReSample_Init(&s, 16000, 48000, kReSampleExactRates), 0);
  EXPECT_EQ(ReSample_Init(&s, 44100, 16000, kReSampleExactRates), 3);  // key 441
  EXPECT_EQ(ReSample_Init(&s, 5000, 1000, kReSampleExactRates), 3);    // key 5
  EXPECT_EQ(ReSample_Init(&s, 5000, 1000, 0), 0);                      // key 5 falls to the key-4 filter
  EXPECT_EQ(s.length, 49);
  EXPECT_EQ(ReSample_Init(&s, 0, 8000, 0), 3);
  // Equal rates copy.
  ASSERT_EQ(ReSample_Init(&s, 16000, 16000, 0), 0);
  EXPECT_EQ(ReSample(&s, in.data(), out.data(), 100), 100);
  EXPECT_EQ(out[99], 1000);
}

struct ToneCase {
  const char* file;
  int32_t from, to;
  double tone;    // Hz in the input
  double alias;   // where an image or alias of the tone would land, Hz at the output rate
  double limitDb; // how far below the tone that must stay
};

TEST(Resampler, SoxTonesKeepTheirFrequencyAndLeaveLittleAliasing) {
  const ToneCase cases[] = {
      {"tone_8k_1000hz.raw", 8000, 16000, 1000, 7000, -40},   // image of upsampling
      {"tone_16k_5000hz.raw", 16000, 8000, 5000, 3000, -40},  // above the new Nyquist: must go
      {"tone_16k_1000hz.raw", 16000, 8000, 1000, 3000, -60},
      {"tone_44k_3000hz.raw", 44100, 16000, 3000, 3 * 44100.0 * 4 / 11 - 41100, -40},  // 44.1k - 3k folded
  };
  for (const ToneCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<int16_t> in = ReadSamples(c.file);
    const std::vector<int16_t> out = Resample(c.from, c.to, in);
    ReSampleState s{};
    ReSample_Init(&s, c.from, c.to, 0);
    // The output rate is the input's times L / M (rates are taken in kHz).
    const double outRate = double(c.from) * s.L / s.M;
    const size_t settle = 400;
    const double inLevel = ToneAmplitude(in, 0, c.tone, c.from);
    const double kept = ToneAmplitude(out, settle, c.tone, outRate);
    const double alias = ToneAmplitude(out, settle, c.alias, outRate);
    std::printf("%s %d->%d: tone %.1f dB, alias at %.0f Hz %.1f dB below the input tone\n", c.file, c.from, c.to,
                Db(kept / inLevel), c.alias, -Db(alias / inLevel));
    if (c.tone < outRate / 2 * 0.9) {
      EXPECT_NEAR(Db(kept / inLevel), 0.0, 0.5);
    } else {
      EXPECT_LT(Db(kept / inLevel), -40);
    }
    EXPECT_LT(Db(alias / inLevel), c.limitDb);
  }
}

// speexdsp's resampler on the same conversions: after lining up the two
// filters' delays the outputs agree to the stated level.
TEST(Resampler, AgreesWithSpeexdsp) {
  struct Case {
    const char* file;
    int32_t from, to;
  };
  const Case cases[] = {{"tone_8k_1000hz.raw", 8000, 16000},
                        {"tone_16k_1000hz.raw", 16000, 8000},
                        {"tone_44k_3000hz.raw", 44100, 16000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<int16_t> in = ReadSamples(c.file);
    const std::vector<int16_t> ours = Resample(c.from, c.to, in);
    ReSampleState s{};
    ReSample_Init(&s, c.from, c.to, 0);
    // speexdsp at the same rational ratio (rates in kHz, as ours takes them).
    int err = 0;
    SpeexResamplerState* speex = speex_resampler_init_frac(
        1, static_cast<spx_uint32_t>(s.M), static_cast<spx_uint32_t>(s.L), static_cast<spx_uint32_t>(c.from),
        static_cast<spx_uint32_t>(int64_t{c.from} * s.L / s.M), 5, &err);
    ASSERT_NE(speex, nullptr);
    speex_resampler_skip_zeros(speex);
    std::vector<int16_t> reference(ours.size() + 64);
    spx_uint32_t inLen = static_cast<spx_uint32_t>(in.size()), outLen = static_cast<spx_uint32_t>(reference.size());
    speex_resampler_process_int(speex, 0, in.data(), &inLen, reference.data(), &outLen);
    speex_resampler_destroy(speex);
    reference.resize(outLen);

    // Best alignment of the two outputs, then the difference's level.
    const size_t settle = 200, span = std::min(ours.size(), reference.size()) - 2 * settle;
    double bestDb = 1e9;
    int bestLag = 0;
    for (int lag = -40; lag <= 40; ++lag) {
      double signal = 0, error = 0;
      for (size_t i = settle; i < settle + span - 60; ++i) {
        const double a = ours[i], b = reference[static_cast<size_t>(static_cast<int64_t>(i) + lag)];
        signal += b * b;
        error += (a - b) * (a - b);
      }
      const double db = 10 * std::log10(std::max(error, 1e-9) / signal);
      if (db < bestDb) bestDb = db, bestLag = lag;
    }
    std::printf("%s %d->%d: difference to speexdsp %.1f dB at lag %d\n", c.file, c.from, c.to, bestDb, bestLag);
    EXPECT_LT(bestDb, -35);
  }
}

}  // namespace
}  // namespace voxtest

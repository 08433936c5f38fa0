// The fixed-point spectrum against a double-precision DFT of the same
// pre-emphasised, windowed frame.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "speech_fixtures.h"
#include "voxprint/feature.h"

namespace voxtest {
namespace {

struct Result {
  double worstLsb = 0;   // largest error in units of the block exponent's LSB
  double worstRatio = 0; // largest error over the spectrum's peak
};

void Compare(const FtrKernel& k, const FtrParams& p, const int16_t* x, Result* r) {
  const int N = k.fftSize, L = p.windowLength;
  std::vector<int32_t> re(kFtrMaxFft + 1), im(kFtrMaxFft + 1);
  int32_t e = 0;
  ASSERT_EQ(FtrFrameSpectrum(&k, &p, x, re.data(), im.data(), &e), N);
  long long sum = 0;
  for (int n = 0; n < L; ++n) sum += x[n];
  const long long mean = sum / L;
  std::vector<double> y(N, 0.0);
  for (int n = 0; n < L; ++n) {
    const double d = x[n] - mean, before = n > 0 ? x[n - 1] - mean : 0.0;
    y[n] = k.window[n] / 32768.0 * (d - 31785.0 / 32768.0 * before);
  }
  double peak = 0, worst = 0;
  for (int b = 0; b <= N / 2; ++b) {
    std::complex<double> X = 0;
    for (int n = 0; n < N; ++n) X += y[n] * std::polar(1.0, -2 * M_PI * b * n / N);
    const std::complex<double> fixed(std::ldexp(re[b], e), std::ldexp(im[b], e));
    peak = std::max(peak, std::abs(X));
    worst = std::max(worst, std::abs(fixed - X));
  }
  r->worstLsb = std::max(r->worstLsb, std::ldexp(worst, -e));
  // Frames whose spectrum uses at least 12 of its 16 bits.
  if (peak >= std::ldexp(2048.0, e)) r->worstRatio = std::max(r->worstRatio, worst / peak);
}

TEST(FeatureSpectrum, EqualsADoubleDftWithinSixteenBitPrecision) {
  struct Setup {
    int rate, windowMs;
  };
  for (const Setup s : {Setup{8000, 25}, Setup{16000, 20}, Setup{16000, 25}}) {
    SCOPED_TRACE(s.rate);
    FtrParams p{};
    p.rate = s.rate;
    p.band = s.rate == 8000 ? kFtrBand200To3400 : kFtrBand60To8000;
    p.windowLength = s.rate * s.windowMs / 1000;
    p.warpAlpha = 100;
    FtrKernel k{};
    ASSERT_EQ(FtrKerSetParam(&k, &p), kVxOk);
    const std::vector<int16_t> speech = Speak(TestPhrases()[2], s.rate);
    const std::vector<int16_t> tone = Sox("synth 0.2 sine 1234 vol 0.9", s.rate);
    const std::vector<int16_t> hiss = Sox("synth 0.2 whitenoise vol 0.001", s.rate);
    // Quiet input is scaled as if it reached 2^15 after the window, so its
    // error is a few LSB of that scale, not of its own peak.
    Result loud, quiet;
    for (const std::vector<int16_t>* x : {&speech, &tone})
      for (size_t at = 0; at + 400 <= x->size(); at += 997) Compare(k, p, x->data() + at, &loud);
    for (size_t at = 0; at + 400 <= hiss.size(); at += 997) Compare(k, p, hiss.data() + at, &quiet);
    std::printf("%5d Hz, %d-sample window: worst error %.2f LSB (%.1e of the peak) on speech and a tone, %.2f LSB "
                "on -60 dBFS noise\n",
                s.rate, p.windowLength, loud.worstLsb, loud.worstRatio, quiet.worstLsb);
    EXPECT_LE(std::max(loud.worstLsb, quiet.worstLsb), 8.0);
    EXPECT_LE(loud.worstRatio, 1.0 / 256);
  }
}

}  // namespace
}  // namespace voxtest

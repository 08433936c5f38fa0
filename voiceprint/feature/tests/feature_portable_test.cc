// The spectrum as a host without SSE2 (the handset among them) computes it:
// the kernel built with the scalar window and no 16-bit FFT, so every frame
// goes through the 32-bit FFT. Checked against a plain double-precision DFT
// of the pre-emphasised (0.97), windowed frame less its mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "voxprint/feature.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct FrameSetup {
  int rate;
  int windowLength;
  bool hann;  // the 200- and 400-sample Vornak windows; Hamming otherwise
};

std::vector<double> Window(const FrameSetup& s) {
  std::vector<double> w(s.windowLength);
  for (int n = 0; n < s.windowLength; ++n) {
    const double c = std::cos(2 * kPi * n / (s.windowLength - 1));
    w[n] = s.hann ? 0.5 - 0.5 * c : 0.54 - 0.46 * c;
  }
  return w;
}

// Bins 0 .. N/2 of the DFT of the frame as the kernel prepares it.
std::vector<std::complex<double>> PlainDft(const FrameSetup& s, int N, const int16_t* x) {
  const std::vector<double> w = Window(s);
  double mean = 0;
  for (int n = 0; n < s.windowLength; ++n) mean += x[n];
  mean /= s.windowLength;
  std::vector<double> y(s.windowLength);
  for (int n = 0; n < s.windowLength; ++n) y[n] = w[n] * ((x[n] - mean) - (n > 0 ? 0.97 * (x[n - 1] - mean) : 0.0));
  std::vector<std::complex<double>> bins(N / 2 + 1);
  for (int b = 0; b <= N / 2; ++b)
    for (int n = 0; n < s.windowLength; ++n) bins[b] += y[n] * std::polar(1.0, -2 * kPi * b * n / N);
  return bins;
}

struct Signal {
  const char* what;
  std::vector<int16_t> samples;
  bool loud;  // its spectrum surely uses 12 of the 16 bits (a tone's does)
};

std::vector<Signal> Signals(int rate, int length) {
  std::vector<Signal> signals;
  std::vector<int16_t> tone(length), square(length), noise(length), offset(length), hiss(length);
  std::mt19937 random(23);
  std::uniform_int_distribution<int32_t> anywhere(-32768, 32767), high(20000, 32767), faint(-33, 33);
  for (int n = 0; n < length; ++n) {
    tone[n] = static_cast<int16_t>(std::lround(29490 * std::sin(2 * kPi * 1234.0 * n / rate)));
    square[n] = static_cast<int16_t>(n % 50 < 25 ? 32767 : -32768);
    noise[n] = static_cast<int16_t>(anywhere(random));
    offset[n] = static_cast<int16_t>(n % 7 ? high(random) : -32768);
    hiss[n] = static_cast<int16_t>(faint(random));
  }
  signals.push_back({"0.9 full-scale 1234 Hz tone", tone, true});
  signals.push_back({"full-scale square", square, false});
  signals.push_back({"full-scale noise", noise, false});
  signals.push_back({"noise about a high mean", offset, false});
  // Scaled as if it reached 2^15 after the window: a few LSB of that scale.
  signals.push_back({"-60 dBFS noise", hiss, false});
  return signals;
}

TEST(FeatureSpectrumWithoutSse2, EqualsAPlainDftWithinSixteenBitPrecision) {
  const FrameSetup setups[] = {{8000, 200, false}, {8000, 160, false}, {8000, 200, true},
                          {16000, 320, false}, {16000, 400, false}, {16000, 400, true}};
  for (const FrameSetup& s : setups) {
    FtrParams p{};
    p.rate = s.rate;
    p.band = s.rate == 8000 ? kFtrBand200To3400 : kFtrBand60To8000;
    p.windowLength = s.windowLength;
    p.isVornak = s.hann;
    p.warpAlpha = 100;
    FtrKernel k{};
    ASSERT_EQ(FtrKerSetParam(&k, &p), kVxOk);
    for (const Signal& signal : Signals(s.rate, s.windowLength)) {
      SCOPED_TRACE(testing::Message() << s.rate << " Hz, " << s.windowLength << " samples" << (s.hann ? " Hann, " : ", ")
                                      << signal.what);
      std::vector<int32_t> re(kFtrMaxFft + 1), im(kFtrMaxFft + 1);
      int32_t e = 0;
      ASSERT_EQ(FtrFrameSpectrum(&k, &p, signal.samples.data(), re.data(), im.data(), &e), k.fftSize);
      const std::vector<std::complex<double>> plain = PlainDft(s, k.fftSize, signal.samples.data());
      double peak = 0, worst = 0;
      for (int b = 0; b <= k.fftSize / 2; ++b) {
        const std::complex<double> fixed(std::ldexp(re[b], e), std::ldexp(im[b], e));
        peak = std::max(peak, std::abs(plain[b]));
        worst = std::max(worst, std::abs(fixed - plain[b]));
      }
      EXPECT_LE(std::ldexp(worst, -e), 8.0);
      // Spectra using at least 12 of their 16 bits are also near in ratio.
      const bool loud = peak >= std::ldexp(2048.0, e);
      if (signal.loud) EXPECT_TRUE(loud);  // the case is what it says
      if (loud) EXPECT_LE(worst / peak, 1.0 / 256);
    }
  }
}

}  // namespace

// The fixed-point spectrum against a double-precision DFT of the same
// pre-emphasised, windowed frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include "fft16.h"
#include "speech_fixtures.h"
#include "voxprint/feature.h"
#include "voxprint/feature_tables.h"
#include "voxprint/fixedpoint.h"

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

// The spectrum as first written: butterflies in start-then-twiddle order,
// the halving chosen per butterfly. The kernel must give it bit for bit.
int32_t RoundShiftRef(int64_t v, int32_t s) {
  return static_cast<int32_t>(s > 0 ? (v + (int64_t{1} << (s - 1))) >> s : v);
}

int32_t ComplexFftRef(const FtrKernel& k, int32_t m, int32_t* re, int32_t* im) {
  const int32_t stride0 = k.fftSize / m;
  int32_t halvings = 0;
  for (int32_t half = 1; half < m; half *= 2) {
    const bool halve = half > 1;
    halvings += halve;
    const int32_t step = m / (2 * half);
    for (int32_t start = 0; start < m; start += 2 * half) {
      for (int32_t j = 0; j < half; ++j) {
        const int32_t t = j * step * stride0;
        const int64_t c = k.cosine[t], s = k.sine[t];
        int32_t* ar = re + start + j;
        int32_t* ai = im + start + j;
        int32_t* br = ar + half;
        int32_t* bi = ai + half;
        const int32_t tr = RoundShiftRef(*br * c + *bi * s, 15);
        const int32_t ti = RoundShiftRef(*bi * c - *br * s, 15);
        const int32_t s0 = halve ? 1 : 0;
        const int32_t xr = *ar, xi = *ai;
        *ar = RoundShiftRef(int64_t{xr} + tr, s0);
        *ai = RoundShiftRef(int64_t{xi} + ti, s0);
        *br = RoundShiftRef(int64_t{xr} - tr, s0);
        *bi = RoundShiftRef(int64_t{xi} - ti, s0);
      }
    }
  }
  return halvings;
}

// The packing, scaling and split around the complex FFT, as in the kernel.
void SpectrumRef(const FtrKernel& k, const FtrParams& p, const int16_t* x, int32_t* re, int32_t* im, int32_t* exponent) {
  const int32_t L = p.windowLength, N = k.fftSize, M = N / 2;
  int64_t sum = 0;
  for (int32_t n = 0; n < L; ++n) sum += x[n];
  const int32_t mean = static_cast<int32_t>(sum / L);
  std::vector<int32_t> y(N, 0);
  int32_t peak = 32768;
  for (int32_t n = L - 1; n >= 0; --n) {
    const int32_t d = x[n] - mean;
    const int32_t e = n > 0 ? d - static_cast<int32_t>((int64_t{31785} * (x[n - 1] - mean)) >> 15) : d;
    y[n] = static_cast<int32_t>((int64_t{k.window[n]} * e) >> 15);
    peak |= std::abs(y[n]);
  }
  const int32_t shift = 17 - vxNorm32(peak);
  std::vector<int32_t> pr(M), pi(M);
  for (int32_t m = 0; m < M; ++m) {
    pr[k.bitReverse[m]] = RoundShiftRef(y[2 * m], shift);
    pi[k.bitReverse[m]] = RoundShiftRef(y[2 * m + 1], shift);
  }
  const int32_t halvings = ComplexFftRef(k, M, pr.data(), pi.data());
  for (int32_t b = 0; b <= M; ++b) {
    const int32_t zr = pr[b % M], zi = pi[b % M], wr = pr[(M - b) % M], wi = -pi[(M - b) % M];
    const int64_t er = int64_t{zr} + wr, ei = int64_t{zi} + wi;
    const int64_t dr = int64_t{zi} - wi, di = -(int64_t{zr} - wr);
    const int32_t t = b % M;
    const int64_t c = b == M ? -32768 : k.cosine[t], s = b == M ? 0 : k.sine[t];
    const int64_t tr = (dr * c + di * s) >> 15, ti = (di * c - dr * s) >> 15;
    re[b] = RoundShiftRef(er + tr, 1);
    im[b] = RoundShiftRef(ei + ti, 1);
  }
  *exponent = shift + halvings;
}

// 25 ms windows at `rate`, on the band the rate allows.
FtrParams TwentyFiveMsParams(int rate) {
  FtrParams p{};
  p.rate = rate;
  p.band = rate == 8000 ? kFtrBand200To3400 : kFtrBand60To8000;
  p.windowLength = rate * 25 / 1000;
  p.warpAlpha = 100;
  return p;
}

TEST(FeatureSpectrum, EqualsTheFirstFormBitForBit) {
  for (const int rate : {8000, 16000}) {
    SCOPED_TRACE(rate);
    const FtrParams p = TwentyFiveMsParams(rate);
    FtrKernel k{};
    ASSERT_EQ(FtrKerSetParam(&k, &p), kVxOk);
    std::vector<int16_t> audio = Speak(TestPhrases()[0], rate);
    // Loud square edges and silence too: the extremes of the 16-bit range.
    for (int n = 0; n < 2 * p.windowLength; ++n) audio.push_back(n % 50 < 25 ? 32767 : -32768);
    audio.insert(audio.end(), 2 * p.windowLength, 0);
    // Full-range noise, and noise swinging about a mean far off zero.
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> anywhere(-32768, 32767), high(20000, 32767);
    for (int n = 0; n < 3 * p.windowLength; ++n) audio.push_back(static_cast<int16_t>(anywhere(random)));
    for (int n = 0; n < 3 * p.windowLength; ++n) audio.push_back(static_cast<int16_t>(n % 7 ? high(random) : -32768));
    std::vector<int32_t> re(kFtrMaxFft + 1), im(kFtrMaxFft + 1), reRef(kFtrMaxFft + 1), imRef(kFtrMaxFft + 1);
    for (size_t at = 0; at + p.windowLength <= audio.size(); at += p.windowLength / 3) {
      int32_t e = 0, eRef = 0;
      FtrFrameSpectrum(&k, &p, audio.data() + at, re.data(), im.data(), &e);
      SpectrumRef(k, p, audio.data() + at, reRef.data(), imRef.data(), &eRef);
      ASSERT_EQ(e, eRef) << at;
      const size_t bins = k.fftSize / 2 + 1;
      ASSERT_EQ(std::vector<int32_t>(re.begin(), re.begin() + bins), std::vector<int32_t>(reRef.begin(), reRef.begin() + bins)) << at;
      ASSERT_EQ(std::vector<int32_t>(im.begin(), im.begin() + bins), std::vector<int32_t>(imRef.begin(), imRef.begin() + bins)) << at;
    }
  }
}

// The filter bank, logs and DCT as first written, on the first form's
// spectrum: each bin's value added to its channel less its share, the share
// to the channel below, one bin after another.
void MfccStaticRef(const FtrKernel& k, const FtrParams& p, const int16_t* x, int32_t* out) {
  std::vector<int32_t> re(kFtrMaxFft + 1), im(kFtrMaxFft + 1);
  int32_t exponent = 0;
  SpectrumRef(k, p, x, re.data(), im.data(), &exponent);
  uint64_t acc[kFtrChannels + 1] = {};
  for (int32_t bin = 1; bin < k.fftSize / 2; ++bin) {
    const int32_t c = k.bandIndex[bin - 1];
    if (c == kFtrOutsideBand) continue;
    uint64_t v = static_cast<uint64_t>(int64_t{re[bin]} * re[bin] + int64_t{im[bin]} * im[bin]);
    if (!p.usePower) {
      int32_t s = 0;
      while (v > 0xFFFFFFFEu) v >>= 2, ++s;
      v = static_cast<uint64_t>(CalcSqrt(static_cast<uint32_t>(v))) << s;
    }
    const uint64_t share = (v * static_cast<uint64_t>(k.bandWeight[bin - 1])) >> 15;
    acc[c] += v - share;
    if (c > 0) acc[c - 1] += share;
  }
  int32_t logs[kFtrChannels];
  for (int32_t c = 0; c < kFtrChannels; ++c) {
    uint64_t value = acc[c] + 1;
    int32_t e = p.usePower ? 2 * exponent : exponent - 14;
    while (value > 0xFFFFFFFFu) value >>= 1, ++e;
    logs[c] = vxLn(static_cast<uint32_t>(value), static_cast<int16_t>(-e));
  }
  const auto& dct = FtrCepstral().dct[p.lifterType];
  int64_t sum = 0;
  for (int32_t j = 0; j < kFtrChannels; ++j) sum += logs[j];
  for (int32_t i = 0; i < kFtrCepstra; ++i) {
    int64_t c = 0;
    for (int32_t j = 0; j < kFtrChannels; ++j) c += int64_t{dct[i][j]} * logs[j];
    c = (4 * c) >> 15;
    if (p.lifterType == 1) c *= 32;
    out[i] = static_cast<int32_t>(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
  }
  out[kFtrCepstra] = static_cast<int32_t>(((sum / 4) * 18918) >> 16);
}

TEST(FeatureSpectrum, MfccStaticsEqualTheFirstFormBitForBit) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int32_t> anywhere(-32768, 32767);
  for (const int rate : {8000, 16000})
    for (const int32_t power : {1, 0})
      for (const int32_t lifter : {0, 1}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, power " << power << ", lifter " << lifter);
        FtrParams p = TwentyFiveMsParams(rate);
        p.type = kFtrMfcc;
        p.usePower = power;
        p.lifterType = lifter;
        FtrKernel k{};
        ASSERT_EQ(FtrKerSetParam(&k, &p), kVxOk);
        std::vector<int16_t> audio = Speak(TestPhrases()[1], rate);
        for (int n = 0; n < 3 * p.windowLength; ++n) audio.push_back(static_cast<int16_t>(anywhere(random)));
        audio.insert(audio.end(), p.windowLength, 0);
        std::vector<int32_t> scratch(2 * (kFtrMaxFft + 1));
        for (size_t at = 0; at + p.windowLength <= audio.size(); at += p.windowLength / 4) {
          int32_t out[kFtrStatic], ref[kFtrStatic];
          FtrStaticFeatures(&k, &p, audio.data() + at, scratch.data(), out);
          MfccStaticRef(k, p, audio.data() + at, ref);
          ASSERT_EQ(std::vector<int32_t>(out, out + kFtrStatic), std::vector<int32_t>(ref, ref + kFtrStatic)) << at;
        }
      }
}

// The 16-bit FFT against the 32-bit one above, on the same scaled input y:
// equal wherever the values fit 16 bits, declined wherever one would not.
struct Fft16Case {
  const char* what;
  std::vector<int32_t> y;  // N real values, taken with a scaling shift of 1
  bool fits;
};

std::vector<Fft16Case> Fft16Cases(int N) {
  const int M = N / 2;
  std::vector<Fft16Case> cases;
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> anywhere(-32767, 32767);
  std::vector<int32_t> noise(N);
  for (int32_t& v : noise) v = anywhere(random);
  cases.push_back({"full-scale noise", noise, true});
  // Two samples at the top of the range meet in the first stage: 2^15.
  cases.push_back({"full-scale constant", std::vector<int32_t>(N, 32767), false});
  // A phasor of one turn, its parts clipped to just under 2^14: the first
  // stages stay in range, the 45-degree twiddles of the third push past it.
  std::vector<int32_t> phasor(N);
  for (int m = 0; m < M; ++m) {
    const double angle = 2 * M_PI * m / M, amplitude = 16000 * std::sqrt(2.0);
    phasor[2 * m] = 2 * static_cast<int32_t>(std::clamp(std::lround(amplitude * std::cos(angle)), -16000L, 16000L));
    phasor[2 * m + 1] = 2 * static_cast<int32_t>(std::clamp(std::lround(amplitude * std::sin(angle)), -16000L, 16000L));
  }
  cases.push_back({"clipped phasor", phasor, false});
  return cases;
}

TEST(FeatureSpectrum, SixteenBitFftEqualsTheWideOneOrDeclines) {
  for (const int rate : {8000, 16000}) {
    const FtrParams p = TwentyFiveMsParams(rate);
    FtrKernel k{};
    ASSERT_EQ(FtrKerSetParam(&k, &p), kVxOk);
    const int N = k.fftSize, M = N / 2;
    for (const Fft16Case& c : Fft16Cases(N)) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << c.what);
      std::vector<int32_t> re(M), im(M);
      for (int m = 0; m < M; ++m) {
        re[k.bitReverse[m]] = RoundShiftRef(c.y[2 * m], 1);
        im[k.bitReverse[m]] = RoundShiftRef(c.y[2 * m + 1], 1);
      }
      const int32_t wideHalvings = ComplexFftRef(k, M, re.data(), im.data());
      std::vector<int16_t> z(N);
      int32_t halvings = -1;
      const bool narrow = FtrFft16(&k, c.y.data(), 1, z.data(), &halvings);
      const auto outside = [](int32_t v) { return v < INT16_MIN || v > INT16_MAX; };
      // The cases are what they say they are.
      EXPECT_EQ(std::none_of(re.begin(), re.end(), outside) && std::none_of(im.begin(), im.end(), outside), c.fits);
      ASSERT_EQ(narrow, c.fits);
      if (!narrow) continue;
      EXPECT_EQ(halvings, wideHalvings);
      for (int t = 0; t < M; ++t) {
        ASSERT_EQ(z[2 * t], re[t]) << t;
        ASSERT_EQ(z[2 * t + 1], im[t]) << t;
      }
    }
  }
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

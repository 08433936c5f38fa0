// One frame of features: pre-emphasis and window, a 16-bit fixed-point real
// FFT with a block exponent, the 24-channel filter bank, and either the
// log-channel DCT (mfcc) or perceptual linear prediction (plp, lfcc).
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exportguard/export_guard.h"
#include "fft16.h"
#include "voxprint/feature.h"
#include "voxprint/feature_tables.h"
#include "voxprint/fixedpoint.h"

namespace {

constexpr int32_t kPreEmphasis = 31785;  // 0.97 in Q15
constexpr int32_t kPlpOrder = 12;
constexpr int32_t kPlpPoints = kFtrChannels + 2;
constexpr double kCompression = 0.33;
constexpr double kQ24 = 16777216.0;

// (w e) >> 15 for a Q15 window value w >= 0 and |e| < 2^17, in 32 bits.
inline int32_t WindowQ15(int32_t w, int32_t e) { return w * (e >> 15) + ((w * (e & 0x7FFF)) >> 15); }

// Pre-emphasised sample n >= 1 of a frame less its mean.
inline int32_t Emphasised(const int16_t* x, int32_t n, int32_t mean) {
  return (x[n] - mean) - ((kPreEmphasis * (x[n - 1] - mean)) >> 15);
}

// Pre-emphasis and window of the L samples x less their mean into y; answers
// the OR of the magnitudes. Each sample depends only on itself and the one
// before, so the order of the walk is free. Everything fits 32 bits:
// |x - mean| <= 65535, so 31785 (x - mean) < 2^31; and with
// e = 2^15 hi + lo (0 <= lo < 2^15) and a window w >= 0,
// (w e) >> 15 = w hi + ((w lo) >> 15) exactly.
int32_t WindowFrame(const int16_t* window, const int16_t* x, int32_t L, int32_t mean, int32_t* y) {
  y[0] = WindowQ15(window[0], x[0] - mean);
  int32_t peak = std::abs(y[0]);
  int32_t n = 1;
#if defined(__SSE2__)
  // Four samples a vector; every product is one of 16-bit pairs into 32 bits:
  // 31785 (x[n-1] - mean) as (x[n-1], mean).(31785, -31785) (the mean of
  // 16-bit samples is one too), w lo as (lo, hi).(w, 0) and w hi as
  // (lo, hi).(0, w), hi lying within [-4, 3].
  const __m128i meanLanes = _mm_set1_epi32(mean), meanWords = _mm_set1_epi16(static_cast<int16_t>(mean));
  const __m128i emphasis = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(kPreEmphasis) |
                                                               static_cast<uint32_t>(-kPreEmphasis) << 16));
  const __m128i lowBits = _mm_set1_epi32(0x7FFF), zero = _mm_setzero_si128();
  __m128i magnitudes = zero;
  for (; n + 3 < L; n += 4) {
    const __m128i now = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + n));
    const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + n - 1));
    const __m128i w = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(window + n)), zero);
    const __m128i d = _mm_sub_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(now, now), 16), meanLanes);
    const __m128i product = _mm_madd_epi16(_mm_unpacklo_epi16(before, meanWords), emphasis);
    const __m128i e = _mm_sub_epi32(d, _mm_srai_epi32(product, 15));
    const __m128i parts = _mm_or_si128(_mm_and_si128(e, lowBits), _mm_slli_epi32(_mm_srai_epi32(e, 15), 16));
    const __m128i v = _mm_add_epi32(_mm_madd_epi16(parts, _mm_slli_epi32(w, 16)),
                                    _mm_srli_epi32(_mm_madd_epi16(parts, w), 15));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + n), v);
    const __m128i sign = _mm_srai_epi32(v, 31);
    magnitudes = _mm_or_si128(magnitudes, _mm_sub_epi32(_mm_xor_si128(v, sign), sign));
  }
  magnitudes = _mm_or_si128(magnitudes, _mm_srli_si128(magnitudes, 8));
  magnitudes = _mm_or_si128(magnitudes, _mm_srli_si128(magnitudes, 4));
  peak |= _mm_cvtsi128_si32(magnitudes);
#endif
  for (; n < L; ++n) {
    y[n] = WindowQ15(window[n], Emphasised(x, n, mean));
    peak |= std::abs(y[n]);
  }
  return peak;
}

int32_t RoundShift(int64_t v, int32_t s) { return static_cast<int32_t>(s > 0 ? (v + (int64_t{1} << (s - 1))) >> s : v); }

int32_t Log2(int32_t n) {
  int32_t l = 0;
  while ((1 << l) < n) ++l;
  return l;
}

// One radix-2 stage of butterflies `half` apart, each sum and difference
// shifted right by kShift (0 or 1) with rounding. The stage's twiddles are
// gathered first, so that the butterflies of each group run over contiguous
// values and twiddles.
//
// 32-bit arithmetic is exact here: the packed input lies within +-2^14 (the
// scaling shift is at least 2 for a peak of at least 2^15), the first stage
// at most doubles it and every later stage halves its sums, so each value's
// complex magnitude stays below 2^15.5 + a few roundings, and a twiddle
// product below 2^15.5 * 2^15 = 2^30.5.
template <int32_t kShift>
void FftStage(const FtrKernel* k, int32_t m, int32_t half, int32_t* __restrict re, int32_t* __restrict im) {
  const int32_t step = k->fftSize / (2 * half);  // twiddles of the N-point tables
  int32_t cosine[kFtrMaxFft / 4], sine[kFtrMaxFft / 4];
  for (int32_t j = 0; j < half; ++j) {
    cosine[j] = k->cosine[j * step];
    sine[j] = k->sine[j * step];
  }
  constexpr int32_t kRound = kShift > 0 ? 1 << (kShift - 1) : 0;
  for (int32_t start = 0; start < m; start += 2 * half) {
    int32_t* __restrict ar = re + start;
    int32_t* __restrict ai = im + start;
    int32_t* __restrict br = ar + half;
    int32_t* __restrict bi = ai + half;
    for (int32_t j = 0; j < half; ++j) {
      // b * e^(-i theta)
      const int32_t tr = (br[j] * cosine[j] + bi[j] * sine[j] + (1 << 14)) >> 15;
      const int32_t ti = (bi[j] * cosine[j] - br[j] * sine[j] + (1 << 14)) >> 15;
      const int32_t xr = ar[j], xi = ai[j];
      ar[j] = (xr + tr + kRound) >> kShift;
      ai[j] = (xi + ti + kRound) >> kShift;
      br[j] = (xr - tr + kRound) >> kShift;
      bi[j] = (xi - ti + kRound) >> kShift;
    }
  }
}

// Complex FFT of m points in place, input in bit-reversed order. Every stage
// but the first halves with rounding; answers the stages that halved.
int32_t ComplexFft(const FtrKernel* k, int32_t m, int32_t* re, int32_t* im) {
  if (m < 2) return 0;
  FftStage<0>(k, m, 1, re, im);
  int32_t halvings = 0;
  for (int32_t half = 2; half < m; half *= 2, ++halvings) FftStage<1>(k, m, half, re, im);
  return halvings;
}

// Split of the N/2-point complex spectrum Z into the real input's bins 0 and
// `from` .. M: X[b] = (Z[b] + Z*[M-b]) / 2 - i e^(-2 pi i b / N) (Z[b] - Z*[M-b]) / 2.
// Z[t] is (z[t * kStride], z[t * kStride + imaginary]).
template <int32_t kStride, typename Value>
void SplitSpectrum(const FtrKernel* k, int32_t M, const Value* z, int32_t imaginary, int32_t* re, int32_t* im,
                   int32_t from = 1) {
  for (int32_t b = 0; b <= M; b = b == 0 ? from : b + 1) {
    const int32_t t = b == M ? 0 : b, mirror = b == 0 ? 0 : M - b;  // b and M - b, mod M
    const int32_t zr = z[t * kStride], zi = z[t * kStride + imaginary];
    const int32_t wr = z[mirror * kStride], wi = -z[mirror * kStride + imaginary];
    const int64_t er = int64_t{zr} + wr, ei = int64_t{zi} + wi;     // 2 Fe
    const int64_t dr = int64_t{zi} - wi, di = -(int64_t{zr} - wr);  // 2 Fo = -i (Z - Z*)
    const int64_t c = b == M ? -32768 : k->cosine[t], s = b == M ? 0 : k->sine[t];
    const int64_t tr = (dr * c + di * s) >> 15, ti = (di * c - dr * s) >> 15;
    re[b] = RoundShift(er + tr, 1);
    im[b] = RoundShift(ei + ti, 1);
  }
}

// Natural log in Q22 of value * 2^exponent, value >= 1.
int32_t LogQ22(uint64_t value, int32_t exponent) {
  value = std::max<uint64_t>(value, 1);
  while (value > 0xFFFFFFFFu) value >>= 1, ++exponent;
  return vxLn(static_cast<uint32_t>(value), static_cast<int16_t>(-exponent));
}

// A bin's value: its power, or its magnitude in Q14 (16384 sqrt).
template <bool kPower>
uint64_t BinValue(int32_t re, int32_t im) {
  uint64_t v = static_cast<uint64_t>(int64_t{re} * re + int64_t{im} * im);
  if (kPower) return v;
  int32_t s = 0;
  while (v > 0xFFFFFFFEu) v >>= 2, ++s;
  return static_cast<uint64_t>(CalcSqrt(static_cast<uint32_t>(v))) << s;
}

// Channel sums of the spectrum. Each bin gives its value less its share to
// its channel and the share to the channel below; the bins of one channel
// lie in one run, summed in registers and added to the channels once (sums
// of 64-bit words, the same in any order).
template <bool kPower>
void FilterBank(const FtrKernel* k, const int32_t* re, const int32_t* im, uint64_t* acc) {
  std::fill(acc, acc + kFtrChannels + 1, uint64_t{0});
  const int32_t end = k->fftSize / 2;
  for (int32_t bin = 1; bin < end;) {
    const int32_t c = k->bandIndex[bin - 1];  // the tables start at bin 1
    if (c == kFtrOutsideBand) {
      ++bin;
      continue;
    }
    uint64_t values = 0, shares = 0;
    for (; bin < end && k->bandIndex[bin - 1] == c; ++bin) {
      const uint64_t v = BinValue<kPower>(re[bin], im[bin]);
      values += v;
      shares += (v * static_cast<uint64_t>(k->bandWeight[bin - 1])) >> 15;
    }
    acc[c] += values - shares;
    if (c > 0) acc[c - 1] += shares;
  }
}

// Cepstra of the channels (Q22) by the lifter-folded DCT; energy in Q20.
void MfccCepstra(const FtrParams* p, const int32_t* logs, int32_t* out) {
  const int32_t set = p->lifterType;
  const int16_t(&dct)[kFtrCepstra][kFtrChannels] = FtrCepstral().dct[set];
  int64_t sum = 0;
  for (int32_t j = 0; j < kFtrChannels; ++j) sum += logs[j];
  for (int32_t i = 0; i < kFtrCepstra; ++i) {
    int64_t c = 0;
    for (int32_t j = 0; j < kFtrChannels; ++j) c += int64_t{dct[i][j]} * logs[j];
    c = (4 * c) >> 15;
    if (set == 1) c *= 32;
    out[i] = static_cast<int32_t>(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
  }
  out[kFtrCepstra] = static_cast<int32_t>(((sum / 4) * 18918) >> 16);
}

int32_t Saturate(double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

// Perceptual linear prediction on the compressed, loudness-weighted
// channels: autocorrelation, Levinson-Durbin, LPC cepstra.
void PlpCepstra(const FtrKernel* k, const FtrParams* p, const double* channels, int32_t* out) {
  double q[kPlpPoints];
  for (int32_t c = 0; c < kFtrChannels; ++c) q[c + 1] = std::pow(channels[c] * k->loudness[c] / 32768.0, kCompression);
  q[0] = q[1];
  q[kPlpPoints - 1] = q[kPlpPoints - 2];
  const FtrCepstralTables& tables = FtrCepstral();
  double r[kPlpOrder + 1];
  for (int32_t i = 0; i <= kPlpOrder; ++i) {
    r[i] = 0;
    for (int32_t j = 0; j < kPlpPoints; ++j) r[i] += tables.cosMatrix[i][j] * q[j];
  }
  double a[kPlpOrder + 1] = {1.0}, next[kPlpOrder + 1];
  double error = std::max(r[0], 1e-30);
  for (int32_t i = 1; i <= kPlpOrder; ++i) {
    double acc = r[i];
    for (int32_t j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double reflection = -acc / error;
    std::copy(a, a + kPlpOrder + 1, next);
    for (int32_t j = 1; j < i; ++j) next[j] = a[j] + reflection * a[i - j];
    next[i] = reflection;
    std::copy(next, next + kPlpOrder + 1, a);
    error = std::max(error * (1.0 - reflection * reflection), 1e-30);
  }
  double c[kPlpOrder + 1] = {0};
  for (int32_t n = 1; n <= kPlpOrder; ++n) {
    double sum = 0;
    for (int32_t j = 1; j < n; ++j) sum += (n - j) * a[j] * c[n - j];
    c[n] = -(a[n] + sum / n);
  }
  const int32_t row = p->lifterType;
  const int32_t scale = row == 1 ? 8 : 1;
  for (int32_t i = 0; i < kFtrCepstra; ++i)
    out[i] = Saturate(std::floor((int64_t{Saturate(c[i + 1] * kQ24)} * tables.lifter[row][i] >> 15) * 4.0 * scale));
  out[kFtrCepstra] =
      Saturate((int64_t{Saturate(std::log(error) * kQ24)} * tables.lifter[row][kFtrCepstra] >> 15) * scale);
}

}  // namespace

int32_t FtrFrameSpectrum(const FtrKernel* k, const FtrParams* p, const int16_t* x, int32_t* re, int32_t* im,
                         int32_t* exponent) {
  const int32_t L = p->windowLength, N = k->fftSize, M = N / 2;
  // At most kFtrMaxWindow samples of 16 bits: the sum fits 32 bits.
  static_assert(int64_t{kFtrMaxWindow} * 32768 <= INT32_MAX, "window sum needs more than 32 bits");
  int32_t sum = 0;
  for (int32_t n = 0; n < L; ++n) sum += x[n];
  const int32_t mean = sum / L;
  // Pre-emphasis and window into re (as the real input, zero-padded to N).
  int32_t* y = re;
  std::fill(y + L, y + N, 0);
  const int32_t peak = 32768 | WindowFrame(k->window, x, L, mean, y);
  const int32_t shift = 17 - vxNorm32(peak);
  int32_t halvings = 0;
  alignas(16) int16_t narrow[kFtrMaxFft];
  if (FtrFft16(k, y, shift, narrow, &halvings)) {
    const int32_t undone = FtrSplitSpectrum16(k, narrow, re, im);
    SplitSpectrum<2>(k, M, narrow, 1, re, im, undone);
    *exponent = shift + halvings;
    return N;
  }
  // Wide values: the whole FFT in 32 bits, real and imaginary parts apart.
  // The even samples become the real and the odd the imaginary parts, scaled
  // into 16 bits, in bit-reversed order.
  int32_t z[kFtrMaxFft];
  int32_t* pr = z;
  int32_t* pi = z + M;
  for (int32_t m = 0; m < M; ++m) {
    pr[k->bitReverse[m]] = RoundShift(y[2 * m], shift);
    pi[k->bitReverse[m]] = RoundShift(y[2 * m + 1], shift);
  }
  halvings = ComplexFft(k, M, pr, pi);
  SplitSpectrum<1>(k, M, z, M, re, im);
  *exponent = shift + halvings;
  return N;
}

void FtrStaticFeatures(const FtrKernel* k, const FtrParams* p, const int16_t* x, int32_t* scratch, int32_t* out) {
  int32_t* re = scratch;
  int32_t* im = scratch + kFtrMaxFft + 1;
  int32_t exponent = 0;
  FtrFrameSpectrum(k, p, x, re, im, &exponent);
  uint64_t acc[kFtrChannels + 1];
  if (p->usePower)
    FilterBank<true>(k, re, im, acc);
  else
    FilterBank<false>(k, re, im, acc);

  if (p->type == kFtrMfcc) {
    int32_t logs[kFtrChannels];
    for (int32_t c = 0; c < kFtrChannels; ++c)
      logs[c] = p->usePower ? LogQ22(acc[c] + 1, 2 * exponent) : LogQ22(acc[c] + 1, exponent - 14);
    MfccCepstra(p, logs, out);
  } else {
    // Channels on a scale independent of the FFT size: power over (N/2)^2,
    // magnitude over N/2; at least 1.
    const int32_t log2Half = Log2(k->fftSize / 2);
    const double scale = p->usePower ? std::ldexp(1.0, 2 * (exponent - log2Half))
                                     : std::ldexp(1.0, exponent - 14 - log2Half);
    double channels[kFtrChannels];
    for (int32_t c = 0; c < kFtrChannels; ++c) channels[c] = std::max(static_cast<double>(acc[c]) * scale, 1.0);
    PlpCepstra(k, p, channels, out);
  }
  if (p->hasEnergy) {
    int64_t mean = 0;
    for (int32_t n = 0; n < p->windowLength; ++n) mean += x[n];
    mean /= p->windowLength;
    int64_t e = 0;
    for (int32_t n = 1; n < p->windowLength; ++n) e += ((x[n] - mean) * (x[n] - mean)) >> 15;
    out[kFtrCepstra] = vxLn(static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(e, 1), UINT32_MAX)), 15) >> 2;
  }
}

int32_t FtrKerSetParam(FtrKernel* k, const FtrParams* p) try {
  if (!k || !p) return kVxBadArgument;
  if ((p->rate != 8000 && p->rate != 16000) || FtrBandRate(p->band) != p->rate) return kVxBadArgument;
  // The exported entry takes a record its caller filled: the band and the
  // warp row are checked as the keys check them.
  if (p->band < kFtrBand0To4000 || p->band > kFtrBand60To8000) return kVxBadArgument;
  if (p->warpAlpha < kFtrLowestWarp || p->warpAlpha >= kFtrLowestWarp + kFtrWarpRows) return kVxBadArgument;
  if (FtrBuildWindow(p->windowLength, p->isVornak != 0, k->window) != kVxOk) return kVxBadArgument;
  k->fftSize = p->rate == 8000 ? 256 : 512;
  // The window is zero-padded to the FFT's size, never cut: a longer one
  // (320 or 400 samples at 8 kHz) has no room in the transform.
  if (p->windowLength > k->fftSize) return kVxBadArgument;
  const bool linear = p->type == kFtrLfcc && (p->band == kFtrBand200To3400 || p->band == kFtrBand60To8000);
  const int32_t row = p->warpAlpha - kFtrLowestWarp;
  FtrBuildBandTable(p->band, linear, p->isVornak && p->band == kFtrBand0To4000, row, k->bandIndex, k->bandWeight);
  FtrBuildLoudness(p->band, linear, row, k->loudness);
  const int32_t N = k->fftSize, M = N / 2, bits = Log2(M);
  for (int32_t t = 0; t < M; ++t) {
    const double angle = 2 * 3.14159265358979323846 * t / N;
    k->cosine[t] = static_cast<int16_t>(std::min(32767L, std::lround(32768 * std::cos(angle))));
    k->sine[t] = static_cast<int16_t>(std::min(32767L, std::lround(32768 * std::sin(angle))));
    int32_t r = 0;
    for (int32_t b = 0; b < bits; ++b) r |= ((t >> b) & 1) << (bits - 1 - b);
    k->bitReverse[t] = static_cast<int16_t>(r);
  }
  FtrBuildStageTwiddles(k);
  return kVxOk;
} EXPORT_GUARD(kVxNoMemory)

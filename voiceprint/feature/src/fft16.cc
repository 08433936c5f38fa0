#include "fft16.h"

#include <cstring>

void FtrBuildStageTwiddles(FtrKernel* k) {
  const int32_t M = k->fftSize / 2;
  for (int32_t half = 4; half < M; half *= 2) {
    const int32_t step = k->fftSize / (2 * half);
    // Pairs (c, s) give br c + bi s; pairs (-s, c) give bi c - br s.
    int16_t* forReal = k->stageTwiddles + FtrStageTwiddleOffset(half);
    int16_t* forImaginary = forReal + 2 * half;
    for (int32_t j = 0; j < half; ++j) {
      const int16_t c = k->cosine[j * step], s = k->sine[j * step];
      forReal[2 * j] = c;
      forReal[2 * j + 1] = s;
      forImaginary[2 * j] = static_cast<int16_t>(-s);
      forImaginary[2 * j + 1] = c;
    }
  }
}

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// Complex values interleaved (real, imaginary), four butterflies a vector,
// the twiddle products of each taken by one multiply-add of 16-bit pairs into
// 32 bits: the 32-bit FFT's products exactly, as long as the values fit.
class Fft16 {
 public:
  Fft16(const FtrKernel* k, int16_t* z) : k_(k), z_(z) {}

  // Scales the real input y (N = 2 m values) by 2^-shift with rounding into
  // 16-bit complex values (even samples real, odd imaginary), puts them in
  // bit-reversed order and transforms them; false when a value might have
  // left the 16-bit range.
  bool Run(int32_t m, const int32_t* y, int32_t shift, int32_t* halvings) {
    if (shift < 1 || m < 8) return false;
    alignas(16) int16_t scaled[kFtrMaxFft];
    if (!Scale(2 * m, y, shift, scaled)) return false;
    // Each complex value (two 16-bit parts) moves as one 32-bit word.
    const int16_t* reverse = k_->bitReverse;
    int16_t* z = z_;
    for (int32_t i = 0; i < m; ++i) std::memcpy(z + 2 * reverse[i], scaled + 2 * i, 2 * sizeof(int16_t));
    __m128i highest = _mm_set1_epi16(INT16_MIN), lowest = _mm_set1_epi16(INT16_MAX);
    FirstTwoStages(m, &highest, &lowest);
    *halvings = 1;
    for (int32_t half = 4; half < m; half *= 2, ++*halvings) WideStage(m, half, &highest, &lowest);
    // An output that left the range was saturated to one of the two ends.
    alignas(16) int16_t ends[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(ends), highest);
    _mm_store_si128(reinterpret_cast<__m128i*>(ends + 8), lowest);
    for (int32_t i = 0; i < 8; ++i)
      if (ends[i] == INT16_MAX || ends[8 + i] == INT16_MIN) return false;
    return true;
  }

 private:
  static constexpr int32_t kInt16Offset = 32768;

  // Whether every value v OR-ed into `offsets` as v + 32768 lies in the
  // 16-bit range: each then took 16 bits at most, one outside sets a higher bit.
  static bool AllFitInt16(int32_t offsets) { return (offsets & ~0xFFFF) == 0; }

  // out[n] = (y[n] + 2^(shift-1)) >> shift for n < count (a multiple of 8);
  // false when one of them leaves the 16-bit range.
  static bool Scale(int32_t count, const int32_t* y, int32_t shift, int16_t* out) {
    const __m128i round = _mm_set1_epi32(1 << (shift - 1)), offset = _mm_set1_epi32(kInt16Offset);
    const __m128i bits = _mm_cvtsi32_si128(shift);
    __m128i offsets = _mm_setzero_si128();
    for (int32_t n = 0; n < count; n += 8) {
      const __m128i low = _mm_sra_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + n)), round), bits);
      const __m128i high =
          _mm_sra_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + n + 4)), round), bits);
      offsets = _mm_or_si128(offsets, _mm_or_si128(_mm_add_epi32(low, offset), _mm_add_epi32(high, offset)));
      _mm_store_si128(reinterpret_cast<__m128i*>(out + n), _mm_packs_epi32(low, high));
    }
    offsets = _mm_or_si128(offsets, _mm_srli_si128(offsets, 8));
    offsets = _mm_or_si128(offsets, _mm_srli_si128(offsets, 4));
    return AllFitInt16(_mm_cvtsi128_si32(offsets));
  }

  // Complex values of one vector (four 32-bit lanes of (real, imaginary)),
  // widened: the real parts and the imaginary parts as 32-bit lanes.
  static __m128i RealParts(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }
  static __m128i ImaginaryParts(__m128i v) { return _mm_srai_epi32(v, 16); }

  // 32-bit real and imaginary lanes back to four 16-bit complex values, with
  // saturation; their extremes go to highest/lowest.
  static __m128i Pack(__m128i real, __m128i imaginary, __m128i* highest, __m128i* lowest) {
    const __m128i parts = _mm_packs_epi32(real, imaginary);  // r0 r1 r2 r3 i0 i1 i2 i3
    *highest = _mm_max_epi16(*highest, parts);
    *lowest = _mm_min_epi16(*lowest, parts);
    return _mm_unpacklo_epi16(parts, _mm_srli_si128(parts, 8));
  }

  // One butterfly stage inside a vector of four complex values: lane i pairs
  // a = lane kA(i) with b = lane kB(i) and takes a + t or a - t (t = b times
  // the lane's twiddle, (c, s) and (-s, c) pairs in forReal/forImaginary;
  // `negate` all ones where the difference is taken), then shifts by kShift
  // with rounding.
  template <int kA, int kB, int32_t kShift>
  static __m128i InVectorStage(__m128i v, __m128i forReal, __m128i forImaginary, __m128i negate, __m128i* highest,
                               __m128i* lowest) {
    const __m128i a = _mm_shuffle_epi32(v, kA), b = _mm_shuffle_epi32(v, kB);
    const __m128i twiddleRound = _mm_set1_epi32(1 << 14);
    const __m128i round = _mm_set1_epi32(kShift > 0 ? 1 << (kShift - 1) : 0);
    __m128i tr = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(b, forReal), twiddleRound), 15);
    __m128i ti = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(b, forImaginary), twiddleRound), 15);
    tr = _mm_sub_epi32(_mm_xor_si128(tr, negate), negate);
    ti = _mm_sub_epi32(_mm_xor_si128(ti, negate), negate);
    const __m128i real = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(RealParts(a), tr), round), kShift);
    const __m128i imaginary = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(ImaginaryParts(a), ti), round), kShift);
    return Pack(real, imaginary, highest, lowest);
  }

  // Stages of one and two butterflies a group, on each group of four values
  // in one vector: the first without halving, the second with.
  void FirstTwoStages(int32_t m, __m128i* highest, __m128i* lowest) {
    const auto pair = [](int16_t first, int16_t second) {
      return static_cast<int32_t>(static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
    };
    const int16_t c0 = k_->cosine[0], s0 = k_->sine[0];
    const int16_t c1 = k_->cosine[k_->fftSize / 4], s1 = k_->sine[k_->fftSize / 4];
    // First stage: lanes (0, 1) and (2, 3) pair up, all with twiddle 0.
    const __m128i firstReal = _mm_set1_epi32(pair(c0, s0));
    const __m128i firstImaginary = _mm_set1_epi32(pair(static_cast<int16_t>(-s0), c0));
    const __m128i firstNegate = _mm_set_epi32(-1, 0, -1, 0);
    // Second stage: lanes (0, 2) with twiddle 0 and (1, 3) with twiddle N/4.
    const __m128i secondReal = _mm_set_epi32(pair(c1, s1), pair(c0, s0), pair(c1, s1), pair(c0, s0));
    const __m128i secondImaginary = _mm_set_epi32(pair(static_cast<int16_t>(-s1), c1), pair(static_cast<int16_t>(-s0), c0),
                                                  pair(static_cast<int16_t>(-s1), c1), pair(static_cast<int16_t>(-s0), c0));
    const __m128i secondNegate = _mm_set_epi32(-1, -1, 0, 0);
    for (int32_t start = 0; start < m; start += 4) {
      __m128i* group = reinterpret_cast<__m128i*>(z_ + 2 * start);
      __m128i v = _mm_loadu_si128(group);
      v = InVectorStage<_MM_SHUFFLE(2, 2, 0, 0), _MM_SHUFFLE(3, 3, 1, 1), 0>(v, firstReal, firstImaginary, firstNegate,
                                                                             highest, lowest);
      v = InVectorStage<_MM_SHUFFLE(1, 0, 1, 0), _MM_SHUFFLE(3, 2, 3, 2), 1>(v, secondReal, secondImaginary,
                                                                             secondNegate, highest, lowest);
      _mm_storeu_si128(group, v);
    }
  }

  // A halving stage of four or more butterflies a group. The outputs are
  // packed to 16 bits with saturation; their extremes go to highest/lowest.
  void WideStage(int32_t m, int32_t half, __m128i* highest, __m128i* lowest) {
    const int16_t* forReal = k_->stageTwiddles + FtrStageTwiddleOffset(half);
    const int16_t* forImaginary = forReal + 2 * half;
    const __m128i twiddleRound = _mm_set1_epi32(1 << 14), halvingRound = _mm_set1_epi32(1);
    for (int32_t start = 0; start < m; start += 2 * half) {
      int16_t* a = z_ + 2 * start;
      int16_t* b = a + 2 * half;
      for (int32_t j = 0; j < half; j += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 2 * j));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2 * j));
        const __m128i wr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(forReal + 2 * j));
        const __m128i wi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(forImaginary + 2 * j));
        const __m128i tr = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(y, wr), twiddleRound), 15);
        const __m128i ti = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(y, wi), twiddleRound), 15);
        const __m128i tLow = _mm_unpacklo_epi32(tr, ti), tHigh = _mm_unpackhi_epi32(tr, ti);
        // x widened to 32 bits, the rounding of the halving added.
        const __m128i xLow = _mm_add_epi32(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16), halvingRound);
        const __m128i xHigh = _mm_add_epi32(_mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16), halvingRound);
        const __m128i sum = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(xLow, tLow), 1),
                                            _mm_srai_epi32(_mm_add_epi32(xHigh, tHigh), 1));
        const __m128i difference = _mm_packs_epi32(_mm_srai_epi32(_mm_sub_epi32(xLow, tLow), 1),
                                                   _mm_srai_epi32(_mm_sub_epi32(xHigh, tHigh), 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 2 * j), sum);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 2 * j), difference);
        *highest = _mm_max_epi16(*highest, _mm_max_epi16(sum, difference));
        *lowest = _mm_min_epi16(*lowest, _mm_min_epi16(sum, difference));
      }
    }
  }

  const FtrKernel* k_;
  int16_t* z_;
};

// (p1 + p2) >> 15 of two 32-bit lanes whose sum may need 33 bits.
__m128i SumShifted15(__m128i p1, __m128i p2) {
  const __m128i low = _mm_set1_epi32(0x7FFF);
  const __m128i carry = _mm_srai_epi32(_mm_add_epi32(_mm_and_si128(p1, low), _mm_and_si128(p2, low)), 15);
  return _mm_add_epi32(_mm_add_epi32(_mm_srai_epi32(p1, 15), _mm_srai_epi32(p2, 15)), carry);
}

// 32-bit lanes of 16-bit pairs (first, second) from the low or high halves of two vectors.
__m128i HighLow(__m128i first, __m128i second) { return _mm_or_si128(_mm_srli_epi32(first, 16), _mm_slli_epi32(second, 16)); }
__m128i LowLow(__m128i first, __m128i second) {
  return _mm_or_si128(_mm_and_si128(first, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(second, 16));
}
__m128i HighHigh(__m128i first, __m128i second) {
  return _mm_or_si128(_mm_srli_epi32(first, 16), _mm_andnot_si128(_mm_set1_epi32(0xFFFF), second));
}

}  // namespace

// With Z[b] = (zr, zi) and Z[M - b] = (wr, wi), the kernel's split is
//   tr = ((zi + wi) c + (wr - zr) s) >> 15, ti = ((wr - zr) c - (zi + wi) s) >> 15,
//   re = (zr + wr + tr + 1) >> 1, im = (zi - wi + ti + 1) >> 1,
// whose products are here taken by 16-bit multiply-adds in two partial sums:
//   tr: (zi, wr).(c, s) + (wi, zr).(c, -s); ti: (wr, zr).(c, -c) + (zi, wi).(-s, -s).
int32_t FtrSplitSpectrum16(const FtrKernel* k, const int16_t* z, int32_t* re, int32_t* im) {
  const int32_t M = k->fftSize / 2;
  int32_t b = 1;
  for (; b + 3 < M; b += 4) {
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(z + 2 * b));
    // Z[M - b] .. Z[M - b - 3], in that order.
    const __m128i mirror =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(z + 2 * (M - b - 3))), _MM_SHUFFLE(0, 1, 2, 3));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k->cosine + b));
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k->sine + b));
    const __m128i zero = _mm_setzero_si128();
    const __m128i minusC = _mm_sub_epi16(zero, c), minusS = _mm_sub_epi16(zero, s);
    const __m128i tr = SumShifted15(_mm_madd_epi16(HighLow(own, mirror), _mm_unpacklo_epi16(c, s)),
                                    _mm_madd_epi16(HighLow(mirror, own), _mm_unpacklo_epi16(c, minusS)));
    const __m128i ti = SumShifted15(_mm_madd_epi16(LowLow(mirror, own), _mm_unpacklo_epi16(c, minusC)),
                                    _mm_madd_epi16(HighHigh(own, mirror), _mm_unpacklo_epi16(minusS, minusS)));
    const __m128i zr = _mm_srai_epi32(_mm_slli_epi32(own, 16), 16), zi = _mm_srai_epi32(own, 16);
    const __m128i wr = _mm_srai_epi32(_mm_slli_epi32(mirror, 16), 16), wi = _mm_srai_epi32(mirror, 16);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i real = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_add_epi32(zr, wr), tr), one), 1);
    const __m128i imaginary = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_sub_epi32(zi, wi), ti), one), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(re + b), real);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(im + b), imaginary);
  }
  return b;
}

bool FtrFft16(const FtrKernel* k, const int32_t* y, int32_t shift, int16_t* z, int32_t* halvings) {
  return Fft16(k, z).Run(k->fftSize / 2, y, shift, halvings);
}

#else

bool FtrFft16(const FtrKernel*, const int32_t*, int32_t, int16_t*, int32_t*) { return false; }

int32_t FtrSplitSpectrum16(const FtrKernel*, const int16_t*, int32_t*, int32_t*) { return 1; }

#endif

// The accurate integer inverse DCT on SSE2: the same arithmetic as the
// portable transform (jpeg_reconstruct.cc), eight columns, then eight rows,
// at once. Each output of the one-dimensional transform is a sum of its
// inputs times fixed constants; the products are formed in pairs with
// pmaddwd (16-bit inputs, exact 32-bit sums), the constants being those of
// the factorisation multiplied out (so (a + b) c becomes a c + b c, equal in
// integers). Pass 1 reads the 16-bit coefficients; pass 2 needs the pass-1
// results in 16 bits, which holds for every valid picture: a block where it
// does not is left to the portable transform.
#if defined(__SSE2__)

#include <emmintrin.h>

#include "jpeg_state.h"

namespace midjpeg {
namespace {


// Constant pairs for pmaddwd over interleaved inputs (x, y): x first +
// y second; both fit 16 bits.
__m128i Pair(int32_t first, int32_t second) {
  return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16 |
                                             static_cast<uint16_t>(first)));
}

// A lane-wise sum of products over eight lanes, as two halves of four.
struct Wide {
  __m128i low, high;
};

Wide MulAdd(__m128i x, __m128i y, __m128i pair) {
  return Wide{_mm_madd_epi16(_mm_unpacklo_epi16(x, y), pair), _mm_madd_epi16(_mm_unpackhi_epi16(x, y), pair)};
}
Wide Add(Wide a, Wide b) { return Wide{_mm_add_epi32(a.low, b.low), _mm_add_epi32(a.high, b.high)}; }
Wide Sub(Wide a, Wide b) { return Wide{_mm_sub_epi32(a.low, b.low), _mm_sub_epi32(a.high, b.high)}; }
Wide AddScalar(Wide a, __m128i v) { return Wide{_mm_add_epi32(a.low, v), _mm_add_epi32(a.high, v)}; }

// The one-dimensional transform of in[0..7] (eight lanes each) into
// out[0..7] before the descale; rounding is added to the even terms.
// Even part: t3 = x2 (c0.541 + c0.765) + x6 c0.541, t2 = x2 c0.541 +
// x6 (c0.541 - c1.847), t0/t1 = (x0 +- x4) 2^13. Odd part: each output is
// x1, x3, x5 and x7 times the sums of the constants that reach it through
// z1..z5.
void Transform(const __m128i* in, __m128i rounding, Wide* out) {
  const Wide t0 = AddScalar(MulAdd(in[0], in[4], Pair(1 << kIdctConstBits, 1 << kIdctConstBits)), rounding);
  const Wide t1 = AddScalar(MulAdd(in[0], in[4], Pair(1 << kIdctConstBits, -(1 << kIdctConstBits))), rounding);
  const Wide t3 = MulAdd(in[2], in[6], Pair(kFix0_541196100 + kFix0_765366865, kFix0_541196100));
  const Wide t2 = MulAdd(in[2], in[6], Pair(kFix0_541196100, kFix0_541196100 - kFix1_847759065));
  const Wide t10 = Add(t0, t3), t13 = Sub(t0, t3), t11 = Add(t1, t2), t12 = Sub(t1, t2);
  // Over the pairs (x1, x3) and (x5, x7).
  const Wide d = Add(MulAdd(in[1], in[3], Pair(kFix1_501321110 - kFix0_899976223 - kFix0_390180644 + kFix1_175875602,
                                               kFix1_175875602)),
                     MulAdd(in[5], in[7], Pair(kFix1_175875602 - kFix0_390180644, kFix1_175875602 - kFix0_899976223)));
  const Wide c = Add(MulAdd(in[1], in[3], Pair(kFix1_175875602,
                                               kFix3_072711026 - kFix2_562915447 - kFix1_961570560 + kFix1_175875602)),
                     MulAdd(in[5], in[7], Pair(kFix1_175875602 - kFix2_562915447, kFix1_175875602 - kFix1_961570560)));
  const Wide b = Add(MulAdd(in[1], in[3], Pair(kFix1_175875602 - kFix0_390180644, kFix1_175875602 - kFix2_562915447)),
                     MulAdd(in[5], in[7], Pair(kFix2_053119869 - kFix2_562915447 - kFix0_390180644 + kFix1_175875602,
                                               kFix1_175875602)));
  const Wide a = Add(MulAdd(in[1], in[3], Pair(kFix1_175875602 - kFix0_899976223, kFix1_175875602 - kFix1_961570560)),
                     MulAdd(in[5], in[7], Pair(kFix1_175875602,
                                               kFix0_298631336 - kFix0_899976223 - kFix1_961570560 + kFix1_175875602)));
  const Wide even[4] = {t10, t11, t12, t13};
  const Wide odd[4] = {d, c, b, a};
  for (int k = 0; k < 4; ++k) {
    out[k] = Add(even[k], odd[k]);
    out[7 - k] = Sub(even[k], odd[k]);
  }
}

// Rows of eight 16-bit lanes transposed in place: pairs of 16-bit lanes,
// then of 32-bit ones, then of 64-bit ones interleaved.
void Transpose(__m128i* m) {
  __m128i pairs[8];
  for (int k = 0; k < 4; ++k) {
    pairs[2 * k] = _mm_unpacklo_epi16(m[2 * k], m[2 * k + 1]);
    pairs[2 * k + 1] = _mm_unpackhi_epi16(m[2 * k], m[2 * k + 1]);
  }
  __m128i quads[8];
  for (int k = 0; k < 2; ++k) {
    for (int half = 0; half < 2; ++half) {
      const __m128i x = pairs[4 * k + half], y = pairs[4 * k + half + 2];
      quads[4 * k + 2 * half] = _mm_unpacklo_epi32(x, y);
      quads[4 * k + 2 * half + 1] = _mm_unpackhi_epi32(x, y);
    }
  }
  for (int k = 0; k < 4; ++k) {
    m[2 * k] = _mm_unpacklo_epi64(quads[k], quads[k + 4]);
    m[2 * k + 1] = _mm_unpackhi_epi64(quads[k], quads[k + 4]);
  }
}

// Non-zero in a lane whose value lies outside the 16-bit range.
__m128i OutsideInt16(__m128i v) { return _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(0x8000)), 16); }

}  // namespace

bool IdctBlockSse2(const int16_t* coefficients, uint8_t* samples) {
  __m128i rows[8];
  for (int r = 0; r < 8; ++r) rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + 8 * r));
  // Pass 1: lanes are the columns; descaled into 16 bits.
  Wide work[8];
  Transform(rows, _mm_setzero_si128(), work);
  const __m128i half1 = _mm_set1_epi32(1 << (kIdctConstBits - kIdctPass1Bits - 1));
  __m128i outside = _mm_setzero_si128();
  for (int k = 0; k < 8; ++k) {
    const __m128i low = _mm_srai_epi32(_mm_add_epi32(work[k].low, half1), kIdctConstBits - kIdctPass1Bits);
    const __m128i high = _mm_srai_epi32(_mm_add_epi32(work[k].high, half1), kIdctConstBits - kIdctPass1Bits);
    outside = _mm_or_si128(outside, _mm_or_si128(OutsideInt16(low), OutsideInt16(high)));
    rows[k] = _mm_packs_epi32(low, high);
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(outside, _mm_setzero_si128())) != 0xFFFF) return false;
  // Pass 2: lanes are the rows.
  Transpose(rows);
  Transform(rows, _mm_set1_epi32(1 << (kIdctFinalShift - 1)), work);
  const __m128i centre = _mm_set1_epi16(128);
  for (int k = 0; k < 8; ++k) {
    const __m128i low = _mm_srai_epi32(work[k].low, kIdctFinalShift);
    const __m128i high = _mm_srai_epi32(work[k].high, kIdctFinalShift);
    rows[k] = _mm_adds_epi16(_mm_packs_epi32(low, high), centre);
  }
  Transpose(rows);
  for (int r = 0; r < 8; r += 2) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + 8 * r), _mm_packus_epi16(rows[r], rows[r + 1]));
  }
  return true;
}

}  // namespace midjpeg

#endif  // __SSE2__

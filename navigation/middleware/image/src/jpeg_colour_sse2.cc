// YCbCr to RGB565 on SSE2, eight pixels at once, with the results of
// YccPixel exactly: its multipliers over 2^15 are split into a whole part
// and a 16-bit one, (91881 cr) >> 16 = cr + ((26345 cr) >> 16),
// (116129 cb) >> 16 = 2 cb + ((-14943 cb) >> 16) and
// (-22553 cb - 46801 cr) >> 16 = ((-22553 cb + 18735 cr) >> 16) - cr, as
// 65536 times a whole number has no bits below 16.
#if defined(__SSE2__)

#include <emmintrin.h>

#include "jpeg_state.h"

namespace midjpeg {
namespace {

__m128i LoadWidened(const uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

__m128i ClampToByte(__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255)); }

}  // namespace

uint32_t PackRowRgb565Sse2(const uint8_t* luma, const uint8_t* blueDifference, const uint8_t* redDifference,
                           uint16_t* out, uint32_t count) {
  const __m128i centre = _mm_set1_epi16(128);
  const __m128i greenPair = _mm_set1_epi32(static_cast<int32_t>(uint32_t{18735} << 16 | uint16_t{static_cast<uint16_t>(-22553)}));
  uint32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m128i y = LoadWidened(luma + x);
    const __m128i cb = _mm_sub_epi16(LoadWidened(blueDifference + x), centre);
    const __m128i cr = _mm_sub_epi16(LoadWidened(redDifference + x), centre);
    const __m128i red = _mm_add_epi16(y, _mm_add_epi16(cr, _mm_mulhi_epi16(cr, _mm_set1_epi16(26345))));
    const __m128i blue = _mm_add_epi16(y, _mm_add_epi16(_mm_add_epi16(cb, cb), _mm_mulhi_epi16(cb, _mm_set1_epi16(-14943))));
    const __m128i greenLow = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cb, cr), greenPair), 16);
    const __m128i greenHigh = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cb, cr), greenPair), 16);
    const __m128i green = _mm_add_epi16(y, _mm_sub_epi16(_mm_packs_epi32(greenLow, greenHigh), cr));
    const __m128i r5 = _mm_slli_epi16(_mm_and_si128(ClampToByte(red), _mm_set1_epi16(0xF8)), 8);
    const __m128i g6 = _mm_slli_epi16(_mm_and_si128(ClampToByte(green), _mm_set1_epi16(0xFC)), 3);
    const __m128i b5 = _mm_srli_epi16(ClampToByte(blue), 3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(r5, _mm_or_si128(g6, b5)));
  }
  return x;
}

}  // namespace midjpeg

#endif  // __SSE2__

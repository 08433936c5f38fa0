// Erosion and dilation of 0/255 masks with a (2r + 1)² square window clipped
// to the image.
//
// ErodeByIntegralProjection and DilateByIntegralProjection work on bit planes:
// a pixel is 255 after erosion when every pixel of its window is 255 (which is
// when the window sum reaches 255 × its area), and a zero pixel becomes 255
// after dilation when any pixel of its window is non-zero (a non-zero sum).
// The mask is packed 64 pixels to a word, the window is applied down the
// columns and then along the rows by doubling spans (log r word operations per
// 64 pixels), and the result is unpacked; packing and unpacking dominate, so
// the cost hardly depends on r.
//
// The summed-table routines stay for callers that hold a table: it holds
// 32-bit ints whose sums are formed in unsigned arithmetic, so a table entry
// may wrap on very large masks while every window sum (at most 255 × window
// area) stays exact.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "face/morphology/IntegralMorphology.h"

namespace {

using u32 = uint32_t;
using Word = uint64_t;
constexpr int kWordBits = 64;

// Sum of the table-covered window rows y0..y1 and columns x0..x1 (inclusive,
// already clipped to the image).
u32 WindowSum(const int* table, int w, int x0, int x1, int y0, int y1) {
  auto at = [&](int x, int y) -> u32 {
    return (x < 0 || y < 0) ? 0u : static_cast<u32>(table[static_cast<long>(y) * w + x]);
  };
  return at(x1, y1) - at(x0 - 1, y1) - at(x1, y0 - 1) + at(x0 - 1, y0 - 1);
}

struct Window {
  int x0, x1, y0, y1;
  u32 area() const { return static_cast<u32>(x1 - x0 + 1) * static_cast<u32>(y1 - y0 + 1); }
};

Window ClippedWindow(int x, int y, int w, int h, int r) {
  return Window{std::max(x - r, 0), std::min(x + r, w - 1), std::max(y - r, 0), std::min(y + r, h - 1)};
}

enum class Op { kErode, kDilate };

void OnSummedTable(Op op, const unsigned char* src, unsigned char* dst, const int* table, int w,
                   int h, int r, int x0, int x1, int y0, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w - 1);
  y1 = std::min(y1, h - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const long i = static_cast<long>(y) * w + x;
      const Window win = ClippedWindow(x, y, w, h, r);
      const u32 sum = WindowSum(table, w, win.x0, win.x1, win.y0, win.y1);
      if (op == Op::kErode)
        dst[i] = (src[i] != 0 && sum == 255u * win.area()) ? 255 : 0;
      else if (src[i] == 0)
        dst[i] = sum != 0 ? 255 : 0;
    }
  }
}

// Bit planes: bit x % 64 of word x / 64 of a row is pixel x. A set bit means
// "255" for erosion and "non-zero" for dilation; the window combines bits with
// AND (erosion) or OR (dilation), and everything outside the image reads as
// the neutral element of that combination, which clips the window.
template <Op op>
constexpr Word kNeutral = op == Op::kErode ? ~Word{0} : Word{0};

template <Op op>
Word Combine(Word a, Word b) {
  return op == Op::kErode ? (a & b) : (a | b);
}

template <Op op>
bool PixelBit(unsigned char v) {
  return op == Op::kErode ? v == 255 : v != 0;
}

bool Partial(unsigned char v) { return v != 0 && v != 255; }

// Bits of n <= 64 pixels: the pixel bits, and the pixels neither 0 nor 255.
template <Op op>
void PackScalar(const unsigned char* p, int n, Word* bits, Word* partial) {
  *bits = *partial = 0;
  for (int i = 0; i < n; ++i) {
    if (PixelBit<op>(p[i])) *bits |= Word{1} << i;
    if (Partial(p[i])) *partial |= Word{1} << i;
  }
}

template <Op op>
void Pack64(const unsigned char* p, Word* bits, Word* partial) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(-1);
  Word isFull = 0, isZero = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    isFull |= Word(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, full)))) << (16 * k);
    isZero |= Word(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
  }
  *bits = op == Op::kErode ? isFull : ~isZero;
  *partial = ~(isFull | isZero);
#else
  PackScalar<op>(p, kWordBits, bits, partial);
#endif
}

// One image row into its words, bits past the width neutral, and the row's
// partial-pixel words.
template <Op op>
void PackRow(const unsigned char* src, int w, Word* row, Word* partial) {
  const int whole = w / kWordBits;
  for (int i = 0; i < whole; ++i) Pack64<op>(src + i * kWordBits, &row[i], &partial[i]);
  if (const int rest = w - whole * kWordBits) {
    PackScalar<op>(src + whole * kWordBits, rest, &row[whole], &partial[whole]);
    row[whole] |= kNeutral<op> & (~Word{0} << rest);
  }
}

// dst[i] = combine(the 64 bits of src from bit 64 i + first, those from bit
// 64 i + second) for i < n; both offsets >= 0, src readable one word past them.
// Shifting the high word in two steps keeps a shift of 0 defined.
template <Op op>
void CombineShifted(const Word* src, Word* dst, long n, long first, long second) {
  const Word* a = src + first / kWordBits;
  const Word* b = src + second / kWordBits;
  const int sa = static_cast<int>(first % kWordBits), sb = static_cast<int>(second % kWordBits);
  for (long i = 0; i < n; ++i) {
    const Word x = (a[i] >> sa) | ((a[i + 1] << 1) << (kWordBits - 1 - sa));
    const Word y = (b[i] >> sb) | ((b[i + 1] << 1) << (kWordBits - 1 - sb));
    dst[i] = Combine<op>(x, y);
  }
}

// Largest power of two not above n (n >= 1).
long SpanBelow(long n) {
  long span = 1;
  while (span * 2 <= n) span *= 2;
  return span;
}

// The window of 2r + 1 along one direction by doubling: after the steps
// position p holds the combination of p .. p + span - 1 (span the largest
// power of two within the window), and the window of a pixel is two such
// spans that overlap, one starting r before it and one ending r after it.
//
// Planes hold rows of `stride` words: `pad` neutral words, the image row's
// words, and neutral words up to the stride; the column pass sees r neutral
// rows above the image and neutral rows below it.
struct Layout {
  long words, pad, stride, rx, ry;
};

// In place: plane row y becomes the column window of image row y (plane row
// ry + y before).
template <Op op>
void ColumnWindow(Word* plane, long rows, const Layout& l) {
  const long length = 2 * l.ry + 1;
  const long span = SpanBelow(length);
  // Forward in place: each word reads only words after it, not yet updated.
  for (long s = 1; s < span; s *= 2) {
    const long n = rows * l.stride, ahead = s * l.stride;
    for (long i = 0; i < n; ++i) plane[i] = Combine<op>(plane[i], plane[i + ahead]);
  }
  const long ahead = (length - span) * l.stride;
  for (long i = 0, n = (rows - l.ry) * l.stride; i < n; ++i) plane[i] = Combine<op>(plane[i], plane[i + ahead]);
}

// Doubling along the rows of `height` plane rows, from `plane` through
// `spare` and back as needed; returns the plane that holds the spans.
template <Op op>
Word* RowSpans(Word* plane, Word* spare, long height, const Layout& l) {
  const long span = SpanBelow(2 * l.rx + 1);
  const long n = height * l.stride;
  const long tail = l.stride - l.pad - l.words;
  for (long s = 1; s < span; s *= 2) {
    CombineShifted<op>(plane, spare, n, 0, s);
    // The words past a row read into the next row: put the neutral back.
    for (long y = 0; y < height; ++y) std::fill_n(spare + y * l.stride + l.pad + l.words, tail, kNeutral<op>);
    std::swap(plane, spare);
  }
  return plane;
}

#if defined(__SSE2__)
// 16 bytes of 0x00 / 0xFF, byte k from bit k.
__m128i Expand16(unsigned bits) {
  const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  __m128i v = _mm_cvtsi32_si128(static_cast<int>(bits));
  v = _mm_unpacklo_epi8(v, v);   // b0 b0 b1 b1
  v = _mm_unpacklo_epi16(v, v);  // b0 x4, b1 x4
  v = _mm_unpacklo_epi32(v, v);  // b0 x8, b1 x8
  return _mm_cmpeq_epi8(_mm_and_si128(v, select), select);
}
#endif

// Writes one output row from its result bits: erosion gives 255 or 0;
// dilation keeps every non-zero source pixel and sets the others from the
// bits, which only needs the source where it has partial pixels.
template <Op op>
void UnpackRow(const Word* bits, const Word* partial, const unsigned char* src, unsigned char* dst, int w) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + kWordBits <= w; x += kWordBits) {
    const Word word = bits[x / kWordBits];
    const bool keepSource = op == Op::kDilate && partial[x / kWordBits] != 0;
    for (int k = 0; k < kWordBits; k += 16) {
      // Masks are mostly wide areas of one value: whole words of it.
      __m128i v = word == 0 ? zero
                  : word == ~Word{0} ? _mm_set1_epi8(-1)
                                     : Expand16(static_cast<unsigned>(word >> k) & 0xFFFFu);
      if (keepSource) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + k));
        v = _mm_or_si128(s, _mm_and_si128(v, _mm_cmpeq_epi8(s, zero)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + k), v);
    }
  }
#else
  (void)partial;
#endif
  for (; x < w; ++x) {
    const bool bit = (bits[x / kWordBits] >> (x % kWordBits)) & 1;
    if (op == Op::kErode)
      dst[x] = bit ? 255 : 0;
    else
      dst[x] = src[x] != 0 ? src[x] : (bit ? 255 : 0);
  }
}

template <Op op>
void Morphology(const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  // A window reaching past both ends of a row or column covers the same clipped area.
  Layout l;
  l.rx = std::min(r, w);
  l.ry = std::min(r, h);
  l.words = (w + kWordBits - 1) / kWordBits;
  l.pad = (l.rx + kWordBits - 1) / kWordBits;
  // Reads run at most rx bits plus one word past a row's words.
  l.stride = l.pad + l.words + l.pad + 2;
  const long rows = l.ry + h;
  // Below the rows: neutral rows for every read of the column window.
  const size_t size = static_cast<size_t>((rows + l.ry + 1) * l.stride);
  std::vector<Word> plane(size, kNeutral<op>), spare(size, kNeutral<op>);
  std::vector<Word> partial(static_cast<size_t>(h * l.words));
  for (long y = 0; y < h; ++y)
    PackRow<op>(src + y * w, w, plane.data() + (l.ry + y) * l.stride + l.pad, partial.data() + y * l.words);
  ColumnWindow<op>(plane.data(), rows, l);
  const Word* spans = RowSpans<op>(plane.data(), spare.data(), h, l);

  // The whole source is packed before the first output row is written, so
  // src and dst may be the same buffer.
  const long length = 2 * l.rx + 1;
  const long first = l.pad * kWordBits - l.rx;  // bit of pixel -rx in a plane row
  const long second = first + length - SpanBelow(length);
  std::vector<Word> result(static_cast<size_t>(l.words));
  for (long y = 0; y < h; ++y) {
    CombineShifted<op>(spans + y * l.stride, result.data(), l.words, first, second);
    UnpackRow<op>(result.data(), partial.data() + y * l.words, src + y * w, dst + y * w, w);
  }
}

template <Op op>
void MorphologyOrCopy(const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  if (src == nullptr || dst == nullptr || w <= 0 || h <= 0) return;
  if (r >= 1)
    Morphology<op>(src, dst, w, h, r);
  else if (src != dst)
    std::memcpy(dst, src, static_cast<size_t>(w) * static_cast<size_t>(h));
}

}  // namespace

namespace integralmorph {

void CalculateSummedTable(const unsigned char* src, int* table, int w, int h) {
  if (src == nullptr || table == nullptr || w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y) {
    u32 row = 0;
    const unsigned char* s = src + static_cast<long>(y) * w;
    int* t = table + static_cast<long>(y) * w;
    const int* above = y > 0 ? t - w : nullptr;
    for (int x = 0; x < w; ++x) {
      row += s[x];
      t[x] = static_cast<int>(row + (above ? static_cast<u32>(above[x]) : 0u));
    }
  }
}

void ErodeOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                   int w, int h, int r, int x0, int x1, int y0, int y1) {
  if (src == nullptr || dst == nullptr || table == nullptr) return;
  OnSummedTable(Op::kErode, src, dst, table, w, h, r, x0, x1, y0, y1);
}

void DilateOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                    int w, int h, int r, int x0, int x1, int y0, int y1) {
  if (src == nullptr || dst == nullptr || table == nullptr) return;
  OnSummedTable(Op::kDilate, src, dst, table, w, h, r, x0, x1, y0, y1);
}

bool ErodeByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  try {
    MorphologyOrCopy<Op::kErode>(src, dst, w, h, r);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool DilateByIntegralProjection(const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  try {
    MorphologyOrCopy<Op::kDilate>(src, dst, w, h, r);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace integralmorph

// Erosion and dilation of 0/255 masks with a (2r + 1)² square window clipped
// to the image.
//
// ErodeByIntegralProjection and DilateByIntegralProjection work on bit planes:
// a pixel is 255 after erosion when every pixel of its window is 255 (which is
// when the window sum reaches 255 × its area), and a zero pixel becomes 255
// after dilation when any pixel of its window is non-zero (a non-zero sum).
// Rows are packed 64 pixels to a word and streamed through: the window down
// the columns comes from blocks of 2r + 1 packed rows, each with its running
// combinations from the top and from the bottom (two of them cover any
// window), and the window along the row by doubling spans on that one row
// (log r word operations per 64 pixels), which is then unpacked. The working
// memory is a few blocks of packed rows, made once per call, and the cost
// hardly depends on r.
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

// Bits of n <= 64 pixels.
template <Op op>
Word PackScalar(const unsigned char* p, int n) {
  Word bits = 0;
  for (int i = 0; i < n; ++i)
    if (PixelBit<op>(p[i])) bits |= Word{1} << i;
  return bits;
}

template <Op op>
Word Pack64(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i match = op == Op::kErode ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  Word matches = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    matches |= Word(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, match)))) << (16 * k);
  }
  // Erosion looks for 255, dilation for anything but 0.
  return op == Op::kErode ? matches : ~matches;
#else
  return PackScalar<op>(p, kWordBits);
#endif
}

// One image row into its words, bits past the width neutral.
template <Op op>
void PackRow(const unsigned char* src, int w, Word* row) {
  const int whole = w / kWordBits;
  for (int i = 0; i < whole; ++i) row[i] = Pack64<op>(src + i * kWordBits);
  if (const int rest = w - whole * kWordBits)
    row[whole] = PackScalar<op>(src + whole * kWordBits, rest) | (kNeutral<op> & (~Word{0} << rest));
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

// The window of 2r + 1 along a row by doubling: after the steps position p
// holds the combination of p .. p + span - 1 (span the largest power of two
// within the window), and the window of a pixel is two such spans that
// overlap, one starting r before it and one ending r after it.
//
// A row plane holds `stride` words: `pad` neutral words, the row's words, and
// neutral words up to the stride; rx and ry are the window's reach along the
// rows and down the columns.
struct Layout {
  long words, pad, stride, rx, ry;
};

// Doubling along the row of `plane`, from `plane` through `spare` and back
// as needed; returns the plane that holds the spans. Both planes read as
// neutral past the row's words, so every step keeps their tails neutral.
template <Op op>
Word* RowSpans(Word* plane, Word* spare, const Layout& l) {
  const long span = SpanBelow(2 * l.rx + 1);
  for (long s = 1; s < span; s *= 2) {
    CombineShifted<op>(plane, spare, l.stride, 0, s);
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
// bits.
template <Op op>
void UnpackRow(const Word* bits, const unsigned char* src, unsigned char* dst, int w) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + kWordBits <= w; x += kWordBits) {
    const Word word = bits[x / kWordBits];
    for (int k = 0; k < kWordBits; k += 16) {
      // Masks are mostly wide areas of one value: whole words of it.
      __m128i v = word == 0 ? zero
                  : word == ~Word{0} ? _mm_set1_epi8(-1)
                                     : Expand16(static_cast<unsigned>(word >> k) & 0xFFFFu);
      if (op == Op::kDilate) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + k));
        v = _mm_or_si128(s, _mm_and_si128(v, _mm_cmpeq_epi8(s, zero)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + k), v);
    }
  }
#endif
  for (; x < w; ++x) {
    const bool bit = (bits[x / kWordBits] >> (x % kWordBits)) & 1;
    if (op == Op::kErode)
      dst[x] = bit ? 255 : 0;
    else
      dst[x] = src[x] != 0 ? src[x] : (bit ? 255 : 0);
  }
}

// The column windows come from a sequence of packed rows: ry neutral rows,
// the image rows, ry neutral rows; the window of output row y is sequence
// rows y .. y + 2 ry. The sequence is read in blocks of 2 ry + 1 rows: the
// prefix combines the current block from its first row up to the row just
// read, the suffixes of the block before combine each of its rows with the
// rows after it in that block, so a window is one suffix and the prefix
// (or the whole current block when it starts at the block's first row).
//
// Output row y is written after image row y + ry is read and before any later
// row is, so src and dst may be the same buffer.
template <Op op>
class Streamer {
 public:
  Streamer(const unsigned char* src, unsigned char* dst, int w, int h, int r) : src_(src), dst_(dst), w_(w), h_(h) {
    l_.rx = std::min(r, w);
    l_.ry = std::min(r, h);
    l_.words = (w + kWordBits - 1) / kWordBits;
    l_.pad = (l_.rx + kWordBits - 1) / kWordBits;
    // Reads run at most rx bits plus one word past a row's words.
    l_.stride = l_.pad + l_.words + l_.pad + 2;
    length_ = 2 * l_.ry + 1;
    // A plane is read up to pad + 1 words past its stride: neutral, never written.
    const long plane = l_.stride + l_.pad + 1;
    memory_.assign(static_cast<size_t>(2 * length_ * l_.words + l_.words + 2 * plane + l_.words), kNeutral<op>);
    block_ = memory_.data();
    suffix_ = block_ + length_ * l_.words;
    prefix_ = suffix_ + length_ * l_.words;
    plane_ = prefix_ + l_.words;
    spare_ = plane_ + plane;
    result_ = spare_ + plane;
  }

  void Run() {
    const long words = l_.words;
    const long sequence = h_ + 2 * l_.ry;
    for (long s = 0; s < sequence; ++s) {
      const long j = s % length_;
      Word* row = block_ + j * words;
      const long y = s - l_.ry;
      if (y >= 0 && y < h_)
        PackRow<op>(src_ + y * w_, w_, row);
      else
        std::fill_n(row, words, kNeutral<op>);
      if (j == 0)
        std::copy_n(row, words, prefix_);
      else
        for (long i = 0; i < words; ++i) prefix_[i] = Combine<op>(prefix_[i], row[i]);

      if (const long out = s - 2 * l_.ry; out >= 0) {
        Word* column = plane_ + l_.pad;
        if (j == length_ - 1) {
          std::copy_n(prefix_, words, column);
        } else {
          const Word* after = suffix_ + (j + 1) * words;
          for (long i = 0; i < words; ++i) column[i] = Combine<op>(after[i], prefix_[i]);
        }
        EmitRow(out);
      }
      if (j == length_ - 1) {
        // The block is whole: its suffixes serve the next block's windows.
        std::copy_n(row, words, suffix_ + (length_ - 1) * words);
        for (long k = length_ - 2; k >= 0; --k) {
          const Word* own = block_ + k * words;
          Word* into = suffix_ + k * words;
          for (long i = 0; i < words; ++i) into[i] = Combine<op>(own[i], into[i + words]);
        }
      }
    }
  }

 private:
  // The column window of output row y is in the plane's row words: the
  // window along the row, unpacked into dst.
  void EmitRow(long y) {
    // The doubling steps leave row bits in the leading words.
    std::fill_n(plane_, l_.pad, kNeutral<op>);
    const Word* spans = RowSpans<op>(plane_, spare_, l_);
    const long length = 2 * l_.rx + 1;
    const long first = l_.pad * kWordBits - l_.rx;  // bit of pixel -rx in the plane
    const long second = first + length - SpanBelow(length);
    CombineShifted<op>(spans, result_, l_.words, first, second);
    UnpackRow<op>(result_, src_ + y * w_, dst_ + y * w_, w_);
  }

  const unsigned char* src_;
  unsigned char* dst_;
  const int w_, h_;
  Layout l_;
  long length_;  // rows of a column window
  std::vector<Word> memory_;
  Word* block_;   // the packed rows of the current block
  Word* suffix_;  // the suffixes of the block before
  Word* prefix_;  // the current block's rows combined so far
  Word* plane_;   // the row plane of the output row being made
  Word* spare_;   // the doubling steps' second plane
  Word* result_;  // the output row's bits
};

template <Op op>
void MorphologyOrCopy(const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  if (src == nullptr || dst == nullptr || w <= 0 || h <= 0) return;
  if (r >= 1)
    Streamer<op>(src, dst, w, h, r).Run();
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

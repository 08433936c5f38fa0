// Mask pattern stream.
//
//   offset 0   u32le  R, byte length of the raw run list
//   offset 4          the run list compressed as one LZ4 block (HC compressor)
//
// Run list: records in row order, within a row in column order; u16le fields.
//   "zelI" row col n v[n]   n partial pixels (values 1 to 254)
//   "zelJ" row col n        n pixels of 255
// Zero pixels give no record and a run never continues into the next row.
// An all-zero mask has R = 0 and LZ4's one-byte empty block.
#include "cutilsplus/MaskPattern.h"

#include <exportguard/export_guard.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zellog/zellog.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cutilsplus/AlignedAlloc.h"
#include "bytes/bytes.h"

namespace {

zellog::Gate kLog("ImgUtils");

constexpr unsigned kScratchFlags = 257;
constexpr size_t kRunHead = 10;
// A one-pixel partial run costs the head and one value byte, the most any
// pixel can cost, so this bound holds for every mask.
constexpr size_t kWorstBytesPerPixel = kRunHead + 1;

enum class Pixels { kZero, kFull, kPartial };

template <Pixels kind>
bool Is(uint8_t v) {
  return kind == Pixels::kZero ? v == 0 : kind == Pixels::kFull ? v == 255 : (v != 0 && v != 255);
}

#if defined(__SSE2__)
// Bit k set when byte k of the 16 is of the kind.
template <Pixels kind>
unsigned Is16(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto match = [&](__m128i value) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, value)));
  };
  if (kind == Pixels::kZero) return match(_mm_setzero_si128());
  if (kind == Pixels::kFull) return match(_mm_set1_epi8(-1));
  return 0xFFFFu & ~(match(_mm_setzero_si128()) | match(_mm_set1_epi8(-1)));
}
#endif

// The first column from x on whose pixel is not of the kind, or width.
template <Pixels kind>
int RunEnd(const uint8_t* row, int x, int width) {
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    const unsigned other = ~Is16<kind>(row + x) & 0xFFFFu;
    if (other) return x + __builtin_ctz(other);
  }
#endif
  while (x < width && Is<kind>(row[x])) ++x;
  return x;
}

uint8_t* PutRunHead(uint8_t* out, char kind, int row, int column, int count) {
  const uint8_t head[kRunHead] = {'z', 'e', 'l', uint8_t(kind),
                                  uint8_t(row), uint8_t(row >> 8),
                                  uint8_t(column), uint8_t(column >> 8),
                                  uint8_t(count), uint8_t(count >> 8)};
  std::memcpy(out, head, kRunHead);
  return out + kRunHead;
}

uint8_t* PutRowRuns(const uint8_t* row, int width, int y, uint8_t* out) {
  int x = RunEnd<Pixels::kZero>(row, 0, width);
  while (x < width) {
    const int start = x;
    if (row[x] == 255) {
      x = RunEnd<Pixels::kFull>(row, x, width);
      out = PutRunHead(out, 'J', y, start, x - start);
    } else {
      x = RunEnd<Pixels::kPartial>(row, x, width);
      out = PutRunHead(out, 'I', y, start, x - start);
      std::memcpy(out, row + start, size_t(x - start));
      out += x - start;
    }
    x = RunEnd<Pixels::kZero>(row, x, width);
  }
  return out;
}

void PutU32le(uint8_t* out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::memcpy(out, b, 4);
}

// LZ4_compress_HC at the default level. A stream that finished its last
// block cleanly is reset without clearing its 256 KB of match tables (stale
// entries lie outside the new block's window), so each thread keeps one; the
// compressed bytes are those of LZ4_compress_HC.
int CompressHc(const uint8_t* src, int size, uint8_t* dst, int capacity) {
  struct State {
    LZ4_streamHC_t* stream = LZ4_createStreamHC();
    ~State() { LZ4_freeStreamHC(stream); }
  };
  thread_local State state;
  const char* in = reinterpret_cast<const char*>(src);
  char* out = reinterpret_cast<char*>(dst);
  if (state.stream == nullptr) return LZ4_compress_HC(in, out, size, capacity, LZ4HC_CLEVEL_DEFAULT);
  LZ4_resetStreamHC_fast(state.stream, LZ4HC_CLEVEL_DEFAULT);
  return LZ4_compress_HC_continue(state.stream, in, out, size, capacity);
}

// Walks the raw run list into `mask` (already cleared). Every run must lie
// inside the mask; the first bad record fails the walk.
bool DrawRuns(const uint8_t* runs, size_t length, uint8_t* mask, int width, int height) {
  const size_t pixels = size_t(width) * size_t(height);
  bytes::Reader in(runs, length);
  while (in.remaining() > 0) {
    const size_t offset = in.pos();
    const uint8_t* tag;
    uint16_t row, column, count;
    if (!in.bytes(4, &tag) || !in.u16le(&row) || !in.u16le(&column) || !in.u16le(&count)) {
      ZLOGE(kLog, "Invalid enc data");
      return false;
    }
    if (tag[0] != 'z' || tag[1] != 'e' || tag[2] != 'l') {
      ZLOGE(kLog, "Invalid header in enc data %x-%x-%x OFFSET(%d)", tag[0], tag[1], tag[2], int(offset));
      return false;
    }
    const size_t start = size_t(row) * size_t(width) + column;
    if ((tag[3] != 'I' && tag[3] != 'J') || row >= height || column >= width || count > pixels - start) {
      ZLOGE(kLog, "Invalid enc data");
      return false;
    }
    if (tag[3] == 'J') {
      std::memset(mask + start, 255, count);
    } else if (!in.copy(mask + start, count)) {
      ZLOGE(kLog, "Invalid enc data");
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int encMaskPattern(unsigned char* mask, short width, short height) try {
  if (mask == nullptr || width <= 0 || height <= 0) {
    ZLOGE(kLog, "Can't encode this pattern w/o correct w/h or valid input buffer");
    return -1;
  }
  const size_t pixels = size_t(width) * size_t(height);
  auto* scratch = static_cast<uint8_t*>(
      cutils_aligned_malloc(pixels * kWorstBytesPerPixel, kScratchFlags, "encode mask"));
  if (scratch == nullptr) {
    ZLOGE(kLog, "No available buffer");
    return -1;
  }
  // Each row is cleared as soon as its runs are out, while it is still in cache.
  uint8_t* end = scratch;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = mask + size_t(y) * width;
    end = PutRowRuns(row, width, y, end);
    std::memset(row, 0, size_t(width));
  }
  const size_t raw = size_t(end - scratch);

  int result = 0;
  // The stream goes over the mask's own bytes: it must fit them, length word included.
  if (pixels >= 4 && raw <= LZ4_MAX_INPUT_SIZE) {
    PutU32le(mask, uint32_t(raw));
    const int room = int(std::min<size_t>(pixels - 4, INT_MAX));
    const int compressed = CompressHc(scratch, int(raw), mask + 4, room);
    result = compressed > 0 ? compressed + 4 : compressed;
    // A compressor that ran out of room may have left part of a block behind
    // the length word, which stays.
    if (compressed <= 0) std::memset(mask + 4, 0, pixels - 4);
  }
  ZLOGI(kLog, "LZ = %d, lastSize (%d)", result, int(std::min<size_t>(raw, INT_MAX)));
  std::free(scratch);
  return result;
} EXPORT_GUARD(-1)

extern "C" int decMaskPattern(unsigned char* stream, int streamLength, unsigned char* mask,
                              short width, short height) try {
  if (stream == nullptr || streamLength < 4 || mask == nullptr || width <= 0 || height <= 0) {
    ZLOGE(kLog, "Can't decode this pattern w/o correct w/h or valid input buffer");
    return -1;
  }
  const size_t pixels = size_t(width) * size_t(height);
  bytes::Reader in(stream, size_t(streamLength));
  uint32_t raw = 0;
  in.u32le(&raw);
  ZLOGI(kLog, "EncLen =%d", int(raw));
  const char* block = reinterpret_cast<const char*>(in.cursor());
  const int blockLength = int(in.remaining());

  // An empty run list is an all-zero mask; its block must still be LZ4's empty block.
  if (raw == 0) {
    char none;
    if (LZ4_decompress_safe(block, &none, blockLength, 0) != 0) {
      ZLOGE(kLog, "Can't unlz4 the mask data");
      return -1;
    }
    std::memset(mask, 0, pixels);
    return 1;
  }

  // No mask of this size has a longer run list, so a larger R is damage.
  uint8_t* runs = nullptr;
  if (raw <= pixels * kWorstBytesPerPixel && raw <= LZ4_MAX_INPUT_SIZE)
    runs = static_cast<uint8_t*>(cutils_aligned_malloc(raw, kScratchFlags, "decode mask"));
  if (runs == nullptr ||
      LZ4_decompress_safe(block, reinterpret_cast<char*>(runs), blockLength, int(raw)) != int(raw)) {
    ZLOGE(kLog, "Can't unlz4 the mask data");
    std::free(runs);
    return -1;
  }
  std::memset(mask, 0, pixels);
  const bool drawn = DrawRuns(runs, raw, mask, width, height);
  std::free(runs);
  return drawn ? 1 : -1;
} EXPORT_GUARD(-1)

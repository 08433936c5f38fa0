// Erosion and dilation of 0/255 masks with a (2r + 1)² square window clipped
// to the image, from one summed-area table: constant work per pixel for any r.
//
// The table holds 32-bit ints; its sums are formed in unsigned arithmetic, so
// a table entry may wrap on very large masks while every window sum (at most
// 255 × window area) stays exact.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "face/util/FaceUtilLog.h"

namespace {

using u32 = uint32_t;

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

// Runs `body` with an output buffer that does not alias src, then copies the
// result into dst when they were the same buffer.
template <typename Body>
void WithSeparateOutput(const unsigned char* src, unsigned char* dst, size_t size, Body&& body) {
  if (src != dst) {
    body(dst);
    return;
  }
  std::vector<unsigned char> temp(size);
  body(temp.data());
  std::memcpy(dst, temp.data(), size);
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

void Morphology(Op op, const unsigned char* src, unsigned char* dst, int w, int h, int r) {
  if (src == nullptr || dst == nullptr || w <= 0 || h <= 0) return;
  const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (r < 1) {
    if (src != dst) std::memcpy(dst, src, size);
    return;
  }
  r = std::min(r, std::max(w, h));  // a larger window covers the same clipped area
  std::vector<int> table(size);
  CFaceUtil::CalculateSummedTable(src, table.data(), w, h);
  WithSeparateOutput(src, dst, size, [&](unsigned char* out) {
    if (op == Op::kErode)
      std::memset(out, 0, size);
    else
      std::memcpy(out, src, size);
    // Interior: the whole window lies inside the image.
    const u32 full = 255u * static_cast<u32>(2 * r + 1) * static_cast<u32>(2 * r + 1);
    for (int y = r + 1; y <= h - r - 1; ++y) {
      const int* top = table.data() + static_cast<long>(y - r - 1) * w;
      const int* bottom = table.data() + static_cast<long>(y + r) * w;
      for (int x = r + 1; x <= w - r - 1; ++x) {
        const u32 sum = static_cast<u32>(bottom[x + r]) - static_cast<u32>(bottom[x - r - 1]) -
                        static_cast<u32>(top[x + r]) + static_cast<u32>(top[x - r - 1]);
        const long i = static_cast<long>(y) * w + x;
        if (op == Op::kErode)
          out[i] = (src[i] != 0 && sum == full) ? 255 : 0;
        else if (src[i] == 0)
          out[i] = sum != 0 ? 255 : 0;
      }
    }
    // Border bands, with the window clipped.
    auto band = [&](int x0, int x1, int y0, int y1) {
      OnSummedTable(op, src, out, table.data(), w, h, r, x0, x1, y0, y1);
    };
    band(0, w - 1, 0, r);
    band(0, w - 1, h - r, h - 1);
    band(0, r, r + 1, h - r - 1);
    band(w - r, w - 1, r + 1, h - r - 1);
  });
}

}  // namespace

void CFaceUtil::CalculateSummedTable(const unsigned char* src, int* table, int w, int h) {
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

void CFaceUtil::ErodeOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                   int w, int h, int r, int x0, int x1, int y0, int y1) {
  if (src == nullptr || dst == nullptr || table == nullptr) return;
  OnSummedTable(Op::kErode, src, dst, table, w, h, r, x0, x1, y0, y1);
}

void CFaceUtil::DilateOnSummedTable(const unsigned char* src, unsigned char* dst, const int* table,
                                    int w, int h, int r, int x0, int x1, int y0, int y1) {
  if (src == nullptr || dst == nullptr || table == nullptr) return;
  OnSummedTable(Op::kDilate, src, dst, table, w, h, r, x0, x1, y0, y1);
}

void CFaceUtil::ErodeByIntegralProjection(const unsigned char* src, unsigned char* dst, int w,
                                          int h, int r, unsigned char*) {
  try {
    Morphology(Op::kErode, src, dst, w, h, r);
  } catch (const std::bad_alloc&) {
    ZLOGE(faceutil::kFaceLog, "ErodeByIntegralProjection: out of memory for %d x %d", w, h);
  }
}

void CFaceUtil::DilateByIntegralProjection(const unsigned char* src, unsigned char* dst, int w,
                                           int h, int r, unsigned char*) {
  try {
    Morphology(Op::kDilate, src, dst, w, h, r);
  } catch (const std::bad_alloc&) {
    ZLOGE(faceutil::kFaceLog, "DilateByIntegralProjection: out of memory for %d x %d", w, h);
  }
}

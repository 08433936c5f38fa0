#include "stc_raster.h"

#include <algorithm>
#include <cstdlib>

namespace draw3d {
namespace {

constexpr int32_t kOne = 64;        // a grid pixel in 26.6
constexpr int32_t kNearCubic = 641;  // about ten grid pixels

// Flattening level: finer for larger glyphs.
int LevelFor(int w, int h) {
  if (w < 25 && h < 25) return 2;
  if (w < 37 && h < 37) return 4;
  return 6;
}

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A crossing left of the grid counts as column 0.
int32_t Clamp(int64_t x) { return x < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)); }

// Sets bits first..last of a row, the most significant bit of a byte first.
void SetBits(uint8_t* row, int32_t first, int32_t last) {
  const int32_t firstByte = first >> 3, lastByte = last >> 3;
  const uint8_t head = uint8_t(0xFF >> (first & 7)), tail = uint8_t(0xFF << (7 - (last & 7)));
  if (firstByte == lastByte) {
    row[firstByte] |= head & tail;
    return;
  }
  row[firstByte] |= head;
  std::fill(row + firstByte + 1, row + lastByte, uint8_t{0xFF});
  row[lastByte] |= tail;
}

}  // namespace

void StcRaster::Begin(int w, int h) {
  w_ = w;
  h_ = h;
  level_ = LevelFor(w, h);
  gridW_ = kOversample * w;
  gridH_ = kOversample * h;
  rowBytes_ = (gridW_ + 7) / 8;
  grid_.assign(size_t(rowBytes_) * gridH_, 0);
  crossings_.resize(gridH_);
  counts_.assign(gridH_, 0);
}

void StcRaster::SetTransform(int sx, int sy, int ox, int oy) {
  sx_ = sx;
  sy_ = sy;
  ox_ = ox;
  oy_ = oy;
}

GridPoint StcRaster::Transform(int x, int y) const {
  const int64_t X = ((int64_t{x} * sx_ * 64 + int64_t{ox_} * 8192) * gridW_) / 16384 - 32;
  int64_t Y = ((int64_t{y} * sy_ * 64 + int64_t{oy_} * 8192) * gridH_) / 16384 - 32;
  // No vertex lies exactly on a row boundary.
  if ((Y & 63) == 0) Y += 1;
  return {static_cast<int32_t>(X), static_cast<int32_t>(Y)};
}

void StcRaster::Line(GridPoint a, GridPoint b) {
  if (a.y == b.y) return;
  const GridPoint low = a.y < b.y ? a : b, high = a.y < b.y ? b : a;
  // Rows k with low < 64k <= high, limited to the grid.
  const int64_t first = std::max<int64_t>(FloorDiv(low.y, kOne) + 1, 0);
  const int64_t last = std::min<int64_t>(FloorDiv(high.y, kOne), gridH_ - 1);
  if (first > last) return;
  // From the lower end: x = low.x + trunc((64k - low.y) * dx / dy), stepped
  // row by row with a whole part and a remainder, exactly.
  const int64_t dy = int64_t{high.y} - low.y, dx = int64_t{high.x} - low.x;
  const int64_t sign = dx < 0 ? -1 : 1, adx = dx < 0 ? -dx : dx;
  const int64_t start = (first * kOne - low.y) * adx;
  int64_t whole = start / dy, rest = start % dy;
  const int64_t stepWhole = kOne * adx / dy, stepRest = kOne * adx % dy;
  for (int64_t k = first; k <= last; ++k) {
    if (counts_[k] < kMaxCrossings) crossings_[k][counts_[k]++] = Clamp(low.x + sign * whole);
    whole += stepWhole;
    rest += stepRest;
    if (rest >= dy) {
      rest -= dy;
      ++whole;
    }
  }
}

void StcRaster::Cubic(GridPoint p0, GridPoint p1, GridPoint p2, GridPoint p3) {
  auto mix = [](int64_t c0, int32_t v0, int64_t c1, int32_t v1, int64_t c2, int32_t v2, int64_t c3, int32_t v3,
                int64_t d) { return static_cast<int32_t>((c0 * v0 + c1 * v1 + c2 * v2 + c3 * v3) / d); };
  GridPoint current = p0;
  auto to = [&](GridPoint next) {
    Line(current, next);
    current = next;
  };
  if (level_ == 2) {
    if (std::abs(p3.x - p0.x) < kNearCubic && std::abs(p3.y - p0.y) < kNearCubic) {
      to({mix(1, p0.x, 3, p1.x, 3, p2.x, 1, p3.x, 8), mix(1, p0.y, 3, p1.y, 3, p2.y, 1, p3.y, 8)});
    } else {
      to({mix(8, p0.x, 12, p1.x, 6, p2.x, 1, p3.x, 27), mix(8, p0.y, 12, p1.y, 6, p2.y, 1, p3.y, 27)});
      to({mix(1, p0.x, 6, p1.x, 12, p2.x, 8, p3.x, 27), mix(1, p0.y, 6, p1.y, 12, p2.y, 8, p3.y, 27)});
    }
  } else {
    const int64_t L = level_, cube = L * L * L;
    for (int64_t i = 1; i < L; ++i) {
      const int64_t s = L - i;
      const int64_t c[4] = {s * s * s, 3 * s * s * i, 3 * s * i * i, i * i * i};
      // Each term divided on its own, truncating.
      auto axis = [&](int32_t v0, int32_t v1, int32_t v2, int32_t v3) {
        return static_cast<int32_t>(c[0] * v0 / cube + c[1] * v1 / cube + c[2] * v2 / cube + c[3] * v3 / cube);
      };
      to({axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  to(p3);
}

void StcRaster::FillOutline() {
  for (int k = 0; k < gridH_; ++k) {
    const int n = counts_[k];
    if (n == 0) continue;
    std::sort(crossings_[k].begin(), crossings_[k].begin() + n);
    uint8_t* row = grid_.data() + size_t(gridH_ - 1 - k) * rowBytes_;
    for (int i = 0; i + 1 < n; i += 2) {
      const int32_t first = (crossings_[k][i] + 63) >> 6;
      if (first > gridW_ - 1) continue;
      const int32_t last = std::min(std::max(first, crossings_[k][i + 1] >> 6), gridW_ - 1);
      SetBits(row, first, last);
    }
    counts_[k] = 0;
  }
}

void StcRaster::Downsample(uint8_t* out) const {
  // An output pixel's four grid columns are one nibble of a grid row: the
  // high nibble for even x, the low one for odd x.
  static constexpr uint8_t kNibbleBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  for (int y = 0; y < h_; ++y) {
    const uint8_t* rows = grid_.data() + size_t(kOversample) * y * rowBytes_;
    uint8_t* line = out + size_t(y) * w_;
    for (int x = 0; x < w_; x += 2) {
      int high = 0, low = 0;
      for (int r = 0; r < kOversample; ++r) {
        const uint8_t bits = rows[size_t(r) * rowBytes_ + (x >> 1)];
        high += kNibbleBits[bits >> 4];
        low += kNibbleBits[bits & 15];
      }
      line[x] = static_cast<uint8_t>(high);
      if (x + 1 < w_) line[x + 1] = static_cast<uint8_t>(low);
    }
  }
}

}  // namespace draw3d

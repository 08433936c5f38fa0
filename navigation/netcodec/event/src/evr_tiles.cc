// Web Mercator tile arithmetic of the traffic event service: 256-pixel tiles,
// map size 256 << level, quad keys one digit per level (x bit + 2 x y bit).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidenet/evr_event.h"
#include "guidenet/qznet.h"

namespace {

// Equals 2 x pi x kRadius, the width of the square map.
constexpr double kCircumference = 40075016.68557849;  // metres
constexpr double kRadius = 6378137.0;
constexpr double kOriginShift = kCircumference / 2;
// The pixel y of LatLongToPixels starts from this whole-metre edge, while PixelsToLatLong uses the
// exact kOriginShift.
constexpr double kOriginShiftWhole = 20037508.0;
// Half of kRadius, because the logarithm in LatLongToPixels is twice the Mercator ordinate.
constexpr double kHalfRadius = 3189068.5;
constexpr double kMaxLatitude = 85.0511287798;
constexpr double kPi = 3.14159265358979323846;
constexpr int kTileSize = 256;
// Largest shift and longest quad key: an int times 2^31 still fits int64_t, and a 31-digit key
// still gives non-negative tile numbers.
constexpr int kMaxShift = 31;

bool UsableLevel(int level) { return level >= 0 && level <= EVR_MAX_LEVEL; }
// 64-bit because 256 << 23 is already 2^31, one more than int holds.
int64_t MapSize(int level) { return int64_t{kTileSize} << level; }
double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// Cuts to whole pixels within 0 to mapSize - 1: at level 0, 300.7 gives 255.
int PixelIn(double value, int64_t mapSize) {
  if (!(value > 0)) return 0;  // NaN too
  const double last = static_cast<double>(mapSize - 1);
  return static_cast<int>(value < last ? std::trunc(value) : last);
}

int32_t Micro(double degrees) { return clamp::TruncateNanLowest<int32_t>(degrees * 1e6 + 0.5); }

// Points of the area: a grid one tile width apart (u across, w down) that
// covers it and one step beyond, then its centre. (Stepping by m + 1 widths,
// m the widths the area spans, would put the second column past the area and
// leave the tiles between the corners out of the list.) without a span on either
// axis the two corners with the centre between them. Empty when the grid
// would pass EVR_MAX_SAMPLE_POINTS.
std::vector<double> SamplePoints(double x1, double y1, double x2, double y2, int firstSize, int secondSize) {
  double cx = 0;
  double cy = 0;
  GetPixCenter(x1, y1, x2, y2, &cx, &cy);
  // secondSize belongs to the x axis and firstSize to y. A span of 100000 over 800 pixels gives u
  // = 32000, and 50000 over 480 gives w = 26666.7; that makes 5 columns and 3 rows, 16 points with
  // the centre.
  const double u = secondSize != 0 ? std::fabs(x1 - x2) / secondSize * kTileSize : 0;
  const double w = firstSize != 0 ? std::fabs(y1 - y2) / firstSize * kTileSize : 0;
  // The negated test sends NaN and negative sizes to the three-point answer too.
  if (!(u > 0 && w > 0)) return {x1, y1, cx, cy, x2, y2};
  const double columns = std::trunc(std::fabs(x2 - x1) / u) + 2;
  const double rows = std::trunc(std::fabs(y2 - y1) / w) + 2;
  // Counted in double, so a huge or infinite grid is refused before the casts to int below.
  if (!(columns * rows + 1 <= EVR_MAX_SAMPLE_POINTS)) return {};
  std::vector<double> points;
  points.reserve(static_cast<size_t>(columns * rows + 1) * 2);
  for (int i = 0; i < static_cast<int>(columns); ++i) {
    for (int j = 0; j < static_cast<int>(rows); ++j) {
      // x grows from x1 and y falls from y1, so the first corner has to be the north-west one for
      // the grid to cover the area.
      points.push_back(x1 + i * u);
      points.push_back(y1 - j * w);
    }
  }
  points.push_back(cx);
  points.push_back(cy);
  return points;
}

// Copies the pairs into qznet_malloc memory that the caller then owns. count is the number of
// points, half the number of values; an empty list or a failed allocation gives null and 0.
template <typename T>
T* HandOut(const std::vector<T>& items, int* count) {
  if (count != nullptr) *count = 0;
  if (items.empty()) return nullptr;
  auto* out = static_cast<T*>(qznet_malloc(items.size() * sizeof(T)));
  if (out == nullptr) return nullptr;
  std::memcpy(out, items.data(), items.size() * sizeof(T));
  if (count != nullptr) *count = static_cast<int>(items.size() / 2);
  return out;
}

// Pixel points of one quadrant (directions dx, dy) around the centre.
void PixelQuadrant(std::vector<int32_t>& points, int64_t cx, int64_t cy, int64_t m, int64_t k, int dx, int dy) {
  // Steps are m + 1 and k + 1 tiles wide. Index 0 lies on the centre's axes, so the four quadrants
  // repeat those points and the centre appears four times.
  for (int64_t i = 0; i < m + 2; ++i) {
    for (int64_t j = 0; j < k + 2; ++j) {
      points.push_back(clamp::Saturate<int32_t>(cx + dx * i * (m + 1) * kTileSize));
      points.push_back(clamp::Saturate<int32_t>(cy + dy * j * (k + 1) * kTileSize));
    }
  }
}

// The tile count of one axis around the centre pixel c for a span of size pixels at the finest level.
int64_t SpanTiles(int64_t c, int64_t size, int shift) {
  // Yields about half the span in whole tiles. With c = 1000, size = 800 and shift = 0: a = 601,
  // end = 1401, the middle is 1001, and 400 >> 8 gives 1.
  const int64_t a = c + 1 - size / 2;
  const int64_t end = (a + size) >> shift;
  return std::llabs(end - (end + (a >> shift)) / 2) >> 8;
}

}  // namespace

extern "C" {

// Takes degrees, whereas PixelsToLatLong hands back micro-degrees. On 0 the outputs are left as
// they were.
int LatLongToPixels(double latitude, double longitude, int level, int* pixelX, int* pixelY) try {
  if (!UsableLevel(level) || pixelX == nullptr || pixelY == nullptr) return 0;
  const double sinLimit = std::sin(Radians(kMaxLatitude));
  // Limiting the sine keeps 1 - sine above zero, so the logarithm below stays finite at the poles.
  const double sine = std::clamp(std::sin(Radians(latitude)), -sinLimit, sinLimit);
  longitude = std::clamp(longitude, -180.0, 180.0);
  const int64_t mapSize = MapSize(level);
  const double resolution = kCircumference / static_cast<double>(mapSize);
  // The added half pixel turns the truncation in PixelIn into rounding. Longitude 0 at level 0
  // gives 128.5, hence pixel 128.
  const double x = (kOriginShift + Radians(longitude) * kRadius) / resolution + 0.5;
  // The northing is cut to whole metres and subtracted from the top edge, so y grows southwards.
  const double y = (kOriginShiftWhole - std::trunc(std::log((1 + sine) / (1 - sine)) * kHalfRadius)) / resolution + 0.5;
  *pixelX = PixelIn(x, mapSize);
  *pixelY = PixelIn(y, mapSize);
  return 1;
} EXPORT_GUARD(0)

int PixelsToLatLong(int pixelX, int pixelY, int level, int* latitude, int* longitude) try {
  if (!UsableLevel(level) || latitude == nullptr || longitude == nullptr) return 0;
  const double resolution = kCircumference / static_cast<double>(MapSize(level));
  const double lon = Degrees((pixelX * resolution - kOriginShift) / kRadius);
  // At the middle row the exponent is 0, atan(1) is 45 degrees and the latitude comes out as 90 -
  // 90 = 0.
  const double lat = 90.0 - 2 * Degrees(std::atan(std::exp(-(kOriginShift - pixelY * resolution) / kRadius)));
  *longitude = Micro(lon);
  *latitude = Micro(lat);
  return 1;
} EXPORT_GUARD(0)

void PixelsToTile(int pixelX, int pixelY, int* tileX, int* tileY) try {
  if (tileX != nullptr) *tileX = pixelX / kTileSize;
  if (tileY != nullptr) *tileY = pixelY / kTileSize;
} EXPORT_GUARD_VOID()

void PixelsToPixels(int pixelX, int pixelY, int toLevel, int fromLevel, int* outX, int* outY) try {
  int64_t x = pixelX;
  int64_t y = pixelY;
  // Levels from the two ends of int differ by more than int holds.
  const int64_t levels = int64_t{toLevel} - fromLevel;
  if (levels < 0) {
    // Shifting by 64 or more is undefined; after 31 an int is already down to 0 or -1, so the cap
    // changes no result.
    const int shift = static_cast<int>(std::min<int64_t>(-levels, kMaxShift));
    x >>= shift;
    y >>= shift;
  } else if (levels > 0) {
    const int shift = static_cast<int>(std::min<int64_t>(levels, kMaxShift));
    // Multiplied rather than shifted because the pixel may be negative; the product is brought
    // back into int range on output.
    x *= int64_t{1} << shift;
    y *= int64_t{1} << shift;
  }
  if (outX != nullptr) *outX = clamp::Saturate<int32_t>(x);
  if (outY != nullptr) *outY = clamp::Saturate<int32_t>(y);
} EXPORT_GUARD_VOID()

void TileToQuadKey(char* output, int tileX, int tileY, int level) try {
  if (output == nullptr || level <= 0) return;
  level = std::min(level, kMaxShift);
  // Appends to the text already there, so output must be NUL-terminated on entry and have room for
  // level more digits.
  size_t at = std::strlen(output);
  for (int bit = level - 1; bit >= 0; --bit) {
    const unsigned mask = 1u << bit;
    // Tile x = 5 (101), y = 3 (011) at level 3 gives the digits 1, 2, 3: "123".
    output[at++] = static_cast<char>('0' + ((static_cast<unsigned>(tileX) & mask) != 0) +
                                     2 * ((static_cast<unsigned>(tileY) & mask) != 0));
  }
  output[at] = '\0';
} EXPORT_GUARD_VOID()

void QuadKeyToTile(const char* quadKey, int* tileX, int* tileY, int* level) try {
  unsigned x = 0;
  unsigned y = 0;
  // Reverses TileToQuadKey: "123" gives x = 5, y = 3, level 3. A character other than 1, 2 or 3
  // sets no bit but still counts as a level; null gives zeros.
  const size_t digits = quadKey != nullptr ? strnlen(quadKey, kMaxShift) : 0;
  for (size_t i = 0; i < digits; ++i) {
    const unsigned mask = 1u << (digits - 1 - i);
    switch (quadKey[i]) {
      case '1': x |= mask; break;
      case '2': y |= mask; break;
      case '3': x |= mask; y |= mask; break;
      default: break;
    }
  }
  if (tileX != nullptr) *tileX = static_cast<int>(x);
  if (tileY != nullptr) *tileY = static_cast<int>(y);
  if (level != nullptr) *level = static_cast<int>(digits);
} EXPORT_GUARD_VOID()

void GetPixCenter(double x1, double y1, double x2, double y2, double* centerX, double* centerY) try {
  if (centerX != nullptr) *centerX = (x1 + x2) / 2;
  if (centerY != nullptr) *centerY = (y1 + y2) / 2;
} EXPORT_GUARD_VOID()

double* GetPMover(double x1, double y1, double x2, double y2, int firstSize, int secondSize, int* count) try {
  // Cleared first, so the caller reads 0 even if building the points throws.
  if (count != nullptr) *count = 0;
  return HandOut(SamplePoints(x1, y1, x2, y2, firstSize, secondSize), count);
} EXPORT_GUARD(nullptr)

int GetgetTileid(char* output, int x1, int y1, int x2, int y2, int firstSize, int secondSize, int level) try {
  if (output == nullptr) return 0;
  output[0] = '\0';
  if (!UsableLevel(level)) return 0;
  const std::vector<double> points = SamplePoints(x1, y1, x2, y2, firstSize, secondSize);
  std::vector<std::string> keys;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    int px = 0;
    int py = 0;
    // The points are micro-degrees with longitude first, so they are scaled and swapped for
    // LatLongToPixels.
    LatLongToPixels(points[i + 1] / 1e6, points[i] / 1e6, level, &px, &py);
    int tx = 0;
    int ty = 0;
    PixelsToTile(px, py, &tx, &ty);
    char key[kMaxShift + 1] = "";
    TileToQuadKey(key, tx, ty, level);
    keys.push_back(key);
  }
  // unique drops only neighbouring repeats, so the sort has to come first. Several sample points
  // often share a tile.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::string list;
  for (const std::string& key : keys) {
    // Counts the comma; >= keeps the last byte for the NUL. When the list is full the remaining
    // keys are dropped whole, never cut.
    const size_t needed = list.size() + (list.empty() ? 0 : 1) + key.size();
    if (needed >= EVR_TILE_LIST_SIZE) break;
    if (!list.empty()) list += ',';
    list += key;
  }
  std::memcpy(output, list.c_str(), list.size() + 1);
  return static_cast<int>(list.size());
} EXPORT_GUARD(0)

int32_t* GetPixMover(double x1, double y1, double x2, double y2, int firstSize, int secondSize, int level,
                     int* count) try {
  if (count != nullptr) *count = 0;
  // A level past the answer level would make the shift below negative.
  if (!UsableLevel(level) || level > EVR_ANSWER_LEVEL || firstSize < 0 || secondSize < 0) return nullptr;
  double cx = 0;
  double cy = 0;
  GetPixCenter(x1, y1, x2, y2, &cx, &cy);
  int px = 0;
  int py = 0;
  // Passed on unscaled, so the corners here are in degrees, unlike the micro-degrees of
  // GetgetTileid.
  LatLongToPixels(cy, cx, level, &px, &py);
  const int shift = EVR_ANSWER_LEVEL - level;
  const int64_t m = SpanTiles(px, int64_t{secondSize} << shift, shift);
  const int64_t k = SpanTiles(py, int64_t{firstSize} << shift, shift);
  // Four quadrants of (m + 2) x (k + 2) points, checked before memory is spent on them.
  if ((m + 2) * (k + 2) * 4 > EVR_MAX_SAMPLE_POINTS) return nullptr;
  std::vector<int32_t> points;
  PixelQuadrant(points, px, py, m, k, 1, 1);
  PixelQuadrant(points, px, py, m, k, 1, -1);
  PixelQuadrant(points, px, py, m, k, -1, 1);
  PixelQuadrant(points, px, py, m, k, -1, -1);
  return HandOut(points, count);
} EXPORT_GUARD(nullptr)

}  // extern "C"

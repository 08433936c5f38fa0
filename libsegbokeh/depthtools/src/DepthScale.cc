/*
 * Converts between raw disparities, distances and 8-bit levels, using one table built on first
 * use. TransformRawDepth interpolates a distance in it and stretches the resulting level between a
 * near and a far bound, the kind LevelBounds takes from a histogram with a share such as
 * FarClipShare picks. TransformBokehDepth goes the other way and ends in ReverseZValue, which
 * searches the same table by distance. Apart from the static tables nothing is kept between calls.
 */
#include "depthtools/DepthScale.h"

#include <algorithm>
#include <cmath>

namespace depthtools {

namespace {

constexpr double kZNumerator = 145520.0;
constexpr float kNearestLevel = 2.004673f;  // 143 on the 8-bit scale
constexpr int kFarClipLevel = 31;           // the level of disparity 64
constexpr float kNearClipShare = 0.05f;
constexpr float kFarClipWide = 0.15f;
constexpr float kFarClipNarrow = 0.05f;

// The far and near bounds are levels, 0 .. kLevels (a far bound is one past
// its level); a caller's bounds are held there before any arithmetic.
int BoundLevel(int bound) { return std::clamp(bound, 0, kLevels); }

}  // namespace

const std::array<ZRow, kZRows>& ZTable() {
  static const std::array<ZRow, kZRows> table = [] {
    std::array<ZRow, kZRows> rows{};
    for (int i = 0; i < kZRows; ++i) {
      const int d = kZTopDisparity - i * kZStep;
      rows[i] = {d, static_cast<int>(std::lround(kZNumerator / d))};
    }
    return rows;
  }();
  return table;
}

int DistanceOfRaw(int raw) {
  // This test must come first, since 1023 would otherwise count as nearer than the top row.
  if (raw == kNoDepth) return 0;
  if (raw > kZTopDisparity) return kZNearest;
  if (raw < kZStep) return kZFarthest;
  const auto& table = ZTable();
  for (int i = 0; i + 1 < kZRows; ++i) {
    const ZRow& upper = table[i];
    const ZRow& lower = table[i + 1];
    if (upper.disparity >= raw && raw >= lower.disparity) {
      // Both differences are zero or negative, so t runs from 0 to 1. Raw 12 lies halfway between
      // 16 (9095) and 8 (18190) and gives 13642 after truncation.
      const double t = static_cast<double>(raw - upper.disparity) / (lower.disparity - upper.disparity);
      return static_cast<int>(upper.distance + t * (lower.distance - upper.distance));
    }
  }
  return kZFarthest;
}

const std::array<int, kNoDepth + 1>& DistanceLookup() {
  static const std::array<int, kNoDepth + 1> lookup = [] {
    std::array<int, kNoDepth + 1> table{};
    for (int r = 0; r <= kNoDepth; ++r) table[r] = DistanceOfRaw(r);
    return table;
  }();
  return lookup;
}

float LevelOfDistance(int z) {
  if (z > kZFarthest) return 255.0f;
  if (z < 0) return 0.0f;
  return std::min(static_cast<float>(z) / kZFarthest * 255.0f, 255.0f);
}

float FarClipShare(int total, const int* hist) {
  long long far = 0;
  for (int level = kFarClipLevel; level < kLevels; ++level) far += hist[level];
  // Compares with 15 % in whole numbers: of 1000 samples, 150 still give the narrow share and 151
  // the wide one.
  return far * 20 > static_cast<long long>(total) * 3 ? kFarClipWide : kFarClipNarrow;
}

void LevelBounds(const int* hist, long long total, float farShare, int* far, int* near) {
  *far = 0;
  *near = 0;
  if (total <= 0) return;
  long long accumulated = 0;
  for (int level = kLevels - 1; level >= 0; --level) {
    accumulated += hist[level];
    if (static_cast<double>(accumulated) / total > farShare) {
      *far = level + 1;
      break;
    }
  }
  accumulated = 0;
  // Level 0 is left out because missing depth has distance 0 and lands there.
  for (int level = 1; level < kLevels; ++level) {
    accumulated += hist[level];
    if (static_cast<double>(accumulated) / total > kNearClipShare) {
      *near = level;
      break;
    }
  }
}

int TransformRawDepth(int raw, int longest, int nearest) {
  longest = BoundLevel(longest);
  nearest = BoundLevel(nearest);
  if (longest == nearest) return 0;
  float t;
  if (raw == kNoDepth) {
    t = 0.0f;
  } else if (raw > kZTopDisparity) {
    t = kNearestLevel;
  } else if (raw < kZStep) {
    t = 255.0f;
  } else {
    t = static_cast<float>(DistanceOfRaw(raw)) * 255.0f / kZFarthest;
  }
  // Missing depth enters as 0 and is lifted to the near bound, so it comes out as 0. With bounds 0
  // and 100, raw 64 has level 31.88 and becomes 81.
  if (t < nearest) t = static_cast<float>(nearest);
  if (t > longest) t = static_cast<float>(longest);
  return static_cast<int>((t - nearest) * 255.0f / (longest - nearest));
}

int ReverseZValue(int z) {
  if (z > kZFarthest - 1) return 0;
  // Stops at 1022 because 1023 means no depth.
  if (z <= kZNearest) return kNoDepth - 1;
  const auto& table = ZTable();
  int i = 0;
  for (int k = 0; k + 1 < kZRows; ++k)
    if (table[k].distance <= z && z <= table[k + 1].distance) {
      i = k;
      break;
    }
  const ZRow& a = table[i];
  const ZRow& b = table[std::min(i + 1, kZRows - 1)];
  if (a.distance == b.distance) return a.disparity;
  // The quotient is zero or negative and truncates towards row a, so a round trip is not exact:
  // raw 12 gives 13642, which comes back as 13.
  return a.disparity + ((z - a.distance) * (a.disparity - b.disparity)) / (a.distance - b.distance);
}

int TransformBokehDepth(int level, int longest, int nearest) {
  level = std::clamp(level, 0, kLevels - 1);
  longest = BoundLevel(longest);
  nearest = BoundLevel(nearest);
  float t;
  if (longest == nearest) {
    t = static_cast<float>(longest);
  } else {
    t = static_cast<float>(level) * static_cast<float>(longest - nearest) / 255.0f + static_cast<float>(nearest);
    // Level 2 is distance 142, which ReverseZValue turns into 1022, so the near end maps to the
    // nearest disparity whatever the bound is.
    if (t <= nearest) t = 2.0f;
    if (t >= longest) return 0;
  }
  return ReverseZValue(static_cast<int>(t * kZFarthest / 255.0f));
}

}  // namespace depthtools

// The 8-bit distance scale of the depth engines: raw 10-bit disparities
// (1023 = no depth) to distances through the disparity-to-distance table, and
// distances to levels 0 (near) .. 255 (far), both ways.
#pragma once

#include <array>

namespace depthtools {

constexpr int kZRows = 127;  // disparities 1016, 1008, ..., 8
constexpr int kZTopDisparity = 1016;
constexpr int kZStep = 8;
constexpr int kZNearest = 143;     // the distance of disparity 1016 and above
constexpr int kZFarthest = 18190;  // the distance of disparity 8 and below
constexpr int kNoDepth = 1023;
constexpr int kLevels = 256;

struct ZRow {
  int disparity;
  int distance;  // 145,520 / disparity, rounded
};

const std::array<ZRow, kZRows>& ZTable();

// Distance of a raw disparity, interpolated in the table (0 for no depth).
int DistanceOfRaw(int raw);
// DistanceOfRaw of every raw value 0..1023.
const std::array<int, kNoDepth + 1>& DistanceLookup();
// z / 18190 · 255, clipped to 0..255.
float LevelOfDistance(int z);

// The share of samples clipped at the far end: 0.15 when more than 15 % of
// the level histogram lies at or beyond the level of disparity 64, else 0.05.
float FarClipShare(int total, const int* hist);
// Far bound: walking down from 255, the first level whose accumulated share
// exceeds farShare, plus one (0 for none). Near bound: walking up from level
// 1, the first level whose accumulated share exceeds 0.05 (0 for none).
void LevelBounds(const int* hist, long long total, float farShare, int* far, int* near);

// A raw disparity on the 0..255 scale between the bounds (each held to
// 0..256); 0 when they meet.
int TransformRawDepth(int raw, int longest, int nearest);
// A distance back to a raw disparity: above 18189 gives 0, 143 or less 1022,
// else interpolated between the first pair of rows that encloses it.
int ReverseZValue(int z);
// A level (clamped to 0..255) between the bounds (held to 0..256) back to a
// raw disparity.
int TransformBokehDepth(int level, int longest, int nearest);

}  // namespace depthtools

// The view's small maths library: 16.16 fixed point, trigonometry by table in
// angle units of 1/256 turn, a table-driven square root, and plane lines.
//
// A Fixed angle holds angle units x 65536 (64 units = 90 degrees). Saturated
// results are kFixedMax upwards and kFixedMin (INT32_MIN + 1) downwards.
#pragma once

#include <cstdint>

namespace view {

using Fixed = int32_t;

constexpr Fixed kFixedOne = 65536;
constexpr Fixed kFixedMax = 2147483647;
constexpr Fixed kFixedMin = -2147483647;
constexpr int kUnitsPerTurn = 256;
constexpr int kUnitsPerQuarter = 64;

// Double-precision constants of the view's transforms: pi, the smallest
// length or determinant taken as non-zero, the pitch of a view looking
// straight down (degrees), and the scale of the 8-bit rotation coefficients.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-6;
constexpr int32_t kStraightDown = 90;
constexpr double kCoefficientScale = 256.0;

// Table sizes (entries index half angle units, or 1/256 steps for acos).
constexpr int kCosineEntries = 512;
constexpr int kTangentEntries = 256;
constexpr int kArcCosineEntries = 513;
constexpr int kSqrtEntries = 256;

Fixed FixedFromDouble(double x);  // rounded half away from zero, saturated beyond +-32767
double FixedToDouble(Fixed x);
Fixed FixedFromInt(int32_t x);
int32_t FixedRound(Fixed x);  // nearest integer (halves up)
Fixed FixedAdd(Fixed a, Fixed b);
Fixed FixedSub(Fixed a, Fixed b);
Fixed FixedMul(Fixed a, Fixed b);
Fixed FixedDiv(Fixed a, Fixed b);  // by 0: kFixedMin for a negative dividend, else kFixedMax
Fixed FixedHypot(Fixed a, Fixed b);
Fixed FixedSqrt(Fixed x);

// Angles in Fixed angle units.
Fixed FixedCos(Fixed angle);
Fixed FixedSin(Fixed angle);
Fixed FixedTan(Fixed angle);
Fixed FixedAtan(Fixed ratio);
Fixed FixedAcos(Fixed x);  // 0 outside -1..1
Fixed FixedAsin(Fixed x);  // 0 outside -1..1

// Angle units as a Fixed angle, from degrees.
Fixed AngleFromDegrees(double degrees);

// The constant tables, built once.
const int32_t* CosineTable();
const int32_t* TangentTable();
const int32_t* ArcCosineTable();
const uint16_t* SqrtTable();

// A line y = slope x + intercept, or x = verticalX when slope and intercept
// are both (nearly) zero.
struct Line {
  double slope;
  double intercept;
  double verticalX;
};

Line LineThrough(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool IsVertical(const Line& line);
// Where the two lines meet, truncated to integers. Parallel non-vertical lines
// have no crossing: false, nothing written.
bool IntersectLines(const Line& a, const Line& b, int32_t* x, int32_t* y);

}  // namespace view

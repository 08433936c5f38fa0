#include <cmath>
#include <cstdint>

#include "comm/geometry.h"
#include "modules/view.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-6;
constexpr int kFullTurn = 360;
// Headings closer than a quarter turn match; the code counts 5-degree steps,
// and the opposite direction is told apart by adding 50.
constexpr double kMatchSpan = 90.0;
constexpr double kMatchStep = 5.0;
constexpr int kOppositeOffset = 50;
constexpr int kNoMatch = -1;
// Upper bound of the sector test; fixed, not derived from the sector count.
constexpr double kSectorBound = 348.75;

// Heading in degrees of vector v, counter-clockwise from east, by arc cosine.
double VectorHeading(double vx, double vy) {
  double length = std::sqrt(vx * vx + vy * vy);
  double a = length < kTiny ? kPi / 2 * kDegreesPerRadian : std::acos(vx / length) * kDegreesPerRadian;
  return vy > 0 ? a : kFullTurn - a;
}

// The match code of heading a against ref, or kNoMatch.
int MatchCode(double a, int16_t ref, int offset) {
  double d = std::fabs(a - ref);
  if (d <= kMatchSpan) return static_cast<int>(d / kMatchStep + offset);
  if (d >= kFullTurn - kMatchSpan) return static_cast<int>((kFullTurn - d) / kMatchStep + offset);
  return kNoMatch;
}
}  // namespace

int COMM_CalcAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double f = VIEW_GetHorizontalScale();
  int degrees = static_cast<int>(
      std::atan2(double(y2) - y1, (double(x2) - x1) * f) * kHeadingDegreesPerRadian);
  return (degrees + kFullTurn) % kFullTurn;
}

int COMM_GetAngleSector(int angle, int n) {
  if (n <= 0) return 0;
  double w = double(kFullTurn) / (2 * n);
  double t = angle - w;
  if (t < 0 || t > kSectorBound) return 0;
  return static_cast<int>(t / (2 * w) + 1);
}

int COMM_MatchHeading(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int mode, int16_t refAngle) {
  bool forward = mode == 1 || mode == 2;
  double vx = forward ? double(x2) - x1 : double(x1) - x2;
  double vy = forward ? double(y2) - y1 : double(y1) - y2;
  if (vx == 0 && vy == 0) return 0;
  int code = MatchCode(VectorHeading(vx, vy), refAngle, 0);
  if (code != kNoMatch || mode != 1) return code;
  return MatchCode(VectorHeading(-vx, -vy), refAngle, kOppositeOffset);
}

// atan2 built from atan, with the engine's tie-breaks for axis-parallel vectors.
double COMM_VectorAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 && y1 == y2) return 0;
  double dx = double(x2) - x1, dy = double(y2) - y1;
  if (std::fabs(dx) < kTiny) return dy < 0 ? -kPi / 2 : kPi / 2;
  if (std::fabs(dy) < kTiny) return dx < 0 ? kPi : 0;
  double a = std::atan(dy / dx);
  if (dx <= 0 && dy < 0) return a - kPi;
  if (dx <= 0) return a + kPi;
  return a;
}

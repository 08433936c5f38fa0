#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "clamp/clamp.h"

#include "comm/geometry.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleTolerance = 1e-5;
enum PolygonPlace { kOutside = 0, kInside = 1, kOnVertex = 2, kOnEdge = 3 };

int32_t X(const int32_t* p, int i) { return p[2 * i]; }
int32_t Y(const int32_t* p, int i) { return p[2 * i + 1]; }
}  // namespace

// Winding angle: the turn seen from the point sums to 0 outside and to a full
// turn inside. A sum that is neither (rounding on huge polygons) answers 2.
int COMM_PointInPolygon(int32_t px, int32_t py, const int32_t* points, int n) {
  if (points == nullptr || n <= 0) return kOutside;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    if ((px == X(points, i) && py == Y(points, i)) || (px == X(points, j) && py == Y(points, j)))
      return kOnVertex;
    double diff = COMM_VectorAngle(px, py, X(points, j), Y(points, j)) -
                  COMM_VectorAngle(px, py, X(points, i), Y(points, i));
    if (std::fabs(std::fabs(diff) - kPi) <= kAngleTolerance) return kOnEdge;
    if (diff > kPi) diff -= kMekTwoPi;
    else if (diff < -kPi) diff += kMekTwoPi;
    sum += diff;
  }
  if (std::fabs(sum) <= kAngleTolerance) return kOutside;
  if (std::fabs(std::fabs(sum) - kMekTwoPi) <= kAngleTolerance) return kInside;
  return kOnVertex;
}

// The point must lie on one side of every segment of the open chain.
int COMM_PointInConvexChain(int32_t px, int32_t py, const int32_t* points, int n) {
  if (points == nullptr) return kOutside;
  int64_t previous = 0;
  for (int i = 0; i + 1 < n; ++i) {
    int64_t xi = X(points, i), yi = Y(points, i), xn = X(points, i + 1), yn = Y(points, i + 1);
    if (px == xn && py == yn) return kOnVertex;
    int64_t cross = (px - xi) * (yn - yi) - (xn - xi) * (py - yi);
    if (cross == 0) {
      bool insideBox = px > std::min(xi, xn) && px < std::max(xi, xn) && py > std::min(yi, yn) &&
                       py < std::max(yi, yn);
      if (insideBox) return kOnEdge;
    }
    if ((cross > 0 && previous < 0) || (cross < 0 && previous > 0)) return kOutside;
    previous = cross;
  }
  return kInside;
}

void COMM_DecodeRelativePoint(int32_t baseX, int32_t baseY, int32_t* outX, int32_t* outY,
                              int16_t dx, int16_t dy, int precision) {
  // Units per step in x and y at each precision.
  static constexpr int32_t kStep[3][2] = {{4, 3}, {8, 6}, {72, 54}};
  if (precision < 0 || precision > 2) return;
  *outX = baseX + kStep[precision][0] * dx;
  *outY = baseY - kStep[precision][1] * dy;
}

// Worked in 64 bits and held at the int range: a caller's huge factor gives
// the widest rectangle, never a wrapped one.
void COMM_MakeSearchRect(int32_t x, int32_t y, int32_t n, int32_t* rect) {
  constexpr int64_t kUnitsPerStep = 12;
  if (rect == nullptr) return;
  const int64_t half = kUnitsPerStep * n;
  rect[0] = clamp::Saturate<int32_t>(x - half);
  rect[1] = clamp::Saturate<int32_t>(y + half);
  rect[2] = clamp::Saturate<int32_t>(x + half);
  rect[3] = clamp::Saturate<int32_t>(y - half);
}

// Shoelace sum over every edge, the closing one included. y is taken relative
// to the middle of the polygon's y range so the products stay small; the
// result is the absolute area, whichever way the points run.
int COMM_PolygonArea(const int32_t* points, int n) {
  if (points == nullptr || n <= 2) return 0;
  int32_t low = Y(points, 0), high = Y(points, 0);
  for (int i = 1; i < n; ++i) {
    low = std::min(low, Y(points, i));
    high = std::max(high, Y(points, i));
  }
  int64_t mid = (int64_t(low) + high) / 2;
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    double dx = (double(X(points, j)) - X(points, i)) * kMetresPerUnitX;
    double ys = (double(Y(points, j)) + Y(points, i) - 2.0 * mid) * kMetresPerUnitY;
    twice += dx * ys;
  }
  double area = std::fabs(twice) * 0.5;
  return area >= double(INT_MAX) ? INT_MAX : static_cast<int>(area);
}

int MEK_GetMultiPtSQ(const int32_t* points, int n) try { return COMM_PolygonArea(points, n); } EXPORT_GUARD(0)

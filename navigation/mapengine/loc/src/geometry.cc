/*
 * Does the plane and earth geometry for map points whose coordinates are millionths of a degree.
 * Angles are hundredths of a degree, 0 to the east and growing counterclockwise, so north is a
 * quarter turn. Lengths come from the rhumb distance in metres, and Distance truncates them to
 * whole metres. Bearing treats the map as flat and corrects the east-west side with a table of
 * ratios by latitude, which is itself built from Distance. The projections work directly on
 * coordinates without that correction, and measure in metres only at the end.
 */
#include "loc/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "comm/geometry.h"

namespace loc {
namespace {

constexpr double kEarthRadiusKmSquared = 40589641.0;
constexpr double kSquareKmToMetres = 1e-6;
constexpr double kPi = 3.141592653589793;
constexpr double kMovePi = 3.1415926;
constexpr double kSameLatitude = 1e-7;  // radians

// One row of the latitude ratio table per 1/6 degree up to 90 degrees.
constexpr int32_t kRatioRowUnits = 166666;
constexpr uint32_t kRatioRows = 540;
constexpr int32_t kRatioSpan = 2777777;
constexpr double kFlatRatio = 1e-7;

constexpr int32_t kSectorWidth = 2250;
// Pairs the 16 sectors of 22.5 degrees into octants centred on multiples of 45 degrees; the first
// and last sector together make octant 0.
constexpr std::array<int, 16> kSectors = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0};

// East-west over north-south distance of one span at each row's latitude.
const std::array<float, kRatioRows>& LatitudeRatios() {
  // Built on the first call and shared afterwards. The ratio is about 1 at the equator and about
  // 0.5 in row 360, at 60 degrees. Building it must not call Bearing, which reads this table.
  static const std::array<float, kRatioRows> table = [] {
    std::array<float, kRatioRows> t{};
    for (uint32_t i = 0; i < kRatioRows; ++i) {
      const int32_t y = static_cast<int32_t>(i) * kRatioRowUnits;
      const float across = static_cast<float>(Distance({0, y}, {kRatioSpan, y}));
      const float along = static_cast<float>(Distance({0, y}, {0, y + kRatioSpan}));
      // The last rows' spans reach past the pole, where the rhumb formula
      // has no value: they take the flat ratio.
      t[i] = along > 0 ? across / along : 1.0f;
    }
    return t;
  }();
  return table;
}

// Toward zero; a value without one (past the pole) gives 0, one out of range
// the nearest end.
int32_t Truncate(double v) {
  // Casting NaN or an out-of-range double to an integer is undefined, so both are settled before
  // the cast.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

double DistanceReal(Point a, Point b) { return COMM_RhumbDistance(a.x, a.y, b.x, b.y, kSameLatitude); }

int32_t Distance(Point a, Point b) { return Truncate(DistanceReal(a, b)); }

int32_t Bearing(Point a, Point b) {
  // Latitude 31000000 gives row 186. A latitude a row or more below zero turns into a huge
  // unsigned row and, like one past the last row, takes the ratio 1.
  const uint32_t row = static_cast<uint32_t>(a.y / kRatioRowUnits);
  const double ratio = row < kRatioRows ? LatitudeRatios()[row] : 1.0;
  if (std::fabs(ratio) <= kFlatRatio) return 0;
  // Avoids dividing by a zero dx. Two equal points also end here and give a quarter turn.
  if (a.x == b.x) return b.y < a.y ? 27000 : kQuarterTurn;
  const double dx = (double(b.x) - a.x) * ratio;
  const double r = std::atan((double(b.y) - a.y) / dx) * 180.0 / kPi;
  // The arctangent cannot tell opposite directions apart, so the side of b decides. To the
  // south-east r = -45 becomes 315 degrees, to the north-west the same r becomes 135.
  if (b.x > a.x) return Truncate((r >= 0 ? r : r + 360.0) * 100.0);
  return Truncate((r + 180.0) * 100.0);
}

Point Move(Point p, double d, int32_t angle) {
  const double t = angle / 100.0 / 180.0 * kMovePi;
  const double dx = d * std::cos(t);
  const double dy = d * std::sin(t);
  const double c = std::cos(p.y * kRadiansPerUnit);
  // A degree of longitude shrinks with the cosine of the latitude, hence the division by c
  // squared. Squaring loses the direction, which copysign puts back below.
  const double stepX = std::sqrt(dx * dx / kEarthRadiusKmSquared / (c * c) * kSquareKmToMetres) / kRadiansPerUnit;
  const double stepY = std::sqrt(dy * dy / kEarthRadiusKmSquared * kSquareKmToMetres) / kRadiansPerUnit;
  return {Truncate(p.x + std::copysign(stepX, dx)), Truncate(p.y + std::copysign(stepY, dy))};
}

// Moves like Move, but hands the part of a unit that truncation drops to the next call. Steps of
// 0.4 units would otherwise never move the car; here they add up to 0.4, 0.8 and 1.2, so the third
// moves one unit and carries 0.2. The caller keeps both fractions between calls.
Point MoveCarrying(Point p, double metres, int32_t angle, double* fractionX, double* fractionY) {
  constexpr double kMillion = 1e6;
  constexpr double kRadiansPerHundredthDegree = kPi / kHalfTurn;
  // The car may have been put anywhere by the host; the scale is measured,
  // and the move made, from the nearest point on the map (where the move
  // ends anyway).
  p = {std::clamp(p.x, 0, kMaxLongitude), std::clamp(p.y, 0, kMaxLatitude)};
  const double eastPerMillion = DistanceReal(p, {p.x + 1000000, p.y});
  const double northPerMillion = DistanceReal(p, {p.x, p.y + 1000000});
  // A NaN scale passes this test, because comparisons with NaN are false; the isfinite test below
  // catches it.
  if (eastPerMillion <= 0 || northPerMillion <= 0) return p;
  const double t = angle * kRadiansPerHundredthDegree;
  const double dx = metres * std::cos(t) / eastPerMillion * kMillion + *fractionX;
  const double dy = metres * std::sin(t) / northPerMillion * kMillion + *fractionY;
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    *fractionX = *fractionY = 0;
    return p;
  }
  *fractionX = dx - std::trunc(dx);
  *fractionY = dy - std::trunc(dy);
  return {static_cast<int32_t>(std::clamp(p.x + std::trunc(dx), 0.0, double{kMaxLongitude})),
          static_cast<int32_t>(std::clamp(p.y + std::trunc(dy), 0.0, double{kMaxLatitude}))};
}

int32_t Normalise(int32_t a) {
  // The remainder keeps the sign of a, so -100 stays -100 here and becomes 35900 below.
  a %= kFullTurn;
  return a < 0 ? a + kFullTurn : a;
}

// Signed shortest turn from a to b, positive counterclockwise. From 35000 to 1000 the difference
// 34000 folds to 2000, and 35000 + 2000 wraps to 1000, so the result is 2000. An exact half turn
// comes out positive.
int32_t Turn(int32_t a, int32_t b) {
  const int32_t from = Normalise(a);
  const int32_t to = Normalise(b);
  int32_t c = std::abs(from - to);
  if (c > kHalfTurn) c = kFullTurn - c;
  return (from + c) % kFullTurn == to ? c : -c;
}

// Gives -1 for a counterclockwise turn, 1 for a clockwise one and 0 for none. The heading a is
// compared as given, so it must already lie within one full turn.
int TurnSide(int32_t a, int32_t b) {
  const int32_t c = std::abs(Turn(a, b));
  if (c == 0) return 0;
  return Normalise(b - c) == a ? -1 : 1;
}

// The foot is on the endless line through a and b and may lie outside the segment; the code says
// on which side. A foot exactly on a counts as before the start.
Projection Project(Point a, Point b, Point q) {
  if (a == b) return {a, kBeforeStart};
  const double h = double(b.x) - a.x, l = double(b.y) - a.y;
  const double r = h * (double(q.x) - a.x) + l * (double(q.y) - a.y);
  const double t = h * h + l * l;
  const double u = r / t;
  const Point foot{Truncate(a.x + h * u), Truncate(a.y + l * u)};
  return {foot, r > t ? kBeyondEnd : r <= 0 ? kBeforeStart : kOnSegment};
}

// Unlike Project, holds the foot to the segment's ends and rounds it to the nearest unit for
// positive coordinates.
Foot SegmentFoot(Point a, Point b, Point q) {
  Point foot = a;
  if (a != b) {
    const double h = double(b.x) - a.x, l = double(b.y) - a.y;
    const double r = h * (double(q.x) - a.x) + l * (double(q.y) - a.y);
    const double t = h * h + l * l;
    if (r > t) {
      foot = b;
    } else if (r > 0) {
      const double u = r / t;
      foot = {Truncate(a.x + h * u + 0.5), Truncate(a.y + l * u + 0.5)};
    }
  }
  return {foot, Distance(q, foot)};
}

// With `unclamped` the distance is to the endless line through a and b, otherwise to the segment
// itself.
int32_t SegmentDistance(Point q, Point a, Point b, bool unclamped) {
  const float dot = static_cast<float>(double(b.x) - a.x) * static_cast<float>(double(q.x) - a.x) +
                    static_cast<float>(double(b.y) - a.y) * static_cast<float>(double(q.y) - a.y);
  const double w = (double(b.x) - a.x) * (double(b.x) - a.x) + (double(b.y) - a.y) * (double(b.y) - a.y);
  Point nearest;
  if ((dot <= 0 && !unclamped) || w == 0) {
    nearest = a;  // a segment of one point has no line to project on
  } else if (dot > w && !unclamped) {
    nearest = b;
  } else {
    const double u = dot / w;
    nearest = {Truncate(a.x + u * (double(b.x) - a.x)), Truncate(a.y + u * (double(b.y) - a.y))};
  }
  return Distance(q, nearest);
}

// Finds the point d metres from a towards b: 20 m along a segment of 50 m is 0.4 of the way. Past
// the end it gives b but still returns the d asked for. The tests before the division leave g at
// least d, which is above zero.
int32_t PointAlong(Point a, Point b, int32_t d, Point* out) {
  if (d <= 0) {
    *out = a;
    return 0;
  }
  const int32_t g = Distance(a, b);
  if (g < d) {
    *out = b;
    return d;
  }
  auto along = [&](int32_t from, int32_t to) {
    return from == to ? from : Truncate(from + (double(to) - from) * d / g);
  };
  *out = {along(a.x, b.x), along(a.y, b.y)};
  return d;
}

int32_t CrossTrack(Point a, int32_t heading, Point b) {
  if (a.x == b.x || a.y == b.y) return 0;
  int32_t g = Normalise(Bearing(a, b) - heading + kQuarterTurn);
  const int32_t d = Distance(a, b);
  if (g % kQuarterTurn == 0) return d;
  if (g < kHalfTurn) {
    g = kHalfTurn - g;
  } else if (g < 27000) {
    g = g - kHalfTurn;
  } else {
    g = kFullTurn - g;
  }
  return Truncate(d * std::cos(g / 100.0 * kPi / 180.0));
}

int Sector(Point a, int32_t heading, Point b) {
  if (a.x == b.x || a.y == b.y) return -1;
  return Octant(a, heading, b);
}

// The added quarter turn puts straight ahead in octant 2, left in 4, behind in 6 and right in 0.
int Octant(Point a, int32_t heading, Point b) {
  return kSectors[Normalise(Bearing(a, b) - heading + kQuarterTurn) / kSectorWidth];
}

}  // namespace loc

// The positioning module's own measures on map coordinates (1e-6 degree, x
// east, y north): rhumb-line distances in metres, bearings and turns in 1/100
// degree counter-clockwise from east (9000 north) on a 36000-step circle, and
// projections onto segments. The engines' decisions hang on their exact
// rounding, so every truncation below is part of the contract.
#pragma once

#include <cstdint>

namespace loc {

struct Point {
  int32_t x;
  int32_t y;
};
inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Point a, Point b) { return !(a == b); }

// A position with its heading.
struct Pose {
  int32_t x;
  int32_t y;
  int32_t heading;  // 1/100 degree
};

constexpr int32_t kFullTurn = 36000;
constexpr int32_t kHalfTurn = 18000;
constexpr int32_t kQuarterTurn = 9000;

// Rhumb-line distance, truncated to whole metres, and as a double.
int32_t Distance(Point a, Point b);
double DistanceReal(Point a, Point b);

// Direction from a to b: the latitude ratio of a's row of the table makes the
// flat bearing one division and one arc tangent.
int32_t Bearing(Point a, Point b);

// The point d metres from p in the direction angle.
Point Move(Point p, double d, int32_t angle);

// The globe in 1e-6 degree east and north, where positions lie.
constexpr int32_t kMaxLongitude = 180000000, kMaxLatitude = 90000000;

// The point metres from p in the direction angle, in steps of the local
// metres per 1e-6 degree east and north; the fractions of a unit left over
// are carried in *fractionX and *fractionY from move to move. A move of any
// length (a pulse count at the end of its range) ends on the globe.
Point MoveCarrying(Point p, double metres, int32_t angle, double* fractionX, double* fractionY);

// a reduced into 0 to 35999.
int32_t Normalise(int32_t a);
// Signed shortest rotation from a to b, -17999 to 18000, positive counter-
// clockwise; a half turn counts as +18000.
int32_t Turn(int32_t a, int32_t b);
// -1 counter-clockwise from a to b, 1 clockwise, 0 none.
int TurnSide(int32_t a, int32_t b);

// Where a projection falls on segment AB.
enum ProjectionCode : int { kBeforeStart = -1, kOnSegment = 0, kBeyondEnd = 1 };
struct Projection {
  Point foot;  // on the line AB, not clamped
  int code;
};
// Foot of q on the line AB in raw units (x and y weighted equally).
Projection Project(Point a, Point b, Point q);

// Distance from q to segment AB, or to its line when unclamped.
int32_t SegmentDistance(Point q, Point a, Point b, bool unclamped);

struct Foot {
  Point point;       // on the segment, rounded
  int32_t distance;  // from q
};
Foot SegmentFoot(Point a, Point b, Point q);

// The point d metres from a towards b (b when the segment is shorter); *out
// is a for d of 0 or less. Returns max(d, 0).
int32_t PointAlong(Point a, Point b, int32_t d, Point* out);

// Lateral distance of b from the line through a along heading.
int32_t CrossTrack(Point a, int32_t heading, Point b);

// Octant of b seen from a relative to heading: 2 straight ahead, 1 and 3 ahead
// right and left, 0 and 4 right and left, 5 to 7 behind; -1 when a and b share
// a coordinate.
int Sector(Point a, int32_t heading, Point b);
// The same octant also where a and b share a coordinate (the bearing still
// tells it there); a == b is octant 2 (bearing 0 counts as straight east).
int Octant(Point a, int32_t heading, Point b);

}  // namespace loc

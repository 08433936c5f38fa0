// Planar and spherical computations on map coordinates (1e-6 degree, x east,
// y north). Distances in metres; headings in whole degrees 0-359 counted
// counter-clockwise from east.
#pragma once

#include <cstdint>

// Metres per coordinate unit of the flat-earth formulas (one latitude for the
// whole country), radians per coordinate unit, and the earth radius.
constexpr double kMetresPerUnitX = 0.0852077;
constexpr double kMetresPerUnitY = 0.1111536;
constexpr double kRadiansPerUnit = 1.745329e-8;
constexpr double kEarthRadiusMetres = 6371000.0;
// The engine's full turn and its degree factors, as the engine has them.
constexpr double kMekTwoPi = 6.283184;
constexpr double kHeadingDegreesPerRadian = 57.325;
constexpr double kDegreesPerRadian = 57.29578;
// Result of the perpendicular foot operations when the foot is off the segment.
constexpr int kNoFootOnSegment = 200000000;

// The search box around a point for a radius in metres: a point is inside
// when |dx| < halfWidth and |dy| < halfHeight (coordinate units).
struct CommSearchBox {
  int64_t halfWidth;
  int64_t halfHeight;
};
constexpr double kBoxUnitsPerMetreX = 16.835742;
constexpr double kBoxUnitsPerMetreY = 8.983148;
inline CommSearchBox COMM_SearchBox(int32_t radiusMetres) {
  return {int64_t(radiusMetres * kBoxUnitsPerMetreX + 1), int64_t(radiusMetres * kBoxUnitsPerMetreY + 1)};
}

double COMM_CalcSphereDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The rhumb-line distance with the latitude difference (radians) below which
// the Mercator stretch gives way to cos(latitude): the common services take
// 1e-6, the positioning module 1e-7.
double COMM_RhumbDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double sameLatitude);
int COMM_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The Mercator term of a latitude, tan(y / 2 + pi / 4), and COMM_CalcDistance
// with both points' terms given, for callers that measure from one point to
// many kept ones (the same result, without recomputing the terms).
double COMM_RhumbTerm(int32_t y);
int COMM_CalcDistanceWithTerms(int32_t x1, int32_t y1, double term1, int32_t x2, int32_t y2, double term2);
// The same with the first point's latitude cosine given too (COMM_LatitudeCosine
// of y1), for a caller measuring from one point many times.
double COMM_LatitudeCosine(int32_t y);
int COMM_CalcDistanceWithTerms(int32_t x1, int32_t y1, double term1, double cosine1, int32_t x2, int32_t y2,
                               double term2);
double COMM_CalcFlatDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int COMM_CalcRoughDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void COMM_GetPointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* outX,
                            int32_t* outY, int32_t dist);
int COMM_ProjectPointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* px,
                               int32_t* py);
int COMM_FootOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* px, int32_t* py);

int COMM_CalcAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// 2 left turn, 1 right turn, 0 in line.
int COMM_GetTurnSide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
int COMM_GetAngleSector(int angle, int n);
// 0-18 same direction in 5-degree steps, 50-68 opposite (mode 1), -1 across.
int COMM_MatchHeading(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int mode, int16_t refAngle);
double COMM_VectorAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Points are x, y pairs. 0 outside, 1 inside, 2 on a vertex (or undecided), 3 on an edge.
int COMM_PointInPolygon(int32_t px, int32_t py, const int32_t* points, int n);
// 1 on the inner side of every segment of the open chain, 0 outside, 2 on a vertex, 3 on a segment.
int COMM_PointInConvexChain(int32_t px, int32_t py, const int32_t* points, int n);
void COMM_DecodeRelativePoint(int32_t baseX, int32_t baseY, int32_t* outX, int32_t* outY,
                              int16_t dx, int16_t dy, int precision);
// left, top, right, bottom of the square of half size 12 n units around (x, y).
void COMM_MakeSearchRect(int32_t x, int32_t y, int32_t n, int32_t* rect);
// Area in square metres of the closed polygon of n points (0 for n <= 2).
int COMM_PolygonArea(const int32_t* points, int n);

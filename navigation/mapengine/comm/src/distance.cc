#include <cmath>
#include <cstdint>

#include "comm/geometry.h"
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/view.h"

namespace {
// Below this sum of squares the rough distance takes the view's table root.
constexpr double kTableRootLimit = 32768.0;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kTinyAngle = 1e-6;
constexpr double kTinyLength = 1e-6;

double FlatSquare(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double dx = std::fabs(double(x2) - double(x1)) * kMetresPerUnitX;
  double dy = std::fabs(double(y2) - double(y1)) * kMetresPerUnitY;
  return dx * dx + dy * dy;
}

// Whole metres of a measured distance. A point off the globe (latitude beyond
// the poles) has no distance (NaN) or a huge one: either reads as the farthest.
int WholeMetres(double metres) {
  if (!(metres < static_cast<double>(INT32_MAX))) return INT32_MAX;
  return static_cast<int>(metres);
}
}  // namespace

// Rhumb-line distance: the Mercator stretch replaces cos(latitude) unless the
// two points share (nearly) one latitude.
double COMM_CalcSphereDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return COMM_RhumbDistance(x1, y1, x2, y2, kTinyAngle);
}

namespace {
// terms(): the two points' Mercator terms, asked for only off one latitude;
// cosine(lat1): the first point's, asked for only on one latitude.
template <class Terms, class Cosine>
double Rhumb(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double sameLatitude, Terms&& terms, Cosine&& cosine) {
  double lat1 = y1 * kRadiansPerUnit;
  double lat2 = y2 * kRadiansPerUnit;
  double dlat = lat2 - lat1;
  double dlon = x2 * kRadiansPerUnit - x1 * kRadiansPerUnit;
  double q;
  if (std::fabs(dlat) < sameLatitude) {
    q = cosine(lat1);
  } else {
    double term1 = 0, term2 = 0;
    terms(&term1, &term2);
    q = dlat / std::log(term2 / term1);
  }
  return std::sqrt(dlat * dlat + q * q * dlon * dlon) * kEarthRadiusMetres;
}
}  // namespace

double COMM_RhumbTerm(int32_t y) { return std::tan(y * kRadiansPerUnit / 2 + kQuarterPi); }

double COMM_RhumbDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double sameLatitude) {
  return Rhumb(x1, y1, x2, y2, sameLatitude, [&](double* term1, double* term2) {
    *term1 = COMM_RhumbTerm(y1);
    *term2 = COMM_RhumbTerm(y2);
  }, [](double lat1) { return std::cos(lat1); });
}

int COMM_CalcDistanceWithTerms(int32_t x1, int32_t y1, double term1, int32_t x2, int32_t y2, double term2) {
  return WholeMetres(Rhumb(x1, y1, x2, y2, kTinyAngle, [&](double* t1, double* t2) {
    *t1 = term1;
    *t2 = term2;
  }, [](double lat1) { return std::cos(lat1); }));
}

double COMM_LatitudeCosine(int32_t y) { return std::cos(y * kRadiansPerUnit); }

int COMM_CalcDistanceWithTerms(int32_t x1, int32_t y1, double term1, double cosine1, int32_t x2, int32_t y2,
                               double term2) {
  return WholeMetres(Rhumb(x1, y1, x2, y2, kTinyAngle, [&](double* t1, double* t2) {
    *t1 = term1;
    *t2 = term2;
  }, [&](double) { return cosine1; }));
}

int COMM_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return WholeMetres(COMM_CalcSphereDistance(x1, y1, x2, y2));
}

double COMM_CalcFlatDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::sqrt(FlatSquare(x1, y1, x2, y2));
}

int COMM_CalcRoughDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double s = FlatSquare(x1, y1, x2, y2);
  if (s < kTableRootLimit) return static_cast<int>(VIEW_FastSqrt(static_cast<int>(s)));
  return static_cast<int>(std::sqrt(s));
}

void COMM_GetPointOnSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* outX,
                            int32_t* outY, int32_t dist) {
  double length = COMM_CalcFlatDistance(x1, y1, x2, y2);
  if (length < kTinyLength) {
    *outX = x2;
    *outY = y2;
    return;
  }
  if (dist == 0) {
    *outX = x1;
    *outY = y1;
    return;
  }
  // The step is taken in 64 bits: a 32-bit product overflows on long segments.
  auto along = [&](int32_t a, int32_t b) {
    if (a == b) return a;
    int64_t step = int64_t(dist) * (int64_t(b) - a);
    return static_cast<int32_t>(a + static_cast<int64_t>(double(step) / length));
  };
  *outX = along(x1, x2);
  *outY = along(y1, y2);
}

int MEK_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) try {
  return COMM_CalcDistance(x1, y1, x2, y2);
} EXPORT_GUARD(0)

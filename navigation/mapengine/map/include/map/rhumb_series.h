// Whole metres of COMM_CalcDistanceWithTerms from one point to many points
// near it, without a logarithm or a division per measure. The rhumb measure
// shrinks the longitude step by the latitude step over the step of the
// Mercator ordinate; taken as a short series in the latitude step around the
// point's latitude, that factor lies within a few millionths of a metre of
// the logarithm's over any step the series reaches. Where the measure falls
// that near a whole metre, or the step is too long for the series, the
// logarithm's own measure is taken, so the whole metres are always those of
// COMM_CalcDistanceWithTerms.
#pragma once

#include <cmath>
#include <cstdint>

#include "comm/geometry.h"

namespace mapdata {

class RhumbSeries {
 public:
  RhumbSeries() = default;
  // The point's latitude (y in coordinate units) and its latitude cosine
  // (COMM_LatitudeCosine).
  RhumbSeries(int32_t y, double cosine);

  // COMM_CalcDistanceWithTerms(x, y, COMM_RhumbTerm(y), cosine, qx, qy,
  // qTerm()) of the point (x, y) this series was made for; qTerm() (q's
  // COMM_RhumbTerm) is asked for only when the series cannot answer.
  template <class QTerm>
  int Distance(int32_t x, int32_t y, int32_t qx, int32_t qy, QTerm&& qTerm) const {
    // The latitude step as the rhumb measure takes it: below its
    // same-latitude limit (57 units and less; 58 and more lie far above it)
    // the measure takes the cosine and no Mercator term, none to make.
    const double dlat = qy * kRadiansPerUnit - y * kRadiansPerUnit;
    if (std::fabs(dlat) < kSameLatitude) {
      constexpr double kUnusedTerm = 1;
      return COMM_CalcDistanceWithTerms(x, y, kUnusedTerm, cosine_, qx, qy, kUnusedTerm);
    }
    if (!(std::fabs(dlat) <= reach_)) return COMM_CalcDistanceWithTerms(x, y, COMM_RhumbTerm(y), cosine_, qx, qy, qTerm());
    const double dlon = qx * kRadiansPerUnit - x * kRadiansPerUnit;
    const double h = dlat, h2 = h * h;
    const double shrink = (c_[0] + h * c_[1]) + h2 * (c_[2] + h * c_[3]);
    const double across = shrink * dlon;
    const double metres = std::sqrt(dlat * dlat + across * across) * kEarthRadiusMetres;
    if (!(metres < kLongest)) return COMM_CalcDistanceWithTerms(x, y, COMM_RhumbTerm(y), cosine_, qx, qy, qTerm());
    const double whole = static_cast<double>(static_cast<int32_t>(metres));
    if (metres - whole < kNearWhole || whole + 1 - metres < kNearWhole) {
      return COMM_CalcDistanceWithTerms(x, y, COMM_RhumbTerm(y), cosine_, qx, qy, qTerm());
    }
    return static_cast<int>(whole);
  }

 private:
  // The rhumb measure's same-latitude limit (radians, as COMM_RhumbDistance
  // takes it for COMM_CalcDistance).
  static constexpr double kSameLatitude = 1e-6;
  // Metres of doubt around a whole metre: the logarithm of two rounded terms
  // is off by up to about 1e-15, 8e-10 of a step just above the
  // same-latitude limit (4e-5 m at the longest measure taken here); the
  // series is closer still.
  static constexpr double kNearWhole = 1e-3;
  static constexpr double kLongest = 50000;

  double cosine_ = 0;
  double c_[4] = {};   // of 1, h, h^2, h^3: the longitude factor over a latitude step h
  double reach_ = -1;  // the longest step the four terms give to 1e-10 of it
};

}  // namespace mapdata

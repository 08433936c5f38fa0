#include "map/rhumb_series.h"

#include <algorithm>
#include <cmath>

namespace mapdata {

// The latitude step h over the integral of sec from the latitude over h, as a
// series: c (1 - t h / 2 - (t^2 + 2) h^2 / 12 - t (t^2 + 1) h^3 / 24 - ...),
// c = cos(lat), t = tan(lat). The first term left out, (19t^4 + 28t^2 + 10)
// h^4 / 720, decides how far the series reaches, well inside the radius of
// the series (the pole of the latitude's hemisphere). Near the poles every
// measure goes to the logarithm.
RhumbSeries::RhumbSeries(int32_t y, double cosine) : cosine_(cosine) {
  constexpr double kPrecision = 1e-10, kLeastCosine = 0.05, kHalfPi = 1.5707963267948966, kLongestStep = 0.005;
  if (!(cosine >= kLeastCosine && cosine <= 1)) return;
  const double latitude = y * kRadiansPerUnit;
  const double t = std::copysign(std::sqrt(1 - cosine * cosine) / cosine, latitude), t2 = t * t;
  c_[0] = cosine;
  c_[1] = -cosine * t / 2;
  c_[2] = -cosine * (t2 + 2) / 12;
  c_[3] = -cosine * t * (t2 + 1) / 24;
  const double left = ((19 * t2 + 28) * t2 + 10) / 720;
  reach_ = std::min(kLongestStep, (kHalfPi - std::fabs(latitude)) / 10);
  const double reach2 = reach_ * reach_;
  if (left * reach2 * reach2 > kPrecision) reach_ = std::sqrt(std::sqrt(kPrecision / left));
}

}  // namespace mapdata

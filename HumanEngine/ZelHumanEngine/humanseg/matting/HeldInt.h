// A float result taken to int where a caller's numbers may have pushed it out
// of int's range: held to the range, not a number to 0.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace matting {

inline int HeldInt(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace matting

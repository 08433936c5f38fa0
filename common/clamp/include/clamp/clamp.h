// The one saturating conversion into a narrower number type: a value past the
// target type's range is held at its nearest end instead of wrapping or being
// undefined.
//
//   Saturate<To>(integer)        any integer into integer type To.
//   Truncate<To>(floating)       truncated toward zero; NaN gives 0.
//   TruncateNanLowest<To>(fl.)   truncated toward zero; NaN gives To's lowest
//                                value (readers of decimal answers that treat
//                                an unreadable number as the most negative).
//   AddSaturate(a, b), MulSaturate(a, b)
//                                unsigned sums and products held at the
//                                type's greatest value: a due time or a bound
//                                in units a caller gives never wraps to a
//                                small one.
//
// Nothing here rounds: a caller that wants rounding adds its half first.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace clamp {

template <typename To, typename From>
constexpr To Saturate(From value) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "Saturate converts integers");
  using ToLimits = std::numeric_limits<To>;
  // Each end is only compared where From reaches past it (no test that is
  // always false for the types at hand).
  constexpr bool kWider = std::numeric_limits<From>::digits > ToLimits::digits;
  if constexpr (std::is_signed_v<From> && !std::is_signed_v<To>) {
    if (value < 0) return 0;
  }
  if constexpr (std::is_signed_v<From> && std::is_signed_v<To> && kWider) {
    if (value < ToLimits::min()) return ToLimits::min();
  }
  if constexpr (kWider) {
    using Unsigned = std::make_unsigned_t<From>;
    if (value > 0 && static_cast<Unsigned>(value) > static_cast<std::make_unsigned_t<To>>(ToLimits::max())) {
      return ToLimits::max();
    }
  }
  return static_cast<To>(value);
}

// Truncation toward zero held within To's range, NaN taken as `nan`.
template <typename To, typename From>
To TruncateWithNan(From value, To nan) {
  static_assert(std::is_integral_v<To> && std::is_floating_point_v<From>, "Truncate converts floating values");
  using ToLimits = std::numeric_limits<To>;
  if (std::isnan(value)) return nan;
  if (value >= static_cast<From>(ToLimits::max())) return ToLimits::max();
  if (value <= static_cast<From>(ToLimits::min())) return ToLimits::min();
  return static_cast<To>(value);
}

template <typename To, typename From>
To Truncate(From value) {
  return TruncateWithNan<To>(value, To{0});
}

template <typename To, typename From>
To TruncateNanLowest(From value) {
  return TruncateWithNan<To>(value, std::numeric_limits<To>::lowest());
}

template <typename T>
constexpr T AddSaturate(T a, T b) {
  static_assert(std::is_integral_v<T> && !std::is_signed_v<T>, "AddSaturate adds unsigned integers");
  return b > std::numeric_limits<T>::max() - a ? std::numeric_limits<T>::max() : a + b;
}

template <typename T>
constexpr T MulSaturate(T a, T b) {
  static_assert(std::is_integral_v<T> && !std::is_signed_v<T>, "MulSaturate multiplies unsigned integers");
  return a != 0 && b > std::numeric_limits<T>::max() / a ? std::numeric_limits<T>::max() : a * b;
}

}  // namespace clamp

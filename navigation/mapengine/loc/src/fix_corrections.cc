#include "loc/fix_corrections.h"

#include <algorithm>
#include <cmath>

#include "loc/geometry.h"

namespace loc {
namespace {

constexpr int kJumpFixes = 5;            // more than this many fixes
constexpr int32_t kJumpSpeed = 500;      // 1/100 km/h
constexpr int32_t kJumpGap = 1199;       // ms between consecutive fixes
constexpr int32_t kJumpRatio = 3;
constexpr int kExtrapolationFixes = 5;   // fixes 0 to 5
constexpr int32_t kExtrapolationSpeed = 500;
constexpr int32_t kExtrapolationReach = 250, kExtrapolationStep = 50;  // metres
// The step ahead is what the car covers in one fix period. Seen from fix 5
// its direction carries the noise of three fixes, which would throw the
// record sideways off the road: only its length along the fix's own heading
// is used, at most this share of the distance the speed covers.
constexpr double kAheadShare = 1.5;
constexpr double kCentiKmhMsToMetres = 1.0 / 360000;
constexpr double kCentidegreesToRadians = 3.141592653589793 / 18000;
constexpr int kHeadingFixes = 7;         // fixes 0 to 7
constexpr int32_t kHeadingSpeed = 800;

// `ahead` brought onto `heading` from `from`: its distance ahead along the
// heading, kept between none and `most` metres.
Point AlongHeading(Point from, Point ahead, int32_t heading, double most) {
  const double off = Turn(heading, Bearing(from, ahead)) * kCentidegreesToRadians;
  const double along = DistanceReal(from, ahead) * std::cos(off);
  return Move(from, std::clamp(along, 0.0, most), heading);
}

// The point the extrapolation found, brought onto fix 0's heading, at most
// what the speed covers in a fix period (with a margin).
Point StepAlongHeading(const FixHistory& fixes, const MatchRecord& record, Point ahead) {
  const double covered =
      static_cast<double>(record.fixSpeed) * (fixes.fix(0).time - fixes.fix(1).time) * kCentiKmhMsToMetres;
  return AlongHeading(PositionOf(fixes.fix(0)), ahead, record.fixHeading, covered * kAheadShare);
}

}  // namespace

void CorrectFixJump(const FixHistory& fixes, MatchRecord& record) {
  if (fixes.count() <= kJumpFixes || fixes.fix(0).speed <= kJumpSpeed) return;
  const GpsFix &f0 = fixes.fix(0), &f1 = fixes.fix(1), &f2 = fixes.fix(2);
  if (!HasPosition(f0) || !HasPosition(f1) || !HasPosition(f2)) return;
  // Times and distances in 64 bits: fixes anywhere in the coordinate range
  // (off the globe too) and time stamps across the clock's wrap.
  if (int64_t{f0.time} - f1.time > kJumpGap || int64_t{f1.time} - f2.time > kJumpGap) return;
  const int32_t r = Distance(PositionOf(f1), PositionOf(f2));
  if (Distance(PositionOf(f0), PositionOf(f1)) <= int64_t{kJumpRatio} * r) return;
  // Two steps straight on from fix 1. A short step between noisy fixes may
  // point anywhere, even back the way the car came (it threw a car leaving a
  // tunnel 20 m back into it): only its length along the fix's own heading
  // is used.
  const Point ahead = Move(PositionOf(f1), 2.0 * r, Bearing(PositionOf(f2), PositionOf(f1)));
  record.fix = record.fixHeading >= 0 ? AlongHeading(PositionOf(f1), ahead, record.fixHeading, 2.0 * r) : ahead;
}

void ExtrapolateFix(const FixHistory& fixes, MatchRecord& record) {
  if (record.done != 0 || record.fixSpeed < kExtrapolationSpeed || fixes.count() <= kExtrapolationFixes) return;
  for (int i = 0; i <= kExtrapolationFixes; ++i) {
    if (!HasPosition(fixes.fix(i)) || fixes.fix(i).time <= 0) return;
  }
  for (int i = 0; i < kExtrapolationFixes; ++i) {
    if (Distance(PositionOf(fixes.fix(i)), PositionOf(fixes.fix(i + 1))) == 0) return;
  }
  const Point from = PositionOf(fixes.fix(kExtrapolationFixes));
  const int32_t a = Distance(from, PositionOf(fixes.fix(0)));
  const int32_t b = Distance(from, PositionOf(fixes.fix(1)));
  const int32_t c = Distance(from, PositionOf(fixes.fix(2)));
  if (a > kExtrapolationReach || a - b > kExtrapolationStep || b - c > kExtrapolationStep) return;
  const int32_t b0 = Bearing(from, PositionOf(fixes.fix(0)));
  const int32_t b1 = Bearing(from, PositionOf(fixes.fix(1)));
  const int32_t b2 = Bearing(from, PositionOf(fixes.fix(2)));
  const Point ahead = Move(from, a + (a - c) / 2, Normalise(b0 + Turn(Turn(b0, b1), Turn(b1, b2))));
  record.fix = record.fixHeading >= 0 ? StepAlongHeading(fixes, record, ahead) : ahead;

  if (fixes.count() <= kHeadingFixes) return;
  for (int i = 0; i <= kHeadingFixes; ++i) {
    if (fixes.fix(i).speed <= kHeadingSpeed) return;
  }
  // Fix 2's heading is part of the second change, so it must be known too;
  // a heading repeated from the fix before (the receiver gave none) tells no
  // change.
  for (int i = 0; i <= 2; ++i) {
    if (fixes.fix(i).heading < 0 || fixes.fix(i).headingRepeated) return;
  }
  const int32_t h0 = fixes.fix(0).heading, h1 = fixes.fix(1).heading, h2 = fixes.fix(2).heading;
  record.fixHeading = Normalise(h0 + (Turn(h1, h0) + Turn(h2, h1)) / 2);
}

}  // namespace loc

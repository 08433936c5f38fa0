// Shared search measures of the safety alert module.
#include "wrn/measures.h"

#include "comm/geometry.h"

#include <cmath>
#include <cstdlib>

namespace wrn {
namespace {

constexpr int32_t kTopSpeed = 300;          // km/h; faster readings are noise
// Latitude difference (radians) below which the rhumb line takes cos(latitude).
constexpr double kSameLatitude = 1e-6;
constexpr double kPi = 3.14159265358979323846;

// The remainder keeps the sign of the value in C++, hence the added 360: -10 becomes 350.
int32_t Modulo360(int32_t value) { return (value % 360 + 360) % 360; }

// Compass bearing of the point from the car; dx, dy in position units.
int32_t Bearing(int64_t dx, int64_t dy) {
  // The two axes are answered first; a dx of 0 would otherwise divide by zero below.
  if (dx == 0) return dy >= 0 ? 0 : 180;
  if (dy == 0) return dx > 0 ? 90 : 270;
  const double slope = std::atan(double(dy) / double(dx)) * 180.0 / kPi;
  // atan covers only half the circle, so the sign of dx picks the half: (1, 1) gives 45, (-1, 1)
  // gives 270 + 45 = 315. The fraction is dropped.
  return int32_t(dx > 0 ? 90 - slope : 270 - slope);
}

}  // namespace

Car UnpackCar(uint32_t directionAndSpeed, int32_t x, int32_t y) {
  Car car;
  car.x = x;
  car.y = y;
  car.direction = int32_t(directionAndSpeed & 0xffff);
  // Counter-clockwise from east to clockwise from north: 0 (east) becomes 90, 90 (north) becomes
  // 0.
  car.heading = Modulo360(450 - car.direction);
  car.speed = int32_t(directionAndSpeed >> 16);
  // km/h to whole m/s: 72 gives 20. Above kTopSpeed the step is 0, but speed keeps the reading.
  car.metresPerStep = car.speed > 0 && car.speed <= kTopSpeed ? car.speed * 10 / 36 : 0;
  return car;
}

// Example: at 80 km/h a camera base of 200 gives 400 and 600, a zone base of 100 gives 250 and
// 350. Up to 60 km/h the near distance is the base itself.
Ranges RangesFor(int32_t speed, int32_t cameraBase, int32_t zoneBase) {
  Ranges r;
  const bool fast = speed > 90, middle = speed >= 61 && speed <= 90;
  r.cameraNear = cameraBase + (fast ? 400 : middle ? 200 : 0);
  r.cameraFar = r.cameraNear + 200;
  r.zoneNear = zoneBase + (fast ? 250 : middle ? 150 : 0);
  r.zoneFar = r.zoneNear + 100;
  return r;
}

bool InBox(const Car& car, int32_t x, int32_t y, int32_t radius) {
  const CommSearchBox box = COMM_SearchBox(radius);
  // Widened to 64 bits because the difference of two int32 positions can overflow.
  return std::llabs(int64_t(x) - car.x) < box.halfWidth && std::llabs(int64_t(y) - car.y) < box.halfHeight;
}

// A point off the globe (latitude beyond the poles) has no distance: it reads
// as the farthest one.
int32_t RhumbDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double metres = COMM_RhumbDistance(x1, y1, x2, y2, kSameLatitude);
  // Negated so that NaN is caught too; converting it or a too large value to int32_t would be
  // undefined.
  if (!(metres < double(INT32_MAX))) return INT32_MAX;
  return int32_t(metres);
}

int DirectionTest(const Car& car, int32_t x, int32_t y, int32_t p, int32_t distance, const DirectionCheck& check) {
  const int64_t dx = int64_t(x) - car.x, dy = int64_t(y) - car.y;
  if (dx == 0 && dy == 0) return kBehind;
  // Not folded to 0..180: heading 10 and bearing 350 give 340, still ahead, which is why "behind"
  // is the middle range 91..269.
  const int32_t rel = std::abs(Bearing(dx, dy) - car.heading) % 360;
  if (rel >= 91 && rel <= 269) return kBehind;
  const bool everyWay = p == 360 || (check.userSearch && p == 0);
  if (!everyWay) {
    // 180 means the point's direction equals the car's heading: p 90 at heading 90 gives 270 - 90.
    // Speed types tolerate 14 degrees either way, the others 34.
    const int32_t opp = std::abs(Modulo360(p + 180) - car.heading) % 360;
    if (check.speedType && (opp < 166 || opp > 194)) return opp >= 90 ? kWrongWay : kOpposing;
    if (!check.speedType && (opp < 146 || opp > 214)) return kWrongWay;
  }
  // Sideways offset from the car's line: 100 m away at 12 degrees is about 20.8 m, over a limit of
  // 20.
  if (check.lateralLimit > 0 && std::fabs(distance * std::sin(rel * kPi / 180.0)) > check.lateralLimit) return kOffRoad;
  return kAhead;
}

bool HeadingIsSteady(HeadingCounter* counter, int32_t direction) {
  constexpr uint16_t kSteadySteps = 5;
  const int32_t change = std::abs(direction - int32_t(counter->last)) % 360;
  // A change above 310 is a small turn across north: 355 to 5 gives 350.
  if (counter->count > 0 && (change < 50 || change > 310)) {
    // Capped, so the count can neither wrap nor pass the value the return compares with.
    if (counter->count < kSteadySteps) ++counter->count;
  } else {
    counter->count = 1;
  }
  // Stored on every call, so each step is compared with the one before it, and a slow long turn
  // still counts as steady.
  counter->last = uint16_t(direction);
  return counter->count == kSteadySteps;
}

}  // namespace wrn

// Shared search measures of the safety alert module.
#include "wrn/measures.h"

#include <cmath>
#include <cstdlib>

namespace wrn {
namespace {

constexpr int32_t kTopSpeed = 300;          // km/h; faster readings are noise
constexpr double kBoxXPerMetre = 16.835742;  // 1e-6 degree of longitude per metre
constexpr double kBoxYPerMetre = 8.983148;   // 1e-6 degree of latitude per metre
constexpr double kRadiansPerUnit = 1.745329e-8;
constexpr double kEarthRadius = 6371000.0;
constexpr double kPi = 3.14159265358979323846;

int32_t Modulo360(int32_t value) { return (value % 360 + 360) % 360; }

// Compass bearing of the point from the car; dx, dy in position units.
int32_t Bearing(int64_t dx, int64_t dy) {
  if (dx == 0) return dy >= 0 ? 0 : 180;
  if (dy == 0) return dx > 0 ? 90 : 270;
  const double slope = std::atan(double(dy) / double(dx)) * 180.0 / kPi;
  return int32_t(dx > 0 ? 90 - slope : 270 - slope);
}

}  // namespace

Car UnpackCar(uint32_t directionAndSpeed, int32_t x, int32_t y) {
  Car car;
  car.x = x;
  car.y = y;
  car.direction = int32_t(directionAndSpeed & 0xffff);
  car.heading = Modulo360(450 - car.direction);
  car.speed = int32_t(directionAndSpeed >> 16);
  car.metresPerStep = car.speed > 0 && car.speed <= kTopSpeed ? car.speed * 10 / 36 : 0;
  return car;
}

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
  const int64_t halfWidth = int64_t(radius * kBoxXPerMetre + 1), halfHeight = int64_t(radius * kBoxYPerMetre + 1);
  return std::llabs(int64_t(x) - car.x) < halfWidth && std::llabs(int64_t(y) - car.y) < halfHeight;
}

int32_t RhumbDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double lat1 = y1 * kRadiansPerUnit, lat2 = y2 * kRadiansPerUnit;
  const double dlat = lat2 - lat1, dlon = (double(x2) - x1) * kRadiansPerUnit;
  double q = std::cos(lat1);
  if (std::fabs(dlat) >= 1e-6) {
    const double stretch = std::log(std::tan(lat2 / 2 + kPi / 4) / std::tan(lat1 / 2 + kPi / 4));
    if (stretch != 0 && std::isfinite(stretch)) q = dlat / stretch;
  }
  return int32_t(std::sqrt(dlat * dlat + q * q * dlon * dlon) * kEarthRadius);
}

int DirectionTest(const Car& car, int32_t x, int32_t y, int32_t p, int32_t distance, const DirectionCheck& check) {
  const int64_t dx = int64_t(x) - car.x, dy = int64_t(y) - car.y;
  if (dx == 0 && dy == 0) return kBehind;
  const int32_t rel = std::abs(Bearing(dx, dy) - car.heading) % 360;
  if (rel >= 91 && rel <= 269) return kBehind;
  const bool everyWay = p == 360 || (check.userSearch && p == 0);
  if (!everyWay) {
    const int32_t opp = std::abs(Modulo360(p + 180) - car.heading) % 360;
    if (check.speedType && (opp < 166 || opp > 194)) return opp >= 90 ? kWrongWay : kOpposing;
    if (!check.speedType && (opp < 146 || opp > 214)) return kWrongWay;
  }
  if (check.lateralLimit > 0 && std::fabs(distance * std::sin(rel * kPi / 180.0)) > check.lateralLimit) return kOffRoad;
  return kAhead;
}

bool HeadingIsSteady(HeadingCounter* counter, int32_t direction) {
  constexpr uint16_t kSteadySteps = 5;
  const int32_t change = std::abs(direction - int32_t(counter->last)) % 360;
  if (counter->count > 0 && (change < 50 || change > 310)) {
    if (counter->count < kSteadySteps) ++counter->count;
  } else {
    counter->count = 1;
  }
  counter->last = uint16_t(direction);
  return counter->count == kSteadySteps;
}

}  // namespace wrn

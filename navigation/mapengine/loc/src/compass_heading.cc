/*
 * Turns compass readings into headings, but only while a swing of over 15 degrees has earned them
 * trust, which faster driving or a shielded road takes away.
 */
#include "loc/compass_heading.h"

#include <cstdlib>

#include "loc/geometry.h"
#include "loc/sample_store.h"

namespace loc {
namespace {

constexpr int32_t kCompassTurn = 1500;        // 15 degrees between two readings
constexpr int32_t kCompassFastSpeed = 1000;   // 1/100 km/h: above it the GPS heading is good
constexpr int32_t kFirstMounting = 1, kLastMounting = 4;

}  // namespace

int32_t CompassToHeading(int32_t azimuth, int32_t mounting) {
  // Azimuth 10000 with mounting 2 loses one quarter turn to 1000, giving heading 8000.
  return Normalise(AzimuthToHeading(azimuth - (mounting - kFirstMounting) * kQuarterTurn));
}

bool CompassHeading::Take(const tagMEKSIGNCOMPASS& sample, const Car& car, int32_t* heading) {
  const int32_t c = sample.azimuth;
  if (car.speed >= 0) {
    // Measured round the circle: 359 and 1 degree are 2 degrees apart.
    if (azimuthHeld_ && std::abs(Turn(lastAzimuth_, c)) > kCompassTurn && car.speed <= car.speedLimit) {
      trusted_ = true;
    }
    // Tested after the grant, so a swing above 10 km/h earns no trust; a negative speed skips both
    // tests.
    if (car.speed > kCompassFastSpeed) trusted_ = false;
  }
  if (car.shielded) trusted_ = false;
  azimuthHeld_ = true;
  lastAzimuth_ = c;
  // Repeating the last used time stamp yields no second heading.
  const bool fresh = !used_ || sample.time != lastUsedTime_;
  if (!trusted_ || c < 1 || c > kFullTurn || sample.mounting < kFirstMounting || sample.mounting > kLastMounting ||
      !fresh) {
    return false;
  }
  used_ = true;
  lastUsedTime_ = sample.time;
  *heading = CompassToHeading(c, sample.mounting);
  return true;
}

}  // namespace loc

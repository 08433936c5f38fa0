/*
 * Turns the car's true progress into one dead-reckoning sample per call, keeping the last distance
 * and the turn's reference heading between calls, so calls must follow the drive in time order.
 */
#include "drive_external.h"

#include <cmath>

namespace loctest {
namespace {

constexpr double kUnitsPerMetre = 10000;
constexpr int32_t kTurnUnits = 100;

}  // namespace

void ExternalUnit::Send(loc::Positioning& module, int32_t time, double metres, int32_t heading, bool gpsUsable) {
  if (!started_ || gpsUsable) reference_ = heading;
  tagMEKSIGNDATA s{};
  tagMEKSIGNEXTDR& r = s.externalDr;
  r.errorEstimate = gpsUsable ? kUsableError : kLostError;
  // The first call has no earlier distance and sends 0; 10 m driven since then gives 100000.
  r.distance = static_cast<int32_t>(std::lround((started_ ? metres - metres_ : 0) * kUnitsPerMetre));
  // Clockwise, as a gyro counts.
  r.headingChange = -loc::Turn(reference_, heading) * kTurnUnits;
  r.state = gpsUsable ? 0 : 1;
  for (int32_t& check : r.checks) check = gpsUsable ? 1 : 0;
  r.time = time;
  module.SetSignInfo(MEK_SIGN_EXTERNAL_DR, &s);
  metres_ = metres;
  started_ = true;
}

}  // namespace loctest

// Mode 2's external dead-reckoning unit in the drive simulation: before each
// fix it sends its result (sign type 33) with the metres driven since its
// last result, its turn since the GPS was last usable, and whether it finds
// the GPS usable (where the simulated receiver drifts it does not). Test
// tooling.
#pragma once

#include <cstdint>

#include "loc/positioning.h"

namespace loctest {

class ExternalUnit {
 public:
  // Error estimates (1/10000 m) while the GPS is usable and while it is not.
  static constexpr int32_t kUsableError = 20000;
  static constexpr int32_t kLostError = 150000;

  void Send(loc::Positioning& module, int32_t time, double metres, int32_t heading, bool gpsUsable);

 private:
  bool started_ = false;
  double metres_ = 0;
  int32_t reference_ = 0;  // heading the turn is counted from
};

}  // namespace loctest

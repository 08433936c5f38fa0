// The electronic compass as engine A reads it: at low speed GPS headings are
// poor, so once the compass has turned by more than 15 degrees between two
// readings while the car is slow, each new compass reading sets the
// displayed heading until the car is fast again or on a shielded road.
#pragma once

#include <cstdint>

#include "navi/mek_loc_records.h"

namespace loc {

class CompassHeading {
 public:
  // The car as the compass rule sees it.
  struct Car {
    int32_t speed;       // current speed, 1/100 km/h; negative when unknown
    int32_t speedLimit;  // up to this speed a turning compass is trusted (parameter 3)
    bool shielded;       // the matched road is shielded
  };

  // Takes the newest compass sample; true with *heading (module convention)
  // when the reading is to become the displayed heading.
  bool Take(const tagMEKSIGNCOMPASS& sample, const Car& car, int32_t* heading);

  bool trusted() const { return trusted_; }

 private:
  bool azimuthHeld_ = false;
  int32_t lastAzimuth_ = 0;
  bool trusted_ = false;
  bool used_ = false;
  int32_t lastUsedTime_ = 0;
};

// A compass reading (clockwise from north, 1/100 degree) turned by its
// mounting code (1 to 4: a quarter turn each) into a module heading.
int32_t CompassToHeading(int32_t azimuth, int32_t mounting);

}  // namespace loc

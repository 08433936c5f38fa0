// GPS fixes assembled from the GPS samples (types 17 to 29): each fix takes
// its position, heading, speed, status and quality from the samples of one
// fix period. A sample more than 500 ms (100 ms in mode 2) after the fix's
// time opens the next fix; the last ten are kept, newest first.
#pragma once

#include <array>
#include <cstdint>

#include "loc/geometry.h"
#include "loc/sample_store.h"

namespace loc {

// The altitude of a fix that reported none (1/100 m).
constexpr int32_t kNoAltitude = -1000000;

struct GpsFix {
  char status;             // 'A' valid, 'V' invalid; kept from the fix before
  int32_t x, y;            // map coordinates, -1 when no position
  int32_t receivedX, receivedY;  // as received; kept from the fix before
  int32_t heading;         // module heading, -1 when none
  bool headingRepeated;    // the heading is the azimuth before (the receiver gave none)
  int32_t altitude;        // 1/100 m, kNoAltitude when none
  int32_t speed;           // 1/100 km/h, -1 when none
  int32_t satellites;      // -1 when none
  int32_t dop[3];          // x 100, -1 each when none
  char gpsMode;            // kept from the fix before
  int8_t compassMounting;  // kept from the fix before
  int32_t compassAzimuth;  // kept from the fix before
  int32_t time;            // of the sample that opened the fix; 0 = none yet
};

// A receiver's position on the globe: 0 means none, and a value past 180 or
// 90 degrees is no position either.
inline bool HasPosition(const GpsFix& f) {
  return f.x > 0 && f.y > 0 && f.x <= kMaxLongitude && f.y <= kMaxLatitude;
}
inline Point PositionOf(const GpsFix& f) { return {f.x, f.y}; }

class FixHistory {
 public:
  static constexpr int32_t kFixes = 10;

  // Updates the fixes from the newest sample of a type in store; mode is the
  // positioning mode (2 shortens the fix period).
  void AddToFix(int32_t type, const SampleStore& store, int32_t mode);

  int32_t count() const { return count_; }
  // Fix i, 0 = current; valid for i below count().
  const GpsFix& fix(int32_t i) const { return fixes_[i]; }
  // Time stamp of the newest sample of the type last added, compass aside.
  int32_t lastSampleTime() const { return lastSampleTime_; }

  void Clear() {
    count_ = 0;
    lastSampleTime_ = 0;
  }

 private:
  void OpenFix();
  void TakeValues(int32_t type, const tagMEKSIGNDATA& sample, int32_t mode);

  std::array<GpsFix, kFixes> fixes_{};
  int32_t count_ = 0;
  int32_t lastSampleTime_ = 0;
};

}  // namespace loc

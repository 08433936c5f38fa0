/*
 * Gathers single receiver samples into fixes, the newest at index 0. AddToFix reads the newest
 * sample of a type from the store, decides by its time whether it belongs to the current fix or
 * starts the next one, and TakeValues then writes it into fix 0. Starting a fix shifts the older
 * ones back by one place, and the oldest drops out once the array is full. The sample must
 * therefore be in the store before AddToFix is called for it.
 */
#include "loc/fix_history.h"

#include <algorithm>

#include "loc/geometry.h"

namespace loc {
namespace {

constexpr int32_t kExternalDrMode = 2;
constexpr uint32_t kFixPeriod = 500, kExternalDrFixPeriod = 100;
constexpr uint32_t kFixGap = 1000, kExternalDrFixGap = 300;
constexpr int32_t kSlowSpeed = 100;     // 1 km/h
constexpr int32_t kStandingDrift = 4;   // metres

// Empties a fix, keeping what its empty form carries over.
void Empty(GpsFix& f) {
  // A fix opened by OpenFix starts as a copy of the one before. Status, GPS mode, the compass
  // values and the received position are not cleared here, so they last until a new sample
  // replaces them.
  f.x = f.y = -1;
  f.heading = -1;
  f.headingRepeated = false;
  f.altitude = kNoAltitude;
  f.speed = -1;
  f.satellites = -1;
  f.dop[0] = f.dop[1] = f.dop[2] = -1;
  f.time = 0;
}

// Time stamps wrap: a difference is taken in 32 unsigned bits, so an older
// or a zero stamp also counts as far away.
uint32_t Elapsed(int32_t from, int32_t to) { return static_cast<uint32_t>(to) - static_cast<uint32_t>(from); }

}  // namespace

void FixHistory::OpenFix() {
  // The ranges overlap, so the copy has to run from the back; a forward copy would spread fix 0
  // over the whole array.
  std::copy_backward(fixes_.begin(), fixes_.end() - 1, fixes_.end());
  Empty(fixes_[0]);
  count_ = std::min(count_ + 1, kFixes);
}

void FixHistory::AddToFix(int32_t type, const SampleStore& store, int32_t mode) {
  const tagMEKSIGNDATA* sample = store.Peek(type, 0);
  const int32_t t = store.NewestTime(type);
  if (type != MEK_SIGN_COMPASS) lastSampleTime_ = t;
  const bool externalDr = mode == kExternalDrMode;
  GpsFix& current = fixes_[0];
  if (count_ == 0) {
    Empty(current);
    current.time = t;
    count_ = 1;
  } else if (current.time != 0) {
    // With a period of 500, a fix stamped 1000 still takes a sample of 1500, while one of 1501
    // opens the next fix.
    if (Elapsed(current.time, t) > (externalDr ? kExternalDrFixPeriod : kFixPeriod)) {
      OpenFix();
      // Another type leaves the new fix undated (time 0), so that the position sample that follows
      // can date it.
      if (type == MEK_SIGN_POSITION) current.time = t;
    }
  } else {
    // An undated fix waits for its position. Another type dates it only when the previous fix lies
    // further back than the gap, which means the position is not coming.
    const int32_t previousTime = count_ >= 2 ? fixes_[1].time : 0;
    if (type == MEK_SIGN_POSITION || Elapsed(previousTime, t) > (externalDr ? kExternalDrFixGap : kFixGap)) {
      current.time = t;
    }
  }
  if (sample == nullptr) return;
  TakeValues(type, *sample, mode);
  if (type == MEK_SIGN_AZIMUTH) current.headingRepeated = store.newestAzimuthRepeated();
}

void FixHistory::TakeValues(int32_t type, const tagMEKSIGNDATA& s, int32_t mode) {
  GpsFix& f = fixes_[0];
  switch (type) {
    case MEK_SIGN_STATUS: f.status = s.letter.value; break;
    case MEK_SIGN_AZIMUTH: f.heading = s.value.value; break;
    case MEK_SIGN_ALTITUDE: f.altitude = s.value.value; break;
    case MEK_SIGN_SPEED: f.speed = s.value.value; break;
    case MEK_SIGN_SATELLITES: f.satellites = s.value.value; break;
    case MEK_SIGN_DOP: std::copy(s.triple.values, s.triple.values + 3, f.dop); break;
    case MEK_SIGN_GPS_MODE: f.gpsMode = s.letter.value; break;
    case MEK_SIGN_COMPASS:
      f.compassMounting = s.compass.mounting;
      f.compassAzimuth = s.compass.azimuth;
      break;
    case MEK_SIGN_POSITION: {
      f.x = s.position.x;
      f.y = s.position.y;
      if (count_ >= 2) {
        // A receiver that repeats its position keeps the earlier map position.
        const GpsFix& before = fixes_[1];
        const Point received{s.position.receivedX, s.position.receivedY};
        const bool repeated = received == Point{before.receivedX, before.receivedY};
        const bool standing = mode == kExternalDrMode && before.speed < kSlowSpeed &&
                              Distance(received, {before.receivedX, before.receivedY}) <= kStandingDrift;
        // An emptied fix has x = -1 and so never lends its position.
        if (before.x > 0 && (repeated || standing)) {
          f.x = before.x;
          f.y = before.y;
        }
      }
      // Stored as received even when x and y were kept, so the next sample is compared with what
      // the receiver sent.
      f.receivedX = s.position.receivedX;
      f.receivedY = s.position.receivedY;
      break;
    }
    default: break;
  }
}

}  // namespace loc

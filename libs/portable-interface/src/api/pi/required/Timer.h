// The runtime's clocks and the polled timer table.
//
// piGetUpTimeUS reads the monotonic clock in microseconds; tests may replace
// its source with piSetUpTimeSource. The timer table has no thread: its
// owner calls Update with the current up-time, and every due timer fires
// from there, in due order, on the owner's thread. Due times and periods are
// milliseconds; the time handed to Update and on to callbacks is in
// microseconds. A new timer is due one period after the last Update (or the
// table's creation), not after the current clock. Timers due in the same
// millisecond fire newest first. Ids start at 1 and are never reused.
//
// The virtual slot orders below are shared by both libraries: never reorder.
#pragma once

#include "pi/required/RefObject.h"

namespace nspi {

class PI_PUBLIC iTimerCallback : public iRefObject {
 public:
  virtual void OnTimer(unsigned tag, unsigned long long nowUs) = 0;
};

class PI_PUBLIC iTimer : public iRefObject {
 public:
  // One-shot; returns the timer's id, or -1 for a null callback.
  virtual int SetTimeout(unsigned tag, unsigned long long periodMs, iTimerCallback* pCb) = 0;
  // Repeating; returns the timer's id, or -1 for a null callback.
  virtual int SetInterval(unsigned tag, unsigned long long periodMs, iTimerCallback* pCb) = 0;
  virtual void Clear(int dTimerID) = 0;
  // Fires every timer due at nowUs.
  virtual void Update(unsigned long long nowUs) = 0;
};

// Microseconds of the up-time clock (monotonic); 0 when it cannot be read.
PI_PUBLIC unsigned long long piGetUpTimeUS();
// Wall-clock milliseconds since the epoch; 0 when the clock cannot be read.
PI_PUBLIC long long piGetSystemTimeMS();
// Sleeps `us` microseconds, resuming after interruptions.
PI_PUBLIC void piSleepUS(unsigned long long us);

// Where piGetUpTimeUS reads: null restores the monotonic clock. For tests.
typedef unsigned long long (*piUpTimeSource)();
PI_PUBLIC void piSetUpTimeSource(piUpTimeSource source);

// A new empty timer table, count 0.
PI_PUBLIC iTimer* piCreateTimer();

}  // namespace nspi

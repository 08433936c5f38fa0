// The poll context of the Yamaha variant: BMA250, YAS53x compass, CM36282
// light and proximity, gesture. The compass library fuses orientation and
// rotation vector from the compass and the latest accelerometer event, so the
// accelerometer runs whenever either is on, at the fastest rate any of the
// three asks for.
#pragma once

#include "DriverPollContext.h"

class YAMAHA_sensors_poll_context_t : public DriverPollContext {
 public:
  explicit YAMAHA_sensors_poll_context_t(const hw_module_t* module);

  int activate(int handle, int enabled) override;
  int setDelay(int handle, int64_t ns) override;

  static int handleToDriver(int handle);
  // The delay the accelerometer must run at. Caller holds mLock.
  int64_t getAccelDelay() const;

 private:
  void passAccelerometer(sensors_event_t* event) override;
  bool fusedOn() const { return mOrientationEnabled || mRotationVectorEnabled; }

  int mAccelEnabled;
  int mOrientationEnabled;
  int mRotationVectorEnabled;
  int64_t mAccelDelay;
  int64_t mOrientationDelay;
  int64_t mRotationVectorDelay;
};

// The poll context of the AKM variant: BMA250, AK8963 compass, CM36282 light
// and proximity, gesture. The orientation is fused from the accelerometer and
// the compass, so switching it switches both; a sensor shared by several
// users runs at the fastest rate asked.
#pragma once

#include "DriverPollContext.h"

class sensors_poll_context_t : public DriverPollContext {
 public:
  explicit sensors_poll_context_t(const hw_module_t* module);

  int activate(int handle, int enabled) override;
  int setDelay(int handle, int64_t ns) override;
  int setDelay_sub(int handle, int64_t ns);

  // The driver index of a handle, -EINVAL when none serves it.
  static int handleToDriver(int handle);

 private:
  void passAccelerometer(sensors_event_t* event) override;
};

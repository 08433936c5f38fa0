// The poll context of the sensor hub variant: one driver for all 19 sensors
// and the wake pipe.
#pragma once

#include <memory>

#include "CwMcuSensor.h"
#include "PollContext.h"

class with_pl_sensors_poll_context_t : public PollContext {
 public:
  explicit with_pl_sensors_poll_context_t(const hw_module_t* module);

  int activate(int handle, int enabled) override;
  int setDelay(int handle, int64_t ns) override;
  int pollEvents(sensors_event_t* data, int count) override;

 private:
  enum { hub = 0, wakeEntry = 1, numFds = 2 };

  std::unique_ptr<CwMcuSensor> mHub;
  pollfd mPollFds[numFds];
};

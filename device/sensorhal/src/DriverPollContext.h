// The poll context of the variants built from separate drivers (AKM and
// Yamaha): five drivers, each with its poll entry, and the wake pipe's entry
// last. Reading walks the drivers in order; each accelerometer event batch
// ends with its last event handed to the compass, which fuses it.
#pragma once

#include <array>
#include <memory>

#include "PollContext.h"
#include "SensorBase.h"

class DriverPollContext : public PollContext {
 public:
  enum { accel = 0, compass = 1, light = 2, proximity = 3, cir = 4, numSensorDrivers = 5, numFds = 6 };
  using Drivers = std::array<std::unique_ptr<SensorBase>, numSensorDrivers>;

  int pollEvents(sensors_event_t* data, int count) override;

 protected:
  // Takes the drivers in the order of the enum above.
  DriverPollContext(const hw_module_t* module, Drivers drivers, bool clearEntryAfterEveryRead);

  // The last accelerometer event read, for the compass.
  virtual void passAccelerometer(sensors_event_t* event) = 0;

  Drivers mSensors;

 private:
  // Reads every driver that has input or a queued event; the number stored.
  int readDrivers(sensors_event_t* data, int count);

  pollfd mPollFds[numFds];
  const bool mClearEntryAfterEveryRead;
};

// Pending event records of the drivers: version and sensor fixed at build,
// data overwritten as input arrives.
#pragma once

#include "hardware/sensors.h"

inline constexpr float GRAVITY_EARTH = 9.80665f;

inline sensors_event_t MakeEvent(int sensor, int type) {
  sensors_event_t event{};
  event.version = sizeof(sensors_event_t);
  event.sensor = sensor;
  event.type = type;
  return event;
}

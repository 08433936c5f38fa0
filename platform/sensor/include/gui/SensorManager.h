// The process's entry to the sensor service stand-in. The service knows an
// accelerometer and a gyroscope; tests change that through sensor/sensor_testing.h.
#pragma once

#include "gui/Sensor.h"
#include "gui/SensorEventQueue.h"
#include "utils/RefBase.h"

namespace android {

class SensorManager {
 public:
  SensorManager();
  ~SensorManager();

  // The default sensor of the type, or null when the device has none.
  Sensor const* getDefaultSensor(int type);
  // A new connection, or null when the service refuses one.
  sp<SensorEventQueue> createEventQueue();
};

}  // namespace android

// Sensor event record and sensor type numbers of the platform's sensor API.
#pragma once

#include <stdint.h>

enum {
  ASENSOR_TYPE_ACCELEROMETER = 1,
  ASENSOR_TYPE_MAGNETIC_FIELD = 2,
  ASENSOR_TYPE_GYROSCOPE = 4,
  ASENSOR_TYPE_LIGHT = 5,
  ASENSOR_TYPE_PROXIMITY = 8,
};

// One sample; acceleration in m/s², rotation rate in rad/s, in data[0..2].
typedef struct ASensorEvent {
  int32_t version;  // sizeof(ASensorEvent)
  int32_t sensor;   // handle of the reporting sensor
  int32_t type;
  int32_t reserved0;
  int64_t timestamp;  // nanoseconds
  float data[16];
  uint32_t flags;
  int32_t reserved1[3];
} ASensorEvent;

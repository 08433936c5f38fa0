// Android's sensors HAL records: the module record with its sensor list, the
// poll device the sensor service drives, the sensor description and the event
// record handed back by poll.
#pragma once

#include <stdint.h>

#include "hardware/hardware.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SENSORS_HARDWARE_MODULE_ID "sensors"
#define SENSORS_HARDWARE_POLL "poll"

enum {
  SENSOR_TYPE_ACCELEROMETER = 1,
  SENSOR_TYPE_MAGNETIC_FIELD = 2,
  SENSOR_TYPE_ORIENTATION = 3,
  SENSOR_TYPE_GYROSCOPE = 4,
  SENSOR_TYPE_LIGHT = 5,
  SENSOR_TYPE_PRESSURE = 6,
  SENSOR_TYPE_TEMPERATURE = 7,
  SENSOR_TYPE_PROXIMITY = 8,
  SENSOR_TYPE_GRAVITY = 9,
  SENSOR_TYPE_LINEAR_ACCELERATION = 10,
  SENSOR_TYPE_ROTATION_VECTOR = 11,
  SENSOR_TYPE_RELATIVE_HUMIDITY = 12,
  SENSOR_TYPE_AMBIENT_TEMPERATURE = 13,
  SENSOR_TYPE_MAGNETIC_FIELD_UNCALIBRATED = 14,
  SENSOR_TYPE_GAME_ROTATION_VECTOR = 15,
  SENSOR_TYPE_GYROSCOPE_UNCALIBRATED = 16,
  SENSOR_TYPE_SIGNIFICANT_MOTION = 17,
  SENSOR_TYPE_STEP_DETECTOR = 18,
  SENSOR_TYPE_STEP_COUNTER = 19,
  SENSOR_TYPE_GEOMAGNETIC_ROTATION_VECTOR = 20,
  SENSOR_TYPE_HEART_RATE = 21,
};

// A three-axis value with its accuracy.
typedef struct {
  union {
    float v[3];
    struct {
      float x, y, z;
    };
    struct {
      float azimuth, pitch, roll;
    };
  };
  int8_t status;
  uint8_t reserved[3];
} sensors_vec_t;

typedef struct {
  union {
    float uncalib[3];
    struct {
      float x_uncalib, y_uncalib, z_uncalib;
    };
  };
  union {
    float bias[3];
    struct {
      float x_bias, y_bias, z_bias;
    };
  };
} uncalibrated_event_t;

// One event: 104 bytes on 32- and 64-bit hosts alike.
typedef struct sensors_event_t {
  int32_t version;  // sizeof(struct sensors_event_t)
  int32_t sensor;   // the sensor's handle
  int32_t type;
  int32_t reserved0;
  int64_t timestamp;  // nanoseconds
  union {
    float data[16];
    sensors_vec_t acceleration;
    sensors_vec_t magnetic;
    sensors_vec_t orientation;
    sensors_vec_t gyro;
    float temperature;
    float distance;
    float light;
    float pressure;
    float relative_humidity;
    uncalibrated_event_t uncalibrated_magnetic;
  };
  uint32_t flags;
  uint32_t reserved1[3];
} sensors_event_t;

struct sensor_t {
  const char* name;
  const char* vendor;
  int version;
  int handle;
  int type;
  float maxRange;
  float resolution;
  float power;      // mA
  int32_t minDelay; // microseconds, 0 for sensors that report on change
  uint32_t fifoReservedEventCount;
  uint32_t fifoMaxEventCount;
  void* reserved[6];
};

struct sensors_module_t {
  struct hw_module_t common;
  // Stores the module's sensor list and returns its length.
  int (*get_sensors_list)(struct sensors_module_t* module, struct sensor_t const** list);
};

struct sensors_poll_device_t {
  struct hw_device_t common;
  int (*activate)(struct sensors_poll_device_t* dev, int handle, int enabled);
  int (*setDelay)(struct sensors_poll_device_t* dev, int handle, int64_t ns);
  // Blocks until events are ready; returns how many were stored, or -errno.
  int (*poll)(struct sensors_poll_device_t* dev, sensors_event_t* data, int count);
};

#ifdef __cplusplus
}
#endif

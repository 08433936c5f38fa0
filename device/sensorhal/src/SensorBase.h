// The base of every sensor driver: its control device and its input device,
// found by the name the input subsystem reports, sysfs attribute writes and
// monotonic time stamps. Paths are the device's own ("/dev/...", "/sys/...");
// they are resolved under the configured root.
#pragma once

#include <stdint.h>

#include "hardware/sensors.h"

class SensorBase {
 public:
  SensorBase(const char* dev_name, const char* data_name);
  virtual ~SensorBase();
  SensorBase(const SensorBase&) = delete;
  SensorBase& operator=(const SensorBase&) = delete;

  // Copies up to count events out; the number written or -errno.
  virtual int readEvents(sensors_event_t* data, int count) = 0;
  virtual bool hasPendingEvents() const;
  virtual int getFd() const;
  virtual int setDelay(int32_t handle, int64_t ns);
  virtual int64_t getDelay(int32_t handle);
  virtual int setEnable(int32_t handle, int enabled) = 0;
  virtual int getEnable(int32_t handle) = 0;

  static int64_t getTimestamp();

  // A folder or device a driver looks for at construction that could not be
  // opened for memory (errno ENOMEM) is not a missing one: throws
  // std::bad_alloc, so that the module's open fails (-ENOMEM, no device)
  // instead of handing out a driver that never reports.
  static void throwWhenMemoryShort(int error);

 protected:
  int open_device();
  int close_device();
  // Writes length bytes of value to a sysfs file: 0, -1 when it does not
  // open, or -errno when the write fails.
  static int write_sys_attribute(const char* path, const char* value, int length);
  int openInput(const char* inputName);
  // Switches a driver off from its destructor. The sysfs writes build their
  // paths on the heap: memory running short there leaves the sensor on, with
  // a log line, instead of throwing out of a destructor (which would end the
  // sensor service).
  template <class Off>
  static void switchOffFromDestructor(const char* driver, Off off) noexcept {
    try {
      off();
    } catch (...) {
      logSwitchOffFailure(driver);
    }
  }
  static void logSwitchOffFailure(const char* driver) noexcept;

  const char* dev_name;
  const char* data_name;
  char input_name[4096];
  int dev_fd = -1;
  int data_fd = -1;
};

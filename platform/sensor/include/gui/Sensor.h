// One sensor of the device, as the sensor service lists it.
#pragma once

#include <stdint.h>

namespace android {

class Sensor {
 public:
  Sensor(int32_t type, int32_t handle, const char* name) : mType(type), mHandle(handle), mName(name) {}
  int32_t getType() const { return mType; }
  int32_t getHandle() const { return mHandle; }
  const char* getName() const { return mName; }

 private:
  int32_t mType;
  int32_t mHandle;
  const char* mName;
};

}  // namespace android

// A connection to the sensor service: events of the sensors enabled on it
// arrive, in order, through a pipe whose read end getFd() gives (for a looper).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>

#include "android/sensor.h"
#include "gui/Sensor.h"
#include "utils/Errors.h"
#include "utils/RefBase.h"

namespace android {

typedef int64_t nsecs_t;

class SensorEventQueue : public RefBase {
 public:
  // Created by SensorManager::createEventQueue.
  SensorEventQueue(int readFd, int writeFd);

  int getFd() const { return mReadFd; }
  // Reads up to numEvents whole events without blocking: the count read,
  // 0 when none is pending, or a negated errno.
  ssize_t read(ASensorEvent* events, size_t numEvents);

  // OK, or BAD_VALUE for a null sensor.
  status_t enableSensor(Sensor const* sensor) const;
  status_t disableSensor(Sensor const* sensor) const;
  status_t setEventRate(Sensor const* sensor, nsecs_t ns) const;

  // Service side: queues the event when its sensor type is enabled here.
  // False when the type is not enabled or the pipe is full (the event is dropped).
  bool deliver(const ASensorEvent& event);
  bool isEnabled(int32_t type) const;
  nsecs_t eventRate(int32_t type) const;

 protected:
  ~SensorEventQueue() override;

 private:
  int mReadFd;
  int mWriteFd;
  mutable std::mutex mLock;  // guards the two tables below
  mutable uint32_t mEnabled = 0;  // bit per sensor type 0..31
  mutable nsecs_t mRates[32] = {};
};

}  // namespace android

#include "CapellaSensor.h"

#include <errno.h>
#include <linux/input.h>
#include <string.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <iterator>

#include "inputshim/inputshim.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr unsigned long CAPELLA_CM3602_IOCTL_GET_ENABLED = _IOR('c', 1, int);
constexpr unsigned long CAPELLA_CM3602_IOCTL_ENABLE = _IOW('c', 2, int);
constexpr unsigned long LIGHTSENSOR_IOCTL_GET_ENABLED = _IOR('l', 1, int);
constexpr unsigned long LIGHTSENSOR_IOCTL_ENABLE = _IOW('l', 2, int);

constexpr size_t kReaderRecords = 4;
// Near reads 0, far 1; the far distance is the listed maximum range, in cm.
constexpr float kProximityFarCm = 9.0f;
constexpr float kLuxOfLevel[] = {10, 40, 90, 160, 225, 320, 640, 1280, 2600, 10240};

// Whether the control device reports the sensor as on (false when it cannot say).
bool ReportsEnabled(int fd, unsigned long request) {
  int flags = 0;
  return fd >= 0 && shim_ioctl(fd, request, &flags) == 0 && flags;
}

}  // namespace

float LightLevelToLux(size_t level) {
  return kLuxOfLevel[std::min(level, std::size(kLuxOfLevel) - 1)];
}

ProximitySensor::ProximitySensor()
    : SensorBase("/dev/cm3602", "proximity"),
      mInputReader(kReaderRecords),
      mPendingEvent(MakeEvent(1, SENSOR_TYPE_PROXIMITY)) {
  open_device();
  if (ReportsEnabled(dev_fd, CAPELLA_CM3602_IOCTL_GET_ENABLED)) {
    mEnabled = 1;
    setInitialState();
  }
  if (!mEnabled) close_device();
}

void ProximitySensor::setInitialState() {
  input_absinfo info{};
  if (shim_ioctl(data_fd, EVIOCGABS(ABS_DISTANCE), &info) == 0) {
    mPendingEvent.distance = indexToValue(static_cast<unsigned>(info.value));
    mHasPendingEvent = true;
    ALOGD("ProximitySensor::setInitialState: mPendingEvent.distance = %lf\n", mPendingEvent.distance);
  }
}

float ProximitySensor::indexToValue(size_t index) const { return static_cast<float>(index) * kProximityFarCm; }

bool ProximitySensor::hasPendingEvents() const { return mHasPendingEvent; }

int ProximitySensor::getEnable(int32_t handle) { return handle == 1 ? mEnabled : 0; }

int ProximitySensor::setEnable(int32_t, int en) {
  ALOGD("ProximitySensor::enable: mEnabled = %d, en = %d\n", mEnabled, en);
  const int flags = en ? 1 : 0;
  int err = 0;
  if (flags != mEnabled) {
    if (!mEnabled) open_device();
    int arg = flags;
    if (shim_ioctl(dev_fd, CAPELLA_CM3602_IOCTL_ENABLE, &arg) < 0) {
      err = -errno;
      ALOGD("CAPELLA_CM3602_IOCTL_ENABLE failed (%s)", strerror(errno));
    } else {
      mEnabled = flags;
      ALOGD("ProximitySensor::enable: mEnabled = %d\n", mEnabled);
      if (flags) setInitialState();
    }
    if (!mEnabled) close_device();
  }
  ALOGD("ProximitySensor::enable--\n");
  return err;
}

int ProximitySensor::readEvents(sensors_event_t* data, int count) {
  if (count < 1) return -EINVAL;
  if (mHasPendingEvent) {
    mHasPendingEvent = false;
    mPendingEvent.timestamp = getTimestamp();
    *data = mPendingEvent;
    return mEnabled ? 1 : 0;
  }
  const ssize_t n = mInputReader.fill(data_fd);
  if (n < 0) return static_cast<int>(n);

  int numEventReceived = 0;
  input_event const* event;
  while (count && mInputReader.readEvent(&event)) {
    if (event->type == EV_ABS) {
      if (event->code == ABS_DISTANCE) mPendingEvent.distance = indexToValue(static_cast<unsigned>(event->value));
    } else if (event->type == EV_SYN) {
      mPendingEvent.timestamp = timevalToNano(event->time);
      if (mEnabled) {
        *data++ = mPendingEvent;
        --count;
        ++numEventReceived;
      }
    } else {
      ALOGW("ProximitySensor: unknown event (type=%d, code=%d)", event->type, event->code);
    }
    mInputReader.next();
  }
  return numEventReceived;
}

LightSensor::LightSensor()
    : SensorBase("/dev/lightsensor", "lightsensor-level"),
      mInputReader(kReaderRecords),
      mPendingEvent(MakeEvent(2, SENSOR_TYPE_LIGHT)) {
  open_device();
  if (ReportsEnabled(dev_fd, LIGHTSENSOR_IOCTL_GET_ENABLED)) {
    mEnabled = 1;
    setInitialState();
  }
  if (!mEnabled) close_device();
}

void LightSensor::setInitialState() {
  input_absinfo info{};
  if (shim_ioctl(data_fd, EVIOCGABS(ABS_MISC), &info) == 0) {
    mPendingEvent.light = indexToValue(static_cast<unsigned>(info.value));
    mHasPendingEvent = true;
  }
}

float LightSensor::indexToValue(size_t index) const { return LightLevelToLux(index); }

bool LightSensor::hasPendingEvents() const { return mHasPendingEvent; }

int LightSensor::getEnable(int32_t handle) { return handle == 2 ? mEnabled : 0; }

int LightSensor::setEnable(int32_t, int en) {
  ALOGD("Enabling LightSensor, mEnabled = %d, new state = %d\n", mEnabled, en);
  const int flags = en ? 1 : 0;
  if (flags == mEnabled) return 0;
  if (!mEnabled) open_device();
  int err = 0;
  int arg = flags;
  if (shim_ioctl(dev_fd, LIGHTSENSOR_IOCTL_ENABLE, &arg) < 0) {
    err = -errno;
    ALOGE("LIGHTSENSOR_IOCTL_ENABLE failed (%s)", strerror(errno));
  } else {
    mEnabled = flags;
    if (flags) setInitialState();
  }
  if (!mEnabled) close_device();
  return err;
}

int LightSensor::readEvents(sensors_event_t* data, int count) {
  if (count < 1) return -EINVAL;
  if (mHasPendingEvent) {
    mHasPendingEvent = false;
    mPendingEvent.timestamp = getTimestamp();
    *data = mPendingEvent;
    return mEnabled ? 1 : 0;
  }
  const ssize_t n = mInputReader.fill(data_fd);
  if (n < 0) return static_cast<int>(n);

  int numEventReceived = 0;
  input_event const* event;
  while (count && mInputReader.readEvent(&event)) {
    if (event->type == EV_ABS) {
      if (event->code == ABS_MISC && event->value != -1)
        mPendingEvent.light = indexToValue(static_cast<unsigned>(event->value));
    } else if (event->type == EV_SYN) {
      mPendingEvent.timestamp = timevalToNano(event->time);
      if (mEnabled) {
        ALOGD("LightSensor::readEvents: Reporting mPendingEvent.light = %f\n", mPendingEvent.light);
        *data++ = mPendingEvent;
        --count;
        ++numEventReceived;
      }
    } else {
      ALOGE("LightSensor: unknown event (type=%d, code=%d)", event->type, event->code);
    }
    mInputReader.next();
  }
  return numEventReceived;
}

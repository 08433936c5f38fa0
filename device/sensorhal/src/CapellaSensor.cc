/*
 * Switches the proximity and light halves on and off by ioctl and turns their input records into
 * sensor events. Enabling a half, or finding it on at construction, makes setInitialState query
 * the current axis value and queue it in mPendingEvent. readEvents hands that queued reading out
 * first, ahead of the input stream; after that, records go through takeRecord into the same
 * mPendingEvent. mEnabled follows the ioctls that succeeded and decides whether readings are
 * delivered.
 */
#include "CapellaSensor.h"

#include <errno.h>
#include <linux/input.h>
#include <string.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <iterator>

#include "SyncedEventReader.h"
#include "inputshim/inputshim.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr unsigned long CAPELLA_CM3602_IOCTL_GET_ENABLED = _IOR('c', 1, int);
constexpr unsigned long CAPELLA_CM3602_IOCTL_ENABLE = _IOW('c', 2, int);
constexpr unsigned long LIGHTSENSOR_IOCTL_GET_ENABLED = _IOR('l', 1, int);
constexpr unsigned long LIGHTSENSOR_IOCTL_ENABLE = _IOW('l', 2, int);

constexpr size_t kCapellaReaderRecords = 4;
// Near reads 0, far 1; the far distance is the listed maximum range, in cm.
constexpr float kCapellaProximityFarCm = 9.0f;
constexpr float kLuxOfLevel[] = {10, 40, 90, 160, 225, 320, 640, 1280, 2600, 10240};

// Whether the control device reports the sensor as on (false when it cannot say).
bool ReportsEnabled(int fd, unsigned long request) {
  int flags = 0;
  return fd >= 0 && shim_ioctl(fd, request, &flags) == 0 && flags;
}

}  // namespace

// Level 3 gives 160 lux; level 12 is clamped to index 9 and gives 10240. The hub's light decoding
// uses this table too.
float LightLevelToLux(size_t level) {
  return kLuxOfLevel[std::min(level, std::size(kLuxOfLevel) - 1)];
}

CapellaHalf::CapellaHalf(const char* dev_name, const char* data_name, sensors_event_t pendingEvent)
    : SensorBase(dev_name, data_name), mInputReader(kCapellaReaderRecords), mPendingEvent(pendingEvent) {}

// Called from the derived constructors' bodies, because setInitialState is pure virtual here and
// cannot be dispatched while the base is still being built. No enable ioctl is sent: a half found
// on is just taken over.
void CapellaHalf::adoptStartState(unsigned long getEnabledRequest) {
  open_device();
  if (ReportsEnabled(dev_fd, getEnabledRequest)) {
    mEnabled = 1;
    setInitialState();
  }
  if (!mEnabled) close_device();
}

bool CapellaHalf::hasPendingEvents() const { return mHasPendingEvent; }

int CapellaHalf::readEvents(sensors_event_t* data, int count) {
  if (count < 1) return -EINVAL;
  if (mHasPendingEvent) {
    // The queued reading is used up even when the half has since been switched off; then 0 is
    // returned. Its timestamp is the time of this call.
    mHasPendingEvent = false;
    mPendingEvent.timestamp = getTimestamp();
    *data = mPendingEvent;
    return mEnabled ? 1 : 0;
  }
  return ReadSyncedEvents(
      mInputReader, data_fd, mPendingEvent, mEnabled != 0, data, count,
      [this](const input_event& event) { takeRecord(event); },
      [this](const sensors_event_t& event) { reporting(event); });
}

ProximitySensor::ProximitySensor() : CapellaHalf("/dev/cm3602", "proximity", MakeEvent(1, SENSOR_TYPE_PROXIMITY)) {
  adoptStartState(CAPELLA_CM3602_IOCTL_GET_ENABLED);
}

void ProximitySensor::setInitialState() {
  input_absinfo info{};
  if (shim_ioctl(data_fd, EVIOCGABS(ABS_DISTANCE), &info) == 0) {
    mPendingEvent.distance = indexToValue(static_cast<unsigned>(info.value));
    mHasPendingEvent = true;
    ALOGD("ProximitySensor::setInitialState: mPendingEvent.distance = %lf\n", mPendingEvent.distance);
  }
}

// Index 0 gives 0 cm and index 1 gives 9 cm.
float ProximitySensor::indexToValue(size_t index) const { return static_cast<float>(index) * kCapellaProximityFarCm; }

int ProximitySensor::getEnable(int32_t handle) { return handle == 1 ? mEnabled : 0; }

int ProximitySensor::setEnable(int32_t, int en) {
  ALOGD("ProximitySensor::enable: mEnabled = %d, en = %d\n", mEnabled, en);
  const int flags = en ? 1 : 0;
  int err = 0;
  // Repeating the current state sends no ioctl and gives 0; a nonzero en counts as 1.
  if (flags != mEnabled) {
    if (!mEnabled) open_device();
    int arg = flags;
    if (shim_ioctl(dev_fd, CAPELLA_CM3602_IOCTL_ENABLE, &arg) < 0) {
      // errno is taken before logging and close_device, either of which may change it.
      err = -errno;
      ALOGD("CAPELLA_CM3602_IOCTL_ENABLE failed (%s)", strerror(errno));
    } else {
      mEnabled = flags;
      ALOGD("ProximitySensor::enable: mEnabled = %d\n", mEnabled);
      if (flags) setInitialState();
    }
    // Closes after a successful switch-off and after a failed switch-on. A failed switch-off
    // leaves mEnabled at 1 and the device open, so it can be tried again.
    if (!mEnabled) close_device();
  }
  ALOGD("ProximitySensor::enable--\n");
  return err;
}

void ProximitySensor::takeRecord(const input_event& event) {
  if (event.type == EV_ABS) {
    if (event.code == ABS_DISTANCE) mPendingEvent.distance = indexToValue(static_cast<unsigned>(event.value));
  } else {
    ALOGW("ProximitySensor: unknown event (type=%d, code=%d)", event.type, event.code);
  }
}

LightSensor::LightSensor() : CapellaHalf("/dev/lightsensor", "lightsensor-level", MakeEvent(2, SENSOR_TYPE_LIGHT)) {
  adoptStartState(LIGHTSENSOR_IOCTL_GET_ENABLED);
}

void LightSensor::setInitialState() {
  input_absinfo info{};
  if (shim_ioctl(data_fd, EVIOCGABS(ABS_MISC), &info) == 0) {
    mPendingEvent.light = indexToValue(static_cast<unsigned>(info.value));
    mHasPendingEvent = true;
  }
}

float LightSensor::indexToValue(size_t index) const { return LightLevelToLux(index); }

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

void LightSensor::takeRecord(const input_event& event) {
  if (event.type == EV_ABS) {
    // A value of -1 keeps the last light reading; converted to unsigned it would be clamped to the
    // last table entry and read as 10240 lux.
    if (event.code == ABS_MISC && event.value != -1) mPendingEvent.light = indexToValue(static_cast<unsigned>(event.value));
  } else {
    ALOGE("LightSensor: unknown event (type=%d, code=%d)", event.type, event.code);
  }
}

void LightSensor::reporting(const sensors_event_t& event) {
  ALOGD("LightSensor::readEvents: Reporting mPendingEvent.light = %f\n", event.light);
}

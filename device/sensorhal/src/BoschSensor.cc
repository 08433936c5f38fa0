/*
 * Drives the accelerometer by use count: the first user switches it on, the last one leaving
 * switches it off. Switching on also reads the axes the device holds and sends the stored user
 * offsets to the driver. setDelay keeps one rate for all users, in nanoseconds here and in whole
 * milliseconds in sysfs. readEvents collects axis values in mPendingEvent, the same record
 * setInitialState presets.
 */
#include "BoschSensor.h"

#include <errno.h>
#include <linux/input.h>
#include <string.h>

#include <cinttypes>

#include "AccOffsetFile.h"
#include "SyncedEventReader.h"
#include "inputshim/inputshim.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr const char* kEnableFile = "/sys/class/zel_g_sensor/g_sensor/enable";
constexpr const char* kDelayFile = "/sys/class/zel_g_sensor/g_sensor/delay";
constexpr size_t kBoschReaderRecords = 4;
// 1/256 g per count, in m/s^2.
constexpr float kCountToMs2 = GRAVITY_EARTH * 0.00390625f;

}  // namespace

BoschSensor::BoschSensor()
    : SensorBase(nullptr, "bma250"), mInputReader(kBoschReaderRecords), mPendingEvent(MakeEvent(0, SENSOR_TYPE_ACCELEROMETER)) {}

BoschSensor::~BoschSensor() {
  switchOffFromDestructor("BoschSensor", [this] {
    if (mEnabled) setEnable(0, 0);
  });
}

bool BoschSensor::hasPendingEvents() const { return false; }

// Presets the record from the axes the input device holds: an axis that does
// not change sends no record, so without it a sensor switched on at rest
// would report 0 (or what it held when last switched off) on that axis.
void BoschSensor::setInitialState() {
  static const int kAxes[] = {ABS_X, ABS_Y, ABS_Z};
  for (int i = 0; i < 3; ++i) {
    input_absinfo info{};
    // A failed query leaves the axis as it was. A value of 256 counts becomes 1 g, about 9.81
    // m/s².
    if (shim_ioctl(data_fd, EVIOCGABS(kAxes[i]), &info) == 0)
      mPendingEvent.acceleration.v[i] = static_cast<float>(info.value) * kCountToMs2;
  }
}

int BoschSensor::setEnable(int32_t handle, int enabled) {
  ALOGD("BoschSensor: handle = 0x%x, mEnabled = %d  enabled = %d. [v0.4-Debugging Sensor HAL crash, refine "
        "initial values and some buffer manipulation + debug]",
        static_cast<unsigned>(handle), mEnabled, enabled);
  if (handle != 0) {
    ALOGE("BoschSensor: Invalid handle (%d)", handle);
    return -EINVAL;
  }
  const char* command = nullptr;
  // Only the steps from 0 to 1 and from 1 to 0 reach the device; going from 1 to 2 users or back
  // changes just the count.
  if (mEnabled < 1 && enabled) command = "1";
  if (mEnabled == 1 && !enabled) command = "0";
  if (command) {
    const int written = write_sys_attribute(kEnableFile, command, 1);
    // Leaves the count alone, so the next call sees the same step and writes the command again.
    if (written != 0) return written;
    ALOGD("BoschSensor: Control set %s", command);
    if (command[0] == '1') setInitialState();
    _ACCPRMS offsets{};
    // The offset file is read at each switch-on, so a change to it takes effect then; when it
    // cannot be loaded the driver gets no word, and switching on still succeeds.
    if (command[0] == '1' && LoadParametersAcc(&offsets)) {
      ALOGD("BoschSensor:  offset=%d, offset=%d offset=%d", static_cast<int>(offsets.AO[0]),
            static_cast<int>(offsets.AO[1]), static_cast<int>(offsets.AO[2]));
      set_bma250_bosch_k_value(AccOffsetWord(offsets));
    }
  }
  if (enabled) {
    if (mEnabled < kMaxUsers) ++mEnabled;
  } else if (mEnabled > 0) {
    --mEnabled;
  }
  return 0;
}

int BoschSensor::getEnable(int32_t handle) { return handle == 0 ? mEnabled : 0; }

int BoschSensor::setDelay(int32_t handle, int64_t ns) {
  if (handle != 0) {
    ALOGE("BoschSensor: Invalid handle (%d)", handle);
    return -EINVAL;
  }
  if (ns == mDelay) return 0;
  // A delay a millisecond or more below 0 has no rate: written as an unsigned
  // number it would ask the device for hundreds of millions of years.
  if (ns <= -1000000) {
    ALOGE("BoschSensor: invalid delay (%lld)", static_cast<long long>(ns));
    return -EINVAL;
  }
  char text[32];
  // Division cuts toward zero: 66667000 ns is written as 66, and small negative delays down to
  // -999999 become 0, which keeps the cast from wrapping.
  const unsigned long long ms = static_cast<unsigned long long>(ns / 1000000);
  const int length = snprintf(text, sizeof text, "%llu", ms);
  const int written = write_sys_attribute(kDelayFile, text, length);
  if (written != 0) return written;
  // Holds the full nanosecond value, not the rounded one, so that the next request is compared
  // with what was asked.
  mDelay = ns;
  ALOGD("BoschSensor: Control set [%s] to [%llu] ms requetsed", kDelayFile, ms);
  return 0;
}

int64_t BoschSensor::getDelay(int32_t handle) { return handle == 0 ? mDelay : 0; }

int BoschSensor::readEvents(sensors_event_t* data, int count) {
  return ReadSyncedEvents(mInputReader, data_fd, mPendingEvent, mEnabled != 0, data, count,
                          [this](const input_event& event) {
                            if (event.type == EV_ABS) {
                              // event.code is unsigned and ABS_X is 0, so this one test keeps the
                              // index within 0 to 2.
                              if (event.code <= ABS_Z)
                                mPendingEvent.acceleration.v[event.code] = static_cast<float>(event.value) * kCountToMs2;
                            } else {
                              ALOGE("BoschSensor: unknown event (type=%d, code=%d)", event.type, event.code);
                            }
                          });
}

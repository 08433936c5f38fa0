/*
 * Runs the compass device: switches its channels through sysfs, turns input records into sensor
 * events and hands accelerometer samples back to the daemon. setEnable and setDelay write a
 * channel's files and cache what was accepted in mEnabled and mDelay, so unchanged requests cost
 * no write. readEvents feeds axis records to processEvent, which fills mPendingEvents and marks
 * the channel in mPendingMask; the next EV_SYN stamps the marked events and delivers those whose
 * channel is on. setInitialState marks channels too, ahead of any record. setAccel is independent
 * of this path and touches none of that state.
 */
#include "AkmSensor.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "bytes/bytes.h"
#include "inputshim/inputshim.h"
#include "platform/root_path.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr size_t kAkmReaderRecords = 32;
// Nanoseconds: a channel with its own delay file starts at 200 ms, five samples a second, until
// setDelay asks otherwise.
constexpr int64_t kDelayAfterEnable = 200000000;
constexpr int64_t kMaxDelay = 2147483647;
constexpr const char* kAccelFile = "/sys/class/compass/akm8963/accel";
constexpr size_t kAccelBytes = 6;

// Input axes the daemon reports.
enum {
  EVENT_TYPE_ACCEL_X = 0, EVENT_TYPE_ACCEL_Z = 2,
  EVENT_TYPE_MAGV_X = 3, EVENT_TYPE_MAGV_Z = 5, EVENT_TYPE_MAGV_STATUS = 7,
  EVENT_TYPE_YAW = 16, EVENT_TYPE_ROLL = 18, EVENT_TYPE_ORIENT_STATUS = 19,
  EVENT_TYPE_ROTVEC_X = 26, EVENT_TYPE_ROTVEC_Z = 28, EVENT_TYPE_ROTVEC_W = 32,
};

constexpr float CONVERT_A = GRAVITY_EARTH / 256.0f;  // 0.038307227
constexpr float CONVERT_M = 0.06f;                   // µT per count
constexpr float CONVERT_O = 1.0f / 64.0f;            // degrees per count
constexpr float CONVERT_Q14 = 1.0f / 16384.0f;
// The daemon takes the accelerometer in 1/720 g.
constexpr float kAccelCountsPerG = 720.0f;

struct Channel {
  const char* enable;
  const char* delay;  // null: paced with the orientation
};

// Indexed by the ids of the AkmSensor enum, so both orders must stay in step.
constexpr Channel kChannels[AkmSensor::numSensors] = {
    {"/sys/class/compass/akm8963/enable_acc", "/sys/class/compass/akm8963/delay_acc"},
    {"/sys/class/compass/akm8963/enable_mag", "/sys/class/compass/akm8963/delay_mag"},
    {"/sys/class/compass/akm8963/enable_fusion", "/sys/class/compass/akm8963/delay_fusion"},
    {"/sys/class/compass/akm8963/enable_fusion", nullptr},
};

// Scales m/s² to 1/720 g and cuts the fraction: 1 g gives 720. Values outside int16_t, past about
// 45.5 g, are clamped first because converting them would be undefined behaviour.
int16_t ToDaemonCounts(float ms2) {
  const float counts = ms2 / GRAVITY_EARTH * kAccelCountsPerG;
  if (!(counts > INT16_MIN)) return INT16_MIN;  // also NaN
  if (counts > INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(counts);
}

}  // namespace

AkmSensor::AkmSensor() : SensorBase(nullptr, "compass"), mInputReader(kAkmReaderRecords) {
  mPendingEvents[Accelerometer] = MakeEvent(0, SENSOR_TYPE_ACCELEROMETER);
  mPendingEvents[MagneticField] = MakeEvent(3, SENSOR_TYPE_MAGNETIC_FIELD);
  mPendingEvents[Orientation] = MakeEvent(4, SENSOR_TYPE_ORIENTATION);
  mPendingEvents[RotationVector] = sensors_event_t{};
}

AkmSensor::~AkmSensor() {
  switchOffFromDestructor("AkmSensor", [this] {
    for (int32_t handle : {0, 3, 4, 7}) setEnable(handle, 0);
  });
}

int AkmSensor::handle2id(int32_t handle) {
  switch (handle) {
    case 0: return Accelerometer;
    case 3: return MagneticField;
    case 4: return Orientation;
    case 7: return RotationVector;
    default:
      ALOGE("AkmSensor: unknown handle (%d)", handle);
      return -EINVAL;
  }
}

// Takes the current accuracy status from the input device, since an axis reports only changes and
// a steady status would send no record. Marking the channel pending sends the status out with the
// next EV_SYN. The accelerometer has none to fetch; the rotation vector ends in -EINVAL, which
// setEnable ignores.
int AkmSensor::setInitialState(int id) {
  int code;
  uint8_t* status;
  const char* name;
  switch (id) {
    case Accelerometer: return 0;
    case MagneticField:
      code = EVENT_TYPE_MAGV_STATUS;
      status = reinterpret_cast<uint8_t*>(&mPendingEvents[MagneticField].magnetic.status);
      name = "MAGV";
      break;
    case Orientation:
      code = EVENT_TYPE_ORIENT_STATUS;
      status = reinterpret_cast<uint8_t*>(&mPendingEvents[Orientation].orientation.status);
      name = "ORIENT";
      break;
    default:
      ALOGE("AkmSensor::setInitialState: unknown id (%d)", id);
      return -EINVAL;
  }
  input_absinfo info{};
  if (shim_ioctl(data_fd, EVIOCGABS(code), &info) == 0) {
    mPendingMask |= 1u << id;
    *status = static_cast<uint8_t>(info.value);
    ALOGI("AkmSensor::setInitialState: EVENT_TYPE_%s_STATUS: value = %d\n", name, info.value);
  } else {
    ALOGW("AkmSensor::setInitialState: Cannot get EVENT_TYPE_%s_STATUS initial value!\n", name);
  }
  return 0;
}

int AkmSensor::setEnable(int32_t handle, int enabled) {
  const int id = handle2id(handle);
  if (id < 0) {
    ALOGE("AkmSensor::setEnable: unknown handle (%d)", handle);
    return id;
  }
  ALOGD("AkmSensor::setEnable: handle = 0x%x, mEnabled[%d] = %d, enabled = %d. [DOEPlus_v0.1-Initial version]\n",
        static_cast<unsigned>(handle), id, mEnabled[id], enabled);
  const int flags = enabled ? 1 : 0;
  if (flags != mEnabled[id]) {
    const char* command = flags ? "1" : "0";
    if (flags) setInitialState(id);
    const int written = write_sys_attribute(kChannels[id].enable, command, 1);
    // mEnabled still holds the old flag here, so a repeated call tries the write again.
    if (written != 0) return written;
    ALOGD("AkmSensor: set [%s] to [%s]", kChannels[id].enable, command);
    // Switching on replaces any delay set earlier with 200 ms, so a caller's own rate has to come
    // afterwards. Switching off writes -1, which also resets mDelay; otherwise the next 200 ms
    // could match the cached value and be skipped.
    setDelay(handle, flags ? kDelayAfterEnable : -1);
  }
  mEnabled[id] = flags;
  ALOGD("AkmSensor: mEnabled[%d] = %d", id, mEnabled[id]);
  return 0;
}

int AkmSensor::getEnable(int32_t handle) {
  const int id = handle2id(handle);
  return id >= 0 ? mEnabled[id] : 0;
}

int AkmSensor::setDelay(int32_t handle, int64_t ns) {
  const int id = handle2id(handle);
  if (id < 0 || kChannels[id].delay == nullptr) {
    ALOGE("AkmSensor::setDelay: unknown handle (%d)", handle);
    return -EINVAL;
  }
  // -1 is let through because setEnable writes it when a channel goes off; the upper limit is
  // about 2.1 s.
  if (ns < -1 || ns > kMaxDelay) {
    ALOGE("AkmSensor: invalid delay (%lld)", static_cast<long long>(ns));
    return -EINVAL;
  }
  if (ns == mDelay[id]) return 0;
  char text[32];
  const int length = snprintf(text, sizeof text, "%lld", static_cast<long long>(ns));
  const int written = write_sys_attribute(kChannels[id].delay, text, length);
  ALOGD("AkmSensor::setDelay: set [%s] to [%s] ns", kChannels[id].delay, text);
  // Cached only after a successful write, or a retry with the same delay would return 0 without
  // reaching the file.
  if (written == 0) mDelay[id] = ns;
  return written;
}

int64_t AkmSensor::getDelay(int32_t handle) {
  switch (handle) {
    case 3: return mDelay[MagneticField];
    case 4: return mDelay[Orientation];
    default: return 0;
  }
}

namespace {

// x, y, z as little-endian int16 into the daemon's file: 0, or the failure.
int WriteAccelCounts(const sensors_event_t& event) {
  // At rest with z at 1 g the counts are 0, 0, 720 and the file gets the bytes 00 00 00 00 D0 02.
  bytes::Writer counts;
  counts.zeros(kAccelBytes);
  for (int i = 0; i < 3; ++i)
    counts.patch_u16le(2 * i, static_cast<uint16_t>(ToDaemonCounts(event.acceleration.v[i])));
  const int fd = open(platform::RootPath(kAccelFile).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t written = write(fd, counts.data().data(), counts.size());
  // A short write sets no errno, so it becomes -EIO. The result is taken before close, which may
  // change errno.
  const int result = written == static_cast<ssize_t>(counts.size()) ? 0 : written < 0 ? -errno : -EIO;
  close(fd);
  return result;
}

}  // namespace

int AkmSensor::setAccel(sensors_event_t* data) {
  int result;
  // Memory short costs the compass daemon this one sample; the poll handing
  // it over keeps the events it has read.
  try {
    result = WriteAccelCounts(*data);
  } catch (const std::bad_alloc&) {
    result = -ENOMEM;
  }
  if (result != 0) ALOGD("AkmSensor: %s write failed.", kAccelFile);
  return result;
}

// Stores one axis value and marks its channel; nothing is delivered here. The axis number minus
// the first of its group is the vector index: code 5 with value 500 sets magnetic.v[2] to 30 µT.
// Codes outside the listed groups are ignored.
void AkmSensor::processEvent(int code, int value) {
  if (code >= EVENT_TYPE_ACCEL_X && code <= EVENT_TYPE_ACCEL_Z) {
    mPendingMask |= 1u << Accelerometer;
    mPendingEvents[Accelerometer].acceleration.v[code - EVENT_TYPE_ACCEL_X] = static_cast<float>(value) * CONVERT_A;
  } else if (code >= EVENT_TYPE_MAGV_X && code <= EVENT_TYPE_MAGV_Z) {
    mPendingMask |= 1u << MagneticField;
    mPendingEvents[MagneticField].magnetic.v[code - EVENT_TYPE_MAGV_X] = static_cast<float>(value) * CONVERT_M;
  } else if (code == EVENT_TYPE_MAGV_STATUS) {
    mPendingMask |= 1u << MagneticField;
    mPendingEvents[MagneticField].magnetic.status = static_cast<int8_t>(value);
    ALOGD("EVENT_TYPE_MAGV_STATUS: value = %d\n", value);
  } else if (code >= EVENT_TYPE_YAW && code <= EVENT_TYPE_ROLL) {
    mPendingMask |= 1u << Orientation;
    mPendingEvents[Orientation].orientation.v[code - EVENT_TYPE_YAW] = static_cast<float>(value) * CONVERT_O;
  } else if (code == EVENT_TYPE_ORIENT_STATUS) {
    mPendingMask |= 1u << Orientation;
    mPendingEvents[Orientation].orientation.status = static_cast<int8_t>(value);
    ALOGD("EVENT_TYPE_ORIENT_STATUS: value = %d\n", value);
  } else if (code >= EVENT_TYPE_ROTVEC_X && code <= EVENT_TYPE_ROTVEC_Z) {
    mPendingMask |= 1u << RotationVector;
    mPendingEvents[RotationVector].data[code - EVENT_TYPE_ROTVEC_X] = static_cast<float>(value) * CONVERT_Q14;
  } else if (code == EVENT_TYPE_ROTVEC_W) {
    mPendingMask |= 1u << RotationVector;
    mPendingEvents[RotationVector].data[3] = static_cast<float>(value) * CONVERT_Q14;
  }
}

int AkmSensor::readEvents(sensors_event_t* data, int count) {
  if (count < 1) return -EINVAL;
  const ssize_t n = mInputReader.fill(data_fd);
  if (n < 0) return static_cast<int>(n);

  int numEventReceived = 0;
  input_event const* event;
  // readEvent only looks at the record and next() below consumes it, which lets the loop stop on
  // an EV_SYN and meet it again.
  while (count && mInputReader.readEvent(&event)) {
    if (event->type == EV_ABS) {
      processEvent(event->code, event->value);
    } else if (event->type == EV_SYN) {
      const int64_t time = timevalToNano(event->time);
      // With room for 2 and three enabled channels pending, the two lowest ids go out now and the
      // third on the next call with the same timestamp.
      for (int j = 0; count && mPendingMask && j < numSensors; ++j) {
        if (mPendingMask & (1u << j)) {
          // Cleared even when the channel is off, so its data is dropped rather than left to trip
          // the mask check below.
          mPendingMask &= ~(1u << j);
          mPendingEvents[j].timestamp = time;
          if (mEnabled[j]) {
            *data++ = mPendingEvents[j];
            --count;
            ++numEventReceived;
          }
        }
      }
      // Records still pending when the caller's room ran out go out with this
      // same EV_SYN on the next call.
      if (mPendingMask) break;
    } else {
      ALOGE("AkmSensor: unknown event (type=%d, code=%d)", event->type, event->code);
    }
    mInputReader.next();
  }
  return numEventReceived;
}

/*
 * Drives a yas53x compass through its industrial-I/O files and turns raw scans into events for
 * four channels. The constructor finds the device and opens its node. setEnable and setDelay keep
 * a flag and a delay per channel, from which the one hardware rate and the one buffer are run.
 * readEvents decodes scans, and reportScan calibrates them and writes events for the enabled
 * channels. Orientation and rotation vector also need a sample from setAccel. That sample and the
 * azimuth ring are globals that nothing here locks, so callers must keep calls from overlapping.
 */
#include "YamahaSensor.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "IioAttributes.h"
#include "bytes/bytes.h"
#include "platform/root_path.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr const char* kIioDevices = "/sys/bus/iio/devices/";
constexpr const char* kIioPrefix = "iio:device";
constexpr const char* kDeviceName = "yas53x";
constexpr int kMaxDeviceNumber = 1 << 20;

constexpr size_t kScansPerRead = 2;

constexpr int64_t kDefaultDelay = 50000000;
constexpr int kDefaultFrequency = 20;
constexpr int64_t kNanosPerSecond = 1000000000;
// Slow rates are made by keeping every n-th sample of a 20 Hz stream.
constexpr int64_t kDecimationThreshold = 200000000;
constexpr int64_t kDecimationPeriod = 50000000;
// 15 Hz as asked by the framework is 66,667,000 ns, which 1e9 / delay makes 14 Hz.
constexpr int64_t k15HzRequest = 66667000;
// In integer division 1000000000 / 66666000 gives 15.
constexpr int64_t k15HzDelay = 66666000;
constexpr int kBufferLength = 2;

constexpr int kAzimuthRingSize = 10;
constexpr int kMilliPerDegree = 1000;
constexpr int kFullTurnMilli = 360 * kMilliPerDegree;
constexpr double kDegToRad = M_PI / 180.0;
constexpr double kFlatMean = 0.001;

struct AccelSample {
  float x, y, z;
  int8_t status;
};

struct AzimuthEntry {
  int milli;
  double cosine;
  double sine;
};

// Shared by every instance: the compass daemon's habit of one fused stream.
AccelSample gAccelSample;
yas_vector_accuracy gAccelVector;
AzimuthEntry gAzimuthRing[kAzimuthRingSize];
int gAzimuthIndex = 0;
int gAzimuthFill = 0;

// Indexed by channel number, so the rows must stay in the order of the channel constants.
const struct {
  int32_t handle;
  int32_t type;
} kChannelEvents[YamahaSensor::numChannels] = {
    {3, SENSOR_TYPE_MAGNETIC_FIELD},
    {6, SENSOR_TYPE_MAGNETIC_FIELD_UNCALIBRATED},
    {4, SENSOR_TYPE_ORIENTATION},
    {7, SENSOR_TYPE_GEOMAGNETIC_ROTATION_VECTOR},
};

// The device number of an entry named "iio:device<N>", or -1.
int DeviceNumber(const char* entry) {
  const size_t prefix = strlen(kIioPrefix);
  if (strlen(entry) <= prefix || strncmp(entry, kIioPrefix, prefix) != 0) return -1;
  const char* digits = entry + prefix;
  // The entry is longer than the prefix, so digits[1] is at worst the terminating zero.
  if (digits[1] == ':') return -1;
  char* end = nullptr;
  const long number = strtol(digits, &end, 10);
  if (end == digits || *end != '\0' || number < 0 || number > kMaxDeviceNumber) return -1;
  return static_cast<int>(number);
}

// Compares the name attribute of each numbered device folder with the driver's name. When the
// folder cannot be opened or no name matches, the answer is 0, and the paths are then built for
// iio:device0.
int FindYas53x() {
  // Closed also when a name cannot be made for memory.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(platform::RootPath(kIioDevices).c_str()), closedir);
  if (dir == nullptr) {
    SensorBase::throwWhenMemoryShort(errno);
    return 0;
  }
  int found = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const int number = DeviceNumber(entry->d_name);
    if (number < 0) continue;
    std::string name;
    // The path is left unresolved here because the attribute functions put it under the configured
    // root themselves.
    const std::string folder = std::string(kIioDevices) + kIioPrefix + std::to_string(number);
    if (sysfs_get_input_attr(folder.c_str(), "name", &name) == 0 && name == kDeviceName) {
      found = number;
      break;
    }
  }
  return found;
}

}  // namespace

// Both names given to the base are null, so it searches for no input device and getFd answers
// dev_fd, which is opened here non-blocking and closed by the base.
YamahaSensor::YamahaSensor() : SensorBase(nullptr, nullptr) {
  mDeviceNumber = FindYas53x();
  snprintf(mSysfsPath, sizeof mSysfsPath, "%s%s%d", kIioDevices, kIioPrefix, mDeviceNumber);
  snprintf(mTriggerName, sizeof mTriggerName, "%s-dev%d", kDeviceName, mDeviceNumber);

  char node[64];
  snprintf(node, sizeof node, "/dev/%s%d", kIioPrefix, mDeviceNumber);
  dev_fd = open(platform::RootPath(node).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ALOGI("YamahaSensor::YamahaSensor: dev_fd = %d, buffer_access = %s\n", dev_fd, node);

  int frequency = 0;
  int64_t delay = kDefaultDelay;
  // A reported 20 Hz becomes a delay of 50000000 ns. A frequency below 1 is replaced by 20, which
  // also avoids a division by zero, and an unreadable one keeps the default.
  if (sysfs_get_input_attr_int(mSysfsPath, "sampling_frequency", &frequency))
    delay = kNanosPerSecond / (frequency < 1 ? kDefaultFrequency : frequency);
  int enabled = 0;
  if (!sysfs_get_input_attr_int(mSysfsPath, "buffer/enable", &enabled)) enabled = 0;
  // The device has one rate and one buffer, so the four channels start with the same delay and the
  // same flag.
  for (int i = 0; i < numChannels; ++i) {
    mDelay[i] = delay;
    mEnabled[i] = enabled;
  }
  Magnetic_Initialize();
  ClearAzimuthRing();
}

YamahaSensor::~YamahaSensor() {
  // Channels go off one by one: while others remain on, only the rate is adjusted, and the last
  // one stops the buffer.
  switchOffFromDestructor("YamahaSensor", [this] {
    for (int32_t handle : {3, 6, 4, 7})
      if (getEnable(handle) > 0) setEnable(handle, 0);
  });
}

int YamahaSensor::handleToChannel(int32_t handle) {
  for (int i = 0; i < numChannels; ++i)
    if (kChannelEvents[i].handle == handle) return i;
  return -1;
}

void YamahaSensor::ClearAzimuthRing() {
  gAzimuthIndex = 0;
  gAzimuthFill = 0;
}

// Smooths the heading over the last ten values by averaging unit vectors, because plain averaging
// fails across north: 350 and 20 degrees would give 185, whereas their vectors give 5. The result
// lies from 0 up to but not including 360.
float YamahaSensor::AverageAzimuth(float degrees) {
  const double scaled = static_cast<double>(degrees) * kMilliPerDegree;
  // Converting a NaN or an out-of-range value to int is undefined, so such a reading is entered as
  // 0.
  const int milli = std::isfinite(scaled) && std::fabs(scaled) < INT32_MAX ? static_cast<int>(scaled) : 0;
  const double radians = static_cast<double>(milli) / (180.0 * kMilliPerDegree) * M_PI;
  gAzimuthRing[gAzimuthIndex] = AzimuthEntry{milli, std::cos(radians), std::sin(radians)};
  gAzimuthIndex = (gAzimuthIndex + 1) % kAzimuthRingSize;
  if (gAzimuthFill < kAzimuthRingSize) ++gAzimuthFill;

  double cosine = 0, sine = 0, milliSum = 0;
  for (int i = 0; i < gAzimuthFill; ++i) {
    cosine += gAzimuthRing[i].cosine;
    sine += gAzimuthRing[i].sine;
    milliSum += gAzimuthRing[i].milli;
  }
  cosine /= gAzimuthFill;
  sine /= gAzimuthFill;
  // Opposite headings cancel out: 0 and 180 degrees leave a mean vector near zero, whose angle
  // would be noise, so the plain mean of 90 is used.
  double result = std::fabs(cosine) < kFlatMean && std::fabs(sine) < kFlatMean
                      ? milliSum / gAzimuthFill
                      : std::atan2(sine, cosine) / kDegToRad * kMilliPerDegree;
  // To the nearest milli-degree first: a mean a hair below zero is zero, not 359.999.
  result = std::round(result);
  // atan2 covers -180 to 180 degrees, so -90000 becomes 270000, which is 270 degrees.
  if (result < 0) result += kFullTurnMilli;
  if (!(result < kFullTurnMilli)) result = 0;  // also NaN
  return static_cast<float>(static_cast<int>(result)) / kMilliPerDegree;
}

bool YamahaSensor::anyOtherEnabled(int channel) const {
  for (int i = 0; i < numChannels; ++i)
    if (i != channel && mEnabled[i]) return true;
  return false;
}

// Disabled channels are left out although they keep their delay; -1 means that no channel is on,
// and callers then leave the rate alone.
int64_t YamahaSensor::getMinEnabledDelay() const {
  int64_t delay = -1;
  for (int i = 0; i < numChannels; ++i)
    if (mEnabled[i] && (delay < 0 || mDelay[i] < delay)) delay = mDelay[i];
  return delay;
}

int YamahaSensor::switchBuffer(bool on) {
  if (on) {
    // Length and trigger come first because a running industrial-I/O buffer does not accept
    // changes to them. A failure here returns before the buffer or the library has been switched
    // on.
    if (sysfs_set_input_attr_by_int(mSysfsPath, "buffer/length", kBufferLength) < 0) {
      ALOGE("YamahaSensor::setEnable--: buffer/length fails11, path = %s, strerr = %s\n", mSysfsPath, strerror(errno));
      return -1;
    }
    if (sysfs_set_input_attr(mSysfsPath, "trigger/current_trigger", mTriggerName,
                             static_cast<int>(strlen(mTriggerName))) < 0) {
      ALOGE("YamahaSensor::setEnable--: trigger/current_trigger fails, path = %s, strerr = %s\n", mSysfsPath,
            strerror(errno));
      return -1;
    }
  }
  if (sysfs_set_input_attr_by_int(mSysfsPath, "buffer/enable", on ? 1 : 0) < 0) {
    ALOGE("YamahaSensor::setEnable--: buffer/enable fails, path = %s, strerr = %s\n", mSysfsPath, strerror(errno));
    return -1;
  }
  if (on) {
    Magnetic_Enable();
  } else {
    Magnetic_Disable();
  }
  return 0;
}

// The channels share one buffer, so only the first one on starts it and only the last one off
// stops it. In between, a change merely recomputes the common rate, and repeating the current
// state does nothing.
int YamahaSensor::setEnable(int32_t handle, int active) {
  ALOGI("YamahaSensor::setEnable: [v01-initial version] handle = %d, active = %d\n", handle, active);
  const int index = handleToChannel(handle);
  if (index < 0) {
    ALOGE("YamahaSensor::setEnable: index = %d, return -1\n", index);
    return -1;
  }
  const int flag = active ? 1 : 0;
  if (mEnabled[index] == flag) {
    ALOGD("YamahaSensor::setEnable--: mEnabled[index] == active = %d\n", flag);
    return 0;
  }
  const bool othersOn = anyOtherEnabled(index);
  if (!flag && othersOn) {
    // Cleared before the minimum is taken: if this channel asked for 20 ms and the remaining one
    // for 100 ms, the rate drops to the latter.
    mEnabled[index] = 0;
    const int64_t delay = getMinEnabledDelay();
    if (delay >= 0) updateDelay(delay);
    ALOGD("YamahaSensor::setEnable--: Only update delay22\n");
    return 0;
  }
  if (flag) {
    const bool rotationOn = mEnabled[RotationVector] != 0;
    const bool orientationOn = mEnabled[Orientation] != 0;
    // With no fused channel running, the stored sample may be old. Forgetting it holds back fused
    // events until setAccel delivers a new one; if the other fused channel is already on, the
    // sample is in use and stays.
    if ((index == Orientation && !rotationOn) || (index == RotationVector && !orientationOn)) mLatestAccel = nullptr;
    if (index == Orientation && !rotationOn) ClearAzimuthRing();
    if (othersOn) {
      mEnabled[index] = 1;
      const int64_t delay = getMinEnabledDelay();
      if (delay >= 0) updateDelay(delay);
      ALOGD("YamahaSensor::setEnable--: Only update delay11\n");
      return 0;
    }
  }
  // Set before the delay is computed so that the new channel's request counts. When the last
  // channel goes off, the minimum is -1 and the rate is not written.
  mEnabled[index] = flag;
  const int64_t delay = getMinEnabledDelay();
  if (delay >= 0) updateDelay(delay);
  const int switched = switchBuffer(flag != 0);
  // A buffer that would not start leaves the channel off: the next enable
  // tries again instead of answering that it is on already.
  if (switched != 0 && flag) mEnabled[index] = 0;
  return switched;
}

int YamahaSensor::getEnable(int32_t handle) {
  const int index = handleToChannel(handle);
  return index < 0 ? -1 : mEnabled[index];
}

int YamahaSensor::setDelay(int32_t handle, int64_t ns) {
  if (ns == k15HzRequest) ns = k15HzDelay;
  const int index = handleToChannel(handle);
  if (index < 0) return -1;
  // Stored for a disabled channel too, where it takes effect once the channel is enabled.
  mDelay[index] = ns;
  const int64_t delay = getMinEnabledDelay();
  if (delay >= 0) updateDelay(delay);
  return 0;
}

int64_t YamahaSensor::getDelay(int32_t handle) {
  const int index = handleToChannel(handle);
  return index < 0 ? -1 : mDelay[index];
}

// Sets the hardware rate for the smallest requested delay. From 200 ms upwards the device runs at
// 20 Hz and samples are dropped instead: a request of 1 s gives a limit of 20, so one sample in 20
// is reported. Shorter delays go to the device directly, and raising them to at least 1 ns avoids
// a division by zero.
int YamahaSensor::updateDelay(int64_t ns) {
  const bool decimation = ns >= kDecimationThreshold;
  const int64_t hardwareDelay = decimation ? kDecimationPeriod : std::max<int64_t>(ns, 1);
  // A rate the device refused leaves the decimation matching the rate it keeps.
  if (sysfs_set_input_attr_by_int(mSysfsPath, "sampling_frequency", static_cast<int>(kNanosPerSecond / hardwareDelay)) < 0)
    return -1;
  mDecimation = decimation;
  if (decimation) {
    mDecimationCount = 0;
    mDecimationLimit = ns / kDecimationPeriod;
  }
  Magnetic_Set_Delay(hardwareDelay);
  return 0;
}

// Copies the sample, so mLatestAccel stays valid after the caller reuses its event buffer. The
// poll context reads the accelerometer before the compass, so a scan read in the same round
// already uses the new sample.
void YamahaSensor::setAccel(sensors_event_t* data) {
  gAccelSample = AccelSample{data->acceleration.x, data->acceleration.y, data->acceleration.z,
                             data->acceleration.status};
  gAccelVector = yas_vector_accuracy{};
  gAccelVector.v[0] = gAccelSample.x;
  gAccelVector.v[1] = gAccelSample.y;
  gAccelVector.v[2] = gAccelSample.z;
  gAccelVector.accuracy = gAccelSample.status;
  mLatestAccel = &gAccelVector;
}

int YamahaSensor::reportScan(const int32_t raw[3], int64_t timestamp, sensors_event_t* data, int count) {
  float uncalibrated[6];
  yas_vector_accuracy calibrated{};
  // Calibration comes before the decimation check so that the library sees the dropped samples as
  // well.
  Magnetic_Calibrate(raw, uncalibrated, &calibrated);
  const yas_vector_accuracy* accel = mLatestAccel;

  if (mDecimation) {
    // With a limit of 4, three scans return 0 and the fourth is reported.
    if (++mDecimationCount < mDecimationLimit) return 0;
    mDecimationCount = 0;
  }

  int written = 0;
  // Hands out the next free event with handle, type and time filled in, or null when the room is
  // used up. Events are lost from the end of the fixed order below: with four channels on and room
  // for three, the rotation vector is dropped.
  auto next = [&](int channel) -> sensors_event_t* {
    if (written >= count) return nullptr;
    sensors_event_t* event = &data[written++];
    *event = MakeEvent(kChannelEvents[channel].handle, kChannelEvents[channel].type);
    event->timestamp = timestamp;
    return event;
  };
  if (mEnabled[MagneticField]) {
    if (sensors_event_t* event = next(MagneticField)) {
      for (int i = 0; i < 3; ++i) event->magnetic.v[i] = calibrated.v[i];
      event->magnetic.status = static_cast<int8_t>(calibrated.accuracy);
    }
  }
  if (mEnabled[MagneticFieldUncalibrated]) {
    if (sensors_event_t* event = next(MagneticFieldUncalibrated))
      for (int i = 0; i < 6; ++i) event->data[i] = uncalibrated[i];
  }
  // Without an accelerometer sample there is nothing to fuse, so the channel stays silent even
  // though it is enabled.
  if (mEnabled[Orientation] && accel) {
    if (sensors_event_t* event = next(Orientation)) {
      yas_vector_accuracy euler{};
      Magnetic_Get_Euler(accel, &calibrated, &euler);
      event->orientation.azimuth = AverageAzimuth(euler.v[0]);
      event->orientation.pitch = euler.v[1];
      event->orientation.roll = euler.v[2];
      event->orientation.status = static_cast<int8_t>(euler.accuracy);
    }
  }
  if (mEnabled[RotationVector] && accel) {
    if (sensors_event_t* event = next(RotationVector)) {
      yas_quaternion quaternion{};
      Magnetic_Get_Quaternion(accel, &calibrated, &quaternion);
      for (int i = 0; i < 4; ++i) event->data[i] = quaternion.q[i];
      event->data[4] = static_cast<float>(quaternion.heading_accuracy * kDegToRad);
    }
  }
  return written;
}

// Splits the bytes into scans of three little-endian axis values, four bytes of padding and a
// 64-bit time stamp, which the padding places at offset 16. Decoding stops at the capacity or at
// an incomplete scan; the count covers whole scans only.
size_t DecodeYamahaScans(const uint8_t* data, size_t size, YamahaScan* out, size_t capacity) {
  bytes::Reader scans(data, size);
  size_t decoded = 0;
  while (decoded < capacity && scans.remaining() >= kYamahaScanBytes) {
    YamahaScan& scan = out[decoded];
    uint32_t padding, low, high;
    if (!scans.i32le(&scan.raw[0]) || !scans.i32le(&scan.raw[1]) || !scans.i32le(&scan.raw[2]) ||
        !scans.u32le(&padding) || !scans.u32le(&low) || !scans.u32le(&high))
      break;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    scan.timestamp = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    ++decoded;
  }
  return decoded;
}

int YamahaSensor::readEvents(sensors_event_t* data, int count) {
  if (count < 1 || dev_fd < 0) {
    ALOGE("YamahaSensor::readEvents--: count = %d, dev_fd = %d\n", count, dev_fd);
    return -EINVAL;
  }
  uint8_t buffer[kYamahaScanBytes * kScansPerRead];
  const ssize_t n = read(dev_fd, buffer, sizeof buffer);
  // The node is non-blocking, so having no scan ready is a normal result of 0 and not an error.
  if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -errno;
  YamahaScan scans[kScansPerRead];
  const size_t decoded = DecodeYamahaScans(buffer, static_cast<size_t>(n), scans, kScansPerRead);
  int written = 0;
  // Every scan goes through the library, also those whose events find no room.
  for (size_t i = 0; i < decoded; ++i)
    written += reportScan(scans[i].raw, scans[i].timestamp, data + written, count - written);
  return written;
}

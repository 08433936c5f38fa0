/*
 * Drives the sensor hub through two channels: text commands written to its sysfs attributes, and
 * records read from its input device. Decoded records update the slot of their hub id in
 * mPendingEvents and set that id's bit in mPendingMask; an EV_SYN then sends the marked slots
 * whose bit is also set in mEnabled. setEnable keeps mEnabled and may queue an initial value,
 * which readEvents hands out before it reads any records. The constructor loads calibration into
 * the hub and reads the boot mode and light mechanism, which later steer how proximity and light
 * values are formed.
 */
#include "CwMcuSensor.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CalibratorFile.h"
#include "CapellaSensor.h"
#include "cutils/properties.h"
#include "inputshim/inputshim.h"
#include "platform/root_path.h"
#include "sensor_log.h"
#include "sensor_records.h"

extern "C" {
// C linkage and default visibility keep this symbol reachable under its plain name, even in a
// library built with hidden symbols.
__attribute__((visibility("default"))) unsigned char fill_block_debug[4] = {};
}

namespace {

constexpr const char* kSysfsFolder = "/sys/class/zel_sensorhub/sensor_hub/";
constexpr const char* kMagCalibrationFile = "/data/misc/cw_calibrator_mag.ini";
constexpr const char* kAccCalibrationFile = "/data/misc/AccOffset.txt";
constexpr const char* kFillBlockProperty = "debug.sensorhal.fill.block";

constexpr size_t kCwMcuReaderRecords = 4;
// The longest enable command, such as "31 1" with its line end, takes 5 characters; zeros fill the
// rest.
constexpr size_t kEnableCommandBytes = 10;
constexpr size_t kModeFileBytes = 128;
constexpr int kMfgBootMode = 1;
constexpr int kLightLevelMechanism = 1;
constexpr int kLightLevelDivisor = 10;
constexpr float kCwMcuProximityFarCm = 9.0f;
constexpr float kCentiUnit = 0.01f;
constexpr float kTenthUnit = 0.1f;
// A raw 5000 becomes 0.5.
constexpr float kRotationScale = 10000.0f;
constexpr int kDummyValue = -1;
constexpr int kCwMcuLastHandle = 18;
constexpr int kSignificantMotionHandle = 12;

// Input axes of the hub that are not decoded through processEvent.
enum { ABS_HUB_DISTANCE = 25, ABS_HUB_LIGHT = 40, ABS_HUB_TRANSPORT_BUFFER_FULL = 46 };
// Axes queried for initial values.
enum { ABS_MAG_ACCURACY = 10, ABS_ORI_ACCURACY = 11 };

// Indexed by handle, 0 to 18: handle 3 maps to hub id 1 and handle 12 to hub id 20. kPresets holds
// the same pairs the other way round, so the two tables must change together.
constexpr int kHandleToHubId[] = {0, 4, 3, 1, 6, 28, 16, 19, 8, 9, 10, 24, 20, 25, 26, 27, 29, 30, 31};

// Handles of the sensors that have an initial state: enabling one of them
// fetches its own state, by its handle.
enum { kInitialProximity = 1, kInitialMagnetic = 3, kInitialOrientation = 4, kInitialActiveEngine = 15 };
constexpr int kHandlesWithInitialState[] = {kInitialProximity, kInitialMagnetic, kInitialOrientation,
                                            kInitialActiveEngine};

// The fixed part of one hub id's event. The constructor puts it into mPendingEvents[id], and later
// records change only readings, status and timestamp there.
struct Preset {
  int id;
  int handle;
  int type;
  int8_t status;
};

// The row {1, 3, 2, 0} makes hub id 1 report as handle 3 with type 2 and status 0. Ids without a
// row, such as 2 and 5, keep a zeroed slot.
constexpr Preset kPresets[] = {
    {0, 0, 1, 0},    {1, 3, 2, 0},    {3, 2, 5, 0},    {4, 1, 8, 0},    {6, 4, 3, 3},    {8, 8, 10, 3},
    {9, 9, 9, 3},    {10, 10, 11, 3}, {16, 6, 14, 3},  {19, 7, 20, 3},  {20, 12, 17, 3}, {24, 11, 11, 3},
    {25, 13, 11, 0}, {26, 14, 11, 0}, {27, 15, 11, 0}, {28, 5, 21, 0},  {29, 16, 11, 3}, {30, 17, 11, 3},
    {31, 18, 11, 3},
};

// The EV_REL codes of gesture events and their hub ids.
struct RelativeCode {
  int code;
  int id;
  bool packed;  // the value packs three fields; else data 0 = 1
  const char* log;
  int priority;
};

// An id here must stay below 32, since processRelative uses it both as a slot index and as a bit
// number.
constexpr RelativeCode kRelativeCodes[] = {
    {7, CwMcuSensor::CW_GESTURE_MOTION, true, "Gesture_Motion\n", ANDROID_LOG_DEBUG},
    {8, CwMcuSensor::CW_SIGNIFICANT_MOTION, false, "Significant Motion detected!\n", ANDROID_LOG_INFO},
    {9, CwMcuSensor::CW_ANY_MOTION, false, "Any_Motion\n", ANDROID_LOG_INFO},
    {10, CwMcuSensor::CW_MATRIX_GESTURE, true, "Matrix_Gesture\n", ANDROID_LOG_DEBUG},
    {11, CwMcuSensor::CW_GESTURE_MOTION_HIDI, true, "Gesture_Motion_HIDI\n", ANDROID_LOG_DEBUG},
    {12, CwMcuSensor::CW_MATRIX_GESTURE_HIDI, true, "Matrix_Gesture_HIDI\n", ANDROID_LOG_DEBUG},
};

// Accepts one decimal int followed by nothing but line ends or spaces: "1" with a line end gives
// 1, while "1 2" and empty text fail. *value is written only on success.
bool ParseInt(const char* text, int* value) {
  char* end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so a leftover error
  // would make a good number look bad.
  errno = 0;
  const long parsed = strtol(text, &end, 10);
  if (end == text || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  while (*end == '\n' || *end == '\r' || *end == ' ') ++end;
  if (*end != '\0') return false;
  *value = static_cast<int>(parsed);
  return true;
}

}  // namespace

CwMcuSensor::CwMcuSensor() : SensorBase(nullptr, "CwMcuSensor"), mInputReader(kCwMcuReaderRecords) {
  for (sensors_event_t& event : mPendingEvents) event = sensors_event_t{};
  for (const Preset& p : kPresets) {
    mPendingEvents[p.id] = MakeEvent(p.handle, p.type);
    // The status byte shares the event's union with the data array, so it can be set through the
    // magnetic member whatever the type. It overlaps data[3], which sensors with a fourth value
    // overwrite.
    mPendingEvents[p.id].magnetic.status = p.status;
  }
  // The folder is set whatever happens below: the mode files are read from it.
  snprintf(mSysfsPath, sizeof mSysfsPath, "%s", kSysfsFolder);

  // Without the input device no command or calibration is sent, but the mode attributes below are
  // still read.
  if (data_fd >= 0) {
    setEnable(0, 1);
    int mag[kCalibratorMagValues] = {};
    cw_read_calibrator_file(CW_CALIBRATOR_MAG, kMagCalibrationFile, mag);
    // When the file is absent or malformed, mag is all zeros and that line is sent all the same.
    // The accelerometer offsets below are sent only if one of them is nonzero.
    const std::string magLine = FormatCalibratorLine(CW_CALIBRATOR_MAG, mag);
    write_sys_attribute(attributePath("calibrator_data_mag").c_str(), magLine.c_str(),
                        static_cast<int>(magLine.size()));
    ALOGI("Get compass calibration data from data/misc/ x is %d ,y is %d ,z is %d", mag[0], mag[1], mag[2]);

    int acc[kCalibratorAccValues] = {};
    cw_read_calibrator_file(CW_CALIBRATOR_ACC, kAccCalibrationFile, acc);
    ALOGI("Get g-sensor user calibration data from data/misc/ x is %d ,y is %d ,z is %d", acc[0], acc[1], acc[2]);
    if (acc[0] || acc[1] || acc[2]) {
      const std::string accLine = FormatCalibratorLine(CW_CALIBRATOR_ACC, acc);
      write_sys_attribute(attributePath("calibrator_data_acc").c_str(), accLine.c_str(),
                          static_cast<int>(accLine.size()));
    }
  }

  // A failure leaves mBootMode at 0, so proximity starts as far. The setEnable call above can run
  // before this because handle 0 has no initial state and does not consult the mode.
  const int rc = readAttributeInt("boot_mode", &mBootMode);
  if (rc >= 0) {
    ALOGI("CwMcuSensor::CwMcuSensor: read(), rc = %d\n", rc);
    ALOGI("CwMcuSensor::CwMcuSensor: boot_mode_val = %d\n", mBootMode);
  } else {
    ALOGE("CwMcuSensor::CwMcuSensor: open File failed: %s\n", strerror(-rc));
    ALOGE("CwMcuSensor::CwMcuSensor: read fail, rc = %d\n", rc);
  }
  // On failure the mechanism stays 0 and indexToValue uses the level table.
  const int rc22 = readAttributeInt("ls_mechanism", &mLightMechanism);
  if (rc22 >= 0) {
    ALOGI("CwMcuSensor::CwMcuSensor: read()22, rc = %d\n", rc22);
    ALOGI("CwMcuSensor::CwMcuSensor: ls_mechanism_val = %d\n", mLightMechanism);
  } else {
    ALOGE("CwMcuSensor::CwMcuSensor: open22 File failed: %s\n", strerror(-rc22));
    ALOGE("CwMcuSensor::CwMcuSensor: read22 fail, rc = %d\n", rc22);
  }
}

CwMcuSensor::~CwMcuSensor() {
  switchOffFromDestructor("CwMcuSensor", [this] {
    if (mEnabled) setEnable(0, 0);
  });
}

// The folder ends with a slash, so the name is simply appended. The result is a system path: code
// that opens it directly must pass it through RootPath, while the calibrator file functions take
// it as it is.
std::string CwMcuSensor::attributePath(const char* attribute) const { return std::string(mSysfsPath) + attribute; }

// The bytes read, or -errno; the value stays 0 unless the file holds one int.
int CwMcuSensor::readAttributeInt(const char* attribute, int* value) const {
  *value = 0;
  const int fd = open(platform::RootPath(attributePath(attribute)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  // One byte more than is read, so the text stays zero-terminated for ParseInt.
  char text[kModeFileBytes + 1] = {};
  const ssize_t n = read(fd, text, kModeFileBytes);
  // Saved at once because close may change errno.
  const int error = errno;
  close(fd);
  if (n < 0) return -error;
  if (!ParseInt(text, value)) {
    *value = 0;
    ALOGE("CwMcuSensor: %s%s does not hold a number", mSysfsPath, attribute);
    return -EINVAL;
  }
  return static_cast<int>(n);
}

int CwMcuSensor::find_sensor(int32_t handle) {
  // Negative handles are refused as well, which keeps the table index in range.
  if (handle < 0 || handle > kCwMcuLastHandle) return -1;
  return kHandleToHubId[handle];
}

// With mechanism 1 the raw value is divided as an integer, so 257 gives 25. With other mechanisms
// it is a level, so 3 gives 160.
float CwMcuSensor::indexToValue(size_t index) const {
  if (mLightMechanism == kLightLevelMechanism) return static_cast<float>(index / kLightLevelDivisor);
  return LightLevelToLux(index);
}

// The flags alone count here. Bits in mPendingMask wait for an EV_SYN and do not make an event
// ready by themselves.
bool CwMcuSensor::hasPendingEvents() const {
  return mHasPendingProximity || mHasPendingActiveEngine || mHasPendingMagnetic;
}

// Gives 0 for every handle; the real state is in enabledMask.
int CwMcuSensor::getEnable(int32_t) { return 0; }

// Takes a handle, not a hub id. A failed axis query queues nothing and still returns 0; -EINVAL is
// kept for handles that have no initial state.
int CwMcuSensor::setInitialState(int handle) {
  ALOGD("CwMcuSensor::setInitialState\n");
  input_absinfo info{};
  switch (handle) {
    case kInitialProximity:
      // In boot mode 1 the axis is queried, so a value of 0 reads as near. In other modes the
      // sensor starts as far, 9 cm, without asking the device.
      if (mBootMode == kMfgBootMode) {
        if (shim_ioctl(data_fd, EVIOCGABS(ABS_DISTANCE), &info) != 0) return 0;
        mPendingEvents[CW_PROXIMITY].distance = static_cast<float>(info.value) * kCwMcuProximityFarCm;
        ALOGD("ProximitySensor::setInitialState: MFG ROM, mPendingEvent.distance = %lf\n",
              mPendingEvents[CW_PROXIMITY].distance);
      } else {
        mPendingEvents[CW_PROXIMITY].distance = kCwMcuProximityFarCm;
        ALOGD("ProximitySensor::setInitialState: Not MFG ROM, mPendingEvent.distance = %lf\n",
              mPendingEvents[CW_PROXIMITY].distance);
      }
      mHasPendingProximity = true;
      return 0;
    case kInitialMagnetic:
      if (shim_ioctl(data_fd, EVIOCGABS(ABS_MAG_ACCURACY), &info) != 0) {
        ALOGE("Magnetic::setInitialState: rc = %d, strerr = %s\n", -errno, strerror(errno));
        return 0;
      }
      mPendingEvents[CW_MAGNETIC].magnetic.status = static_cast<int8_t>(info.value);
      // The flag sends the slot on the next readEvents call; the mask bit is not cleared there, so
      // the slot goes out again at the next EV_SYN. Only the status is new: x, y and z are the
      // last ones decoded.
      mPendingMask |= 1u << CW_MAGNETIC;
      mHasPendingMagnetic = true;
      ALOGD("Magnetic::setInitialState: mPendingEvent.status = %d\n", info.value);
      return 0;
    case kInitialOrientation:
      if (shim_ioctl(data_fd, EVIOCGABS(ABS_ORI_ACCURACY), &info) != 0) {
        ALOGE("Orientation::setInitialState: rc = %d, strerr = %s\n", -errno, strerror(errno));
        return 0;
      }
      // Neither a flag nor a mask bit is set, so this status travels with the next orientation
      // record instead of as an event of its own.
      mPendingEvents[CW_ORIENTATION].orientation.status = static_cast<int8_t>(info.value);
      ALOGD("Orientation::setInitialState: mPendingEvent.status = %d\n", info.value);
      return 0;
    case kInitialActiveEngine:
      if (shim_ioctl(data_fd, EVIOCGABS(ABS_HUB_TRANSPORT_BUFFER_FULL), &info) != 0) return 0;
      mPendingEvents[CW_TRANSPORT_BUFFER_FULL].data[0] = indexToValue(static_cast<unsigned>(info.value));
      mPendingMask |= 1u << CW_TRANSPORT_BUFFER_FULL;
      mHasPendingActiveEngine = true;
      ALOGD("TRANSPORT_BUFFER_FULL::setInitialState: Reporting mPendingEvent.data = %lf\n",
            mPendingEvents[CW_TRANSPORT_BUFFER_FULL].data[0]);
      return 0;
    default:
      ALOGW("AkmSensor::setInitialState: unknown id (%d)", handle);
      return -EINVAL;
  }
}

int CwMcuSensor::setEnable(int32_t handle, int en) {
  char value[PROPERTY_VALUE_MAX];
  property_get(kFillBlockProperty, value, "0");
  ALOGD("CwMcuSensor::setEnable: debug.sensorhal.fill.block= %s", value);
  // Only the exact text "1" turns the extra lines on.
  fill_block_debug[0] = strcmp(value, "1") == 0 ? 1 : 0;

  const int what = find_sensor(handle);
  ALOGD("setEnable: [v01-Initial rm gyro pressure] handle = %d, en = %d, what = %d\n", handle, en, what);
  if (what < 0) return -EINVAL;

  const int fd = open(platform::RootPath(attributePath("enable")).c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    char command[32] = {};  // the text fits the hub's fixed-size command, zero-filled
    snprintf(command, sizeof command, "%d %d\n", what, en ? 1 : 0);
    const ssize_t written = write(fd, command, kEnableCommandBytes);
    // A short write sets no errno, so it is reported as EIO. The error is taken before close can
    // change it.
    const int error = written < 0 ? errno : EIO;
    close(fd);
    // A command the hub refused leaves the sensor as it was: recording it
    // would answer later requests for a state the hub never took.
    if (written != static_cast<ssize_t>(kEnableCommandBytes)) {
      ALOGE("CwMcuSensor: enable write failed (%s)", strerror(error));
      return -error;
    }
    // Fetched only after the hub has accepted the command. The result is ignored, so a failed
    // query does not make the enable fail.
    if (en && std::find(std::begin(kHandlesWithInitialState), std::end(kHandlesWithInitialState), handle) !=
                  std::end(kHandlesWithInitialState))
      setInitialState(handle);
    if (en) {
      // The bit is the hub id, not the handle: handle 3 has hub id 1 and sets 0x2.
      mEnabled |= 1u << what;
    } else {
      mEnabled &= ~(1u << what);
    }
  }
  // Reads the values back from the hub and stores them in the file that the constructor loads. A
  // refused switch-off has already returned above, so it saves nothing.
  if (!en && (what == CW_MAGNETIC || what == CW_ORIENTATION)) {
    ALOGI("Save Compass calibration data");
    int mag[kCalibratorMagValues] = {};
    cw_read_calibrator_file(CW_CALIBRATOR_MAG, attributePath("calibrator_data_mag").c_str(), mag);
    cw_save_calibrator_file(CW_CALIBRATOR_MAG, kMagCalibrationFile, mag);
  }
  return 0;
}

int CwMcuSensor::setDelay(int32_t handle, int64_t ns) {
  ALOGD("CwMcuSensor::setDelay: handle = %d, delay_ns = %lld\n", handle, static_cast<long long>(ns));
  const int what = find_sensor(handle);
  if (what < 0) return -EINVAL;
  // Whole milliseconds, rounded toward zero: 66700000 ns gives 66 and 500000 ns gives 0. The clamp
  // keeps huge delays from wrapping when they are narrowed to int.
  const int64_t ms = std::clamp<int64_t>(ns / 1000000, INT32_MIN, INT32_MAX);
  const int fd = open(platform::RootPath(attributePath("delay_ms")).c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    char command[32];
    const int length = snprintf(command, sizeof command, "%d %d\n", what, static_cast<int>(ms));
    // The terminating zero is sent too: "1 66" with its line end is 5 characters, so 6 bytes are
    // written.
    if (write(fd, command, static_cast<size_t>(length) + 1) < 0)
      ALOGE("CwMcuSensor: delay write failed (%s)", strerror(errno));
    close(fd);
  }
  return 0;
}

// A unit quaternion's squares add up to 1, so the fourth part follows from the other three: 0.5,
// 0.5, 0.5 leaves 0.25, whose root is 0.5. readEvents calls this for each event it delivers, and
// other ids pass through unchanged.
void CwMcuSensor::calculate_rv_4th_element(int id) {
  if (id != CW_GEOMAGNETIC_ROTATION_VECTOR) return;
  float* const v = mPendingEvents[id].data;
  const float w = 1.0f - v[0] * v[0] - v[1] * v[1] - v[2] * v[2];
  // Rounding in the inputs can push the remainder slightly below 0, where sqrt would give NaN.
  v[3] = w > 0 ? std::sqrt(w) : 0.0f;
}

// Maps an axis code to a slot and an index within it, by subtracting the first code of its group.
// Code 2 with value 981 puts 9.81 into data[1] of acceleration. Nothing is delivered here, and
// unlisted codes have no effect.
void CwMcuSensor::processEvent(int type, int code, float value) {
  auto set = [&](int id, int index, float v) {
    mPendingEvents[id].data[index] = v;
    mPendingMask |= 1u << id;
  };
  switch (code) {
    case 1: case 2: case 3: set(CW_ACCELERATION, code - 1, value * kCentiUnit); break;
    case 4: case 5: case 6: set(CW_MAGNETIC, code - 4, value * kCentiUnit); break;
    case ABS_MAG_ACCURACY:
      // Converted through int because a direct conversion from float is undefined for values
      // outside the int8_t range.
      mPendingEvents[CW_MAGNETIC].magnetic.status = static_cast<int8_t>(static_cast<int>(value));
      mPendingMask |= 1u << CW_MAGNETIC;
      ALOGD("ABS_MAG_ACCURACY: value = %f\n", value);
      break;
    case ABS_ORI_ACCURACY:
      mPendingEvents[CW_ORIENTATION].orientation.status = static_cast<int8_t>(static_cast<int>(value));
      mPendingMask |= 1u << CW_ORIENTATION;
      ALOGD("ABS_ORI_ACCURACY: value = %f\n", value);
      break;
    case 13: case 14: case 15: set(CW_GEOMAGNETIC_ROTATION_VECTOR, code - 13, value / kRotationScale); break;
    // A raw 1805 becomes 180.5.
    case 19: case 20: case 21: set(CW_ORIENTATION, code - 19, value * kTenthUnit); break;
    case 26: case 27: case 28: set(CW_LINEARACCELERATION, code - 26, value * kCentiUnit); break;
    case 29: case 30: case 31: set(CW_GRAVITY, code - 29, value * kCentiUnit); break;
    case 32: case 33: case 34: set(CW_PEDOMETER, code - 32, value); break;
    case 38:
      set(CW_GESTURE_MOTION, 0, 1.0f);
      ALOGI("CwMcuSensor: ABS_GESTURE_MOTION\n");
      break;
    // Codes 39, 41 and 42 fill data 0, 1 and 2. Code 40 is the light axis, which readEvents
    // handles itself, hence the offset of 40 for the last two.
    case 39: set(CW_BUFFERED_TRANSPORT, 0, value); break;
    case 41: case 42: set(CW_BUFFERED_TRANSPORT, code - 40, value); break;
    case 43: case 44: case 45: set(CW_REALTIME_TRANSPORT, code - 43, value); break;
    // Codes 48 to 50 fill data 0 to 2, and 52 and 53 fill data 4 and 5. Index 3 comes from code
    // 63, not from 51, so it needs a line of its own.
    case 48: case 49: case 50: set(CW_MAGNETIC_UNCALIBRATED, code - 48, value * kCentiUnit); break;
    case 63: set(CW_MAGNETIC_UNCALIBRATED, 3, value * kCentiUnit); break;
    case 52: case 53: set(CW_MAGNETIC_UNCALIBRATED, code - 48, value * kCentiUnit); break;
    default: break;
  }
}

void CwMcuSensor::processRelative(int code, uint32_t value) {
  for (const RelativeCode& r : kRelativeCodes) {
    if (r.code != code) continue;
    float* const data = mPendingEvents[r.id].data;
    if (r.packed) {
      // The fields are bits 0 to 4, 5 to 14 and 15 to 30; bit 31 is dropped. For example, 0x18043
      // gives 3, 2 and 3.
      data[0] = static_cast<float>(value & 0x1F);
      data[1] = static_cast<float>((value & 0x7FFF) >> 5);
      data[2] = static_cast<float>((value & 0x7FFFFFFF) >> 15);
    } else {
      data[0] = 1.0f;
    }
    mPendingMask |= 1u << r.id;
    if (r.priority == ANDROID_LOG_INFO) {
      ALOGI("%s", r.log);
    } else {
      ALOGD("%s", r.log);
    }
    return;
  }
}

// Hands out at most one value per call, in the order of the table below. The other flags stay set,
// so hasPendingEvents remains true until later calls have taken them all.
bool CwMcuSensor::takeInitialValue(sensors_event_t* data) {
  struct Initial {
    bool* flag;
    int id;
    const char* name;
  };
  const Initial initials[] = {{&mHasPendingProximity, CW_PROXIMITY, "proximity"},
                              {&mHasPendingActiveEngine, CW_TRANSPORT_BUFFER_FULL, "TRANSPORT_BUFFER_FULL"},
                              {&mHasPendingMagnetic, CW_MAGNETIC, "Magnetic"}};
  for (const Initial& initial : initials) {
    if (!*initial.flag) continue;
    *initial.flag = false;
    ALOGD("CwMcuSensor::readEvents: Init %s\n", initial.name);
    mPendingEvents[initial.id].timestamp = getTimestamp();
    *data = mPendingEvents[initial.id];
    ALOGD("CwMcuSensor::readEvents: returning %s, mEnabled = 0x%x\n", initial.name, mEnabled);
    return true;
  }
  return false;
}

int CwMcuSensor::readEvents(sensors_event_t* data, int count) {
  if (count < 1) return -EINVAL;
  // Returns before the input device is touched, so a queued value does not wait for new records.
  // The value is used up even when no sensor is enabled and 0 is returned.
  if (takeInitialValue(data)) return mEnabled ? 1 : 0;

  if (fill_block_debug[0]) ALOGD("CwMcuSensor::readEvents: Before fill\n");
  const ssize_t n = mInputReader.fill(data_fd);
  if (fill_block_debug[0]) ALOGD("CwMcuSensor::readEvents: After fill, n = %d\n", static_cast<int>(n));
  if (n < 0) return static_cast<int>(n);

  int numEventReceived = 0;
  input_event const* event;
  while (count && mInputReader.readEvent(&event)) {
    if (event->type == EV_ABS) {
      const int value = event->value;
      // Three axes are decoded here and not in processEvent, because their value of -1 must be
      // ignored. Taken as a distance, it would give -9 cm.
      if (event->code == ABS_HUB_DISTANCE) {
        if (value == kDummyValue) {
          ALOGD("HUB ProximitySensor::readEvents: Ignore dummy event = %d\n", value);
        } else {
          mPendingEvents[CW_PROXIMITY].distance = static_cast<float>(value) * kCwMcuProximityFarCm;
          mPendingMask |= 1u << CW_PROXIMITY;
          ALOGD("HUB ProximitySensor::readEvents: distance = %lf\n", mPendingEvents[CW_PROXIMITY].distance);
        }
      } else if (event->code == ABS_HUB_LIGHT) {
        // Cast to unsigned, -1 would become a huge index, which the level table turns into 10240
        // lux.
        if (value != kDummyValue) {
          mPendingEvents[CW_LIGHT].light = indexToValue(static_cast<unsigned>(value));
          mPendingMask |= 1u << CW_LIGHT;
          ALOGD("HUB LightSensor::readEvents: Reporting mPendingEvent.light = %f\n", mPendingEvents[CW_LIGHT].light);
        }
      } else if (event->code == ABS_HUB_TRANSPORT_BUFFER_FULL) {
        if (value != kDummyValue) {
          mPendingEvents[CW_TRANSPORT_BUFFER_FULL].data[0] = indexToValue(static_cast<unsigned>(value));
          mPendingMask |= 1u << CW_TRANSPORT_BUFFER_FULL;
          ALOGD("HUB TRANSPORT_BUFFER_FULL::readEvents: Reporting mPendingEvents[SENSOR_TRANSPORT_BUFFER_FULL].data[0] = %f\n",
                mPendingEvents[CW_TRANSPORT_BUFFER_FULL].data[0]);
        }
      } else {
        processEvent(event->type, event->code, static_cast<float>(value));
      }
    } else if (event->type == EV_REL) {
      ALOGD("CwMcuSensor ==REL==: event (type=%d, code=%d, value=%d)\n", event->type, event->code, event->value);
      processRelative(event->code, static_cast<uint32_t>(event->value));
    } else if (event->type == EV_SYN) {
      // All events sent for this EV_SYN carry its kernel timestamp.
      const int64_t time = timevalToNano(event->time);
      // Goes through the ids in ascending order and stops when the mask is empty or the caller's
      // buffer is full. With bits 1 and 3 set and room for one event, id 1 goes out and bit 3
      // waits for a later EV_SYN.
      for (int j = 0; count && mPendingMask && j < numHubIds; ++j) {
        const uint32_t bit = 1u << j;
        if (!(mPendingMask & bit)) continue;
        mPendingMask &= ~bit;
        // Taken before the one-shot switch-off below, so the event that
        // ends significant motion is still reported.
        const bool enabled = (mEnabled & bit) != 0;
        // Clears this sensor's bit in mEnabled, so later motion is not reported until it is
        // enabled again.
        if (j == CW_SIGNIFICANT_MOTION) setEnable(kSignificantMotionHandle, 0);
        mPendingEvents[j].timestamp = time;
        // A slot that is not enabled has its mask bit cleared but takes no room in the buffer.
        if (enabled) {
          calculate_rv_4th_element(j);
          *data++ = mPendingEvents[j];
          --count;
          ++numEventReceived;
        }
      }
    } else {
      ALOGE("CwMcuSensor: unknown event (type=%d, code=%d)", event->type, event->code);
    }
    // Advances only after the last use of event, which points to a record held by the reader.
    mInputReader.next();
  }
  return numEventReceived;
}

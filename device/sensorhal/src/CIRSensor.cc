#include "CIRSensor.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>

#include "SyncedEventReader.h"
#include "platform/root_path.h"
#include "sensor_log.h"
#include "sensor_records.h"

namespace {

constexpr size_t kCirReaderRecords = 4;
// The switch lives in the BMA250 driver's folder, or in the g-sensor class on
// kernels that have no such folder.
constexpr const char* kSwitchFiles[] = {"/sys/class/bma250/bma250/enable",
                                        "/sys/class/zel_g_sensor/g_sensor/enable_cir_interrupt"};

struct SlopeInterrupt {
  const char* text;
  int number;
};

// REL_DIAL values 7 to 12: the axis and direction of a slope interrupt.
constexpr int kFirstSlopeValue = 7;
constexpr SlopeInterrupt kSlopeInterrupts[] = {
    {"CIRSensor:: SLOPE_INTERRUPT_X_HAPPENED %d", 144},
    {"CIRSensor:: SLOPE_INTERRUPT_Y_HAPPENED %d", 148},
    {"CIRSensor:: SLOPE_INTERRUPT_Z_HAPPENED %d", 152},
    {"CIRSensor:: SLOPE_INTERRUPT_X_NEGATIVE_HAPPENED %d", 156},
    {"CIRSensor:: SLOPE_INTERRUPT_Y_NEGATIVE_HAPPENED %d", 160},
    {"CIRSensor:: SLOPE_INTERRUPT_Z_NEGATIVE_HAPPENED %d", 164},
};

int OpenSwitch() {
  for (const char* file : kSwitchFiles) {
    const int fd = open(platform::RootPath(file).c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return -1;
}

}  // namespace

CIRSensor::CIRSensor()
    : SensorBase(nullptr, "CIRSensor"), mInputReader(kCirReaderRecords), mPendingEvent(MakeEvent(5, SENSOR_TYPE_HEART_RATE)) {}

int CIRSensor::getFd() const {
  ALOGD("CIRSensor::getFd returning %d", data_fd);
  return data_fd;
}

int CIRSensor::getEnable(int32_t) { return mEnabled; }

int CIRSensor::setEnable(int32_t, int enabled) {
  ALOGD("CIRSensor::enable %d", enabled);
  const int flags = enabled ? 1 : 0;
  if (flags == mEnabled) return 0;
  const int fd = OpenSwitch();
  if (fd < 0) return -1;
  const char command[2] = {flags ? '1' : '0', '\0'};
  const bool written = write(fd, command, sizeof command) == static_cast<ssize_t>(sizeof command);
  close(fd);
  if (!written) return -1;
  mEnabled = flags;
  return 0;
}

int CIRSensor::readEvents(sensors_event_t* data, int count) {
  return ReadSyncedEvents(mInputReader, data_fd, mPendingEvent, mEnabled != 0, data, count, [this](const input_event& event) {
    if (event.type == EV_REL) {
      ALOGD("CIRSensor:: type = EV_REL, code = %d, value = %d", event.code, event.value);
      // Judged against the range before the offset is taken: a record's
      // value may be any int, and the difference overflows near INT_MIN.
      const int64_t slope = int64_t{event.value} - kFirstSlopeValue;
      if (event.code == REL_DIAL && slope >= 0 && slope < static_cast<int64_t>(std::size(kSlopeInterrupts))) {
        mPendingEvent.data[0] = 1.0f;
        ALOGD(kSlopeInterrupts[slope].text, kSlopeInterrupts[slope].number);
      }
    } else {
      ALOGD("CIRSensor: unknown event (type=%d, code=%d)", event.type, event.code);
    }
  });
}

/*
 * Supplies what the sensor drivers share: finding and opening device nodes, writing sysfs files
 * and taking time stamps. The constructor searches for an input device only when it is given a
 * data name, and the control device is opened separately through open_device. The base owns both
 * descriptors and closes them in its destructor, which runs after a derived driver's destructor
 * has finished, so a driver can still use them while switching itself off.
 */
#include "SensorBase.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <string>

#include "inputshim/inputshim.h"
#include "platform/root_path.h"
#include "sensor_log.h"

namespace {

constexpr int kOpenInputAttempts = 2;
constexpr useconds_t kOpenInputRetryPause = 500000;
// Room the device name query is given (the buffer keeps a terminator after it).
constexpr size_t kInputNameQuery = 79;

}  // namespace

SensorBase::SensorBase(const char* dev_name, const char* data_name)
    : dev_name(dev_name), data_name(data_name) {
  input_name[0] = '\0';
  if (data_name) data_fd = openInput(data_name);
}

SensorBase::~SensorBase() {
  if (data_fd >= 0) close(data_fd);
  if (dev_fd >= 0) close(dev_fd);
}

int SensorBase::open_device() {
  if (dev_fd < 0 && dev_name) {
    dev_fd = open(platform::RootPath(dev_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (dev_fd < 0) ALOGE("Couldn't open %s (%s)", dev_name, strerror(errno));
  }
  return 0;
}

int SensorBase::close_device() {
  if (dev_fd >= 0) {
    close(dev_fd);
    dev_fd = -1;
  }
  return 0;
}

int SensorBase::write_sys_attribute(const char* path, const char* value, int length) {
  const int fd = open(platform::RootPath(path).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    ALOGE("SensorBase: write_attr failed to open %s (%s)", path, strerror(errno));
    return -1;
  }
  int result = 0;
  if (write(fd, value, static_cast<size_t>(length)) < 0) {
    result = -errno;
    ALOGE("SensorBase: write_int failed to write %s (%s)", path, strerror(errno));
  }
  close(fd);
  return result;
}

// The data name decides, not the descriptor: a driver whose input device was not found answers -1,
// an entry that poll() ignores.
int SensorBase::getFd() const { return data_name ? data_fd : dev_fd; }

bool SensorBase::hasPendingEvents() const { return false; }

int SensorBase::setDelay(int32_t, int64_t) { return 0; }

int64_t SensorBase::getDelay(int32_t) { return 0; }

int64_t SensorBase::getTimestamp() {
  // The monotonic clock does not jump when the wall clock is set, so differences between stamps
  // stay meaningful.
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Input devices are opened non-blocking: a device node that nobody feeds (a
// FIFO without writer) must not hold the sensor service at open, and a read
// after all records were taken gives nothing instead of waiting.
int SensorBase::openInput(const char* inputName) {
  const std::string folder = platform::RootPath("/dev/input");
  int fd = -1;
  for (int attempt = 0; attempt < kOpenInputAttempts && fd < 0; ++attempt) {
    // Closed also when a path cannot be made for memory.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (dir == nullptr) {
      // Only a shortage of memory throws; any other failure to open the folder ends the search
      // with -1 and without a retry.
      throwWhenMemoryShort(errno);
      return -1;
    }
    while (const dirent* entry = readdir(dir.get())) {
      if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
      const std::string path = folder + "/" + entry->d_name;
      fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      char name[kInputNameQuery + 1] = {};
      if (shim_ioctl(fd, EVIOCGNAME(kInputNameQuery), name) < 0) name[0] = '\0';
      ALOGW("SensorBase::openInput:[Not warning, just make sure it is printed]: name = %s, inputName = %s\n",
            name, inputName);
      if (strcmp(name, inputName) == 0) {
        snprintf(input_name, sizeof input_name, "%s", entry->d_name);
        break;
      }
      // A device with another name is closed before the next is tried, so the search holds at most
      // one input descriptor at a time.
      close(fd);
      fd = -1;
    }
    if (fd < 0) {
      ALOGE("SensorBase::openInput: couldn't find '%s' input device, fd = %d, retry = %d\n", inputName, fd,
            attempt);
      ALOGW("SensorBase::openInput:[Not warning, just make sure it is printed]: wait for 1 second to retry\n");
      // The pause follows the last failed attempt too: two attempts of 500000 microseconds each
      // make a missing device cost about one second in the constructor.
      usleep(kOpenInputRetryPause);
    }
  }
  return fd;
}

void SensorBase::throwWhenMemoryShort(int error) {
  if (error == ENOMEM) throw std::bad_alloc();
}

void SensorBase::logSwitchOffFailure(const char* driver) noexcept {
  ALOGE("%s: could not switch off while closing (memory short)", driver);
}

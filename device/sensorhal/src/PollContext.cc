#include "PollContext.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "exportguard/export_guard.h"
#include "sensor_log.h"

namespace {

constexpr char WAKE_MESSAGE = 'W';

int device_close(hw_device_t* dev);
int device_activate(sensors_poll_device_t* dev, int handle, int enabled);
int device_setDelay(sensors_poll_device_t* dev, int handle, int64_t ns);
int device_poll(sensors_poll_device_t* dev, sensors_event_t* data, int count);

// No exception leaves an entry the platform calls: each is a
// function-try-block closed by EXPORT_GUARD, which logs it and answers -EIO.
// A null device is refused with -EINVAL by every entry: it has no context.
int device_close(hw_device_t* dev) try {
  if (!dev) return -EINVAL;
  delete PollContext::FromDevice(reinterpret_cast<sensors_poll_device_t*>(dev));
  return 0;
} EXPORT_GUARD(-EIO)

int device_activate(sensors_poll_device_t* dev, int handle, int enabled) try {
  if (!dev) return -EINVAL;
  return PollContext::FromDevice(dev)->activate(handle, enabled);
} EXPORT_GUARD(-EIO)

int device_setDelay(sensors_poll_device_t* dev, int handle, int64_t ns) try {
  if (!dev) return -EINVAL;
  return PollContext::FromDevice(dev)->setDelay(handle, ns);
} EXPORT_GUARD(-EIO)

// A negative count would never be met by the events read (the poll would
// spin for ever), and a positive one needs a buffer: both are refused before
// any variant's loop.
int device_poll(sensors_poll_device_t* dev, sensors_event_t* data, int count) try {
  if (!dev || count < 0 || (count > 0 && !data)) return -EINVAL;
  return PollContext::FromDevice(dev)->pollEvents(data, count);
} EXPORT_GUARD(-EIO)

}  // namespace

PollContext::PollContext(const hw_module_t* module) {
  memset(&device, 0, sizeof device);
  device.common.tag = HARDWARE_DEVICE_TAG;
  device.common.version = 0;
  device.common.module = const_cast<hw_module_t*>(module);
  device.common.close = device_close;
  device.activate = device_activate;
  device.setDelay = device_setDelay;
  device.poll = device_poll;

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) < 0) {
    ALOGE("error creating wake pipe (%s)", strerror(errno));
  } else {
    mReadPipeFd = fds[0];
    mWritePipeFd = fds[1];
  }
}

PollContext::~PollContext() {
  if (mReadPipeFd >= 0) close(mReadPipeFd);
  if (mWritePipeFd >= 0) close(mWritePipeFd);
}

void PollContext::wake() {
  if (mWritePipeFd < 0) return;
  const char message = WAKE_MESSAGE;
  if (write(mWritePipeFd, &message, 1) < 0) ALOGE("error sending wake message (%s)", strerror(errno));
}

int PollContext::waitForEvents(pollfd* fds, nfds_t count, int timeout, bool retryInterrupted) {
  int n;
  do {
    n = poll(fds, count, timeout);
  } while (n < 0 && errno == EINTR && retryInterrupted);
  if (n < 0) {
    const int error = errno;
    ALOGE("poll() failed (%s)", strerror(error));
    return -error;
  }
  pollfd& wakeEntry = fds[count - 1];
  if (wakeEntry.revents & POLLIN) {
    char message;
    if (read(mReadPipeFd, &message, 1) < 0) {
      ALOGE("error reading from wake pipe (%s)", strerror(errno));
    } else if (message != WAKE_MESSAGE) {
      ALOGE("unknown message on wake queue (0x%02x)", static_cast<unsigned char>(message));
    }
    wakeEntry.revents = 0;
  }
  return n;
}

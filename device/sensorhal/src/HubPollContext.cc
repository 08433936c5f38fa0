/*
 * Serves one hub driver and the wake pipe through the poll device. activate and setDelay check the
 * handle and pass the call on under mLock. pollEvents holds the same lock for a read but drops it
 * before waiting, so a control call can get through while the poll thread sleeps.
 */
#include "HubPollContext.h"

#include <errno.h>

#include "sensor_log.h"

namespace {
constexpr int kHubLastHandle = 18;
}  // namespace

with_pl_sensors_poll_context_t::with_pl_sensors_poll_context_t(const hw_module_t* module)
    : PollContext(module), mHub(std::make_unique<CwMcuSensor>()) {
  mPollFds[hub] = pollfd{mHub->getFd(), POLLIN, 0};
  mPollFds[wakeEntry] = pollfd{wakeReadFd(), POLLIN, 0};
}

int with_pl_sensors_poll_context_t::activate(int handle, int enabled) {
  std::lock_guard<std::mutex> guard(mLock);
  if (handle < 0 || handle > kHubLastHandle) return -EINVAL;
  const int err = mHub->setEnable(handle, enabled);
  if (enabled && err == 0) {
    wake();
    return 0;
  }
  return err;
}

int with_pl_sensors_poll_context_t::setDelay(int handle, int64_t ns) {
  std::lock_guard<std::mutex> guard(mLock);
  if (handle < 0 || handle > kHubLastHandle) return -EINVAL;
  return mHub->setDelay(handle, ns);
}

int with_pl_sensors_poll_context_t::pollEvents(sensors_event_t* data, int count) {
  int total = 0;
  int ready;
  do {
    {
      std::lock_guard<std::mutex> guard(mLock);
      if ((mPollFds[hub].revents & POLLIN) || mHub->hasPendingEvents()) {
        const int nb = mHub->readEvents(data, count);
        // When the buffer was filled, POLLIN stays set so that the next call reads the rest first.
        if (nb < count) mPollFds[hub].revents = 0;
        if (nb > 0) {
          count -= nb;
          total += nb;
          data += nb;
        } else if (nb < 0) {
          ALOGE("CwMcuSensor: readEvents failed (%d)", nb);
        }
      }
    }
    if (count == 0) break;
    // An interrupted wait is repeated, so a signal does not end the call with -EINTR.
    ready = waitForEvents(mPollFds, numFds, total ? 0 : -1, true);
    if (ready < 0) return ready;
  } while (ready);
  return total;
}

/*
 * Merges five sensor drivers and a wake pipe into one blocking event source. pollEvents alternates
 * between readDrivers, which collects events under mLock from the drivers marked by the previous
 * poll, and waitForEvents, which runs with the lock released. The wait has no limit only while
 * nothing has been read; with events in hand it uses timeout 0, so they are returned as soon as
 * nothing more is ready.
 */
#include "DriverPollContext.h"

#include "sensor_log.h"

DriverPollContext::DriverPollContext(const hw_module_t* module, Drivers drivers, bool clearEntryAfterEveryRead)
    : PollContext(module), mSensors(std::move(drivers)), mClearEntryAfterEveryRead(clearEntryAfterEveryRead) {
  for (int i = 0; i < numSensorDrivers; ++i) {
    mPollFds[i] = pollfd{mSensors[i]->getFd(), POLLIN, 0};
  }
  mPollFds[numSensorDrivers] = pollfd{wakeReadFd(), POLLIN, 0};
}

int DriverPollContext::readDrivers(sensors_event_t* data, int count) {
  std::lock_guard<std::mutex> guard(mLock);
  int total = 0;
  for (int i = 0; count && i < numSensorDrivers; ++i) {
    SensorBase* const sensor = mSensors[i].get();
    if (!(mPollFds[i].revents & POLLIN) && !sensor->hasPendingEvents()) continue;
    const int nb = sensor->readEvents(data, count);
    // A read that fills the buffer may leave input behind, so POLLIN normally stays set and the
    // next call reads this driver again before it polls.
    if (nb < count || mClearEntryAfterEveryRead) mPollFds[i].revents = 0;
    // A driver whose device gave bad input reports nothing this round.
    if (nb < 0) {
      ALOGE("readEvents of driver %d failed (%d)", i, nb);
      continue;
    }
    if (i == accel && nb > 0) passAccelerometer(&data[nb - 1]);
    count -= nb;
    total += nb;
    data += nb;
  }
  return total;
}

int DriverPollContext::pollEvents(sensors_event_t* data, int count) {
  int total = 0;
  int ready;
  do {
    const int nb = readDrivers(data, count);
    data += nb;
    count -= nb;
    total += nb;
    if (count == 0) break;
    ready = waitForEvents(mPollFds, numFds, total ? 0 : -1, false);
    if (ready < 0) return ready;
  } while (ready);
  return total;
}

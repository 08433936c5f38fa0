/*
 * Routes activation and rate requests from sensor handles to the drivers that serve them. activate
 * and setDelay take mLock, look the handle up in a table and call the driver in that slot; for
 * orientation they first treat the accelerometer and the magnetic field the same way. setDelay_sub
 * decides whether a requested rate reaches the driver at all.
 */
#include "AkmPollContext.h"

#include <errno.h>

#include <iterator>

#include "AkmSensor.h"
#include "BoschSensor.h"
#include "CIRSensor.h"
#include "CapellaSensor.h"

namespace {

constexpr int kOrientationHandle = 4;
constexpr int kAccelerometerHandle = 0;
constexpr int kMagneticFieldHandle = 3;

// Driver index by handle: accelerometer, proximity, light, magnetic field, orientation, gesture.
constexpr int kHandleToDriver[] = {DriverPollContext::accel, DriverPollContext::proximity, DriverPollContext::light,
                                   DriverPollContext::compass, DriverPollContext::compass, DriverPollContext::cir};

// Made one after another in this order, each finding its input device
// before the next starts.
DriverPollContext::Drivers MakeDrivers() {
  DriverPollContext::Drivers drivers;
  drivers[DriverPollContext::accel] = std::make_unique<BoschSensor>();
  drivers[DriverPollContext::compass] = std::make_unique<AkmSensor>();
  drivers[DriverPollContext::light] = std::make_unique<LightSensor>();
  drivers[DriverPollContext::proximity] = std::make_unique<ProximitySensor>();
  drivers[DriverPollContext::cir] = std::make_unique<CIRSensor>();
  return drivers;
}

}  // namespace

sensors_poll_context_t::sensors_poll_context_t(const hw_module_t* module)
    : DriverPollContext(module, MakeDrivers(), false) {}

int sensors_poll_context_t::handleToDriver(int handle) {
  if (handle < 0 || handle >= static_cast<int>(std::size(kHandleToDriver))) return -EINVAL;
  return kHandleToDriver[handle];
}

int sensors_poll_context_t::activate(int handle, int enabled) {
  std::lock_guard<std::mutex> guard(mLock);
  const int index = handleToDriver(handle);
  if (index < 0) return index;
  if (handle == kOrientationHandle) {
    // BoschSensor counts users, so this adds or drops one and leaves the accelerometer running for
    // anyone else who holds it. Both results are ignored; the caller gets the orientation
    // channel's own.
    mSensors[accel]->setEnable(kAccelerometerHandle, enabled);
    mSensors[compass]->setEnable(kMagneticFieldHandle, enabled);
  }
  const int err = mSensors[index]->setEnable(handle, enabled);
  if (enabled && err == 0) wake();
  return err;
}

int sensors_poll_context_t::setDelay(int handle, int64_t ns) {
  std::lock_guard<std::mutex> guard(mLock);
  if (handleToDriver(handle) < 0) return -EINVAL;
  if (handle == kOrientationHandle) {
    setDelay_sub(kAccelerometerHandle, ns);
    setDelay_sub(kMagneticFieldHandle, ns);
  }
  return setDelay_sub(handle, ns);
}

// Caller holds mLock.
int sensors_poll_context_t::setDelay_sub(int handle, int64_t ns) {
  const int index = handleToDriver(handle);
  if (index < 0) return index;
  SensorBase* const sensor = mSensors[index].get();
  const int users = sensor->getEnable(handle);
  const int64_t current = sensor->getDelay(handle);
  // With two users at 20 ms, a request for 50 ms is dropped and one for 10 ms goes through; a
  // single user may also slow the sensor down. The compass reports 0 or 1 users, so its channels
  // take any changed delay.
  if (users < 2) {
    if (ns == current) return 0;
  } else if (ns >= current) {
    return 0;  // the fastest of several users wins
  }
  return sensor->setDelay(handle, ns);
}

void sensors_poll_context_t::passAccelerometer(sensors_event_t* event) {
  // The cast holds because MakeDrivers puts an AkmSensor in the compass slot.
  static_cast<AkmSensor*>(mSensors[compass].get())->setAccel(event);
}

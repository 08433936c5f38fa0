/*
 * Routes control calls by handle to the five drivers and keeps the accelerometer running for the
 * compass's fused sensors. It holds its own copy of the enable flags and delays of the
 * accelerometer, orientation and rotation vector, because the accelerometer's real state depends
 * on all three. activate and setDelay update that copy under mLock and then derive the
 * accelerometer's rate from it with getAccelDelay. On the poll thread, passAccelerometer carries
 * the samples over to the compass driver.
 */
#include "YamahaPollContext.h"

#include <errno.h>

#include <iterator>

#include "BoschSensor.h"
#include "CIRSensor.h"
#include "CapellaSensor.h"
#include "YamahaSensor.h"

namespace {

constexpr int kAccelerometerHandle = 0;
constexpr int kOrientationHandle = 4;
constexpr int kRotationVectorHandle = 7;
constexpr int kYamahaLastHandle = 7;

// Driver index by handle: accelerometer, proximity, light, magnetic field,
// orientation, gesture, uncalibrated field, rotation vector.
constexpr int kHandleToDriver[] = {DriverPollContext::accel,   DriverPollContext::proximity, DriverPollContext::light,
                                   DriverPollContext::compass, DriverPollContext::compass,   DriverPollContext::cir,
                                   DriverPollContext::compass, DriverPollContext::compass};

DriverPollContext::Drivers MakeDrivers() {
  DriverPollContext::Drivers drivers;
  drivers[DriverPollContext::accel] = std::make_unique<BoschSensor>();
  drivers[DriverPollContext::compass] = std::make_unique<YamahaSensor>();
  drivers[DriverPollContext::light] = std::make_unique<LightSensor>();
  drivers[DriverPollContext::proximity] = std::make_unique<ProximitySensor>();
  drivers[DriverPollContext::cir] = std::make_unique<CIRSensor>();
  return drivers;
}

}  // namespace

YAMAHA_sensors_poll_context_t::YAMAHA_sensors_poll_context_t(const hw_module_t* module)
    : DriverPollContext(module, MakeDrivers(), true) {
  // The base constructor has already filled mSensors, so the copies start from the state the
  // drivers report, not from zero.
  mAccelEnabled = mSensors[accel]->getEnable(kAccelerometerHandle);
  mAccelDelay = mSensors[accel]->getDelay(kAccelerometerHandle);
  mOrientationEnabled = mSensors[compass]->getEnable(kOrientationHandle);
  mOrientationDelay = mSensors[compass]->getDelay(kOrientationHandle);
  mRotationVectorEnabled = mSensors[compass]->getEnable(kRotationVectorHandle);
  mRotationVectorDelay = mSensors[compass]->getDelay(kRotationVectorHandle);
}

int YAMAHA_sensors_poll_context_t::handleToDriver(int handle) {
  if (handle < 0 || handle >= static_cast<int>(std::size(kHandleToDriver))) return -EINVAL;
  return kHandleToDriver[handle];
}

int64_t YAMAHA_sensors_poll_context_t::getAccelDelay() const {
  // Here -1 means that no fused sensor asks for a rate. With orientation on at 66 ms and rotation
  // vector on at 20 ms the fused delay is 20 ms; an accelerometer enabled at 10 ms brings the
  // result to 10 ms, while a disabled one leaves it at 20 ms.
  int64_t delay = mOrientationEnabled ? mOrientationDelay : -1;
  if (mRotationVectorEnabled && (delay < 0 || mRotationVectorDelay < delay)) delay = mRotationVectorDelay;
  if (!mAccelEnabled) return delay >= 0 ? delay : mAccelDelay;
  if (delay >= 0) return delay < mAccelDelay ? delay : mAccelDelay;
  return mAccelDelay;
}

int YAMAHA_sensors_poll_context_t::activate(int handle, int enabled) {
  std::lock_guard<std::mutex> guard(mLock);
  if (handle > kYamahaLastHandle) return -1;
  const int index = handleToDriver(handle);
  if (index < 0) return index;
  SensorBase* const accelerometer = mSensors[accel].get();
  const int flag = enabled ? 1 : 0;
  int err;
  if (handle == kOrientationHandle || handle == kRotationVectorHandle) {
    // Taken before the flag changes, so that the comparison below sees only a real change between
    // no fused sensor and at least one. Enabling orientation and then rotation vector starts the
    // accelerometer once, and it stops when both are off, unless it was enabled in its own right.
    const bool wasFused = fusedOn();
    (handle == kOrientationHandle ? mOrientationEnabled : mRotationVectorEnabled) = flag;
    accelerometer->setDelay(kAccelerometerHandle, getAccelDelay());
    if (!mAccelEnabled && fusedOn() != wasFused) accelerometer->setEnable(kAccelerometerHandle, fusedOn());
    err = mSensors[index]->setEnable(handle, enabled);
  } else if (handle == kAccelerometerHandle) {
    const int wasEnabled = mAccelEnabled;
    mAccelEnabled = flag;
    err = accelerometer->setDelay(kAccelerometerHandle, getAccelDelay());
    // While a fused sensor is on, the accelerometer stays on: only its rate changes.
    if (!fusedOn() && (wasEnabled != 0) != (flag != 0)) err = accelerometer->setEnable(kAccelerometerHandle, enabled);
  } else {
    err = mSensors[index]->setEnable(handle, enabled);
  }
  if (enabled && err == 0) wake();
  return err;
}

int YAMAHA_sensors_poll_context_t::setDelay(int handle, int64_t ns) {
  std::lock_guard<std::mutex> guard(mLock);
  if (handle > kYamahaLastHandle) return -1;
  const int index = handleToDriver(handle);
  if (index < 0) return index;
  SensorBase* const accelerometer = mSensors[accel].get();
  if (handle == kAccelerometerHandle) {
    // The request is remembered even while a fused sensor sets a faster rate, and it counts again
    // once that sensor is off.
    mAccelDelay = ns;
    return accelerometer->setDelay(kAccelerometerHandle, getAccelDelay());
  }
  if (handle == kOrientationHandle || handle == kRotationVectorHandle) {
    (handle == kOrientationHandle ? mOrientationDelay : mRotationVectorDelay) = ns;
    if (fusedOn()) accelerometer->setDelay(kAccelerometerHandle, getAccelDelay());
  }
  return mSensors[index]->setDelay(handle, ns);
}

void YAMAHA_sensors_poll_context_t::passAccelerometer(sensors_event_t* event) {
  // The cast relies on MakeDrivers putting a YamahaSensor at the compass index.
  static_cast<YamahaSensor*>(mSensors[compass].get())->setAccel(event);
}

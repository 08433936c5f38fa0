/*
 * Carries accelerometer samples from the sensor service to a log callback. startSensorListener
 * makes a listener, whose initialize puts the event queue's descriptor on a Looper and starts the
 * thread that polls it. On that thread sensor_events_listener drains the queue, OrientationOf
 * converts each accelerometer sample and handleOrientation passes the result on. initialize has to
 * come before enableSensor, which needs the event queue. mSensorListener keeps the current
 * listener, and start and stop change it under one lock.
 */
#include "face/engine/SensorListener.h"

#include <exportguard/export_guard.h>

#include <android/sensor.h>
#include <zellog/zellog.h>

#include <cmath>
#include <mutex>

#include "base/LogGates.h"
#include "base/ScopedLock.h"

android::sp<android::SensorListener> mSensorListener;

namespace android {
namespace {

zellog::Gate& kSensorLog = hplog::Sensor();
zellog::Gate& kNullTagLog = hplog::NullTag();

// Made on first use under the lock and never deleted, so the listeners share one manager.
SensorManager& TheSensorManager() {
  static std::mutex lock;
  static SensorManager* manager = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!manager) manager = new SensorManager();
  return *manager;
}

}  // namespace

SensorListener::SensorListener() { pthread_mutex_init(&mLock, nullptr); }

SensorListener::~SensorListener() {
  // The thread has to end before what it uses goes away. requestExit alone is not enough:
  // pollOnce(-1) waits without a limit, so wake ends the wait and join then sees the thread out.
  if (mSensorLooperThread) {
    mSensorLooperThread->requestExit();
    if (mLooper) mLooper->wake();
    mSensorLooperThread->join();
    mSensorLooperThread.clear();
  }
  if (mLooper) {
    if (mSensorEventQueue) mLooper->removeFd(mSensorEventQueue->getFd());
    mLooper.clear();
  }
  pthread_mutex_destroy(&mLock);
  mSensorEventQueue.clear();
}

int SensorListener::initialize() {
  mSensorEventQueue = TheSensorManager().createEventQueue();
  if (!mSensorEventQueue) return -19;
  mLooper = new Looper(false);
  // The looper gets a bare this, which holds no reference; the destructor therefore takes the
  // descriptor off again.
  mLooper->addFd(mSensorEventQueue->getFd(), 0, Looper::EVENT_INPUT, sensor_events_listener, this);
  if (!mSensorLooperThread) mSensorLooperThread = new SensorLooperThread(mLooper.get());
  return mSensorLooperThread->run("sensor looper thread", -8, 0);
}

void SensorListener::setCallbacks(orientation_callback_t callback, void* cookie) {
  // A null callback keeps the earlier one, but the cookie is replaced either way.
  if (callback) mOrientationCb = callback;
  mCbCookie = cookie;
}

sensor_type_t SensorListener::enabledSensors() {
  base::ScopedLock hold(mLock);
  return mSensorsEnabled;
}

void SensorListener::handleOrientation(unsigned int orientation, unsigned int tilt) {
  base::ScopedLock hold(mLock);
  // Samples are dropped while no sensor bit is set. The callback runs with mLock held, so it must
  // not call enableSensor, disableSensor or enabledSensors, which take the same lock.
  if (mOrientationCb && (mSensorsEnabled & (SENSOR_ORIENTATION | SENSOR_GYROSCOPE)))
    mOrientationCb(orientation, tilt, mCbCookie);
}

void SensorListener::enableSensor(sensor_type_t type) {
  base::ScopedLock hold(mLock);
  SensorManager& manager = TheSensorManager();
  if ((type & SENSOR_ORIENTATION) && !(mSensorsEnabled & SENSOR_ORIENTATION)) {
    Sensor const* sensor = manager.getDefaultSensor(ASENSOR_TYPE_ACCELEROMETER);
    if (!sensor || !mSensorEventQueue) return;
    mSensorEventQueue->enableSensor(sensor);
    mSensorEventQueue->setEventRate(sensor, 100000000);  // 100 ms
    mSensorsEnabled |= SENSOR_ORIENTATION;
  }
  if ((type & SENSOR_GYROSCOPE) && !(mSensorsEnabled & SENSOR_GYROSCOPE)) {
    Sensor const* sensor = manager.getDefaultSensor(ASENSOR_TYPE_GYROSCOPE);
    if (sensor && mSensorEventQueue) {
      mSensorEventQueue->enableSensor(sensor);
      mSensorEventQueue->setEventRate(sensor, 20000000);  // 20 ms
      mSensorsEnabled |= SENSOR_GYROSCOPE;
    }
  }
}

void SensorListener::disableSensor(sensor_type_t type) {
  base::ScopedLock hold(mLock);
  // Only the orientation bit is handled: nothing in the library enables the gyroscope.
  if ((type & SENSOR_ORIENTATION) && (mSensorsEnabled & SENSOR_ORIENTATION)) {
    Sensor const* sensor = TheSensorManager().getDefaultSensor(ASENSOR_TYPE_ACCELEROMETER);
    if (sensor && mSensorEventQueue) mSensorEventQueue->disableSensor(sensor);
    // Cleared even if the sensor or queue is missing, so that handleOrientation stops forwarding
    // unless the gyroscope bit is set.
    mSensorsEnabled &= ~SENSOR_ORIENTATION;
  }
}

bool SensorListener::OrientationOf(float x, float y, float z, unsigned int* orientation,
                                   int* tilt, int* rawOrientation) {
  const float sum = x * x + y * y + z * z;
  const double r = std::sqrt(double(sum));
  // A zero vector has no direction (z / r would be 0 / 0).
  if (!(r > 0.0)) return false;
  // The single-precision sum can leave |z| a hair above r: keep asin defined.
  const double sine = std::fmax(-1.0, std::fmin(1.0, z / r));
  *tilt = static_cast<int>(float(static_cast<int>(std::asin(sine))) * 57.29578f);
  // For x = -9.8, y = 0 the angle is 1.57 radians, cut to 1 and scaled to 57 degrees, which ends
  // as orientation 90.
  int o = static_cast<int>(float(static_cast<int>(std::atan2(-x, y))) * 57.29578f);
  *rawOrientation = o;
  // Whole radians leave seven possible angles: 0 stays 0, 57 and 114 become 90, 171, 189 and 246
  // become 180, and 303 becomes 270. A raw -57, for example, is lifted to 303 here.
  if (o < 0) o += 360;
  *orientation = o > 249 ? 270 : o > 169 ? 180 : o > 49 ? 90 : 0;
  return true;
}

int SensorListener::sensor_events_listener(int, int, void* data) {
  auto* listener = static_cast<SensorListener*>(data);
  ASensorEvent events[8];
  ssize_t n;
  // Reads batches of up to eight until nothing is left; a negative error result ends the loop as
  // well.
  while ((n = listener->mSensorEventQueue->read(events, 8)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      const ASensorEvent& e = events[i];
      if (e.type == ASENSOR_TYPE_ACCELEROMETER) {
        ZLOGE(kSensorLog, " x = %f y = %f z = %f", e.data[0], e.data[1], e.data[2]);
        unsigned int orientation;
        int tilt, raw;
        if (!OrientationOf(e.data[0], e.data[1], e.data[2], &orientation, &tilt, &raw)) {
          ZLOGE(kSensorLog, " zero acceleration vector, sample skipped");
          continue;
        }
        ZLOGE(kSensorLog, " tilt = %d orientation = %d", tilt, raw);
        // A negative tilt travels as unsigned, and ForwardToLogCallback casts it back to int.
        listener->handleOrientation(orientation, static_cast<unsigned int>(tilt));
      } else if (e.type == ASENSOR_TYPE_GYROSCOPE) {
        ZLOGI(kSensorLog, " GYROSCOPE, yaw = %f pitch = %f roll = %f", e.data[0], e.data[1],
              e.data[2]);
      }
    }
  }
  // The Looper unregisters a callback that returns 0; 1 keeps it on the descriptor.
  return 1;
}

}  // namespace android

using android::kNullTagLog;

void start_sensor_listener_callback(int orientation, int tilt) try {
  ZLOGE(kNullTagLog, "orientation=%d, tilt=%d", orientation, tilt);
} EXPORT_GUARD_VOID()

namespace {

// The registered callback has the listener's signature; the cookie is unused.
void ForwardToLogCallback(unsigned int orientation, unsigned int tilt, void*) {
  start_sensor_listener_callback(static_cast<int>(orientation), static_cast<int>(tilt));
}

}  // namespace

namespace {

// Start and stop may come from two threads of the camera stack: one at a time
// replaces or drops the process-wide listener.
std::mutex& ListenerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void startSensorListener() try {
  android::sp<android::SensorListener> listener = new android::SensorListener();
  std::lock_guard<std::mutex> hold(ListenerLock());
  // Replacing an earlier listener drops its reference here; if that was the last one, its
  // destructor joins its thread before the new listener starts.
  mSensorListener = listener;
  if (listener->initialize() == 0) {
    listener->setCallbacks(ForwardToLogCallback, nullptr);
    listener->enableSensor(android::SENSOR_ORIENTATION);
  } else {
    ZLOGD(kNullTagLog, "Error initializing SensorListener. not fatal, continuing");
    mSensorListener.clear();
  }
} EXPORT_GUARD_VOID()

void stopSensorListener() try {
  std::lock_guard<std::mutex> hold(ListenerLock());
  if (!mSensorListener) return;
  mSensorListener->disableSensor(android::SENSOR_ORIENTATION);
  mSensorListener.clear();
} EXPORT_GUARD_VOID()

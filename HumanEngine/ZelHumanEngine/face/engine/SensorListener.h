// Motion sensor listener: reads the accelerometer (and, when enabled, the
// gyroscope) through the sensor service on a looper thread of its own, turns
// accelerometer samples into a device orientation in 90-degree steps and a
// tilt, and hands them to a registered callback.
//
// Threading: the callback runs on the "sensor looper thread" under the
// listener's mutex; setCallbacks takes no lock, so set it before enabling.
#pragma once

#include <pthread.h>

#include <gui/SensorEventQueue.h>
#include <gui/SensorManager.h>
#include <utils/Looper.h>
#include <utils/RefBase.h>
#include <utils/Thread.h>

#include "base/Export.h"

HP_API_BEGIN

namespace android {

typedef unsigned int sensor_type_t;
enum {
  SENSOR_GYROSCOPE = 0x04,
  SENSOR_ORIENTATION = 0x20,
};

typedef void (*orientation_callback_t)(unsigned int orientation, unsigned int tilt, void* cookie);

class SensorLooperThread : public Thread {
 public:
  explicit SensorLooperThread(Looper* looper) : Thread(false), mLooper(looper) {}

 private:
  bool threadLoop() override {
    mLooper->pollOnce(-1);
    return true;
  }
  sp<Looper> mLooper;
};

class SensorListener : public RefBase {
 public:
  SensorListener();

  // 0, -19 (no event queue from the sensor service), or the thread start result.
  int initialize();
  void setCallbacks(orientation_callback_t callback, void* cookie);
  void handleOrientation(unsigned int orientation, unsigned int tilt);
  void enableSensor(sensor_type_t type);
  void disableSensor(sensor_type_t type);

  sensor_type_t enabledSensors();
  const sp<SensorEventQueue>& eventQueue() const { return mSensorEventQueue; }
  const sp<SensorLooperThread>& looperThread() const { return mSensorLooperThread; }

  // Orientation (0, 90, 180, 270) and tilt of one accelerometer sample,
  // with the sensor service's whole-radian truncation; false for a zero vector.
  static bool OrientationOf(float x, float y, float z, unsigned int* orientation, int* tilt,
                            int* rawOrientation);

 protected:
  ~SensorListener() override;

 private:
  static int sensor_events_listener(int fd, int events, void* data);

  sp<SensorEventQueue> mSensorEventQueue;
  sensor_type_t mSensorsEnabled = 0;
  orientation_callback_t mOrientationCb = nullptr;
  void* mCbCookie = nullptr;
  sp<Looper> mLooper;
  sp<SensorLooperThread> mSensorLooperThread;
  pthread_mutex_t mLock;
};

}  // namespace android

// The process-wide listener that startSensorListener makes and stopSensorListener drops.
extern android::sp<android::SensorListener> mSensorListener;
void startSensorListener();
void stopSensorListener();
void start_sensor_listener_callback(int orientation, int tilt);

HP_API_END

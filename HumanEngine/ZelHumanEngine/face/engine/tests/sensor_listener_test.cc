/*
 * Drives the sensor listener through a fake sensor service: samples are injected, the listener's
 * looper thread turns them into orientations, and a callback or the log shows the result. The
 * tests initialize a listener, set its callback and only then enable sensors. Others take sensors
 * or the event queue away, or use the process-wide listener that startSensorListener() sets and
 * stopSensorListener() drops.
 */
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <sensor/sensor_testing.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "face/engine/SensorListener.h"

namespace {

// Each case puts gravity on one axis. With y at 9.8 the orientation is 0, and the other directions
// in the x-y plane give 90, 180 and 270. With the pull along z alone the tilt is 57, not 90: one
// whole radian is 57.3 degrees, cut to 57.
TEST(SensorOrientationTest, SamplesGiveWholeRadianOrientations) {
  struct Case {
    float x, y, z;
    unsigned orientation;
    int tilt;
  } cases[] = {
      {0.0f, 9.8f, 0.0f, 0, 0},     {-9.8f, 0.0f, 0.0f, 90, 0}, {9.8f, 0.0f, 0.0f, 270, 0},
      {0.0f, -9.8f, 0.0f, 180, 0},  {0.0f, 0.0f, 9.8f, 0, 57},
  };
  for (const auto& c : cases) {
    unsigned o = 99;
    int tilt = 99, raw = 0;
    ASSERT_TRUE(android::SensorListener::OrientationOf(c.x, c.y, c.z, &o, &tilt, &raw));
    EXPECT_EQ(o, c.orientation) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(tilt, c.tilt);
  }
  unsigned o;
  int tilt, raw;
  // With no pull on any axis there is no direction to derive, so the call answers false.
  EXPECT_FALSE(android::SensorListener::OrientationOf(0, 0, 0, &o, &tilt, &raw));
}

// Collects what the callback delivers. The callback is a static function, so the object travels as
// the cookie; the lock guards the vector between the looper thread and the test thread.
struct Received {
  std::mutex lock;
  std::condition_variable cv;
  std::vector<unsigned> orientations;
  static void Callback(unsigned orientation, unsigned, void* cookie) {
    auto* r = static_cast<Received*>(cookie);
    std::lock_guard<std::mutex> g(r->lock);
    r->orientations.push_back(orientation);
    r->cv.notify_all();
  }
  // The predicate is checked under the lock, so orientations that arrived before the call count
  // too. Giving up after 5 seconds keeps a lost sample from hanging the test.
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> g(lock);
    return cv.wait_for(g, std::chrono::seconds(5), [&] { return orientations.size() >= n; });
  }
};

class SensorListenerTest : public ::testing::Test {
 protected:
  // Missing sensors and a refused queue are global settings that would otherwise carry over into
  // the next test.
  void TearDown() override { sensor_testing::Reset(); }
};

TEST_F(SensorListenerTest, LooperThreadDeliversOrientationsAndJoins) {
  // Declared before the listener and so destroyed after it: the looper thread writes here through
  // the cookie.
  Received received;
  android::sp<android::SensorListener> listener = new android::SensorListener();
  ASSERT_EQ(listener->initialize(), 0);
  listener->setCallbacks(Received::Callback, &received);
  listener->enableSensor(android::SENSOR_ORIENTATION);
  EXPECT_EQ(sensor_testing::LastEventRate(ASENSOR_TYPE_ACCELEROMETER), 100000000);
  EXPECT_EQ(sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 0.0f, 0.0f, 0.0f), 1);  // skipped
  sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 0.0f, 9.8f, 0.0f);
  sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, -9.8f, 0.0f, 0.0f);
  sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 9.8f, 0.0f, 0.0f);
  ASSERT_TRUE(received.WaitFor(3));
  EXPECT_EQ(received.orientations, (std::vector<unsigned>{0, 90, 270}));

  // This second reference keeps the thread object alive past listener.clear(), so that its state
  // can still be asked.
  android::sp<android::SensorLooperThread> thread = listener->looperThread();
  listener->disableSensor(android::SENSOR_ORIENTATION);
  EXPECT_FALSE(sensor_testing::AnyEnabled(ASENSOR_TYPE_ACCELEROMETER));
  listener.clear();  // asks the thread to exit, wakes the looper and joins
  EXPECT_FALSE(thread->isRunning());
  EXPECT_EQ(sensor_testing::LiveQueueCount(), 0);
}

TEST_F(SensorListenerTest, MissingAccelerometerAndRefusedQueue) {
  sensor_testing::SetSensorPresent(ASENSOR_TYPE_ACCELEROMETER, false);
  android::sp<android::SensorListener> listener = new android::SensorListener();
  ASSERT_EQ(listener->initialize(), 0);
  listener->enableSensor(android::SENSOR_ORIENTATION | android::SENSOR_GYROSCOPE);
  EXPECT_EQ(listener->enabledSensors(), 0u);  // the gyroscope is not looked at either
  listener.clear();

  platform::LogCapture log;
  sensor_testing::SetQueueCreationFails(true);
  android::sp<android::SensorListener> refused = new android::SensorListener();
  EXPECT_EQ(refused->initialize(), -19);
  startSensorListener();
  EXPECT_FALSE(mSensorListener);
  EXPECT_TRUE(log.Contains("Error initializing SensorListener. not fatal, continuing"));
}

// The gyroscope beside the accelerometer: enabled at a 20 ms rate and its
// samples logged; orientations still come from the accelerometer only, and
// disabling the orientation leaves the gyroscope on (its bit is not handled).
TEST_F(SensorListenerTest, GyroscopeSamplesAreLoggedBesideOrientations) {
  platform::LogCapture log;
  Received received;
  android::sp<android::SensorListener> listener = new android::SensorListener();
  ASSERT_EQ(listener->initialize(), 0);
  listener->setCallbacks(Received::Callback, &received);
  listener->enableSensor(android::SENSOR_ORIENTATION | android::SENSOR_GYROSCOPE);
  EXPECT_EQ(static_cast<unsigned>(listener->enabledSensors()), 0x24u);  // orientation 0x20, gyroscope 0x04
  EXPECT_EQ(sensor_testing::LastEventRate(ASENSOR_TYPE_GYROSCOPE), 20000000);
  EXPECT_EQ(sensor_testing::LastEventRate(ASENSOR_TYPE_ACCELEROMETER), 100000000);
  sensor_testing::Inject(ASENSOR_TYPE_GYROSCOPE, 0.5f, -1.25f, 2.0f);
  // Injected after the gyroscope sample: the test takes the arrival of this orientation as the
  // sign that both were handled, and only then reads the log.
  sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 0.0f, -9.8f, 0.0f);
  ASSERT_TRUE(received.WaitFor(1));
  EXPECT_EQ(received.orientations, (std::vector<unsigned>{180}));
  EXPECT_TRUE(log.Contains(" GYROSCOPE, yaw = 0.500000 pitch = -1.250000 roll = 2.000000"));

  listener->disableSensor(android::SENSOR_ORIENTATION | android::SENSOR_GYROSCOPE);
  EXPECT_EQ(static_cast<unsigned>(listener->enabledSensors()), 0x04u);
  EXPECT_FALSE(sensor_testing::AnyEnabled(ASENSOR_TYPE_ACCELEROMETER));
  EXPECT_TRUE(sensor_testing::AnyEnabled(ASENSOR_TYPE_GYROSCOPE));
}

// Without a gyroscope the orientation is enabled alone.
TEST_F(SensorListenerTest, MissingGyroscopeLeavesItsBitClear) {
  sensor_testing::SetSensorPresent(ASENSOR_TYPE_GYROSCOPE, false);
  android::sp<android::SensorListener> listener = new android::SensorListener();
  ASSERT_EQ(listener->initialize(), 0);
  listener->enableSensor(android::SENSOR_ORIENTATION | android::SENSOR_GYROSCOPE);
  EXPECT_EQ(static_cast<unsigned>(listener->enabledSensors()), 0x20u);
}

TEST_F(SensorListenerTest, ProcessListenerLogsOrientations) {
  platform::LogCapture log;
  startSensorListener();
  ASSERT_TRUE(mSensorListener);
  sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, -9.8f, 0.0f, 0.0f);
  // The listener logs on its own thread, so the test polls: 250 rounds of 20 ms give it about 5
  // seconds.
  for (int i = 0; i < 250 && !log.Contains("orientation=90, tilt=0"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(log.Contains("orientation=90, tilt=0"));
  stopSensorListener();
  EXPECT_FALSE(mSensorListener);
  stopSensorListener();  // nothing left to stop
}

// The camera stack may start and stop the listener from two threads at once:
// each call replaces or drops the process-wide listener whole (under
// AddressSanitizer, a listener released by one thread while the other still
// uses it is a use after free).
TEST_F(SensorListenerTest, StartAndStopFromTwoThreads) {
  constexpr int kRounds = 150;
  // One thread runs start then stop, the other stop then start, so that the calls can meet in
  // different orders.
  auto churn = [](bool startFirst) {
    for (int i = 0; i < kRounds; ++i) {
      if (startFirst) startSensorListener();
      stopSensorListener();
      if (!startFirst) startSensorListener();
    }
  };
  std::thread a(churn, true), b(churn, false);
  a.join();
  b.join();
  // Thread b ends each round with a start, so a listener may still be there after the joins.
  stopSensorListener();
  EXPECT_FALSE(mSensorListener);
  EXPECT_EQ(sensor_testing::LiveQueueCount(), 0);
}

}  // namespace

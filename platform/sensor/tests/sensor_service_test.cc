#include <gtest/gtest.h>
#include <poll.h>

#include "gui/SensorManager.h"
#include "sensor/sensor_testing.h"

namespace {

class SensorServiceTest : public ::testing::Test {
 protected:
  void TearDown() override { sensor_testing::Reset(); }
  android::SensorManager manager;
};

TEST_F(SensorServiceTest, EnabledSamplesArriveThroughThePipeInOrder) {
  android::sp<android::SensorEventQueue> queue = manager.createEventQueue();
  ASSERT_TRUE(queue);
  const android::Sensor* accel = manager.getDefaultSensor(ASENSOR_TYPE_ACCELEROMETER);
  ASSERT_NE(accel, nullptr);
  // Nothing is enabled yet: the sample is not delivered.
  EXPECT_EQ(sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 1, 2, 3), 0);

  EXPECT_EQ(queue->enableSensor(accel), android::OK);
  EXPECT_EQ(queue->setEventRate(accel, 100000000), android::OK);
  EXPECT_EQ(sensor_testing::LastEventRate(ASENSOR_TYPE_ACCELEROMETER), 100000000);
  EXPECT_EQ(sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, 0.f, 9.8f, 0.f), 1);
  EXPECT_EQ(sensor_testing::Inject(ASENSOR_TYPE_GYROSCOPE, 1, 1, 1), 0);
  EXPECT_EQ(sensor_testing::Inject(ASENSOR_TYPE_ACCELEROMETER, -9.8f, 0.f, 0.f), 1);

  pollfd pfd{queue->getFd(), POLLIN, 0};
  ASSERT_EQ(poll(&pfd, 1, 1000), 1);
  ASensorEvent events[8];
  ASSERT_EQ(queue->read(events, 8), 2);
  EXPECT_EQ(events[0].type, ASENSOR_TYPE_ACCELEROMETER);
  EXPECT_FLOAT_EQ(events[0].data[1], 9.8f);
  EXPECT_FLOAT_EQ(events[1].data[0], -9.8f);
  EXPECT_EQ(queue->read(events, 8), 0);
  EXPECT_EQ(queue->read(nullptr, 8), -EINVAL);

  EXPECT_EQ(queue->disableSensor(accel), android::OK);
  EXPECT_FALSE(sensor_testing::AnyEnabled(ASENSOR_TYPE_ACCELEROMETER));
  EXPECT_EQ(queue->enableSensor(nullptr), android::BAD_VALUE);
}

TEST_F(SensorServiceTest, MissingSensorsAndRefusedQueues) {
  sensor_testing::SetSensorPresent(ASENSOR_TYPE_ACCELEROMETER, false);
  EXPECT_EQ(manager.getDefaultSensor(ASENSOR_TYPE_ACCELEROMETER), nullptr);
  EXPECT_NE(manager.getDefaultSensor(ASENSOR_TYPE_GYROSCOPE), nullptr);
  EXPECT_EQ(manager.getDefaultSensor(ASENSOR_TYPE_LIGHT), nullptr);

  sensor_testing::SetQueueCreationFails(true);
  EXPECT_FALSE(manager.createEventQueue());
  sensor_testing::SetQueueCreationFails(false);
  {
    android::sp<android::SensorEventQueue> queue = manager.createEventQueue();
    EXPECT_EQ(sensor_testing::LiveQueueCount(), 1);
  }
  EXPECT_EQ(sensor_testing::LiveQueueCount(), 0);
}

}  // namespace

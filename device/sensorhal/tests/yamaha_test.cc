// The YAS53x compass over IIO with the compass library stand-in, and the
// Yamaha variant's poll context, which keeps the accelerometer running for
// the fused sensors.
#include <errno.h>
#include <linux/input.h>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "YamahaPollContext.h"
#include "YamahaSensor.h"
#include "failcalls/failcalls.h"
#include "sensor_tree.h"
#include "yasalgo/yas_testing.h"

namespace {

std::string IioFile(int device, const std::string& attribute) {
  return "/sys/bus/iio/devices/iio:device" + std::to_string(device) + "/" + attribute;
}

// An integer attribute as the driver writes it: a 12-byte record.
std::string IntRecord(const char* text) {
  std::string record(text);
  record.resize(12, '\0');
  return record;
}

class Yamaha : public ::testing::Test {
 protected:
  void SetUp() override {
    yasalgo::ClearCalls();
    tree_.AddYamahaVariant();
  }
  std::vector<sensors_event_t> ReadAll(YamahaSensor& sensor) {
    std::vector<sensors_event_t> all;
    sensors_event_t events[8];
    // A read whose scans were all skipped gives none: read until the device is empty.
    for (int read = 0; read < 16; ++read) {
      const int n = sensor.readEvents(events, 8);
      if (n > 0) all.insert(all.end(), events, events + n);
    }
    return all;
  }
  sensortest::SensorTree tree_;
};

TEST_F(Yamaha, FindsTheCompassAmongTheIioDevicesByName) {
  sensortest::SensorTree tree;
  tree.Write(IioFile(0, "name"), "bmp280\n");
  tree.Write("/sys/bus/iio/devices/iio:device1:event/name", "yas53x\n");
  tree.AddYamahaVariant(2);
  YamahaSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  EXPECT_EQ(tree.Read(IioFile(2, "trigger/current_trigger")), "yas53x-dev2");
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", sensor.getFd());
  EXPECT_EQ(std::filesystem::read_symlink(link), tree.Path("/dev/iio:device2"));
}

TEST_F(Yamaha, TheBufferRunsWhileAnyChannelIsOn) {
  YamahaSensor sensor;
  EXPECT_EQ(yasalgo::CountCalls("Initialize"), 1);
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  EXPECT_EQ(tree_.Read(IioFile(0, "buffer/length")), IntRecord("2"));
  EXPECT_EQ(tree_.Read(IioFile(0, "trigger/current_trigger")), "yas53x-dev0");
  EXPECT_EQ(tree_.Read(IioFile(0, "buffer/enable")), IntRecord("1"));
  EXPECT_EQ(tree_.Read(IioFile(0, "sampling_frequency")), IntRecord("20"));
  EXPECT_EQ(yasalgo::CountCalls("Enable"), 1);
  EXPECT_EQ(yasalgo::LastDelay(), 50000000);

  tree_.Write(IioFile(0, "buffer/enable"), "");
  ASSERT_EQ(sensor.setEnable(6, 1), 0);
  ASSERT_EQ(sensor.setEnable(3, 0), 0);
  EXPECT_EQ(tree_.Read(IioFile(0, "buffer/enable")), "");  // one channel still on
  ASSERT_EQ(sensor.setEnable(6, 0), 0);
  EXPECT_EQ(tree_.Read(IioFile(0, "buffer/enable")), IntRecord("0"));
  EXPECT_EQ(yasalgo::CountCalls("Disable"), 1);

  EXPECT_EQ(sensor.setEnable(5, 1), -1);
  EXPECT_EQ(sensor.getEnable(5), -1);
}

// Each attribute the buffer's start writes, missing or refusing its write:
// the enable answers -1, the channel stays off, and once the attribute takes
// its value again the next enable starts the buffer.
TEST_F(Yamaha, ABufferThatWillNotStartLeavesTheChannelOff) {
  const char* const attributes[] = {"buffer/length", "trigger/current_trigger", "buffer/enable"};
  for (const char* attribute : attributes) {
    SCOPED_TRACE(attribute);
    YamahaSensor sensor;
    std::filesystem::remove(tree_.Path(IioFile(0, attribute)));
    EXPECT_EQ(sensor.setEnable(3, 1), -1);
    EXPECT_EQ(sensor.getEnable(3), 0);
    tree_.Write(IioFile(0, attribute), "");
    {
      failcalls::Failing failing(failcalls::kWrite, EIO, 8);
      EXPECT_EQ(sensor.setEnable(3, 1), -1);
    }
    EXPECT_EQ(sensor.getEnable(3), 0);
    tree_.Write(IioFile(0, "buffer/enable"), "");
    ASSERT_EQ(sensor.setEnable(3, 1), 0);
    EXPECT_EQ(sensor.getEnable(3), 1);
    EXPECT_EQ(tree_.Read(IioFile(0, "buffer/enable")), IntRecord("1"));
    ASSERT_EQ(sensor.setEnable(3, 0), 0);
  }
}

// The starting delays come from sampling_frequency: 1 s over the frequency,
// 20 Hz for one below 1, 50 ms when the attribute is missing or no number.
TEST_F(Yamaha, StartingDelaysFollowTheSamplingFrequency) {
  struct Case {
    const char* text;  // null: no attribute
    int64_t delay;
  };
  const Case cases[] = {{"40\n", 25000000}, {"0\n", 50000000}, {"-3\n", 50000000},
                        {"fast\n", 50000000}, {nullptr, 50000000}, {"10\n", 100000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    std::filesystem::remove(tree_.Path(IioFile(0, "sampling_frequency")));
    if (c.text) tree_.Write(IioFile(0, "sampling_frequency"), c.text);
    YamahaSensor sensor;
    for (int handle : {3, 4, 6, 7}) EXPECT_EQ(sensor.getDelay(handle), c.delay) << handle;
  }
}

TEST_F(Yamaha, ScansBecomeFieldEvents) {
  YamahaSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  ASSERT_EQ(sensor.setEnable(6, 1), 0);
  ASSERT_EQ(sensor.setEnable(4, 1), 0);
  tree_.SendScan(10000, 20000, -30000, 123456789);
  auto events = ReadAll(sensor);
  ASSERT_EQ(events.size(), 2u);  // no orientation before an accelerometer sample
  EXPECT_EQ(events[0].sensor, 3);
  EXPECT_EQ(events[0].type, SENSOR_TYPE_MAGNETIC_FIELD);
  EXPECT_EQ(events[0].timestamp, 123456789);
  EXPECT_FLOAT_EQ(events[0].magnetic.x, 10.0f);
  EXPECT_FLOAT_EQ(events[0].magnetic.z, -30.0f);
  EXPECT_EQ(events[0].magnetic.status, 3);
  EXPECT_EQ(events[1].sensor, 6);
  EXPECT_EQ(events[1].type, SENSOR_TYPE_MAGNETIC_FIELD_UNCALIBRATED);
  EXPECT_FLOAT_EQ(events[1].data[1], 20.0f);
  EXPECT_EQ(events[1].data[3], 0.0f);

  sensors_event_t accel{};
  accel.acceleration.z = 9.8f;
  sensor.setAccel(&accel);
  ASSERT_EQ(sensor.setEnable(7, 1), 0);
  tree_.SendScan(10000, 10000, 0, 5);
  events = ReadAll(sensor);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].sensor, 4);
  EXPECT_EQ(events[2].type, SENSOR_TYPE_ORIENTATION);
  EXPECT_FLOAT_EQ(events[2].orientation.azimuth, 45.0f);
  EXPECT_EQ(events[3].sensor, 7);
  EXPECT_EQ(events[3].type, SENSOR_TYPE_GEOMAGNETIC_ROTATION_VECTOR);
  EXPECT_NEAR(events[3].data[2], std::sin(M_PI / 8), 1e-6);
  EXPECT_NEAR(events[3].data[4], 10 * M_PI / 180, 1e-6);
}

TEST_F(Yamaha, SlowRatesKeepEveryNthSample) {
  YamahaSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  ASSERT_EQ(sensor.setDelay(3, 250000000), 0);
  EXPECT_EQ(tree_.Read(IioFile(0, "sampling_frequency")), IntRecord("20"));
  for (int i = 1; i <= 10; ++i) tree_.SendScan(i * 1000, 0, 0, i);
  const auto events = ReadAll(sensor);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].timestamp, 5);
  EXPECT_EQ(events[1].timestamp, 10);

  ASSERT_EQ(sensor.setDelay(3, 66667000), 0);
  EXPECT_EQ(tree_.Read(IioFile(0, "sampling_frequency")), IntRecord("15"));
  EXPECT_EQ(sensor.getDelay(3), 66666000);
  tree_.SendScan(1, 2, 3, 11);
  EXPECT_EQ(ReadAll(sensor).size(), 1u);
  EXPECT_EQ(sensor.setDelay(5, 1), -1);
}

// A slow rate the device refused leaves the samples kept as the device
// still runs: every one at the starting rate.
TEST_F(Yamaha, ARefusedSlowRateKeepsEverySample) {
  YamahaSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  {
    failcalls::Failing failing(failcalls::kWrite, EIO);
    EXPECT_EQ(sensor.setDelay(3, 250000000), 0);  // the request is stored; the device keeps its rate
  }
  for (int i = 1; i <= 4; ++i) tree_.SendScan(i * 1000, 0, 0, i);
  EXPECT_EQ(ReadAll(sensor).size(), 4u);
}

// A read without room, or without the device node, is refused.
TEST_F(Yamaha, ReadsNeedRoomAndTheDeviceNode) {
  {
    YamahaSensor sensor;
    sensors_event_t event;
    EXPECT_EQ(sensor.readEvents(&event, 0), -EINVAL);
    EXPECT_EQ(sensor.readEvents(&event, -1), -EINVAL);
  }
  std::filesystem::remove(tree_.Path("/dev/iio:device0"));
  YamahaSensor sensor;
  sensors_event_t event;
  EXPECT_EQ(sensor.readEvents(&event, 1), -EINVAL);
}

TEST(YamahaAzimuth, AveragesAcrossTheSeam) {
  struct Case {
    std::vector<float> samples;
    float average;
  };
  const Case cases[] = {
      {{359, 1}, 0},
      {{10, 20}, 15},
      {{350, 20}, 5},
      {{90, 270}, 180},  // opposite: no direction, the plain mean
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 181}, 1},  // ten kept: the first 1 falls out
  };
  for (const Case& c : cases) {
    YamahaSensor::ClearAzimuthRing();
    float average = -1;
    for (float sample : c.samples) average = YamahaSensor::AverageAzimuth(sample);
    EXPECT_NEAR(average, c.average, 1e-3) << c.samples.front() << " .. " << c.samples.back();
  }
}

TEST_F(Yamaha, TheAccelerometerKeepsTheOrientationRate) {
  constexpr const char* kBoschEnable = "/sys/class/zel_g_sensor/g_sensor/enable";
  constexpr const char* kBoschDelay = "/sys/class/zel_g_sensor/g_sensor/delay";
  YAMAHA_sensors_poll_context_t context(nullptr);
  auto step = [&](auto action) {
    tree_.Write(kBoschEnable, "");
    tree_.Write(kBoschDelay, "");
    ASSERT_EQ(action(), 0);
  };
  step([&] { return context.activate(0, 1); });
  EXPECT_EQ(tree_.Read(kBoschEnable), "1");
  step([&] { return context.setDelay(0, 100000000); });
  EXPECT_EQ(tree_.Read(kBoschDelay), "100");

  step([&] { return context.activate(4, 1); });  // orientation, 50 ms from the compass's start rate
  EXPECT_EQ(tree_.Read(kBoschDelay), "50");
  step([&] { return context.setDelay(4, 20000000); });
  EXPECT_EQ(tree_.Read(kBoschDelay), "20");

  step([&] { return context.activate(0, 0); });
  EXPECT_EQ(tree_.Read(kBoschEnable), "");  // still running, still at 20 ms
  EXPECT_EQ(tree_.Read(kBoschDelay), "");
  EXPECT_EQ(context.getAccelDelay(), 20000000);

  step([&] { return context.activate(4, 0); });
  EXPECT_EQ(tree_.Read(kBoschEnable), "0");
  EXPECT_EQ(context.activate(8, 1), -1);
  EXPECT_EQ(context.setDelay(8, 1), -1);
}

}  // namespace

// The module as the sensor service sees it: loaded with dlopen, found through
// HMI, asked for its list, opened and polled while input arrives on the FIFOs.
#include <dlfcn.h>
#include <errno.h>
#include <linux/input.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cutils/properties.h"
#include "hardware/sensors.h"
#include "sensor_tree.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kHubEnable = "/sys/class/zel_sensorhub/sensor_hub/enable";
constexpr const char* kYasBufferEnable = "/sys/bus/iio/devices/iio:device0/buffer/enable";

class Module {
 public:
  Module() {
    handle_ = dlopen(SENSORHAL_LIB, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(dlerror());
    hmi_ = static_cast<sensors_module_t*>(dlsym(handle_, HAL_MODULE_INFO_SYM_AS_STR));
  }
  ~Module() { dlclose(handle_); }
  sensors_module_t* hmi() const { return hmi_; }
  bool Exports(const char* symbol) const { return dlsym(handle_, symbol) != nullptr; }

 private:
  void* handle_;
  sensors_module_t* hmi_;
};

std::string Property(const char* key) {
  char value[PROPERTY_VALUE_MAX];
  property_get(key, value, "");
  return value;
}

TEST(SensorModule, RecordNamesTheModule) {
  Module module;
  ASSERT_NE(module.hmi(), nullptr);
  const hw_module_t& common = module.hmi()->common;
  EXPECT_EQ(common.tag, static_cast<uint32_t>(HARDWARE_MODULE_TAG));
  EXPECT_EQ(common.module_api_version, 1);
  EXPECT_EQ(common.hal_api_version, 0);
  EXPECT_STREQ(common.id, "sensors");
  EXPECT_STREQ(common.name, "AKM Sensor module & Capella Sensor module");
  EXPECT_STREQ(common.author, "Asahi Kasei Microdevices");
  ASSERT_NE(common.methods, nullptr);
  // Only the record is exported: the service reaches everything through it.
  EXPECT_FALSE(module.Exports("open_sensors"));
  EXPECT_FALSE(module.Exports("_ZN10SensorBase12getTimestampEv"));
}

TEST(SensorModule, VariantFollowsTheDetectionFiles) {
  struct Case {
    bool hub;
    bool yas;
    int sensors;
    const char* magneticName;
    const char* akmd;
  };
  const Case cases[] = {
      {false, false, 6, "AK8963 3-axis Magnetic field sensor", "true"},
      {false, true, 8, "YAS53x 3-axis Magnetic field sensor", "false"},
      {true, false, 19, "Magnetic field Sensor", "false"},
      {true, true, 19, "Magnetic field Sensor", "false"},
  };
  Module module;
  for (const Case& c : cases) {
    sensortest::SensorTree tree;
    tree.AddAkmVariant();
    if (c.hub) tree.Write(kHubEnable, "0");
    if (c.yas) tree.Write(kYasBufferEnable, "0");
    const sensor_t* list = nullptr;
    ASSERT_EQ(module.hmi()->get_sensors_list(module.hmi(), &list), c.sensors);
    EXPECT_STREQ(list[3].name, c.magneticName);
    for (int i = 0; i < c.sensors; ++i) EXPECT_EQ(list[i].handle, i);

    hw_device_t* device = nullptr;
    const int opened = module.hmi()->common.methods->open(&module.hmi()->common, SENSORS_HARDWARE_POLL, &device);
    EXPECT_EQ(Property("dev.akmd"), c.akmd) << c.sensors;
    if (opened == 0) {
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->tag, static_cast<uint32_t>(HARDWARE_DEVICE_TAG));
      EXPECT_EQ(device->module, &module.hmi()->common);
      EXPECT_EQ(device->close(device), 0);
    }
    if (!c.hub && !c.yas) {
      EXPECT_EQ(opened, 0);
    }
  }
}

TEST(SensorModule, AkmListRows) {
  sensortest::SensorTree tree;
  Module module;
  const sensor_t* list = nullptr;
  ASSERT_EQ(module.hmi()->get_sensors_list(module.hmi(), &list), 6);
  EXPECT_STREQ(list[0].name, "BOSCH BMA250 3-axis Accelerometer");
  EXPECT_FLOAT_EQ(list[0].maxRange, 39.2266f);
  EXPECT_FLOAT_EQ(list[0].resolution, 0.038307227f);
  EXPECT_EQ(list[0].minDelay, 10000);
  EXPECT_EQ(list[5].type, SENSOR_TYPE_HEART_RATE);
  EXPECT_EQ(list[1].version, 1);
}

// An opened AKM variant on its device tree.
class AkmDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddAkmVariant();
    hw_device_t* device = nullptr;
    ASSERT_EQ(module_.hmi()->common.methods->open(&module_.hmi()->common, SENSORS_HARDWARE_POLL, &device), 0);
    dev_ = reinterpret_cast<sensors_poll_device_t*>(device);
  }
  void TearDown() override {
    if (dev_) dev_->common.close(&dev_->common);
  }

  // Polls on another thread; when nothing came back within the limit, a
  // gesture event (the gesture sensor is on from start) ends the wait and
  // the poll counts as blocked: -ETIMEDOUT.
  int PollWithin(sensors_event_t* data, int count, std::chrono::milliseconds limit) {
    auto result = std::async(std::launch::async, [&] { return dev_->poll(dev_, data, count); });
    if (result.wait_for(limit) == std::future_status::ready) return result.get();
    tree_.Send("CIRSensor", {{EV_SYN, 0, 0}});
    result.get();
    return -ETIMEDOUT;
  }

  sensortest::SensorTree tree_;
  Module module_;
  sensors_poll_device_t* dev_ = nullptr;
};

TEST_F(AkmDevice, OrientationAlsoEnablesAccelerometerAndMagneticField) {
  EXPECT_EQ(dev_->activate(dev_, 4, 1), 0);
  EXPECT_EQ(tree_.Read("/sys/class/zel_g_sensor/g_sensor/enable"), "1");
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/enable_mag"), "1");
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/enable_fusion"), "1");
  EXPECT_EQ(dev_->activate(dev_, 6, 1), -EINVAL);
  EXPECT_EQ(dev_->setDelay(dev_, 6, 1000), -EINVAL);
}

TEST_F(AkmDevice, ASlowerSecondUserLeavesTheRate) {
  constexpr const char* kDelay = "/sys/class/zel_g_sensor/g_sensor/delay";
  ASSERT_EQ(dev_->activate(dev_, 0, 1), 0);
  ASSERT_EQ(dev_->setDelay(dev_, 0, 100000000), 0);
  EXPECT_EQ(tree_.Read(kDelay), "100");
  ASSERT_EQ(dev_->activate(dev_, 4, 1), 0);  // a second user of the accelerometer

  tree_.Write(kDelay, "");
  EXPECT_EQ(dev_->setDelay(dev_, 4, 200000000), 0);
  EXPECT_EQ(tree_.Read(kDelay), "");
  EXPECT_EQ(dev_->setDelay(dev_, 4, 20000000), 0);
  EXPECT_EQ(tree_.Read(kDelay), "20");
}

TEST_F(AkmDevice, APollWithEventsCollectedNeverBlocks) {
  tree_.SetAxis("proximity", ABS_DISTANCE, 0);
  ASSERT_EQ(dev_->activate(dev_, 1, 1), 0);
  sensors_event_t events[8];
  ASSERT_EQ(PollWithin(events, 8, 5s), 1);
  EXPECT_EQ(events[0].sensor, 1);
  EXPECT_EQ(events[0].distance, 0.0f);
}

// Input arrives on the FIFOs while one thread polls and another switches
// sensors and rates: every record comes out once, in order, with its values
// and its time.
TEST_F(AkmDevice, EventsFromTwoThreadsArriveOnceInOrder) {
  constexpr int kBatches = 200;
  ASSERT_EQ(dev_->activate(dev_, 0, 1), 0);
  ASSERT_EQ(dev_->activate(dev_, 2, 1), 0);

  std::vector<sensors_event_t> received;
  std::atomic<bool> done{false};
  std::thread poller([&] {
    sensors_event_t buffer[3];  // small: batches straddle calls
    while (!done) {
      const int n = dev_->poll(dev_, buffer, 3);
      ASSERT_GE(n, 0);
      for (int i = 0; i < n; ++i)
        if (buffer[i].sensor != 5) received.push_back(buffer[i]);
      if (static_cast<int>(received.size()) >= 2 * kBatches) done = true;
    }
  });
  std::thread control([&] {
    for (int i = 0; !done && i < 5000; ++i) {
      dev_->setDelay(dev_, 0, (10 + i % 5) * 1000000LL);
      dev_->activate(dev_, 3, i % 2);
      dev_->activate(dev_, 0, 1);  // a second user comes and goes while events flow
      dev_->activate(dev_, 0, 0);
      std::this_thread::sleep_for(100us);
    }
  });
  for (int i = 0; i < kBatches; ++i) {
    const timeval time = {100 + i, 1000 * i};
    tree_.Send("bma250", {{EV_ABS, ABS_X, i}, {EV_ABS, ABS_Y, -i}, {EV_SYN, 0, 0}}, time);
    tree_.Send("lightsensor-level", {{EV_ABS, ABS_MISC, i % 10}, {EV_SYN, 0, 0}}, time);
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  const bool complete = done;
  done = true;
  tree_.Send("CIRSensor", {{EV_SYN, 0, 0}});  // ends a poll still waiting
  poller.join();
  control.join();
  ASSERT_TRUE(complete) << received.size() << " events arrived";

  int accel = 0, light = 0;
  for (const sensors_event_t& e : received) {
    if (e.sensor == 0) {
      ASSERT_EQ(e.type, SENSOR_TYPE_ACCELEROMETER);
      EXPECT_FLOAT_EQ(e.acceleration.x, accel * 9.80665f / 256);
      EXPECT_FLOAT_EQ(e.acceleration.y, -accel * 9.80665f / 256);
      EXPECT_EQ(e.timestamp, (100LL + accel) * 1000000000LL + 1000000LL * accel);
      ++accel;
    } else {
      ASSERT_EQ(e.sensor, 2);
      ASSERT_EQ(e.type, SENSOR_TYPE_LIGHT);
      EXPECT_EQ(e.timestamp, (100LL + light) * 1000000000LL + 1000000LL * light);
      const float lux[] = {10, 40, 90, 160, 225, 320, 640, 1280, 2600, 10240};
      EXPECT_EQ(e.light, lux[light % 10]);
      ++light;
    }
  }
  EXPECT_EQ(accel, kBatches);
  EXPECT_EQ(light, kBatches);
  // The compass daemon got the last accelerometer event, in 1/720 g: 199 / 256 g.
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/accel"), std::string("\x2F\x02\xD1\xFD\x00\x00", 6));
}

}  // namespace

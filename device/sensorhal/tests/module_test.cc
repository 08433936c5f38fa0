// The module as the sensor service sees it: loaded with dlopen, found through
// HMI, asked for its list, opened and polled while input arrives on the FIFOs.
#include <dlfcn.h>
#include <errno.h>
#include <linux/input.h>

#include <atomic>
#include <climits>
#include <chrono>
#include <functional>
#include <memory>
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
  // Only the record and the hub's debug switch are exported: the service
  // reaches everything through the record.
  EXPECT_TRUE(module.Exports("fill_block_debug"));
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
    if (c.hub) tree.AddHubVariant();
    if (c.hub) tree.Write(kHubEnable, "0");
    if (c.yas) tree.Write(kYasBufferEnable, "0");
    const sensor_t* list = nullptr;
    ASSERT_EQ(module.hmi()->get_sensors_list(module.hmi(), &list), c.sensors);
    EXPECT_STREQ(list[3].name, c.magneticName);
    for (int i = 0; i < c.sensors; ++i) EXPECT_EQ(list[i].handle, i);

    hw_device_t* device = nullptr;
    const int opened = module.hmi()->common.methods->open(&module.hmi()->common, SENSORS_HARDWARE_POLL, &device);
    EXPECT_EQ(Property("dev.akmd"), c.akmd) << c.sensors;
    ASSERT_EQ(opened, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->tag, static_cast<uint32_t>(HARDWARE_DEVICE_TAG));
    EXPECT_EQ(device->module, &module.hmi()->common);
    EXPECT_EQ(device->close(device), 0);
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

// An opened device of the hub or the Yamaha variant.
class VariantDevice : public ::testing::Test {
 protected:
  void Open() {
    hw_device_t* device = nullptr;
    ASSERT_EQ(module_.hmi()->common.methods->open(&module_.hmi()->common, SENSORS_HARDWARE_POLL, &device), 0);
    dev_ = reinterpret_cast<sensors_poll_device_t*>(device);
  }
  void TearDown() override {
    if (dev_) dev_->common.close(&dev_->common);
  }
  // Polls until an event of the sensor arrives; the events polled meanwhile
  // are kept in `seen`. When a poll blocks past the limit, `unblock` ends it
  // and the search fails.
  bool PollFor(int sensor, sensors_event_t* found, const std::function<void()>& unblock,
               std::vector<sensors_event_t>* seen = nullptr) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      sensors_event_t events[16];
      auto result = std::async(std::launch::async, [&] { return dev_->poll(dev_, events, 16); });
      if (result.wait_for(5s) != std::future_status::ready) {
        unblock();
        result.get();
        return false;
      }
      const int n = result.get();
      for (int i = 0; i < n; ++i) {
        if (seen) seen->push_back(events[i]);
        if (events[i].sensor == sensor) {
          *found = events[i];
          return true;
        }
      }
    }
    return false;
  }

  sensortest::SensorTree tree_;
  Module module_;
  sensors_poll_device_t* dev_ = nullptr;
};

// A poll's answer within two seconds, or -ETIMEDOUT. A poll that spins for
// ever cannot be ended, so it runs on a thread of its own that is let go.
int PollAnswer(sensors_poll_device_t* dev, sensors_event_t* data, int count) {
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  std::thread([=] { answer->set_value(dev->poll(dev, data, count)); }).detach();
  return result.wait_for(2s) == std::future_status::ready ? result.get() : -ETIMEDOUT;
}

// A negative count, or a positive one without a buffer, is refused at once
// by every variant.
TEST(SensorModule, PollRefusesCountsItCanNeverMeet) {
  const std::function<void(sensortest::SensorTree&)> variants[] = {
      [](sensortest::SensorTree& tree) { tree.AddAkmVariant(); },
      [](sensortest::SensorTree& tree) { tree.AddHubVariant(); },
      [](sensortest::SensorTree& tree) { tree.AddYamahaVariant(); }};
  for (const auto& add : variants) {
    sensortest::SensorTree tree;
    add(tree);
    Module module;
    hw_device_t* device = nullptr;
    ASSERT_EQ(module.hmi()->common.methods->open(&module.hmi()->common, SENSORS_HARDWARE_POLL, &device), 0);
    auto* dev = reinterpret_cast<sensors_poll_device_t*>(device);
    sensors_event_t events[4];
    for (int count : {-1, -16, INT_MIN}) EXPECT_EQ(PollAnswer(dev, events, count), -EINVAL) << count;
    EXPECT_EQ(PollAnswer(dev, nullptr, 4), -EINVAL);
    dev->common.close(&dev->common);
  }
}

// A caller's null out pointer or null device is refused by every entry,
// whichever variant the tree holds.
TEST(SensorModule, NullPointersAreRefused) {
  sensortest::SensorTree tree;
  tree.AddAkmVariant();
  Module module;
  EXPECT_EQ(module.hmi()->get_sensors_list(module.hmi(), nullptr), -EINVAL);
  EXPECT_EQ(module.hmi()->common.methods->open(&module.hmi()->common, SENSORS_HARDWARE_POLL, nullptr), -EINVAL);
  hw_device_t* device = nullptr;
  ASSERT_EQ(module.hmi()->common.methods->open(&module.hmi()->common, SENSORS_HARDWARE_POLL, &device), 0);
  auto* dev = reinterpret_cast<sensors_poll_device_t*>(device);
  EXPECT_EQ(dev->activate(nullptr, 0, 1), -EINVAL);
  EXPECT_EQ(dev->setDelay(nullptr, 0, 1000000), -EINVAL);
  sensors_event_t events[2];
  EXPECT_EQ(dev->poll(nullptr, events, 2), -EINVAL);
  EXPECT_EQ(dev->common.close(nullptr), -EINVAL);
  EXPECT_EQ(dev->common.close(&dev->common), 0);
}

// Every one of the hub's 19 sensors, from its input records to its event.
TEST_F(VariantDevice, HubReportsEachOfItsSensors) {
  tree_.AddHubVariant();
  tree_.Write(kYasBufferEnable, "0");  // the hub wins over the Yamaha compass
  Open();
  for (int handle = 0; handle < 19; ++handle) ASSERT_EQ(dev_->activate(dev_, handle, 1), 0) << handle;

  using sensortest::Input;
  struct Row {
    int handle;
    int type;
    std::vector<Input> input;
    std::vector<float> data;
  };
  const Row rows[] = {
      {0, 1, {{EV_ABS, 1, 100}, {EV_ABS, 2, -200}, {EV_ABS, 3, 981}}, {1.0f, -2.0f, 9.81f}},
      {1, 8, {{EV_ABS, 25, 0}}, {0.0f}},
      {2, 5, {{EV_ABS, 40, 5}}, {320.0f}},
      {3, 2, {{EV_ABS, 4, 1000}, {EV_ABS, 5, -1000}, {EV_ABS, 6, 50}}, {10.0f, -10.0f, 0.5f}},
      {4, 3, {{EV_ABS, 19, 900}, {EV_ABS, 20, -100}, {EV_ABS, 21, 50}}, {90.0f, -10.0f, 5.0f}},
      {5, 21, {{EV_REL, 9, 1}}, {1.0f}},
      {6, 14, {{EV_ABS, 48, 100}, {EV_ABS, 49, 200}, {EV_ABS, 50, 300}, {EV_ABS, 63, 400}, {EV_ABS, 52, 500},
               {EV_ABS, 53, 600}}, {1, 2, 3, 4, 5, 6}},
      {7, 20, {{EV_ABS, 13, 6000}, {EV_ABS, 14, 0}, {EV_ABS, 15, 0}}, {0.6f, 0, 0, 0.8f}},
      {8, 10, {{EV_ABS, 26, 10}, {EV_ABS, 27, 20}, {EV_ABS, 28, 30}}, {0.1f, 0.2f, 0.3f}},
      {9, 9, {{EV_ABS, 29, 981}, {EV_ABS, 30, 0}, {EV_ABS, 31, -981}}, {9.81f, 0, -9.81f}},
      {10, 11, {{EV_ABS, 32, 7}, {EV_ABS, 33, 8}, {EV_ABS, 34, 9}}, {7, 8, 9}},
      {11, 11, {{EV_REL, 7, 0x12345}}, {5, 282, 2}},
      {12, 17, {{EV_REL, 8, 1}}, {1.0f}},
      {13, 11, {{EV_ABS, 39, 1}, {EV_ABS, 41, 2}, {EV_ABS, 42, 3}}, {1, 2, 3}},
      {14, 11, {{EV_ABS, 43, 4}, {EV_ABS, 44, 5}, {EV_ABS, 45, 6}}, {4, 5, 6}},
      {15, 11, {{EV_ABS, 46, 3}}, {160.0f}},
      {16, 11, {{EV_REL, 10, 0x12345}}, {5, 282, 2}},
      {17, 11, {{EV_REL, 11, 0x20}}, {0, 1, 0}},
      {18, 11, {{EV_REL, 12, 0x8000}}, {0, 0, 1}},
  };
  auto unblock = [&] { tree_.Send("CwMcuSensor", {{EV_ABS, 1, 0}, {EV_SYN, 0, 0}}); };
  for (const Row& row : rows) {
    const timeval time = {200 + row.handle, 0};
    for (const Input& input : row.input) tree_.Send("CwMcuSensor", {input}, time);
    tree_.Send("CwMcuSensor", {{EV_SYN, 0, 0}}, time);
    sensors_event_t event{};
    ASSERT_TRUE(PollFor(row.handle, &event, unblock)) << "handle " << row.handle;
    EXPECT_EQ(event.type, row.type) << row.handle;
    EXPECT_EQ(event.timestamp, (200LL + row.handle) * 1000000000LL) << row.handle;
    for (size_t i = 0; i < row.data.size(); ++i) EXPECT_NEAR(event.data[i], row.data[i], 1e-5) << row.handle << " " << i;
  }
}

// The hub's device refuses handles outside its 19 with -EINVAL before the
// driver is asked, and a switch-off is passed to the hub and answered 0.
TEST_F(VariantDevice, HubRefusesHandlesOutsideItsListAndSwitchesOff) {
  tree_.AddHubVariant();
  Open();
  for (int handle : {-1, 19, INT_MAX}) {
    tree_.Write(kHubEnable, "");
    EXPECT_EQ(dev_->activate(dev_, handle, 1), -EINVAL) << handle;
    EXPECT_EQ(dev_->setDelay(dev_, handle, 1000000), -EINVAL) << handle;
    EXPECT_EQ(tree_.Read(kHubEnable), "") << handle;
  }
  ASSERT_EQ(dev_->activate(dev_, 9, 1), 0);
  EXPECT_EQ(dev_->activate(dev_, 9, 0), 0);
  EXPECT_EQ(tree_.Read(kHubEnable), std::string("9 0\n", 4) + std::string(6, '\0'));
}

// Compass events from IIO scans through the compass library; the fused
// orientation waits for the accelerometer, which it switched on itself.
TEST_F(VariantDevice, YamahaReportsTheCompassFromIioScans) {
  tree_.AddYamahaVariant();
  Open();
  ASSERT_EQ(dev_->activate(dev_, 3, 1), 0);
  ASSERT_EQ(dev_->activate(dev_, 4, 1), 0);
  EXPECT_EQ(tree_.Read("/sys/class/zel_g_sensor/g_sensor/enable"), "1");
  auto unblock = [&] { tree_.Send("CIRSensor", {{EV_SYN, 0, 0}}); };

  tree_.SendScan(30000, 0, -10000, 1000);
  sensors_event_t event{};
  std::vector<sensors_event_t> seen;
  ASSERT_TRUE(PollFor(3, &event, unblock, &seen));
  EXPECT_FLOAT_EQ(event.magnetic.x, 30.0f);
  EXPECT_FLOAT_EQ(event.magnetic.z, -10.0f);
  EXPECT_EQ(event.timestamp, 1000);

  tree_.Send("bma250", {{EV_ABS, ABS_Z, 256}, {EV_SYN, 0, 0}});
  ASSERT_TRUE(PollFor(0, &event, unblock, &seen));
  tree_.SendScan(0, 30000, 0, 2000);
  ASSERT_TRUE(PollFor(4, &event, unblock, &seen));
  EXPECT_FLOAT_EQ(event.orientation.azimuth, 90.0f);
  EXPECT_EQ(event.timestamp, 2000);
  for (const sensors_event_t& e : seen) EXPECT_NE(e.sensor == 4 && e.timestamp == 1000, true);  // none before the accelerometer
}

}  // namespace

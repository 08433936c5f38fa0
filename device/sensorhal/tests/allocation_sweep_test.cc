// Memory running short while the sensor service works with the module: on a
// fresh device tree of each variant, the list, open, activate, setDelay and
// close run with their k-th block refused, one block and every
// block from it on, through operator new and the C allocator. An entry
// answers its failure value (the list no sensors, open -ENOMEM with no
// device, activate or setDelay a negative errno); nothing throws out of the
// module, nothing is left behind and the sequence runs whole with the memory
// back. A poll is left out: an event lost to a refusal would leave it
// waiting.
#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "failalloc/sweep.h"
#include "hardware/sensors.h"
#include "sensor_tree.h"

namespace {

constexpr int64_t kWhole = 0, kRefused = 1;

sensors_module_t* Hmi() {
  static sensors_module_t* hmi = [] {
    void* handle = dlopen(SENSORHAL_LIB, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
    return static_cast<sensors_module_t*>(dlsym(handle, HAL_MODULE_INFO_SYM_AS_STR));
  }();
  return hmi;
}

std::unique_ptr<sensortest::SensorTree> g_tree;

enum class Variant { kAkm, kHub, kYamaha };

void Arrange(Variant variant) {
  Hmi();  // loaded with all the memory it asks
  g_tree = std::make_unique<sensortest::SensorTree>();
  g_tree->AddAkmVariant();
  // The files whose presence picks the variant.
  if (variant == Variant::kHub) {
    g_tree->AddHubVariant();
    g_tree->Write("/sys/class/zel_sensorhub/sensor_hub/enable", "0");
  }
  if (variant == Variant::kYamaha) g_tree->Write("/sys/bus/iio/devices/iio:device0/buffer/enable", "0");
}

void Restore() {
  g_tree.reset();
}

int64_t Sequence(int sensors) {
  sensors_module_t* hmi = Hmi();
  const sensor_t* list = nullptr;
  const int listed = hmi->get_sensors_list(hmi, &list);
  if (listed != sensors) return listed == 0 ? kRefused : -1;
  hw_device_t* device = nullptr;
  const int opened = hmi->common.methods->open(&hmi->common, SENSORS_HARDWARE_POLL, &device);
  if (opened != 0) return opened == -ENOMEM && device == nullptr ? kRefused : -1;
  sensors_poll_device_t* dev = reinterpret_cast<sensors_poll_device_t*>(device);
  int64_t answer = kWhole;
  if (dev->activate(dev, 0, 1) < 0 || dev->setDelay(dev, 0, 20000000) < 0) answer = kRefused;
  if (dev->activate(dev, 1, 1) < 0) answer = kRefused;
  if (device->close(device) != 0) return -1;
  return answer;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"AKM variant", [] { Arrange(Variant::kAkm); }, [] { return Sequence(6); }, kWhole, {kRefused}, Restore},
      {"hub variant", [] { Arrange(Variant::kHub); }, [] { return Sequence(19); }, kWhole, {kRefused}, Restore},
      {"Yamaha variant", [] { Arrange(Variant::kYamaha); }, [] { return Sequence(8); }, kWhole, {kRefused}, Restore},
  };
  return calls;
}

class SensorsSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(SensorsSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, SensorsSweep, ::testing::ValuesIn(failalloc::SweepParts(3, {2, 2, 2})), failalloc::SweepPartName);

}  // namespace

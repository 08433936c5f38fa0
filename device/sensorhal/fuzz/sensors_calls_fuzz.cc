// A hostile host over the sensors module as the sensor service calls it:
// the module record's list and open, the device's activate, setDelay, poll
// and close, in the order the input picks, with handles, delays and counts
// from the boundary tables of common/callfuzz, over fake device trees of the
// AKM and Yamaha variants whose input devices receive records with any type,
// code, value and time and whose sysfs files hold any text. No call may read
// or write past a block, leave undefined behaviour, or leak.
//
// A poll returns once an event is read; the gesture sensor reports one for a
// synchronisation record. Before each poll the host switches the gesture
// sensor on and sends it one, so that no poll waits for ever; after each input
// it empties the input devices of what was not read.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "callfuzz/callfuzz.h"
#include "hardware/sensors.h"
#include "sensor_tree.h"

extern "C" sensors_module_t HAL_MODULE_INFO_SYM;

namespace {

constexpr size_t kMostCalls = 24;
constexpr size_t kMostRecords = 16;
constexpr size_t kMostEvents = 16;
constexpr int kGestureHandle = 5;
// Opening a device opens every driver's files and costs as much as the rest
// of an input: the devices stay open from input to input, and a call opens or
// closes one on one pick in this many.
constexpr size_t kReopenOdds = 16;

// Files of the trees a call may fill with any text: axis ranges the drivers
// query, switches and rates they read back, the compass's IIO attributes.
const char* const kTreeFiles[] = {
    "/sys/class/zel_g_sensor/g_sensor/delay",
    "/sys/class/compass/akm8963/delay_mag",
    "/sys/bus/iio/devices/iio:device0/sampling_frequency",
    "/sys/bus/iio/devices/iio:device0/buffer/enable",
    "/sys/bus/iio/devices/iio:device0/name",
    "/data/misc/AccOffset.txt",
};

struct FakeDevice {
  std::unique_ptr<sensortest::SensorTree> tree;
  // The module's device on this tree, kept open from input to input.
  sensors_poll_device_t* device = nullptr;
  std::string root;
  std::vector<std::string> inputs;
  std::vector<int> drains;  // reading ends of the input devices, non-blocking
};

struct Host {
  FakeDevice devices[2];
  FakeDevice* current = nullptr;
  sensors_poll_device_t* device = nullptr;  // the current tree's

  Host() {
    std::vector<std::string> akm(std::begin(sensortest::kAkmInputs), std::end(sensortest::kAkmInputs));
    std::vector<std::string> yamaha(std::begin(sensortest::kYamahaInputs), std::end(sensortest::kYamahaInputs));
    Make(&devices[0], akm, false);
    Make(&devices[1], yamaha, true);
  }
  void Make(FakeDevice* v, const std::vector<std::string>& inputs, bool yamaha) {
    v->tree = std::make_unique<sensortest::SensorTree>();
    v->root = v->tree->root();
    if (yamaha) {
      v->tree->AddYamahaVariant();
      v->inputs = inputs;
      v->inputs.push_back("iio");
    } else {
      v->tree->AddAkmVariant();
      v->inputs = inputs;
    }
    for (size_t i = 0; i < inputs.size(); ++i)
      v->drains.push_back(open(v->tree->Path("/dev/input/event" + std::to_string(i)).c_str(), O_RDONLY | O_NONBLOCK));
    if (yamaha) v->drains.push_back(open(v->tree->Path("/dev/iio:device0").c_str(), O_RDONLY | O_NONBLOCK));
  }

  void Begin(size_t which) {
    current = &devices[which];
    setenv(platform::kRootEnv, current->root.c_str(), 1);
    if (!current->device) {
      hw_device_t* opened = nullptr;
      if (HAL_MODULE_INFO_SYM.common.methods->open(&HAL_MODULE_INFO_SYM.common, SENSORS_HARDWARE_POLL, &opened) != 0)
        __builtin_trap();
      current->device = reinterpret_cast<sensors_poll_device_t*>(opened);
    }
    device = current->device;
  }
  void End() {
    current->device = device;
    uint8_t bytes[4096];
    for (int fd : current->drains) {
      while (read(fd, bytes, sizeof bytes) > 0) {
      }
    }
  }
};

Host& TheHost() {
  static Host* host = new Host();
  return *host;
}

// Records of any type, code, value and time, whole (a record cut short is
// the kernel's to give, and it never does).
void SendRecords(callfuzz::Input& c) {
  FakeDevice& v = *TheHost().current;
  const std::string& input = v.inputs[c.Pick(v.inputs.size())];
  if (input == "iio") {
    v.tree->SendScan(c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int32_t>(), c.Int<int64_t>());
    return;
  }
  std::vector<input_event> records(1 + c.Pick(kMostRecords));
  for (input_event& r : records) {
    r.time.tv_sec = c.Int<time_t>();
    r.time.tv_usec = c.Int<suseconds_t>();
    const uint16_t types[] = {EV_SYN, EV_ABS, EV_REL, EV_KEY, EV_MSC};
    r.type = c.Flag() ? types[c.Pick(5)] : c.Int<uint16_t>();
    r.code = c.Int<uint16_t>();
    r.value = c.Int<int32_t>();
  }
  v.tree->SendRaw(input, records.data(), records.size() * sizeof(input_event));
}

void Poll(callfuzz::Input& c) {
  Host& h = TheHost();
  if (!h.device) return;
  sensors_event_t* data = nullptr;
  int count = 0;
  if (c.Flag()) {
    count = c.Int<int>();  // with no buffer
  } else {
    count = static_cast<int>(c.Length(kMostEvents));
    data = c.Zeroed<sensors_event_t>(static_cast<size_t>(count));
  }
  if (data != nullptr && count > 0) {
    h.device->activate(h.device, kGestureHandle, 1);
    h.current->tree->Send("CIRSensor", {{EV_SYN, 0, 0}});
  }
  h.device->poll(h.device, data, count);
}

const callfuzz::Export kExports[] = {
    {"get_sensors_list", [](callfuzz::Input& c) {
       const sensor_t* list = nullptr;
       HAL_MODULE_INFO_SYM.get_sensors_list(&HAL_MODULE_INFO_SYM, c.Flag() ? &list : nullptr);
     }},
    // A second device over the same tree, closed again; or the input's own
    // device closed (opened again for the next input) once in kReopenOdds.
    {"open", [](callfuzz::Input& c) {
       if (c.Pick(kReopenOdds) != 0) return;
       hw_device_t* device = nullptr;
       const char* id = c.Text(32, {SENSORS_HARDWARE_POLL});
       if (HAL_MODULE_INFO_SYM.common.methods->open(&HAL_MODULE_INFO_SYM.common, id, c.Flag() ? &device : nullptr) == 0)
         device->close(device);
     }},
    {"close", [](callfuzz::Input& c) {
       Host& h = TheHost();
       if (!h.device || c.Pick(kReopenOdds) != 0) return;
       h.device->common.close(&h.device->common);
       h.device = nullptr;
     }},
    {"activate", [](callfuzz::Input& c) {
       Host& h = TheHost();
       if (h.device) h.device->activate(h.device, c.Int<int>(0, 8), c.Int<int>(0, 1));
     }},
    {"setDelay", [](callfuzz::Input& c) {
       Host& h = TheHost();
       if (h.device) h.device->setDelay(h.device, c.Int<int>(0, 8), c.Int<int64_t>(0, 1000000000));
     }},
    {"poll", Poll},
    {"records", SendRecords},
    {"tree file", [](callfuzz::Input& c) {
       const callfuzz::Input::Room<char> text = c.InRoom<char>(64);
       sensortest::SensorTree& tree = *TheHost().current->tree;
       const char* file = kTreeFiles[c.Pick(std::size(kTreeFiles))];
       // Only files the tree holds: a file of the other variant's would turn
       // the tree into it, and its open would wait out the input devices
       // that variant lacks.
       if (!tree.Exists(file)) return;
       tree.Write(file, text.data ? std::string(text.data, static_cast<size_t>(text.length)) : "");
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& h = TheHost();
  callfuzz::Input in(data, size);
  h.Begin(in.Pick(2));
  callfuzz::Run(in, kExports, std::size(kExports), nullptr, 0, kMostCalls);
  h.End();
  return 0;
}

// A handset's device tree under a temporary root for the sensor tests: input
// devices are FIFOs the test writes Linux input records into (it keeps each
// FIFO's writing end open), named through the kernel's sysfs folder; sysfs
// attributes and the Capella control devices are plain files.
#pragma once

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/root_testing.h"

namespace sensortest {

struct Input {
  uint16_t type;
  uint16_t code;
  int32_t value;
};

// Every file the AKM variant's drivers write.
inline const char* const kAkmAttributes[] = {
    "/sys/class/zel_g_sensor/g_sensor/enable",
    "/sys/class/zel_g_sensor/g_sensor/delay",
    "/sys/class/zel_g_sensor/g_sensor/set_k_value",
    "/sys/class/zel_g_sensor/g_sensor/enable_cir_interrupt",
    "/sys/class/compass/akm8963/enable_acc",
    "/sys/class/compass/akm8963/enable_mag",
    "/sys/class/compass/akm8963/enable_fusion",
    "/sys/class/compass/akm8963/delay_acc",
    "/sys/class/compass/akm8963/delay_mag",
    "/sys/class/compass/akm8963/delay_fusion",
    "/sys/class/compass/akm8963/accel",
    "/dev/cm3602",
    "/dev/lightsensor",
};

// The AKM variant's input devices, in the order the kernel would number them.
inline const char* const kAkmInputs[] = {"bma250", "compass", "lightsensor-level", "proximity", "CIRSensor"};

class SensorTree {
 public:
  SensorTree() { std::filesystem::create_directories(root_.path() + "/dev/input"); }
  ~SensorTree() {
    for (const auto& [name, fd] : writers_) close(fd);
  }

  const std::string& root() const { return root_.path(); }
  std::string Path(const std::string& system_path) const { return root_.path() + system_path; }

  // An input device node "eventN" (N = devices so far) answering to `name`.
  void AddInput(const std::string& name) {
    const std::string node = "event" + std::to_string(writers_.size());
    const std::string fifo = Path("/dev/input/" + node);
    if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo);
    const int fd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + fifo);
    writers_[name] = fd;
    nodes_[name] = node;
    Write("/sys/class/input/" + node + "/device/name", name + "\n");
  }
  // The value an EVIOCGABS query of the axis answers.
  void SetAxis(const std::string& input, int axis, int value) {
    Write("/sys/class/input/" + nodes_.at(input) + "/device/abs/" + std::to_string(axis), std::to_string(value));
  }

  void AddAkmVariant() {
    for (const char* input : kAkmInputs) AddInput(input);
    for (const char* file : kAkmAttributes) Write(file, "");
  }

  void Write(const std::string& system_path, const std::string& text) {
    const std::filesystem::path path = Path(system_path);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // The file's whole content ("" when it is missing).
  std::string Read(const std::string& system_path) const {
    std::ifstream in(Path(system_path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& system_path) const { return std::filesystem::exists(Path(system_path)); }

  // Writes input records, each stamped with the given time, in one write.
  void Send(const std::string& input, std::initializer_list<Input> records, timeval time = {1, 500}) {
    std::vector<input_event> events;
    for (const Input& r : records) {
      input_event e{};
      e.time = time;
      e.type = r.type;
      e.code = r.code;
      e.value = r.value;
      events.push_back(e);
    }
    SendRaw(input, events.data(), events.size() * sizeof(input_event));
  }
  void SendRaw(const std::string& input, const void* bytes, size_t size) {
    if (write(writers_.at(input), bytes, size) != static_cast<ssize_t>(size)) throw std::runtime_error("write");
  }

 private:
  platform::ScopedRoot root_;
  std::map<std::string, int> writers_;
  std::map<std::string, std::string> nodes_;
};

}  // namespace sensortest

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
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bytes/bytes.h"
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

// The sensor hub's folder and what the hub variant's driver reads and writes there.
inline constexpr const char* kHubFolder = "/sys/class/zel_sensorhub/sensor_hub/";
inline const char* const kHubAttributes[] = {"enable", "delay_ms", "calibrator_data_mag", "calibrator_data_acc"};

// The Yamaha variant's input devices (its compass is an IIO device).
inline const char* const kYamahaInputs[] = {"bma250", "lightsensor-level", "proximity", "CIRSensor"};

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

  void AddHubVariant() {
    AddInput("CwMcuSensor");
    std::filesystem::create_directories(Path("/data/misc"));
    for (const char* file : kHubAttributes) Write(std::string(kHubFolder) + file, "");
  }

  // The YAS53x as IIO device N (its scan FIFO "/dev/iio:deviceN") beside the
  // Yamaha variant's other drivers.
  void AddYamahaVariant(int device = 0) {
    for (const char* input : kYamahaInputs) AddInput(input);
    for (const char* file : kAkmAttributes) Write(file, "");
    const std::string folder = "/sys/bus/iio/devices/iio:device" + std::to_string(device);
    Write(folder + "/name", "yas53x\n");
    Write(folder + "/sampling_frequency", "20\n");
    Write(folder + "/buffer/enable", "0\n");
    Write(folder + "/buffer/length", "");
    Write(folder + "/trigger/current_trigger", "");
    const std::string fifo = Path("/dev/iio:device" + std::to_string(device));
    if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo);
    const int fd = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + fifo);
    writers_["iio"] = fd;
  }
  // One IIO scan: raw x, y, z and the time stamp, little-endian.
  void SendScan(int32_t x, int32_t y, int32_t z, int64_t timestamp) {
    bytes::Writer scan;
    scan.i32le(x);
    scan.i32le(y);
    scan.i32le(z);
    scan.u32le(0);  // padding
    scan.u32le(static_cast<uint32_t>(static_cast<uint64_t>(timestamp)));
    scan.u32le(static_cast<uint32_t>(static_cast<uint64_t>(timestamp) >> 32));
    SendRaw("iio", scan.data().data(), scan.size());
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
  void Send(const std::string& input, const std::vector<Input>& records, timeval time = {1, 500}) {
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

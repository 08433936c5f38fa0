// The input ring and the driver base: records read whole or not at all, in
// order across the ring's end, and input devices found by their name.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "BoschSensor.h"
#include "InputEventReader.h"
#include "SensorBase.h"
#include "sensor_tree.h"

namespace {

class Pipe {
 public:
  Pipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int reader() const { return fds_[0]; }
  void Write(const void* bytes, size_t size) { ASSERT_EQ(write(fds_[1], bytes, size), static_cast<ssize_t>(size)); }
  void WriteValues(std::initializer_list<int> values) {
    for (int v : values) {
      input_event e{};
      e.type = EV_ABS;
      e.value = v;
      Write(&e, sizeof e);
    }
  }

 private:
  int fds_[2];
};

// Takes every record the ring holds, in order.
std::vector<int> Drain(InputEventCircularReader& reader) {
  std::vector<int> values;
  input_event const* event;
  while (reader.readEvent(&event)) {
    values.push_back(event->value);
    reader.next();
  }
  return values;
}

TEST(InputEventReader, APartialRecordIsRefusedAndHandsOutNothing) {
  Pipe pipe;
  InputEventCircularReader reader(4);
  const char bytes[40] = {};
  pipe.Write(bytes, sizeof bytes);
  EXPECT_EQ(reader.fill(pipe.reader()), -EINVAL);
  input_event const* event;
  EXPECT_EQ(reader.readEvent(&event), 0);
}

TEST(InputEventReader, AReadPastTheRingsEndComesOutInOrder) {
  Pipe pipe;
  InputEventCircularReader reader(4);
  pipe.WriteValues({1, 2, 3});
  ASSERT_EQ(reader.fill(pipe.reader()), 3);
  EXPECT_EQ(Drain(reader), (std::vector<int>{1, 2, 3}));

  // The head stands at record 3: four more run two past the ring's end.
  pipe.WriteValues({4, 5, 6, 7});
  ASSERT_EQ(reader.fill(pipe.reader()), 4);
  EXPECT_EQ(Drain(reader), (std::vector<int>{4, 5, 6, 7}));

  pipe.WriteValues({8, 9, 10, 11, 12});
  EXPECT_EQ(reader.fill(pipe.reader()), 4);  // only the free room is read
  EXPECT_EQ(reader.fill(pipe.reader()), 0);  // full
  EXPECT_EQ(Drain(reader), (std::vector<int>{8, 9, 10, 11}));
  EXPECT_EQ(reader.fill(pipe.reader()), 1);
  EXPECT_EQ(Drain(reader), (std::vector<int>{12}));
  EXPECT_EQ(reader.fill(pipe.reader()), 0);  // nothing waiting on a non-blocking device
}

// The descriptors of this process that name the file.
int DescriptorsOn(const std::string& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) ++count;
  }
  return count;
}

// Record times far out of step are held at the ends of int64.
TEST(InputEventReader, RecordTimesNeverWrap) {
  struct Case {
    timeval time;
    int64_t nanos;
  } cases[] = {
      {{1, 500000}, 1500000000},
      {{-2, -250000}, -2250000000},
      {{9223372035, 854775}, 9223372035854775000},
      {{std::numeric_limits<time_t>::max(), 0}, std::numeric_limits<int64_t>::max()},
      {{std::numeric_limits<time_t>::min(), 0}, std::numeric_limits<int64_t>::min()},
      {{0, std::numeric_limits<suseconds_t>::max()}, 999999000},
      {{0, std::numeric_limits<suseconds_t>::min()}, -999999000},
  };
  for (const Case& c : cases) EXPECT_EQ(timevalToNano(c.time), c.nanos) << c.time.tv_sec << " " << c.time.tv_usec;
}

TEST(SensorBase, KeepsTheInputDeviceOfItsNameAndClosesTheOthers) {
  sensortest::SensorTree tree;
  tree.AddInput("lightsensor-level");
  tree.AddInput("bma250");
  const std::string first = tree.Path("/dev/input/event0");
  const std::string second = tree.Path("/dev/input/event1");
  const int before = DescriptorsOn(first);

  BoschSensor sensor;
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", sensor.getFd());
  EXPECT_EQ(std::filesystem::read_symlink(link), second);
  EXPECT_EQ(DescriptorsOn(first), before);
}

class ControlOnly : public SensorBase {
 public:
  ControlOnly() : SensorBase("/dev/cm3602", nullptr) { open_device(); }
  int readEvents(sensors_event_t*, int) override { return 0; }
  int setEnable(int32_t, int) override { return 0; }
  int getEnable(int32_t) override { return 0; }
  int controlFd() const { return dev_fd; }
};

TEST(SensorBase, ADriverWithoutInputPollsItsControlDevice) {
  sensortest::SensorTree tree;
  tree.Write("/dev/cm3602", "");
  ControlOnly sensor;
  EXPECT_GE(sensor.controlFd(), 0);
  EXPECT_EQ(sensor.getFd(), sensor.controlFd());
}

}  // namespace

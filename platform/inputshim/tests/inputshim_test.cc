/*
 * Exercises the shim on descriptors that answer no ioctl: a FIFO as input node event2 and plain
 * files as other devices. Each test writes the answer files under the fixture's root, calls
 * shim_ioctl and checks the result, errno and, in places, the call log. The file names must match
 * the paths the shim derives from node, axis and request number.
 */
#include "inputshim/inputshim.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "inputshim/inputshim_testing.h"
#include "platform/root_testing.h"

namespace {

namespace fs = std::filesystem;

// The macros pack direction, size, type and number: read, 4 bytes, 'c' (0x63) and 1 give 80046301,
// and the write with 2 gives 40046302. These are the file suffixes used below.
constexpr unsigned long kGetEnabled = _IOR('c', 1, int);
constexpr unsigned long kSetEnabled = _IOW('c', 2, int);

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

class InputShim : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log belongs to the process, so calls from an earlier test would otherwise be counted
    // here.
    inputshim::ClearCalls();
    fs::create_directories(root_.path() + "/dev/input");
    const std::string fifo = root_.path() + "/dev/input/event2";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // On Linux, O_RDWR opens a FIFO at once; O_RDONLY would block until a writer appears.
    input_fd_ = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(input_fd_, 0);
  }
  void TearDown() override { close(input_fd_); }

  platform::ScopedRoot root_;
  int input_fd_ = -1;
};

TEST_F(InputShim, NamesAnInputNodeFromItsSysfsFolder) {
  WriteFile(root_.path() + "/sys/class/input/event2/device/name", "bma250\n");
  char name[80] = {};
  // Six letters and the terminator make 7.
  EXPECT_EQ(shim_ioctl(input_fd_, EVIOCGNAME(sizeof name - 1), name), 7);
  EXPECT_STREQ(name, "bma250");

  char small[4] = {};
  EXPECT_EQ(shim_ioctl(input_fd_, EVIOCGNAME(3), small), 3);  // cut, as the kernel does
  // The shim wrote three bytes and no terminator; the zero in small[3] comes from the initialiser.
  EXPECT_STREQ(small, "bma");
}

TEST_F(InputShim, AnswersAxesAndRefusesMissingOrBadOnes) {
  // Axis files are named in decimal: 25 is ABS_DISTANCE (0x19) and 40 below is ABS_MISC (0x28).
  // ABS_X gets no file, hence EINVAL.
  WriteFile(root_.path() + "/sys/class/input/event2/device/abs/25", "-7");
  WriteFile(root_.path() + "/sys/class/input/event2/device/abs/40", "12x");
  input_absinfo info{};
  EXPECT_EQ(shim_ioctl(input_fd_, EVIOCGABS(ABS_DISTANCE), &info), 0);
  EXPECT_EQ(info.value, -7);
  EXPECT_EQ(shim_ioctl(input_fd_, EVIOCGABS(ABS_X), &info), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(shim_ioctl(input_fd_, EVIOCGABS(ABS_MISC), &info), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(inputshim::CountCalls(EVIOCGABS(ABS_DISTANCE)), 1);
}

TEST_F(InputShim, IntRequestsOnADeviceFileGoThroughItsRequestFile) {
  const std::string device = root_.path() + "/dev/cm3602";
  WriteFile(device, "");
  const int fd = open(device.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int value = 5;
  EXPECT_EQ(shim_ioctl(fd, kGetEnabled, &value), -1);  // no answer kept yet
  EXPECT_EQ(errno, ENOTTY);

  value = 1;
  EXPECT_EQ(shim_ioctl(fd, kSetEnabled, &value), 0);
  std::ifstream written(device + "@40046302");
  std::string text;
  written >> text;
  EXPECT_EQ(text, "1");

  WriteFile(device + "@80046301", "1\n");
  value = 0;
  EXPECT_EQ(shim_ioctl(fd, kGetEnabled, &value), 0);
  EXPECT_EQ(value, 1);

  const auto calls = inputshim::Calls();
  // The refused first get is logged as well, which makes the set entry 1 of three.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].request, kSetEnabled);
  EXPECT_EQ(calls[1].value, 1);
  EXPECT_TRUE(calls[1].ok);
  EXPECT_EQ(calls[1].path, device);
  close(fd);
}

TEST_F(InputShim, AFailedWriteIsAnError) {
  const std::string device = root_.path() + "/dev/lightsensor";
  WriteFile(device, "");
  // Opening a directory for writing fails, and the shim reports that as EIO. 6c is 'l'.
  fs::create_directories(device + "@40046c02");  // a folder takes no text
  const int fd = open(device.c_str(), O_RDONLY);
  int value = 1;
  EXPECT_EQ(shim_ioctl(fd, _IOW('l', 2, int), &value), -1);
  EXPECT_EQ(errno, EIO);
  close(fd);
}

}  // namespace

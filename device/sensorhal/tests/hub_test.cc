// The sensor hub driver on a hub device tree: its sysfs commands, the
// calibration it moves between the hub and /data/misc, and the records its
// input turns into.
#include <errno.h>
#include <linux/input.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CalibratorFile.h"
#include "CwMcuSensor.h"
#include "HubPollContext.h"
#include "failcalls/failcalls.h"
#include "sensor_tree.h"

namespace {

constexpr const char* kEnable = "/sys/class/zel_sensorhub/sensor_hub/enable";
constexpr const char* kDelay = "/sys/class/zel_sensorhub/sensor_hub/delay_ms";
constexpr const char* kHubMag = "/sys/class/zel_sensorhub/sensor_hub/calibrator_data_mag";
constexpr const char* kHubAcc = "/sys/class/zel_sensorhub/sensor_hub/calibrator_data_acc";
constexpr const char* kMagIni = "/data/misc/cw_calibrator_mag.ini";
constexpr const char* kAccOffset = "/data/misc/AccOffset.txt";

std::string Command(const char* text, size_t size) {
  std::string command(text);
  command.resize(size, '\0');
  return command;
}

std::string MagLine(int first) {
  std::string line;
  for (int i = 0; i < kCalibratorMagValues; ++i) line += (i ? " " : "") + std::to_string(first + i);
  return line + "\n";
}

class Hub : public ::testing::Test {
 protected:
  void SetUp() override { tree_.AddHubVariant(); }
  // The records one poll-sized read gives.
  std::vector<sensors_event_t> Read(CwMcuSensor& hub, int count = 16) {
    std::vector<sensors_event_t> events(static_cast<size_t>(count));
    const int n = hub.readEvents(events.data(), count);
    events.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return events;
  }
  sensortest::SensorTree tree_;
};

TEST_F(Hub, StartSwitchesTheAccelerometerOnAndLoadsTheCalibration) {
  tree_.Write(kMagIni, MagLine(-5));
  tree_.Write(kAccOffset, "1 -2 3\n");
  CwMcuSensor hub;
  EXPECT_EQ(tree_.Read(kEnable), Command("0 1\n", 10));
  EXPECT_EQ(hub.enabledMask(), 1u);
  EXPECT_EQ(tree_.Read(kHubMag), MagLine(-5));
  EXPECT_EQ(tree_.Read(kHubAcc), "1 -2 3\n");
}

TEST_F(Hub, BadOrMissingCalibrationGivesZeros) {
  struct Case {
    const char* mag;  // null: no file
    const char* acc;
  };
  std::string magZeros;
  for (int i = 0; i < kCalibratorMagValues; ++i) magZeros += i ? " 0" : "0";
  magZeros += "\n";
  const std::string shortMag = "1 2 3\n";
  const std::string badMag = "1 2 x 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26\n";
  const std::string longMag = MagLine(1).substr(0, MagLine(1).size() - 1) + " 27\n";
  const Case cases[] = {
      {nullptr, nullptr}, {shortMag.c_str(), "1 2\n"}, {badMag.c_str(), "1 2 99999999999\n"},
      {longMag.c_str(), "0 0 0\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(tree_.Path(kMagIni));
    std::filesystem::remove(tree_.Path(kAccOffset));
    if (c.mag) tree_.Write(kMagIni, c.mag);
    if (c.acc) tree_.Write(kAccOffset, c.acc);
    tree_.Write(kHubMag, "");
    tree_.Write(kHubAcc, "");
    CwMcuSensor hub;
    EXPECT_EQ(tree_.Read(kHubMag), magZeros) << (c.mag ? c.mag : "(none)");
    EXPECT_EQ(tree_.Read(kHubAcc), "") << (c.acc ? c.acc : "(none)");  // zero offsets are not written
  }
}

TEST_F(Hub, CompassCalibrationGoesBackToItsFileWhenTheCompassStops) {
  CwMcuSensor hub;
  tree_.Write(kHubMag, MagLine(100));
  ASSERT_EQ(hub.setEnable(4, 1), 0);  // orientation
  EXPECT_FALSE(tree_.Exists(kMagIni));
  ASSERT_EQ(hub.setEnable(4, 0), 0);
  EXPECT_EQ(tree_.Read(kMagIni), MagLine(100));

  tree_.Write(kHubMag, MagLine(7));
  ASSERT_EQ(hub.setEnable(3, 0), 0);  // magnetic field
  EXPECT_EQ(tree_.Read(kMagIni), MagLine(7));
  ASSERT_EQ(hub.setEnable(0, 0), 0);  // the accelerometer's calibration stays
  EXPECT_EQ(tree_.Read(kMagIni), MagLine(7));
}

TEST_F(Hub, CommandsNameTheHubId) {
  CwMcuSensor hub;
  struct Case {
    int handle;
    int64_t ns;
    const char* delay;  // text before its terminating zero
  };
  const Case cases[] = {
      {7, 66667000, "19 66\n"},
      {5, 20000000, "28 20\n"},
      {0, 5000000000LL, "0 5000\n"},  // five seconds do not fit 32 bits of nanoseconds
      {18, 0, "31 0\n"},
  };
  for (const Case& c : cases) {
    tree_.Write(kDelay, "");
    EXPECT_EQ(hub.setDelay(c.handle, c.ns), 0);
    EXPECT_EQ(tree_.Read(kDelay), std::string(c.delay) + '\0') << c.handle;
  }
  EXPECT_EQ(hub.setDelay(19, 1), -EINVAL);
  EXPECT_EQ(hub.setEnable(-1, 1), -EINVAL);
  ASSERT_EQ(hub.setEnable(12, 1), 0);
  EXPECT_EQ(tree_.Read(kEnable), Command("20 1\n", 10));

  // A missing command file leaves the mask as it was and is no error.
  std::filesystem::remove(tree_.Path(kEnable));
  EXPECT_EQ(hub.setEnable(2, 1), 0);
  EXPECT_EQ(hub.enabledMask() & (1u << 3), 0u);
}

// A command the hub refuses (write failed or cut short) answers the error
// and leaves the sensor as it was: off stays off with no initial record
// queued, on stays on; the next enable sends the command again.
TEST_F(Hub, ARefusedEnableCommandLeavesTheSensorAsItWas) {
  CwMcuSensor hub;
  tree_.Write(kEnable, "");
  {
    failcalls::Failing failing(failcalls::kWrite, EIO);
    EXPECT_EQ(hub.setEnable(3, 1), -EIO);
  }
  EXPECT_EQ(hub.enabledMask() & (1u << 1), 0u);
  EXPECT_FALSE(hub.hasPendingEvents());
  failcalls::Shorten(failcalls::kWrite, 4);
  EXPECT_EQ(hub.setEnable(3, 1), -EIO);
  failcalls::Stop();
  EXPECT_EQ(hub.enabledMask() & (1u << 1), 0u);

  ASSERT_EQ(hub.setEnable(3, 1), 0);
  EXPECT_EQ(tree_.Read(kEnable), Command("1 1\n", 10));
  EXPECT_NE(hub.enabledMask() & (1u << 1), 0u);
  {
    failcalls::Failing failing(failcalls::kWrite, EACCES);
    EXPECT_EQ(hub.setEnable(0, 0), -EACCES);
  }
  EXPECT_NE(hub.enabledMask() & 1u, 0u);
}

TEST_F(Hub, SignificantMotionIsReportedOnceAndSwitchesItselfOff) {
  CwMcuSensor hub;
  ASSERT_EQ(hub.setEnable(12, 1), 0);
  tree_.Write(kEnable, "");
  tree_.Send("CwMcuSensor", {{EV_REL, 8, 1}, {EV_SYN, 0, 0}});
  auto events = Read(hub);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sensor, 12);
  EXPECT_EQ(events[0].type, SENSOR_TYPE_SIGNIFICANT_MOTION);
  EXPECT_EQ(events[0].data[0], 1.0f);
  EXPECT_EQ(tree_.Read(kEnable), Command("20 0\n", 10));
  EXPECT_EQ(hub.enabledMask() & (1u << 20), 0u);

  tree_.Send("CwMcuSensor", {{EV_REL, 8, 1}, {EV_SYN, 0, 0}});
  EXPECT_TRUE(Read(hub).empty());
}

TEST_F(Hub, LightLevelsFollowTheMechanism) {
  struct Case {
    const char* mechanism;  // null: no file
    int level;
    float value;
  };
  const Case cases[] = {{"1\n", 35, 3.0f}, {"0\n", 35, 10240.0f}, {nullptr, 35, 10240.0f}, {"1\n", 9, 0.0f},
                        {"2\n", 5, 320.0f}, {"x\n", 35, 10240.0f}};
  for (const Case& c : cases) {
    std::filesystem::remove(tree_.Path(std::string(sensortest::kHubFolder) + "ls_mechanism"));
    if (c.mechanism) tree_.Write(std::string(sensortest::kHubFolder) + "ls_mechanism", c.mechanism);
    CwMcuSensor hub;
    ASSERT_EQ(hub.setEnable(2, 1), 0);
    tree_.Send("CwMcuSensor", {{EV_ABS, 40, c.level}, {EV_SYN, 0, 0}, {EV_ABS, 40, -1}, {EV_SYN, 0, 0}});
    const auto events = Read(hub);
    ASSERT_EQ(events.size(), 1u) << c.level;  // -1 is no reading
    EXPECT_EQ(events[0].sensor, 2);
    EXPECT_FLOAT_EQ(events[0].light, c.value) << (c.mechanism ? c.mechanism : "(none)") << c.level;
  }
}

TEST_F(Hub, RotationVectorGetsItsFourthElement) {
  CwMcuSensor hub;
  ASSERT_EQ(hub.setEnable(7, 1), 0);
  struct Case {
    int x, y, z;
    float w;
  };
  const Case cases[] = {{6000, 0, 8000, 0.0f}, {6000, 0, 0, 0.8f}, {0, 0, 0, 1.0f}, {10000, 10000, 0, 0.0f}};
  for (const Case& c : cases) {
    tree_.Send("CwMcuSensor", {{EV_ABS, 13, c.x}, {EV_ABS, 14, c.y}, {EV_ABS, 15, c.z}, {EV_SYN, 0, 0}});
    const auto events = Read(hub);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].sensor, 7);
    EXPECT_NEAR(events[0].data[3], c.w, 1e-6) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(Hub, RecordsThatFindNoRoomWaitForTheNextSync) {
  CwMcuSensor hub;  // accelerometer on
  ASSERT_EQ(hub.setEnable(8, 1), 0);
  ASSERT_EQ(hub.setEnable(9, 1), 0);
  tree_.Send("CwMcuSensor", {{EV_ABS, 1, 100}, {EV_ABS, 26, 200}, {EV_ABS, 29, 300}, {EV_SYN, 0, 0}}, {5, 0});
  auto events = Read(hub, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sensor, 0);
  EXPECT_TRUE(Read(hub, 1).empty());  // nothing until the next EV_SYN

  tree_.Send("CwMcuSensor", {{EV_SYN, 0, 0}}, {6, 0});
  events = Read(hub, 4);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].sensor, 8);
  EXPECT_FLOAT_EQ(events[0].acceleration.x, 2.0f);
  EXPECT_EQ(events[0].timestamp, 6000000000LL);
  EXPECT_EQ(events[1].sensor, 9);
  EXPECT_FLOAT_EQ(events[1].acceleration.x, 3.0f);
}

// Enabling the proximity, magnetic field, orientation or active engine
// fetches that sensor's own starting value (queried on its input axis); a
// query that fails queues nothing, and other sensors fetch nothing.
TEST_F(Hub, EnablingASensorFetchesItsOwnStartingValue) {
  struct Case {
    int handle;
    int axis;  // -1: no axis answers
    int value;
    int queued;  // the sensor of the record queued, -1: none
  };
  const Case cases[] = {
      {1, -1, 0, 1},                // not the factory boot: far, no query
      {3, 10, 2, 3},                // the magnetic field's status
      {3, -1, 0, -1},               // its query failing
      {4, 11, 1, -1},               // the orientation keeps the status for its next record
      {15, 46, 5, 15},              // the active engine's level, as lux
      {15, -1, 0, -1},
      {6, 10, 2, -1},               // the uncalibrated magnetic field has no starting value
      {2, 40, 5, -1},
  };
  const std::string axes = "/sys/class/input/event0/device/abs/";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << " axis " << c.axis);
    for (int axis : {10, 11, 40, 46}) std::filesystem::remove(tree_.Path(axes + std::to_string(axis)));
    if (c.axis >= 0) tree_.SetAxis("CwMcuSensor", c.axis, c.value);
    CwMcuSensor hub;
    ASSERT_EQ(hub.setEnable(c.handle, 1), 0);
    const auto events = Read(hub);  // nothing was written to the input device
    ASSERT_EQ(events.size(), c.queued < 0 ? 0u : 1u);
    EXPECT_FALSE(hub.hasPendingEvents());
    if (c.queued < 0) continue;
    EXPECT_EQ(events[0].sensor, c.queued);
    if (c.handle == 1) EXPECT_EQ(events[0].distance, 9.0f);
    if (c.handle == 3) EXPECT_EQ(events[0].magnetic.status, 2);
    if (c.handle == 15) EXPECT_EQ(events[0].data[0], 320.0f);  // level 5 of the lux table
  }

  tree_.SetAxis("CwMcuSensor", 11, 1);
  CwMcuSensor hub;
  ASSERT_EQ(hub.setEnable(4, 1), 0);
  ASSERT_FALSE(hub.hasPendingEvents());
  tree_.Send("CwMcuSensor", {{EV_ABS, 19, 900}, {EV_SYN, 0, 0}});
  const auto events = Read(hub);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sensor, 4);
  EXPECT_FLOAT_EQ(events[0].orientation.azimuth, 90.0f);
  EXPECT_EQ(events[0].orientation.status, 1);  // the preset is 3
  EXPECT_EQ(hub.setInitialState(6), -EINVAL);
}

// The accuracy axes set the status byte of the magnetic field's and the
// orientation's records; axes not decoded report nothing. (Every data axis
// is checked through the device in the module test.)
TEST_F(Hub, AccuracyAxesSetTheStatusAndOthersAreIgnored) {
  CwMcuSensor hub;  // accelerometer on
  for (int handle : {1, 3, 4, 6, 13}) ASSERT_EQ(hub.setEnable(handle, 1), 0);
  while (hub.hasPendingEvents()) Read(hub);  // starting values, if any
  struct Case {
    int code;
    int value;
    int sensor;
  };
  for (const Case& c : {Case{10, 2, 3}, Case{11, 1, 4}, Case{10, 0, 3}}) {
    tree_.Send("CwMcuSensor", {{EV_ABS, static_cast<uint16_t>(c.code), c.value}, {EV_SYN, 0, 0}});
    const auto events = Read(hub);
    ASSERT_EQ(events.size(), 1u) << c.code;
    EXPECT_EQ(events[0].sensor, c.sensor);
    EXPECT_EQ(events[0].magnetic.status, c.value) << c.code;
  }
  for (int code : {0, 7, 35, 47, 51}) {
    tree_.Send("CwMcuSensor", {{EV_ABS, static_cast<uint16_t>(code), 1}, {EV_SYN, 0, 0}});
    EXPECT_TRUE(Read(hub).empty()) << code;
  }
  // A proximity of -1 is the hub's dummy; a record of another type is skipped.
  tree_.Send("CwMcuSensor", {{EV_ABS, 25, -1}, {EV_KEY, KEY_POWER, 1}, {EV_SYN, 0, 0}});
  EXPECT_TRUE(Read(hub).empty());
  tree_.Send("CwMcuSensor", {{EV_ABS, 25, 0}, {EV_KEY, KEY_POWER, 0}, {EV_SYN, 0, 0}});
  const auto near = Read(hub);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0].sensor, 1);
  EXPECT_EQ(near[0].distance, 0.0f);
}

// In the factory boot (boot_mode 1) the queued proximity record takes the
// distance the input device reports (9 cm a unit); when the query fails
// nothing is queued. Other boot modes queue far (9 cm).
TEST_F(Hub, TheFactoryBootQueriesTheProximity) {
  struct Case {
    const char* bootMode;
    const char* distance;  // the ABS_DISTANCE axis, null: none
    int queued;
    float value;
  };
  const Case cases[] = {{"1\n", "0", 1, 0.0f}, {"1\n", "1", 1, 9.0f}, {"1\n", nullptr, 0, 0.0f}, {"0\n", "0", 1, 9.0f}};
  const std::string axis = "/sys/class/input/event0/device/abs/" + std::to_string(ABS_DISTANCE);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bootMode << " " << (c.distance ? c.distance : "(none)"));
    tree_.Write(std::string(sensortest::kHubFolder) + "boot_mode", c.bootMode);
    std::filesystem::remove(tree_.Path(axis));
    if (c.distance) tree_.SetAxis("CwMcuSensor", ABS_DISTANCE, std::atoi(c.distance));
    CwMcuSensor hub;
    ASSERT_EQ(hub.setEnable(1, 1), 0);
    const auto events = Read(hub);
    ASSERT_EQ(static_cast<int>(events.size()), c.queued);
    if (c.queued) {
      EXPECT_EQ(events[0].sensor, 1);
      EXPECT_FLOAT_EQ(events[0].distance, c.value);
    }
  }
}

// A calibration file that opens but cannot be read gives zeros and the read's
// error. A save that cannot replace a file that was there answers the error;
// one with no file there (a folder in its place, no folder) answers -1.
TEST_F(Hub, CalibrationFilesThatCannotBeReadOrWritten) {
  std::filesystem::create_directories(tree_.Path(kMagIni));  // a folder where the file goes
  int values[kCalibratorMagValues];
  std::fill(std::begin(values), std::end(values), 7);
  EXPECT_EQ(cw_read_calibrator_file(CW_CALIBRATOR_MAG, kMagIni, values), -EISDIR);
  EXPECT_EQ(std::count(std::begin(values), std::end(values), 0), kCalibratorMagValues);
  EXPECT_EQ(cw_save_calibrator_file(CW_CALIBRATOR_MAG, kMagIni, values), -1);
  EXPECT_TRUE(std::filesystem::is_directory(tree_.Path(kMagIni)));
  EXPECT_EQ(cw_save_calibrator_file(CW_CALIBRATOR_ACC, "/data/nowhere/AccOffset.txt", values), -1);
  tree_.Write(kAccOffset, "1 2 3\n");
  {
    failcalls::Failing failing(failcalls::kWrite, EIO);
    EXPECT_EQ(cw_save_calibrator_file(CW_CALIBRATOR_ACC, kAccOffset, values), -EIO);
  }
  EXPECT_EQ(tree_.Read(kAccOffset), "1 2 3\n");

  // The delay command the hub refuses is logged; the answer stays 0.
  CwMcuSensor hub;
  tree_.Write(kDelay, "");
  {
    failcalls::Failing failing(failcalls::kWrite, EIO);
    EXPECT_EQ(hub.setDelay(7, 66667000), 0);
  }
  EXPECT_EQ(tree_.Read(kDelay), "");
  EXPECT_EQ(hub.getEnable(0), 0);  // the hub answers no use count
}

TEST_F(Hub, CalibrationLinesAreParsedWhole) {
  struct Case {
    int kind;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {CW_CALIBRATOR_ACC, "1 2 3\n", true},   {CW_CALIBRATOR_ACC, "1 2 3", true},
      {CW_CALIBRATOR_ACC, "-1 +2 3 \r\n", true}, {CW_CALIBRATOR_ACC, "1 2\n3\n", false},
      {CW_CALIBRATOR_ACC, "1 2 3 4\n", false}, {CW_CALIBRATOR_ACC, "1 2 3x\n", false},
      {CW_CALIBRATOR_ACC, "2147483648 0 0\n", false}, {CW_CALIBRATOR_ACC, "", false},
  };
  for (const Case& c : cases) {
    int values[3] = {9, 9, 9};
    EXPECT_EQ(ParseCalibratorLine(c.kind, c.text, values), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(values[0] | values[1] | values[2], 0) << c.text;
    }
  }
}

TEST_F(Hub, TextFilesHoldOneLineAndGiveBackOneWord) {
  EXPECT_EQ(cw_save_file("/data/misc/hub_note.txt", "ready now"), 0);
  EXPECT_EQ(tree_.Read("/data/misc/hub_note.txt"), "ready now\n");
  char word[6] = "xxxxx";
  EXPECT_EQ(cw_read_file("/data/misc/hub_note.txt", word, sizeof word), 0);
  EXPECT_STREQ(word, "ready");

  struct Case {
    const char* text;
    int result;
    const char* word;
  };
  const Case cases[] = {
      {"  \n\tfive5 six\n", 0, "five5"},
      {"sixsix\n", -EINVAL, ""},  // one byte more than the buffer takes
      {" \n\n", -EINVAL, ""},
      {"", -EINVAL, ""},
  };
  for (const Case& c : cases) {
    tree_.Write("/data/misc/hub_word.txt", c.text);
    char out[6] = "xxxxx";
    EXPECT_EQ(cw_read_file("/data/misc/hub_word.txt", out, sizeof out), c.result) << c.text;
    EXPECT_STREQ(out, c.word) << c.text;
  }
  char out[6] = "xxxxx";
  EXPECT_EQ(cw_read_file("/data/misc/none.txt", out, sizeof out), -ENOENT);
  EXPECT_EQ(cw_save_file("/no/such/folder/x.txt", "x"), -ENOENT);
}

// A cut record (5 bytes) from the hub is skipped and the poll waits on; the
// proximity switched on meanwhile wakes it with its starting value. The poll
// runs on a thread of its own that keeps the context, so a poll that never
// ends fails the test instead of hanging it.
TEST_F(Hub, APollSkipsACutRecordAndWaitsOn) {
  auto context = std::make_shared<with_pl_sensors_poll_context_t>(nullptr);
  const char cut[5] = {1, 2, 3, 4, 5};
  tree_.SendRaw("CwMcuSensor", cut, sizeof cut);
  auto events = std::make_shared<std::vector<sensors_event_t>>(4);
  auto answer = std::make_shared<std::promise<int>>();
  std::future<int> result = answer->get_future();
  std::thread([=] { answer->set_value(context->pollEvents(events->data(), 4)); }).detach();
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  ASSERT_EQ(context->activate(1, 1), 0);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  ASSERT_EQ(result.get(), 1);
  EXPECT_EQ((*events)[0].sensor, 1);
  EXPECT_EQ((*events)[0].distance, 9.0f);
}

// The hub's poll repeats a poll() a signal interrupted, and answers any other
// failure with its error.
TEST_F(Hub, APollRepeatsAnInterruptedWait) {
  with_pl_sensors_poll_context_t context(nullptr);  // accelerometer on
  tree_.Send("CwMcuSensor", {{EV_ABS, 1, 100}, {EV_SYN, 0, 0}});
  sensors_event_t events[4];
  {
    failcalls::Failing failing(failcalls::kPoll, EINTR);
    ASSERT_EQ(context.pollEvents(events, 4), 1);
  }
  EXPECT_EQ(events[0].sensor, 0);
  EXPECT_FLOAT_EQ(events[0].acceleration.x, 1.0f);
  failcalls::Failing failing(failcalls::kPoll, EBADF);
  EXPECT_EQ(context.pollEvents(events, 4), -EBADF);
}

}  // namespace

// The drivers of the AKM variant on a device tree: what they write to their
// control files and what their input records turn into.
#include <errno.h>
#include <linux/input.h>
#include <sys/ioctl.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "AccOffsetFile.h"
#include "AkmPollContext.h"
#include "AkmSensor.h"
#include "BoschSensor.h"
#include "CIRSensor.h"
#include "CapellaSensor.h"
#include "failcalls/failcalls.h"
#include "inputshim/inputshim_testing.h"
#include "platform/log_capture.h"
#include "sensor_tree.h"

namespace {

using sensortest::Input;

constexpr const char* kBoschEnable = "/sys/class/zel_g_sensor/g_sensor/enable";
constexpr const char* kBoschDelay = "/sys/class/zel_g_sensor/g_sensor/delay";
constexpr unsigned long kLightEnable = _IOW('l', 2, int);
constexpr unsigned long kProximityEnable = _IOW('c', 2, int);
const timeval kInputTime = {12, 345};
constexpr int64_t kInputNs = 12000345000LL;

class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddAkmVariant();
    inputshim::ClearCalls();
  }
  sensortest::SensorTree tree_;
};

TEST_F(Drivers, BoschWritesOnlyTheFirstEnableAndTheLastDisable) {
  BoschSensor sensor;
  struct Step {
    int enabled;
    const char* written;  // "" when nothing is written
    int users;
  };
  const Step steps[] = {{1, "1", 1}, {1, "", 2}, {0, "", 1}, {0, "0", 0}, {0, "", 0}};
  for (const Step& step : steps) {
    tree_.Write(kBoschEnable, "");
    EXPECT_EQ(sensor.setEnable(0, step.enabled), 0);
    EXPECT_EQ(tree_.Read(kBoschEnable), step.written) << "enable " << step.enabled << " with users " << step.users;
    EXPECT_EQ(sensor.getEnable(0), step.users);
  }
  EXPECT_EQ(sensor.setEnable(1, 1), -EINVAL);
}

TEST_F(Drivers, BoschTakesTheOffsetFileOnEnable) {
  struct Case {
    const char* file;   // null: no file
    const char* word;   // the text written to set_k_value, "" for none
    bool kept;          // the offset file is still there afterwards
  };
  const Case cases[] = {
      {"AO.x = 3\nAO.y = -2\nAO.z = 0\n", "1744634368", true},  // 0x67FD0200
      {"AO.x = -1\nAO.y = 127\nAO.z = -128\n", "1728151936", true},  // 0x67018180
      {"AO.x = 3\nAO.y -2\nAO.z = 0\n", "", false},          // a two-token line deletes the file
      {"AO.x = 3\nAO.z = -2\nAO.y = 0\n", "", true},         // keys out of order
      {"AO.x = 3\nAO.y = 1e20\nAO.z = 0\n", "", true},       // no int offset
      {"AO.x = 3\nAO.y = nan\nAO.z = 0\n", "", true},
      {"AO.x = 3\n", "", false},                             // cut short
      {nullptr, "", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(tree_.Path(kAccOffsetFile));
    if (c.file) tree_.Write(kAccOffsetFile, c.file);
    tree_.Write(kBoschKValueFile, "");
    {
      BoschSensor sensor;
      ASSERT_EQ(sensor.setEnable(0, 1), 0);
    }
    const std::string label = c.file ? c.file : "(none)";
    EXPECT_EQ(tree_.Read(kBoschKValueFile), c.word) << label;
    EXPECT_EQ(tree_.Exists(kAccOffsetFile), c.kept) << label;
  }
}

// The sysfs writes failing: a refused enable write leaves the accelerometer
// off with the write's error; a short write of the offset word is only
// logged (the offset is applied best effort) and the sensor is on.
TEST_F(Drivers, BoschEnableAndOffsetWritesThatFail) {
  tree_.Write(kBoschEnable, "");
  BoschSensor sensor;
  {
    failcalls::Failing failing(failcalls::kWrite, EIO);
    EXPECT_EQ(sensor.setEnable(0, 1), -EIO);
  }
  EXPECT_EQ(sensor.getEnable(0), 0);
  EXPECT_EQ(tree_.Read(kBoschEnable), "");

  tree_.Write(kAccOffsetFile, "AO.x = 3\nAO.y = -2\nAO.z = 0\n");
  tree_.Write(kBoschKValueFile, "");
  failcalls::Shorten(failcalls::kWrite, 4, 2);  // the 1-byte enable whole, then 4 bytes of the word
  EXPECT_EQ(sensor.setEnable(0, 1), 0);
  failcalls::Stop();
  EXPECT_EQ(sensor.getEnable(0), 1);
  EXPECT_EQ(tree_.Read(kBoschEnable), "1");
  EXPECT_EQ(tree_.Read(kBoschKValueFile), "1744");  // of 1744634368

  // With no k-value file the offset is left out; the sensor still goes on.
  ASSERT_EQ(sensor.setEnable(0, 0), 0);
  std::filesystem::remove(tree_.Path(kBoschKValueFile));
  EXPECT_EQ(set_bma250_bosch_k_value(1), -ENOENT);
  EXPECT_EQ(sensor.setEnable(0, 1), 0);
  EXPECT_EQ(sensor.getEnable(0), 1);
  EXPECT_FALSE(tree_.Exists(kBoschKValueFile));
}

TEST_F(Drivers, OffsetLinesAreReadWithBoundedTokens) {
  const std::string longKey(300, 'A');
  tree_.Write(kAccOffsetFile, longKey + " = 3\nAO.y = 1\nAO.z = 1\n");
  _ACCPRMS prms{};
  EXPECT_EQ(LoadParametersAcc(&prms), 0);
  EXPECT_FALSE(tree_.Exists(kAccOffsetFile));  // the cut line has too few tokens
}

TEST_F(Drivers, BoschReportsScaledAxesWithTheInputTime) {
  BoschSensor sensor;
  ASSERT_EQ(sensor.setEnable(0, 1), 0);
  tree_.Send("bma250", {{EV_ABS, ABS_X, 256}, {EV_ABS, ABS_Y, -128}, {EV_ABS, ABS_Z, 0}, {EV_SYN, 0, 0}}, kInputTime);
  sensors_event_t events[4];
  ASSERT_EQ(sensor.readEvents(events, 4), 1);
  EXPECT_EQ(events[0].sensor, 0);
  EXPECT_EQ(events[0].type, SENSOR_TYPE_ACCELEROMETER);
  EXPECT_EQ(events[0].version, static_cast<int>(sizeof(sensors_event_t)));
  EXPECT_EQ(events[0].timestamp, kInputNs);
  EXPECT_FLOAT_EQ(events[0].acceleration.x, 9.80665f);
  EXPECT_FLOAT_EQ(events[0].acceleration.y, -4.903325f);

  ASSERT_EQ(sensor.setEnable(0, 0), 0);
  tree_.Send("bma250", {{EV_ABS, ABS_X, 1}, {EV_SYN, 0, 0}});
  EXPECT_EQ(sensor.readEvents(events, 4), 0);
  EXPECT_EQ(sensor.readEvents(events, 0), -EINVAL);
}

TEST_F(Drivers, BoschDelayIsWrittenInMillisecondsOnce) {
  BoschSensor sensor;
  EXPECT_EQ(sensor.setDelay(0, 66667000), 0);
  EXPECT_EQ(tree_.Read(kBoschDelay), "66");
  tree_.Write(kBoschDelay, "");
  EXPECT_EQ(sensor.setDelay(0, 66667000), 0);
  EXPECT_EQ(tree_.Read(kBoschDelay), "");
  EXPECT_EQ(sensor.getDelay(0), 66667000);
  EXPECT_EQ(sensor.setDelay(3, 1), -EINVAL);

  // A negative delay of a millisecond or more is refused, nothing written;
  // the starting -1 (below a millisecond) is 0 ms.
  for (int64_t ns : {int64_t{-1000000}, int64_t{-5000000000}, INT64_MIN}) {
    EXPECT_EQ(sensor.setDelay(0, ns), -EINVAL) << ns;
    EXPECT_EQ(tree_.Read(kBoschDelay), "") << ns;
    EXPECT_EQ(sensor.getDelay(0), 66667000);
  }
  EXPECT_EQ(sensor.setDelay(0, -1), 0);
  EXPECT_EQ(tree_.Read(kBoschDelay), "0");
}

TEST_F(Drivers, AkmChannelsSwitchThroughTheirFiles) {
  AkmSensor sensor;
  EXPECT_EQ(sensor.setEnable(3, 1), 0);
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/enable_mag"), "1");
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/delay_mag"), "200000000");
  EXPECT_EQ(sensor.getEnable(3), 1);
  EXPECT_EQ(sensor.getDelay(3), 200000000);

  tree_.Write("/sys/class/compass/akm8963/delay_mag", "");
  EXPECT_EQ(sensor.setEnable(3, 0), 0);
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/enable_mag"), "0");
  EXPECT_EQ(tree_.Read("/sys/class/compass/akm8963/delay_mag"), "-1");

  EXPECT_EQ(sensor.setEnable(5, 1), -EINVAL);
  EXPECT_EQ(sensor.setDelay(3, -2), -EINVAL);
  EXPECT_EQ(sensor.setDelay(3, 2147483648LL), -EINVAL);
  EXPECT_EQ(sensor.setDelay(7, 1000), -EINVAL);  // the rotation vector is paced with the orientation
}

TEST_F(Drivers, AkmDecodesTheDaemonsAxes) {
  AkmSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  ASSERT_EQ(sensor.setEnable(4, 1), 0);
  tree_.Send("compass", {{EV_ABS, 3, 100}, {EV_ABS, 4, -50}, {EV_ABS, 5, 10}, {EV_ABS, 7, 3},
                         {EV_ABS, 16, 64 * 90}, {EV_ABS, 17, -64}, {EV_ABS, 18, 32}, {EV_ABS, 19, 2},
                         {EV_SYN, 0, 0}}, kInputTime);
  sensors_event_t events[4];
  ASSERT_EQ(sensor.readEvents(events, 4), 2);
  EXPECT_EQ(events[0].sensor, 3);
  EXPECT_EQ(events[0].type, SENSOR_TYPE_MAGNETIC_FIELD);
  EXPECT_FLOAT_EQ(events[0].magnetic.x, 6.0f);
  EXPECT_FLOAT_EQ(events[0].magnetic.y, -3.0f);
  EXPECT_FLOAT_EQ(events[0].magnetic.z, 0.6f);
  EXPECT_EQ(events[0].magnetic.status, 3);
  EXPECT_EQ(events[1].sensor, 4);
  EXPECT_FLOAT_EQ(events[1].orientation.azimuth, 90.0f);
  EXPECT_FLOAT_EQ(events[1].orientation.pitch, -1.0f);
  EXPECT_FLOAT_EQ(events[1].orientation.roll, 0.5f);
  EXPECT_EQ(events[1].orientation.status, 2);
  EXPECT_EQ(events[1].timestamp, kInputNs);
}

// The rotation vector's four values come in Q14 on codes 26-28 and 32; an
// accelerometer record of a channel that is off reports nothing, and codes
// above 32 are ignored.
TEST_F(Drivers, AkmRotationVectorInQ14) {
  AkmSensor sensor;
  ASSERT_EQ(sensor.setEnable(7, 1), 0);
  tree_.Send("compass", {{EV_ABS, 0, 256}, {EV_ABS, 26, 8192}, {EV_ABS, 27, -4096}, {EV_ABS, 28, 16384},
                         {EV_ABS, 32, 2048}, {EV_ABS, 33, 77}, {EV_SYN, 0, 0}}, kInputTime);
  sensors_event_t events[4];
  ASSERT_EQ(sensor.readEvents(events, 4), 1);
  EXPECT_EQ(events[0].timestamp, kInputNs);
  const float expected[] = {0.5f, -0.25f, 1.0f, 0.125f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(events[0].data[i], expected[i]) << i;
}

TEST_F(Drivers, AkmKeepsWhatDidNotFitForTheNextCall) {
  AkmSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  ASSERT_EQ(sensor.setEnable(4, 1), 0);
  tree_.Send("compass", {{EV_ABS, 3, 1}, {EV_ABS, 16, 64}, {EV_SYN, 0, 0}, {EV_ABS, 3, 2}, {EV_SYN, 0, 0}});
  sensors_event_t event;
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_EQ(event.sensor, 3);
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_EQ(event.sensor, 4);  // from the same EV_SYN, without new input
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_EQ(event.sensor, 3);
  EXPECT_FLOAT_EQ(event.magnetic.x, 0.12f);
}

TEST_F(Drivers, AkmQueriesTheStatusWhenSwitchedOn) {
  tree_.SetAxis("compass", 7, 3);
  AkmSensor sensor;
  ASSERT_EQ(sensor.setEnable(3, 1), 0);
  tree_.Send("compass", {{EV_SYN, 0, 0}});
  sensors_event_t event;
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_EQ(event.magnetic.status, 3);
  EXPECT_EQ(sensor.setInitialState(5), -EINVAL);
  // The accelerometer channel has no status to query: nothing is queued.
  EXPECT_EQ(sensor.setInitialState(0), 0);
  tree_.Send("compass", {{EV_SYN, 0, 0}});
  EXPECT_EQ(sensor.readEvents(&event, 1), 0);
}

TEST_F(Drivers, AkmPassesTheAccelerometerInDaemonCounts) {
  AkmSensor sensor;
  sensors_event_t event{};
  event.acceleration.x = 9.80665f;
  event.acceleration.y = -19.6133f;
  event.acceleration.z = 1e30f;  // beyond the counts' range
  EXPECT_EQ(sensor.setAccel(&event), 0);
  const std::string bytes = tree_.Read("/sys/class/compass/akm8963/accel");
  EXPECT_EQ(bytes, std::string("\xD0\x02\x60\xFA\xFF\x7F", 6));  // 720, -1440, 32767
  std::filesystem::remove(tree_.Path("/sys/class/compass/akm8963/accel"));
  EXPECT_LT(sensor.setAccel(&event), 0);
}

TEST_F(Drivers, LightLevelsBecomeLux) {
  LightSensor sensor;
  ASSERT_EQ(sensor.setEnable(2, 1), 0);
  struct Case {
    int level;
    float lux;
  };
  // -1 is no reading: the last value stays.
  const Case cases[] = {{0, 10}, {4, 225}, {8, 2600}, {9, 10240}, {255, 10240}, {3, 160}, {-1, 160}};
  for (const Case& c : cases) {
    tree_.Send("lightsensor-level", {{EV_ABS, ABS_MISC, c.level}, {EV_SYN, 0, 0}});
    sensors_event_t event;
    ASSERT_EQ(sensor.readEvents(&event, 1), 1) << c.level;
    EXPECT_EQ(event.sensor, 2);
    EXPECT_EQ(event.type, SENSOR_TYPE_LIGHT);
    EXPECT_FLOAT_EQ(event.light, c.lux) << c.level;
  }
}

TEST_F(Drivers, CapellaEnablesIssueOneIoctlPerChange) {
  LightSensor light;
  EXPECT_EQ(light.setEnable(2, 1), 0);
  EXPECT_EQ(light.setEnable(2, 1), 0);
  EXPECT_EQ(inputshim::CountCalls(kLightEnable), 1);
  EXPECT_EQ(tree_.Read("/dev/lightsensor@40046c02"), "1\n");
  EXPECT_EQ(light.setEnable(2, 0), 0);
  EXPECT_EQ(inputshim::CountCalls(kLightEnable), 2);
  EXPECT_EQ(light.getEnable(2), 0);

  // A refused enable leaves the sensor off, with the device's error.
  std::filesystem::remove(tree_.Path("/dev/cm3602@40046302"));
  std::filesystem::create_directories(tree_.Path("/dev/cm3602@40046302"));
  ProximitySensor proximity;
  EXPECT_EQ(proximity.setEnable(1, 1), -EIO);
  EXPECT_EQ(proximity.getEnable(1), 0);
  EXPECT_EQ(inputshim::CountCalls(kProximityEnable), 1);
  std::filesystem::remove(tree_.Path("/dev/lightsensor@40046c02"));
  std::filesystem::create_directories(tree_.Path("/dev/lightsensor@40046c02"));
  LightSensor refused;
  EXPECT_EQ(refused.setEnable(2, 1), -EIO);
  EXPECT_EQ(refused.getEnable(2), 0);
  EXPECT_EQ(inputshim::CountCalls(kLightEnable), 3);
  tree_.Send("lightsensor-level", {{EV_ABS, ABS_MISC, 4}, {EV_SYN, 0, 0}});
  sensors_event_t event;
  EXPECT_EQ(refused.readEvents(&event, 1), 0);  // off: nothing reported
}

TEST_F(Drivers, ProximityEnableQueuesTheCurrentDistance) {
  tree_.SetAxis("proximity", ABS_DISTANCE, 1);
  ProximitySensor sensor;
  EXPECT_FALSE(sensor.hasPendingEvents());
  ASSERT_EQ(sensor.setEnable(1, 1), 0);
  ASSERT_TRUE(sensor.hasPendingEvents());
  sensors_event_t event;
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);  // nothing was written to the input device
  EXPECT_EQ(event.sensor, 1);
  EXPECT_FLOAT_EQ(event.distance, 9.0f);
  EXPECT_FALSE(sensor.hasPendingEvents());

  tree_.Send("proximity", {{EV_ABS, ABS_DISTANCE, 0}, {EV_SYN, 0, 0}});
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_FLOAT_EQ(event.distance, 0.0f);
}

TEST_F(Drivers, CapellaStartsEnabledWhenTheDeviceSaysSo) {
  tree_.Write("/dev/lightsensor@80046c01", "1");
  tree_.SetAxis("lightsensor-level", ABS_MISC, 6);
  LightSensor sensor;
  EXPECT_EQ(sensor.getEnable(2), 1);
  sensors_event_t event;
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_FLOAT_EQ(event.light, 640.0f);
}

TEST_F(Drivers, GestureSwitchesThroughTheFirstSysfsFileThatOpens) {
  constexpr const char* kCir = "/sys/class/zel_g_sensor/g_sensor/enable_cir_interrupt";
  CIRSensor sensor;
  EXPECT_EQ(sensor.getEnable(5), 1);
  EXPECT_EQ(sensor.setEnable(5, 1), 0);
  EXPECT_EQ(tree_.Read(kCir), "");  // already on: nothing written
  EXPECT_EQ(sensor.setEnable(5, 0), 0);
  EXPECT_EQ(tree_.Read(kCir), std::string("0\0", 2));

  tree_.Write("/sys/class/bma250/bma250/enable", "");
  EXPECT_EQ(sensor.setEnable(5, 1), 0);
  EXPECT_EQ(tree_.Read("/sys/class/bma250/bma250/enable"), std::string("1\0", 2));

  std::filesystem::remove(tree_.Path("/sys/class/bma250/bma250/enable"));
  std::filesystem::remove(tree_.Path(kCir));
  EXPECT_EQ(sensor.setEnable(5, 0), -1);
  EXPECT_EQ(sensor.getEnable(5), 1);
}

TEST_F(Drivers, GestureReportsSlopeInterrupts) {
  CIRSensor sensor;
  sensors_event_t event;
  // Values outside 7..12 are no slope interrupt, those at int's ends too.
  for (int value : {13, 6, INT_MIN, INT_MAX}) {
    tree_.Send("CIRSensor", {{EV_REL, REL_DIAL, value}, {EV_SYN, 0, 0}});
    ASSERT_EQ(sensor.readEvents(&event, 1), 1);
    EXPECT_EQ(event.data[0], 0.0f) << value;
  }
  tree_.Send("CIRSensor", {{EV_REL, REL_DIAL, 9}, {EV_SYN, 0, 0}, {EV_SYN, 0, 0}});
  sensors_event_t events[2];
  ASSERT_EQ(sensor.readEvents(events, 2), 2);
  EXPECT_EQ(events[0].sensor, 5);
  EXPECT_EQ(events[0].type, SENSOR_TYPE_HEART_RATE);
  EXPECT_EQ(events[0].data[0], 1.0f);
  EXPECT_EQ(events[1].data[0], 1.0f);  // kept once set
}

// A record of a type a driver does not read (a key press here) is logged and
// skipped: the axes around it and the sync still make one event.
TEST_F(Drivers, RecordsOfOtherTypesAreSkipped) {
  BoschSensor bosch;
  AkmSensor akm;
  LightSensor light;
  CIRSensor gesture;
  ASSERT_EQ(bosch.setEnable(0, 1), 0);
  ASSERT_EQ(akm.setEnable(3, 1), 0);
  ASSERT_EQ(light.setEnable(2, 1), 0);
  struct Case {
    SensorBase* driver;
    const char* input;
    Input axis;
    int sensor;
    float value;  // data[0]
  };
  const Case cases[] = {
      {&bosch, "bma250", {EV_ABS, ABS_X, 256}, 0, 9.80665f},
      {&akm, "compass", {EV_ABS, 3, 100}, 3, 6.0f},
      {&light, "lightsensor-level", {EV_ABS, ABS_MISC, 5}, 2, 320.0f},
      {&gesture, "CIRSensor", {EV_REL, REL_DIAL, 7}, 5, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    while (c.driver->hasPendingEvents()) {
      sensors_event_t initial;
      c.driver->readEvents(&initial, 1);
    }
    tree_.Send(c.input, {{EV_KEY, KEY_POWER, 1}, c.axis, {EV_KEY, KEY_POWER, 0}, {EV_SYN, 0, 0}});
    sensors_event_t events[4];
    ASSERT_EQ(c.driver->readEvents(events, 4), 1);
    EXPECT_EQ(events[0].sensor, c.sensor);
    EXPECT_FLOAT_EQ(events[0].data[0], c.value);
  }
}

// Switched on, the accelerometer presets its record from the axes the input
// device holds (1/256 g a count), so a sync before any axis record reports
// them.
TEST_F(Drivers, BoschStartsFromTheAxesTheDeviceHolds) {
  tree_.SetAxis("bma250", ABS_X, 256);
  tree_.SetAxis("bma250", ABS_Y, -128);
  tree_.SetAxis("bma250", ABS_Z, 0);
  BoschSensor sensor;
  ASSERT_EQ(sensor.setEnable(0, 1), 0);
  tree_.Send("bma250", {{EV_SYN, 0, 0}}, kInputTime);
  sensors_event_t event;
  ASSERT_EQ(sensor.readEvents(&event, 1), 1);
  EXPECT_FLOAT_EQ(event.acceleration.x, 9.80665f);
  EXPECT_FLOAT_EQ(event.acceleration.y, -4.903325f);
  EXPECT_FLOAT_EQ(event.acceleration.z, 0.0f);
}

// A driver whose input hands a cut record (5 bytes) reports nothing that
// round; the poll still answers the other drivers' events.
TEST_F(Drivers, APollSkipsADriverWhoseInputIsCut) {
  sensors_poll_context_t context(nullptr);
  ASSERT_EQ(context.activate(0, 1), 0);
  const char cut[5] = {1, 2, 3, 4, 5};
  tree_.SendRaw("CIRSensor", cut, sizeof cut);
  tree_.Send("bma250", {{EV_ABS, ABS_X, 256}, {EV_SYN, 0, 0}}, kInputTime);
  sensors_event_t events[8];
  ASSERT_EQ(context.pollEvents(events, 8), 1);
  EXPECT_EQ(events[0].sensor, 0);
  EXPECT_FLOAT_EQ(events[0].acceleration.x, 9.80665f);
}

// A poll() that fails ends the AKM poll with its error; one interrupted by a
// signal too (only the hub's poll repeats it).
TEST_F(Drivers, APollThatFailsAnswersItsError) {
  sensors_poll_context_t context(nullptr);
  sensors_event_t events[4];
  for (int error : {EBADF, EINTR}) {
    failcalls::Failing failing(failcalls::kPoll, error);
    EXPECT_EQ(context.pollEvents(events, 4), -error);
  }
}

// A wake pipe that cannot be made is logged and the context is built all the
// same: its enables and polls work without it, and closing it closes no
// descriptor it does not own.
TEST_F(Drivers, AContextWithoutItsWakePipeStillWorks) {
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = openDescriptors();
  platform::LogCapture log;
  {
    failcalls::Failing failing(failcalls::kPipe2, EMFILE);
    sensors_poll_context_t context(nullptr);
    EXPECT_EQ(failcalls::Seen(failcalls::kPipe2), 1);
    EXPECT_TRUE(log.Contains("error creating wake pipe (Too many open files)"));
    EXPECT_FALSE(log.Contains("error sending wake message"));
    ASSERT_EQ(context.activate(0, 1), 0);
    EXPECT_FALSE(log.Contains("error sending wake message"));
    tree_.Send("bma250", {{EV_ABS, ABS_Y, -128}, {EV_SYN, 0, 0}}, kInputTime);
    sensors_event_t events[4];
    ASSERT_EQ(context.pollEvents(events, 4), 1);
    EXPECT_EQ(events[0].sensor, 0);
    EXPECT_FLOAT_EQ(events[0].acceleration.y, -4.903325f);
    EXPECT_EQ(events[0].timestamp, kInputNs);
  }
  EXPECT_EQ(openDescriptors(), before);
}

// An attribute file that does not open answers -1: the accelerometer stays off.
TEST_F(Drivers, BoschEnableWithoutItsFileFails) {
  std::filesystem::remove(tree_.Path(kBoschEnable));
  BoschSensor sensor;
  EXPECT_EQ(sensor.setEnable(0, 1), -1);
  EXPECT_EQ(sensor.getEnable(0), 0);
}

// Rates that cannot be set answer the defaults: 0 for the light and
// gesture sensors, and for a compass handle without a delay.
TEST_F(Drivers, FixedRatesAnswerZero) {
  LightSensor light;
  CIRSensor gesture;
  AkmSensor compass;
  EXPECT_EQ(light.setDelay(2, 1000000), 0);
  EXPECT_EQ(light.getDelay(2), 0);
  EXPECT_EQ(gesture.getDelay(5), 0);
  EXPECT_EQ(compass.getDelay(0), 0);
  EXPECT_EQ(compass.getDelay(7), 0);
}

// A driver whose input device is not there looks twice, half a second
// apart, is still built, and its reads fail.
TEST(DriverWithoutInput, IsBuiltAndItsReadsFail) {
  sensortest::SensorTree tree;
  tree.AddHubVariant();  // no gesture input
  CIRSensor gesture;
  EXPECT_EQ(gesture.getFd(), -1);
  sensors_event_t event;
  EXPECT_LT(gesture.readEvents(&event, 1), 0);
}

}  // namespace

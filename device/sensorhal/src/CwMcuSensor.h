// The sensor hub: a micro-controller computes all 19 sensors of the hub
// variant and reports them through the input device "CwMcuSensor"; commands
// go to its sysfs folder. Each sensor has a hub id (0-31), its bit in the
// enable and pending masks. The compass calibration moves from its file into
// the hub at start and back whenever the compass or orientation is switched
// off.
#pragma once

#include <cstdint>
#include <string>

#include "InputEventReader.h"
#include "SensorBase.h"

// Byte 0: 1 while the property debug.sensorhal.fill.block is 1 (extra lines
// around reading). Refreshed at every enable.
extern "C" unsigned char fill_block_debug[4];

class CwMcuSensor : public SensorBase {
 public:
  enum {
    CW_ACCELERATION = 0,
    CW_MAGNETIC = 1,
    CW_LIGHT = 3,
    CW_PROXIMITY = 4,
    CW_ORIENTATION = 6,
    CW_LINEARACCELERATION = 8,
    CW_GRAVITY = 9,
    CW_PEDOMETER = 10,
    CW_MAGNETIC_UNCALIBRATED = 16,
    CW_GEOMAGNETIC_ROTATION_VECTOR = 19,
    CW_SIGNIFICANT_MOTION = 20,
    CW_GESTURE_MOTION = 24,
    CW_BUFFERED_TRANSPORT = 25,
    CW_REALTIME_TRANSPORT = 26,
    CW_TRANSPORT_BUFFER_FULL = 27,
    CW_ANY_MOTION = 28,
    CW_MATRIX_GESTURE = 29,
    CW_GESTURE_MOTION_HIDI = 30,
    CW_MATRIX_GESTURE_HIDI = 31,
    numHubIds = 32,
  };

  CwMcuSensor();
  ~CwMcuSensor() override;

  int readEvents(sensors_event_t* data, int count) override;
  bool hasPendingEvents() const override;
  int setDelay(int32_t handle, int64_t ns) override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  // The hub id of a handle, -1 for handles above 18.
  static int find_sensor(int32_t handle);
  float indexToValue(size_t index) const;
  int setInitialState(int handle);
  void processEvent(int type, int code, float value);
  void calculate_rv_4th_element(int id);

  uint32_t enabledMask() const { return mEnabled; }

 private:
  std::string attributePath(const char* attribute) const;
  int readAttributeInt(const char* attribute, int* value) const;
  void processRelative(int code, uint32_t value);
  // The first queued initial value, if any: true with it copied to *data.
  bool takeInitialValue(sensors_event_t* data);

  uint32_t mEnabled = 0;
  uint32_t mPendingMask = 0;
  bool mHasPendingProximity = false;
  bool mHasPendingActiveEngine = false;
  bool mHasPendingMagnetic = false;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvents[numHubIds];
  char mSysfsPath[4096];
  int mBootMode = 0;
  int mLightMechanism = 0;
};

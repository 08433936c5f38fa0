// The AK8963 compass of the AKM variant: the compass daemon feeds the input
// device "compass" with accelerometer, magnetic field, orientation and
// rotation vector axes; each has a channel with sysfs enable and delay files.
// The poll context hands it every accelerometer event for the daemon.
#pragma once

#include "InputEventReader.h"
#include "SensorBase.h"

class AkmSensor : public SensorBase {
 public:
  enum { Accelerometer = 0, MagneticField = 1, Orientation = 2, RotationVector = 3, numSensors = 4 };

  AkmSensor();
  ~AkmSensor() override;

  int readEvents(sensors_event_t* data, int count) override;
  int setDelay(int32_t handle, int64_t ns) override;
  int64_t getDelay(int32_t handle) override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  // Passes an accelerometer event to the daemon: 0 or a negative error.
  int setAccel(sensors_event_t* data);
  int setInitialState(int id);
  static int handle2id(int32_t handle);
  void processEvent(int code, int value);

 private:
  int mEnabled[numSensors] = {};
  int64_t mDelay[numSensors] = {-1, -1, -1, -1};
  uint32_t mPendingMask = 0;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvents[numSensors];
};

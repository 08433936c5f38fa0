// The gesture sensor (handle 5): the accelerometer's slope interrupts, read
// from the input device "CIRSensor" and switched through a sysfs file. It
// counts as on from start until it is switched off.
#pragma once

#include "InputEventReader.h"
#include "SensorBase.h"

class CIRSensor : public SensorBase {
 public:
  CIRSensor();

  int readEvents(sensors_event_t* data, int count) override;
  int getFd() const override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

 private:
  int mEnabled = 1;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvent;
};

// The BMA250 accelerometer (handle 0): read from the input device "bma250",
// switched and paced through sysfs. Several users may hold it; it runs while
// its use count is above zero.
#pragma once

#include "InputEventReader.h"
#include "SensorBase.h"

class BoschSensor : public SensorBase {
 public:
  BoschSensor();
  ~BoschSensor() override;

  int readEvents(sensors_event_t* data, int count) override;
  bool hasPendingEvents() const override;
  int setDelay(int32_t handle, int64_t ns) override;
  int64_t getDelay(int32_t handle) override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  void setInitialState();

 private:
  static constexpr int kMaxUsers = 32767;

  int mEnabled = 0;  // use count
  int64_t mDelay = -1;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvent;
};

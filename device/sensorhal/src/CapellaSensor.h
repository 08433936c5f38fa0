// The two halves of the Capella CM36282, proximity and ambient light: each is
// switched by an ioctl on its own control device, which stays open exactly
// while the half is on, and reports through its own input device.
#pragma once

#include "InputEventReader.h"
#include "SensorBase.h"

class ProximitySensor : public SensorBase {
 public:
  ProximitySensor();

  int readEvents(sensors_event_t* data, int count) override;
  bool hasPendingEvents() const override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  void setInitialState();
  float indexToValue(size_t index) const;

 private:
  int mEnabled = 0;
  bool mHasPendingEvent = false;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvent;
};

class LightSensor : public SensorBase {
 public:
  LightSensor();

  int readEvents(sensors_event_t* data, int count) override;
  bool hasPendingEvents() const override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  void setInitialState();
  float indexToValue(size_t index) const;

 private:
  int mEnabled = 0;
  bool mHasPendingEvent = false;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvent;
};

// Illuminance in lux of a light level; levels above the table's end are its last entry.
float LightLevelToLux(size_t level);

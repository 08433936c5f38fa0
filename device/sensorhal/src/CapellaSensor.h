// The two halves of the Capella CM36282, proximity and ambient light: each is
// switched by an ioctl on its own control device, which stays open exactly
// while the half is on, and reports through its own input device.
#pragma once

#include "InputEventReader.h"
#include "SensorBase.h"

// What the two halves share: the control device is open while the half is on
// (or found on at start, which queues the current reading), and one pending
// event goes out on each EV_SYN.
class CapellaHalf : public SensorBase {
 public:
  int readEvents(sensors_event_t* data, int count) override;
  bool hasPendingEvents() const override;

  virtual void setInitialState() = 0;

 protected:
  CapellaHalf(const char* dev_name, const char* data_name, sensors_event_t pendingEvent);
  // Opens the control device and keeps it while it reports the half on.
  void adoptStartState(unsigned long getEnabledRequest);
  // Takes one record other than EV_SYN into the pending event.
  virtual void takeRecord(const input_event& event) = 0;
  virtual void reporting(const sensors_event_t&) {}

  int mEnabled = 0;
  bool mHasPendingEvent = false;
  InputEventCircularReader mInputReader;
  sensors_event_t mPendingEvent;
};

class ProximitySensor : public CapellaHalf {
 public:
  ProximitySensor();

  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  void setInitialState() override;
  float indexToValue(size_t index) const;

 private:
  void takeRecord(const input_event& event) override;
};

class LightSensor : public CapellaHalf {
 public:
  LightSensor();

  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;

  void setInitialState() override;
  float indexToValue(size_t index) const;

 private:
  void takeRecord(const input_event& event) override;
  void reporting(const sensors_event_t& event) override;
};

// Illuminance in lux of a light level; levels above the table's end are its last entry.
float LightLevelToLux(size_t level);

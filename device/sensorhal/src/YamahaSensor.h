// The YAS53x compass of the Yamaha variant: raw field samples from an IIO
// buffer device, turned by the Yamaha compass library into magnetic field,
// uncalibrated field, orientation and geomagnetic rotation vector. The last
// two also need the latest accelerometer event, which the poll context hands
// over through setAccel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SensorBase.h"
#include "yasalgo/yas.h"

// One scan of the IIO buffer, little-endian: x, y, z (int32 raw field), 4
// bytes of padding, the time stamp (int64 ns).
struct YamahaScan {
  int32_t raw[3];
  int64_t timestamp;
};
constexpr size_t kYamahaScanBytes = 24;

// The whole scans in `size` bytes of the buffer, at most `capacity` of them;
// a trailing part of a scan is left. The number decoded.
size_t DecodeYamahaScans(const uint8_t* data, size_t size, YamahaScan* out, size_t capacity);

class YamahaSensor : public SensorBase {
 public:
  enum { MagneticField = 0, MagneticFieldUncalibrated = 1, Orientation = 2, RotationVector = 3, numChannels = 4 };

  YamahaSensor();
  ~YamahaSensor() override;

  int readEvents(sensors_event_t* data, int count) override;
  int setDelay(int32_t handle, int64_t ns) override;
  int64_t getDelay(int32_t handle) override;
  int setEnable(int32_t handle, int enabled) override;
  int getEnable(int32_t handle) override;
  virtual void setAccel(sensors_event_t* data);

  int updateDelay(int64_t ns);
  // The smallest delay of the channels that are on, -1 when none is.
  int64_t getMinEnabledDelay() const;

  // The channel of a handle, -1 for handles without one.
  static int handleToChannel(int32_t handle);
  // The azimuth in degrees averaged over the last ten samples, this one
  // included, across the 0/360 seam.
  static float AverageAzimuth(float degrees);
  static void ClearAzimuthRing();

 private:
  bool anyOtherEnabled(int channel) const;
  int switchBuffer(bool on);
  int reportScan(const int32_t raw[3], int64_t timestamp, sensors_event_t* data, int count);

  int mEnabled[numChannels] = {};
  int64_t mDelay[numChannels] = {};
  int mDeviceNumber = 0;
  char mSysfsPath[4096];
  char mTriggerName[4096];
  bool mDecimation = false;
  int64_t mDecimationCount = 0;
  int64_t mDecimationLimit = 0;
  const yas_vector_accuracy* mLatestAccel = nullptr;
};

// The Yamaha compass library's calls, as the compass driver makes them: raw
// field samples in, calibrated field, uncalibrated field with its bias,
// Euler angles and a rotation quaternion out. Its results are not checked by
// the caller.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A three-axis value with its accuracy (0 unreliable to 3 high), 28 bytes.
typedef struct yas_vector_accuracy {
  float v[3];
  int32_t reserved[3];
  int32_t accuracy;
} yas_vector_accuracy;

typedef struct yas_quaternion {
  float q[4];              // x, y, z, w
  float heading_accuracy;  // degrees
} yas_quaternion;

int Magnetic_Initialize(void);
int Magnetic_Enable(void);
int Magnetic_Disable(void);
// The hardware sample period in nanoseconds.
int Magnetic_Set_Delay(int64_t ns);
// raw: three int32 field samples; uncalibrated: field x, y, z and bias x, y, z (µT).
int Magnetic_Calibrate(const int32_t raw[3], float uncalibrated[6], yas_vector_accuracy* calibrated);
// euler: azimuth, pitch, roll in degrees and the accuracy.
int Magnetic_Get_Euler(const yas_vector_accuracy* accel, const yas_vector_accuracy* calibrated,
                       yas_vector_accuracy* euler);
int Magnetic_Get_Quaternion(const yas_vector_accuracy* accel, const yas_vector_accuracy* calibrated,
                            yas_quaternion* quaternion);

#ifdef __cplusplus
}
#endif

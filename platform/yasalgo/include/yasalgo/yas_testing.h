// Test hooks of the compass library stand-in. Its answers are fixed rules,
// so tests can compute what the driver must report:
//  - field (µT) = raw / 1000 - bias, with the bias set below (0 at start),
//    accuracy 3;
//  - azimuth = atan2(field y, field x) in degrees, in [0, 360); pitch =
//    atan2(accel y, accel z), roll = atan2(-accel x, accel z), in degrees;
//    accuracy that of the field;
//  - quaternion = a turn by the azimuth about z (0, 0, sin(a/2), cos(a/2)),
//    heading accuracy 10 degrees.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace yasalgo {

// Every call so far by name ("Initialize", "Enable", "Calibrate", ...), in order.
std::vector<std::string> Calls();
int CountCalls(const std::string& name);
void ClearCalls();
// The last Magnetic_Set_Delay argument, -1 before any.
int64_t LastDelay();
void SetBias(float x, float y, float z);

}  // namespace yasalgo

/*
 * Answers the compass calls with plain arithmetic, so that a test can work out each result in
 * advance. Every Magnetic_ function first records its name in one process-wide State;
 * Magnetic_Calibrate then applies the stored bias to the raw sample. The caller carries that
 * calibrated field on to the Euler and quaternion calls, which both take their heading from
 * Azimuth and so agree. The mutex in State guards the call list, the last delay and the bias.
 */
#include <cmath>
#include <mutex>

#include "yasalgo/yas.h"
#include "yasalgo/yas_testing.h"

namespace yasalgo {
namespace {

constexpr float kNanoteslaPerMicrotesla = 1000.0f;
constexpr float kHeadingAccuracyDegrees = 10.0f;
constexpr int32_t kHighAccuracy = 3;
constexpr double kRadToDeg = 180.0 / M_PI;

struct State {
  std::mutex lock;
  std::vector<std::string> calls;
  int64_t lastDelay = -1;
  float bias[3] = {};
};

State& TheState() {
  static State* state = new State;  // outlives every caller, even at exit
  return *state;
}

// Takes and releases the lock itself. The mutex is not recursive, so a function that also needs
// the state must lock only after this has returned.
void Record(const char* name) {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.calls.emplace_back(name);
}

float Azimuth(const yas_vector_accuracy& field) {
  double degrees = std::atan2(field.v[1], field.v[0]) * kRadToDeg;
  // atan2 answers from -180 to 180 degrees: a field of (0, -1) gives -90 and becomes 270.
  if (degrees < 0) degrees += 360.0;
  return static_cast<float>(degrees);
}

}  // namespace

std::vector<std::string> Calls() {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.calls;
}

int CountCalls(const std::string& name) {
  int count = 0;
  // Calls() locks and returns a copy, so holding the lock here as well would deadlock.
  for (const std::string& call : Calls()) count += call == name;
  return count;
}

void ClearCalls() {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.calls.clear();
  // The bias is left as it was, so a test that changed it has to put it back.
  state.lastDelay = -1;
}

int64_t LastDelay() {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.lastDelay;
}

void SetBias(float x, float y, float z) {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.bias[0] = x;
  state.bias[1] = y;
  state.bias[2] = z;
}

}  // namespace yasalgo

extern "C" {

int Magnetic_Initialize(void) {
  yasalgo::Record("Initialize");
  return 0;
}

int Magnetic_Enable(void) {
  yasalgo::Record("Enable");
  return 0;
}

int Magnetic_Disable(void) {
  yasalgo::Record("Disable");
  return 0;
}

int Magnetic_Set_Delay(int64_t ns) {
  yasalgo::Record("Set_Delay");
  yasalgo::State& state = yasalgo::TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.lastDelay = ns;
  return 0;
}

int Magnetic_Calibrate(const int32_t raw[3], float uncalibrated[6], yas_vector_accuracy* calibrated) {
  yasalgo::Record("Calibrate");
  yasalgo::State& state = yasalgo::TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  *calibrated = yas_vector_accuracy{};
  for (int i = 0; i < 3; ++i) {
    uncalibrated[i] = static_cast<float>(raw[i]) / yasalgo::kNanoteslaPerMicrotesla;
    uncalibrated[3 + i] = state.bias[i];
    // A raw value of 11000 with a bias of 1 gives 11 uncalibrated and 10 calibrated.
    calibrated->v[i] = uncalibrated[i] - state.bias[i];
  }
  calibrated->accuracy = yasalgo::kHighAccuracy;
  return 0;
}

int Magnetic_Get_Euler(const yas_vector_accuracy* accel, const yas_vector_accuracy* calibrated,
                       yas_vector_accuracy* euler) {
  yasalgo::Record("Get_Euler");
  *euler = yas_vector_accuracy{};
  euler->v[0] = yasalgo::Azimuth(*calibrated);
  euler->v[1] = static_cast<float>(std::atan2(accel->v[1], accel->v[2]) * yasalgo::kRadToDeg);
  euler->v[2] = static_cast<float>(std::atan2(-accel->v[0], accel->v[2]) * yasalgo::kRadToDeg);
  euler->accuracy = calibrated->accuracy;
  return 0;
}

int Magnetic_Get_Quaternion(const yas_vector_accuracy* accel, const yas_vector_accuracy* calibrated,
                            yas_quaternion* quaternion) {
  yasalgo::Record("Get_Quaternion");
  // Dividing by kRadToDeg brings the azimuth back to radians: 90 degrees gives a half angle of
  // pi/4 and the quaternion (0, 0, 0.707, 0.707).
  const double half = yasalgo::Azimuth(*calibrated) / yasalgo::kRadToDeg / 2.0;
  quaternion->q[0] = 0;
  quaternion->q[1] = 0;
  quaternion->q[2] = static_cast<float>(std::sin(half));
  quaternion->q[3] = static_cast<float>(std::cos(half));
  quaternion->heading_accuracy = yasalgo::kHeadingAccuracyDegrees;
  return 0;
}

}  // extern "C"

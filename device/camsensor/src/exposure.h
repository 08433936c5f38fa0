// Exposure arithmetic shared by the sensor libraries. Each library owns one
// ExposureState for as long as the daemon keeps it loaded; the daemon calls
// the exposure functions from its one sensor thread, so the state needs no lock.
#pragma once

#include <stdint.h>

#include "sensor_lib.h"

namespace camsensor {

// How the register gain reaches the sensor: OV8858 writes a 13-bit gain over
// two registers, OV13850 writes only the low register of its pair.
enum class GainRows { kHighAndLow, kLowOnly };

struct ExposureModel {
  const char* calculate_name;  // function names as they appear in log lines
  const char* fill_name;
  float gain_clamp;        // highest real gain the sensor applies
  float gain_steps;        // register gain units per 1.0 of real gain
  uint16_t max_reg_gain;   // register gain the sensor real gain is capped at
  GainRows gain_rows;
  const sensor_lib_t* lib;
};

struct ExposureState {
  uint16_t adjusted_line_length = 0;  // 0: no long exposure in effect
  uint16_t original_line_length = 0;
  uint16_t previous_adjusted = 0;     // what the last fill used
};

// Pixel clock the long-exposure line length is computed against.
inline constexpr double kLongExposurePixelClock = 480000000.0;

int CalculateExposure(const ExposureModel& model, ExposureState& state, float real_gain, uint32_t line_count,
                      sensor_exposure_info* exp_info);
int FillExposureArray(const ExposureModel& model, ExposureState& state, uint16_t gain, uint32_t line,
                      uint32_t frame_length_lines, sensor_reg_setting* setting);

}  // namespace camsensor

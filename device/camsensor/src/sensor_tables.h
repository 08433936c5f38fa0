// Helpers for the sensors' static register lists.
#pragma once

#include <stddef.h>

#include "sensor_lib.h"

namespace camsensor {

template <size_t N>
constexpr sensor_reg_setting RegList(sensor_reg_array (&rows)[N]) {
  return {rows, static_cast<uint16_t>(N), CAMERA_I2C_WORD_ADDR, CAMERA_I2C_BYTE_DATA, 0};
}

template <size_t N>
constexpr sensor_res_table ResTable(const sensor_res_cfg (&modes)[N]) {
  return {modes, static_cast<uint16_t>(N)};
}

constexpr uint16_t High(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint16_t Low(uint32_t v) { return v & 0xFF; }

}  // namespace camsensor

// The output size rows (x, y, line length, frame length) every mode list sets.
#define CAMSENSOR_OUTPUT_SIZE_ROWS(x, y, line_length, frame_length)                                 \
  {0x3808, camsensor::High(x), 0}, {0x3809, camsensor::Low(x), 0}, {0x380A, camsensor::High(y), 0}, \
      {0x380B, camsensor::Low(y), 0}, {0x380C, camsensor::High(line_length), 0},                    \
      {0x380D, camsensor::Low(line_length), 0}, {0x380E, camsensor::High(frame_length), 0},         \
      {0x380F, camsensor::Low(frame_length), 0}

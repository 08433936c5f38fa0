/*
 * Turns a requested gain and line count into register values and writes them out as a list of
 * register rows. The calculation splits the gain into a register and a digital part and, for
 * exposures beyond the maximum line count, stretches the line length instead. It leaves that line
 * length in the shared state, where the fill picks it up, so it must run before the fill of the
 * same exposure.
 */
#include "exposure.h"

#include <android/log.h>

#include <algorithm>
#include <cmath>

namespace camsensor {
namespace {

constexpr char kTag[] = "mm-camera-sensor";
constexpr uint32_t kMinLine = 4;
constexpr uint16_t kLineLengthLimit = 0x7FFF;

// Exposure time in seconds spread over the maximum line count. Anything at or
// above bit 15 (including times too long for 16 bits) saturates at 0x7FFF.
uint16_t LongExposureLineLength(float exposure_time, uint32_t max_line_count) {
  // With 32763 lines, 1 s gives 14650, while 3 s gives about 43952 and saturates.
  const double pclk = static_cast<double>(exposure_time) * kLongExposurePixelClock / max_line_count;
  // Written as a negation so that NaN also ends here; both range checks must come before the cast,
  // which is undefined for values that don't fit.
  if (!(pclk > 0)) return 0;
  if (pclk >= 0x8000) return kLineLengthLimit;
  return static_cast<uint16_t>(pclk);
}

// Appends rows and ignores those past SENSOR_EXPOSURE_MAX_ROWS, so the caller's array needs room
// for that many.
class RowWriter {
 public:
  explicit RowWriter(sensor_reg_array* rows) : rows_(rows) {}
  void Add(uint16_t addr, uint16_t data) {
    if (count_ < SENSOR_EXPOSURE_MAX_ROWS) rows_[count_++] = {addr, data, 0};
  }
  void AddAll(const sensor_reg_setting& list) {
    for (uint16_t i = 0; i < list.size; ++i) Add(list.reg_setting[i].reg_addr, list.reg_setting[i].reg_data);
  }
  uint16_t count() const { return count_; }

 private:
  sensor_reg_array* rows_;
  uint16_t count_ = 0;
};

}  // namespace

int CalculateExposure(const ExposureModel& model, ExposureState& state, float real_gain, uint32_t line_count,
                      sensor_exposure_info* exp_info) {
  if (!exp_info) return -1;
  state.original_line_length = exp_info->current_line_length_pclk;
  exp_info->sensor_digital_gain = 1.0f;
  exp_info->line_count = line_count;

  // With a clamp of 15.9 and 16 steps, a gain of 20 becomes register gain 254 (254.4 cut), a
  // sensor gain of 15.875, and a digital gain of about 1.26 for the rest.
  const float clamped = std::isnan(real_gain) ? 1.0f : std::clamp(real_gain, 1.0f, model.gain_clamp);
  exp_info->reg_gain = static_cast<uint16_t>(clamped * model.gain_steps);
  exp_info->sensor_real_gain = std::min(exp_info->reg_gain, model.max_reg_gain) / model.gain_steps;
  exp_info->digital_gain = real_gain / exp_info->sensor_real_gain;

  const uint32_t max_line_count = model.lib->aec_info.max_linecount;
  if (line_count <= max_line_count) {
    state.adjusted_line_length = 0;
    return 0;
  }
  uint16_t adjusted = LongExposureLineLength(exp_info->exposure_time, max_line_count);
  // A long exposure may only lengthen the line. At an original length of 4800, 0.3 s gives 4395
  // and is dropped, while 1 s gives 14650 and is kept.
  if (adjusted < state.original_line_length) {
    __android_log_print(ANDROID_LOG_INFO, kTag, "%s adjusted_line_length_pclk %x < original_line_length_pclk %x",
                        model.calculate_name, adjusted, state.original_line_length);
    adjusted = 0;
  }
  state.adjusted_line_length = adjusted;
  exp_info->line_count = max_line_count;
  return 0;
}

int FillExposureArray(const ExposureModel& model, ExposureState& state, uint16_t gain, uint32_t line,
                      uint32_t frame_length_lines, sensor_reg_setting* setting) {
  if (!setting || !setting->reg_setting) return -1;
  const sensor_lib_t& lib = *model.lib;
  line = std::min(line, lib.aec_info.max_linecount);
  if (line < kMinLine) {
    __android_log_print(ANDROID_LOG_INFO, kTag, "%s line (%d) < 4, set line = 4", model.fill_name,
                        static_cast<int>(line));
    line = kMinLine;
  }
  uint16_t line_length = state.adjusted_line_length;
  // The first fill after a long exposure writes the original line length back; later normal fills
  // leave those registers alone.
  if (line_length == 0 && state.previous_adjusted != 0) line_length = state.original_line_length;

  RowWriter rows(setting->reg_setting);
  rows.AddAll(lib.groupon_settings);
  const uint16_t frame_reg = lib.output_reg_addr.frame_length_lines;
  rows.Add(frame_reg, (frame_length_lines >> 8) & 0xFF);
  rows.Add(frame_reg + 1, frame_length_lines & 0xFF);
  const uint16_t exposure_reg = lib.exp_gain_info.coarse_int_time_addr;
  // The three registers hold the line count shifted left by four bits: 2466 (0x9A2) is written as
  // 0x00, 0x9A, 0x20.
  rows.Add(exposure_reg, (line >> 12) & 0x0F);
  rows.Add(exposure_reg + 1, (line >> 4) & 0xFF);
  rows.Add(exposure_reg + 2, (line << 4) & 0xFF);
  const uint16_t gain_reg = lib.exp_gain_info.global_gain_addr;
  if (model.gain_rows == GainRows::kHighAndLow) {
    rows.Add(gain_reg, (gain >> 8) & 0x1F);
    rows.Add(gain_reg + 1, gain & 0xFF);
  } else {
    rows.Add(gain_reg + 1, gain);
  }
  if (line_length != 0) {
    const uint16_t line_reg = lib.output_reg_addr.line_length_pclk;
    rows.Add(line_reg, line_length >> 8);
    rows.Add(line_reg + 1, line_length & 0xFF);
    __android_log_print(ANDROID_LOG_INFO, kTag, "%s line_length_pclk %x line %x", model.fill_name, line_length,
                        line);
  }
  rows.AddAll(lib.groupoff_settings);

  setting->size = rows.count();
  setting->addr_type = CAMERA_I2C_WORD_ADDR;
  setting->data_type = CAMERA_I2C_BYTE_DATA;
  setting->delay = 0;
  // Must follow the choice of line length above, which still needs the previous fill's value.
  state.previous_adjusted = state.adjusted_line_length;
  return 0;
}

}  // namespace camsensor

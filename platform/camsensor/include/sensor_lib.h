// The camera daemon's sensor library record: what a sensor library hands the
// daemon from its open_lib entry. Only the fields the sensor libraries fill
// are declared; the daemon's remaining fields (frame skips, CSI lanes and
// timing, power-up sequence, crop and lens data) are tuning the daemon reads
// from elsewhere and are not modelled here.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum camera_i2c_reg_addr_type { CAMERA_I2C_BYTE_ADDR = 1, CAMERA_I2C_WORD_ADDR = 2 };
enum camera_i2c_data_type { CAMERA_I2C_BYTE_DATA = 1, CAMERA_I2C_WORD_DATA = 2 };

struct sensor_reg_array {
  uint16_t reg_addr;
  uint16_t reg_data;
  uint32_t delay;
};

// A register list. For the exposure fill the daemon passes reg_setting
// pointing at room for SENSOR_EXPOSURE_MAX_ROWS rows.
struct sensor_reg_setting {
  struct sensor_reg_array* reg_setting;
  uint16_t size;
  enum camera_i2c_reg_addr_type addr_type;
  enum camera_i2c_data_type data_type;
  uint32_t delay;
};

#define SENSOR_EXPOSURE_MAX_ROWS 16

// Filled by the calculate function for every exposure update.
struct sensor_exposure_info {
  uint16_t reg_gain;                   // out
  uint32_t line_count;                 // in and out
  float exposure_time;                 // in, seconds; used for long exposures only
  float digital_gain;                  // out
  float sensor_real_gain;              // out
  float sensor_digital_gain;           // out, always 1.0
  uint16_t current_line_length_pclk;  // in
};

struct sensor_id_info {
  uint16_t sensor_id_reg_addr;
  uint16_t sensor_id;
};

struct sensor_output_reg_addr {
  uint16_t x_output;
  uint16_t y_output;
  uint16_t line_length_pclk;
  uint16_t frame_length_lines;
};

struct sensor_exp_gain_info {
  uint16_t coarse_int_time_addr;
  uint16_t global_gain_addr;
  uint32_t vert_offset;
};

struct sensor_aec_info {
  float max_gain;
  uint32_t max_linecount;
};

enum sensor_mode { SENSOR_DEFAULT_MODE = 1, SENSOR_HFR_MODE = 2 };

struct sensor_output_info {
  uint16_t x_output;
  uint16_t y_output;
  uint16_t line_length_pclk;
  uint16_t frame_length_lines;
  uint32_t vt_pixel_clk;
  uint32_t op_pixel_clk;
  uint16_t binning_factor;
  float min_fps;
  float max_fps;
  enum sensor_mode mode;
};

// The tuning libraries the daemon loads for one output mode.
struct sensor_lib_chromatix {
  const char* common;
  const char* preview;
  const char* snapshot;
  const char* video;
};

struct sensor_res_cfg {
  struct sensor_reg_setting settings;
  struct sensor_output_info output;
  struct sensor_lib_chromatix chromatix;
};

struct sensor_res_table {
  const struct sensor_res_cfg* res;
  uint16_t size;
};

typedef int (*sensor_calculate_exposure_fn)(float real_gain, uint32_t line_count,
                                            struct sensor_exposure_info* exp_info);
typedef int (*sensor_fill_exposure_array_fn)(uint16_t gain, uint32_t line, uint32_t frame_length_lines,
                                             int luma_avg, int fgain, struct sensor_reg_setting* reg_setting);

struct sensor_lib_t {
  uint8_t camera_id;  // slot
  uint32_t mount_angle;
  uint8_t slave_addr;
  struct sensor_id_info id_info;
  const char* actuator_name;
  const char* eeprom_name;  // null when the module has none
  struct sensor_output_reg_addr output_reg_addr;
  struct sensor_exp_gain_info exp_gain_info;
  struct sensor_aec_info aec_info;
  struct sensor_reg_setting start_settings;
  struct sensor_reg_setting stop_settings;
  struct sensor_reg_setting groupon_settings;
  struct sensor_reg_setting groupoff_settings;
  struct sensor_reg_setting init_settings;
  struct sensor_reg_setting reset_settings;  // size 0 when the sensor has none
  struct sensor_res_table res_table;
  const char* hdr_chromatix;
  sensor_calculate_exposure_fn calculate_exposure;
  sensor_fill_exposure_array_fn fill_exposure_array;
};

#ifdef __cplusplus
}
#endif

// OV8858 (rear-facing slot 1) sensor library.
//
// The register lists carry the rows the daemon and the exposure code rely on
// (stream control, output size, the initial exposure). The sensor vendor's
// tuning rows (PLL values, analogue and ISP set-up) belong to the camera
// module and are not supplied here; fields of the record the daemon reads
// from tuning stay zero.
#include "exposure.h"
#include "sensor_tables.h"

namespace {

using camsensor::RegList;

sensor_reg_array start_rows[] = {{0x0100, 0x01, 0}};
sensor_reg_array stop_rows[] = {{0x0100, 0x00, 0}};
sensor_reg_array groupon_rows[] = {{0x3208, 0x00, 0}};
sensor_reg_array groupoff_rows[] = {{0x3208, 0x10, 0}, {0x3208, 0xA0, 0}};
sensor_reg_array init_rows[] = {{0x0100, 0x00, 0}, {0x0100, 0x01, 0}};

sensor_reg_array mode0_rows[] = {
    CAMSENSOR_OUTPUT_SIZE_ROWS(3264, 2448, 1940, 2496),
    {0x3500, 0x00, 0}, {0x3501, 0x9A, 0}, {0x3502, 0x20, 0}, {0x3508, 0x02, 0}, {0x3509, 0x00, 0},
};
sensor_reg_array mode1_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(3264, 1836, 2566, 1872)};

constexpr sensor_lib_chromatix kChromatix = {
    "libchromatix_ov8858_zel_common.so", "libchromatix_ov8858_zel_preview.so",
    "libchromatix_ov8858_zel_preview.so", "libchromatix_ov8858_zel_default_video.so"};

const sensor_res_cfg modes[] = {
    {RegList(mode0_rows), {3264, 2448, 1940, 2496, 297600000, 297600000, 1, 7.5f, 30.0f, SENSOR_DEFAULT_MODE},
     kChromatix},
    {RegList(mode1_rows), {3264, 1836, 2566, 1872, 288000000, 288000000, 1, 7.5f, 30.0f, SENSOR_DEFAULT_MODE},
     kChromatix},
};

int ov8858_calculate_exposure(float real_gain, uint32_t line_count, sensor_exposure_info* exp_info);
int ov8858_fill_exposure_array(uint16_t gain, uint32_t line, uint32_t frame_length_lines, int, int,
                               sensor_reg_setting* reg_setting);

sensor_lib_t sensor_lib = {
    /*camera_id=*/1,
    /*mount_angle=*/270,
    /*slave_addr=*/0x20,
    /*id_info=*/{0x302A, 0xB200},
    /*actuator_name=*/"dw9714",
    /*eeprom_name=*/"sunny_ov8858",
    /*output_reg_addr=*/{0x3808, 0x380A, 0x380C, 0x380E},
    /*exp_gain_info=*/{0x3500, 0x3508, 4},
    // The record advertises 15.5 while the exposure code clamps at 16.
    /*aec_info=*/{15.5f, 32763},
    RegList(start_rows),
    RegList(stop_rows),
    RegList(groupon_rows),
    RegList(groupoff_rows),
    RegList(init_rows),
    /*reset_settings=*/{},
    camsensor::ResTable(modes),
    /*hdr_chromatix=*/"libchromatix_ov8858_zel_hdr.so",
    ov8858_calculate_exposure,
    ov8858_fill_exposure_array,
};

const camsensor::ExposureModel kModel = {"ov8858_calculate_exposure", "ov8858_fill_exposure_array", 16.0f, 128.0f,
                                         2048, camsensor::GainRows::kHighAndLow, &sensor_lib};
camsensor::ExposureState state;

int ov8858_calculate_exposure(float real_gain, uint32_t line_count, sensor_exposure_info* exp_info) {
  return camsensor::CalculateExposure(kModel, state, real_gain, line_count, exp_info);
}

int ov8858_fill_exposure_array(uint16_t gain, uint32_t line, uint32_t frame_length_lines, int, int,
                               sensor_reg_setting* reg_setting) {
  return camsensor::FillExposureArray(kModel, state, gain, line, frame_length_lines, reg_setting);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* ov8858_zel_open_lib() { return &sensor_lib; }

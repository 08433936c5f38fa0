// OV13850 (slot 0) sensor library.
//
// The register lists carry the rows the daemon and the exposure code rely on
// (reset, stream control, output size). The sensor vendor's tuning rows (PLL
// values, analogue and ISP set-up, the 0x5401/0x5405 rows that close each
// mode list) belong to the camera module and are not supplied here; fields of
// the record the daemon reads from tuning stay zero.
#include "exposure.h"
#include "sensor_tables.h"

namespace {

using camsensor::RegList;

sensor_reg_array start_rows[] = {{0x0100, 0x01, 0}};
sensor_reg_array stop_rows[] = {{0x0100, 0x00, 0}};
sensor_reg_array groupon_rows[] = {{0x3208, 0x03, 0}};
sensor_reg_array groupoff_rows[] = {{0x3208, 0x13, 0}, {0x3208, 0xA3, 0}};
sensor_reg_array reset_rows[] = {{0x0103, 0x01, 0}};
sensor_reg_array init_rows[] = {{0x0300, 0x01, 0}, {0x0100, 0x00, 0}};

sensor_reg_array mode0_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(4224, 3136, 4800, 3328)};
sensor_reg_array mode1_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(4224, 2376, 6258, 2556)};
sensor_reg_array mode2_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(2112, 1568, 4800, 1664)};
sensor_reg_array mode3_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(2112, 1568, 2400, 1664)};
sensor_reg_array mode4_rows[] = {CAMSENSOR_OUTPUT_SIZE_ROWS(1056, 594, 2968, 674)};

constexpr const char* kCommon = "libchromatix_ov13850_zel_common.so";
constexpr const char* kPreview = "libchromatix_ov13850_zel_preview.so";
constexpr sensor_lib_chromatix kChromatix = {kCommon, kPreview, kPreview, "libchromatix_ov13850_zel_default_video.so"};
constexpr sensor_lib_chromatix kHfr60 = {kCommon, kPreview, kPreview, "libchromatix_ov13850_zel_hfr_60fps.so"};
constexpr sensor_lib_chromatix kHfr = {kCommon, kPreview, kPreview, "libchromatix_ov13850_zel_hfr.so"};

const sensor_res_cfg modes[] = {
    {RegList(mode0_rows), {4224, 3136, 4800, 3328, 480000000, 460800000, 1, 7.5f, 30.0f, SENSOR_DEFAULT_MODE},
     kChromatix},
    {RegList(mode1_rows), {4224, 2376, 6258, 2556, 480000000, 358400000, 1, 7.5f, 30.0f, SENSOR_DEFAULT_MODE},
     kChromatix},
    {RegList(mode2_rows), {2112, 1568, 4800, 1664, 240000000, 120000000, 1, 7.5f, 30.0f, SENSOR_DEFAULT_MODE},
     kChromatix},
    {RegList(mode3_rows), {2112, 1568, 2400, 1664, 240000000, 240000000, 1, 7.5f, 60.0f, SENSOR_HFR_MODE}, kHfr60},
    {RegList(mode4_rows), {1056, 594, 2968, 674, 240000000, 120000000, 1, 7.5f, 120.0f, SENSOR_HFR_MODE}, kHfr},
};

int ov13850_calculate_exposure(float real_gain, uint32_t line_count, sensor_exposure_info* exp_info);
int ov13850_fill_exposure_array(uint16_t gain, uint32_t line, uint32_t frame_length_lines, int, int,
                                sensor_reg_setting* reg_setting);

sensor_lib_t sensor_lib = {
    /*camera_id=*/0,
    /*mount_angle=*/90,
    /*slave_addr=*/0x6C,
    /*id_info=*/{0x300A, 0xD850},
    /*actuator_name=*/"ti201_act",
    /*eeprom_name=*/nullptr,
    /*output_reg_addr=*/{0x3808, 0x380A, 0x380C, 0x380E},
    /*exp_gain_info=*/{0x3500, 0x350A, 4},
    /*aec_info=*/{15.9f, 32763},
    RegList(start_rows),
    RegList(stop_rows),
    RegList(groupon_rows),
    RegList(groupoff_rows),
    RegList(init_rows),
    RegList(reset_rows),
    camsensor::ResTable(modes),
    /*hdr_chromatix=*/"libchromatix_ov13850_zel_hdr.so",
    ov13850_calculate_exposure,
    ov13850_fill_exposure_array,
};

const camsensor::ExposureModel kModel = {"ov13850_calculate_exposure", "ov13850_fill_exposure_array", 15.9f, 16.0f,
                                         512, camsensor::GainRows::kLowOnly, &sensor_lib};
camsensor::ExposureState state;

int ov13850_calculate_exposure(float real_gain, uint32_t line_count, sensor_exposure_info* exp_info) {
  return camsensor::CalculateExposure(kModel, state, real_gain, line_count, exp_info);
}

int ov13850_fill_exposure_array(uint16_t gain, uint32_t line, uint32_t frame_length_lines, int, int,
                                sensor_reg_setting* reg_setting) {
  return camsensor::FillExposureArray(kModel, state, gain, line, frame_length_lines, reg_setting);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* ov13850_zel_open_lib() { return &sensor_lib; }

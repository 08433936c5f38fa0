// Loads each sensor library as the camera daemon does and drives its record.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "sensor_lib.h"

namespace {

// Names one sensor library to load: the file to hand to dlopen and the one symbol to look up in
// it.
struct Sensor {
  const char* path;
  const char* entry;
};
const Sensor kOv8858 = {OV8858_LIB, "ov8858_zel_open_lib"};
const Sensor kOv13850 = {OV13850_LIB, "ov13850_zel_open_lib"};

// Gives the sensor's record, or null after recording a failure, so callers assert on the pointer
// before using it. The handle is not closed and dlopen of a library already loaded yields the same
// copy. Tests running in one process therefore share that library's exposure state and call
// ResetState where leftovers would matter.
sensor_lib_t* Open(const Sensor& sensor) {
  void* handle = dlopen(sensor.path, RTLD_NOW | RTLD_LOCAL);  // kept loaded: the state lives with the library
  if (!handle) {
    ADD_FAILURE() << dlerror();
    return nullptr;
  }
  auto open_lib = reinterpret_cast<void* (*)()>(dlsym(handle, sensor.entry));
  if (!open_lib) {
    ADD_FAILURE() << sensor.entry << " not exported";
    return nullptr;
  }
  return static_cast<sensor_lib_t*>(open_lib());
}

using Rows = std::vector<std::pair<uint16_t, uint16_t>>;

// Runs one fill and returns its rows in written order. The setting starts with the opposite
// address and data types and a delay of 7, so the checks below pass only if the library overwrites
// them. The library also has to set the size, which starts at 0 and bounds the copy.
Rows Fill(const sensor_lib_t& lib, uint16_t gain, uint32_t line, uint32_t frame_length_lines) {
  sensor_reg_array rows[SENSOR_EXPOSURE_MAX_ROWS] = {};
  sensor_reg_setting setting = {rows, 0, CAMERA_I2C_BYTE_ADDR, CAMERA_I2C_WORD_DATA, 7};
  EXPECT_EQ(lib.fill_exposure_array(gain, line, frame_length_lines, 0, 0, &setting), 0);
  EXPECT_EQ(setting.addr_type, CAMERA_I2C_WORD_ADDR);
  EXPECT_EQ(setting.data_type, CAMERA_I2C_BYTE_DATA);
  EXPECT_EQ(setting.delay, 0u);
  Rows out;
  for (uint16_t i = 0; i < setting.size; ++i) out.emplace_back(rows[i].reg_addr, rows[i].reg_data);
  return out;
}

Rows RowsOf(const sensor_reg_setting& list) {
  Rows rows;
  for (uint16_t i = 0; i < list.size; ++i) rows.emplace_back(list.reg_setting[i].reg_addr, list.reg_setting[i].reg_data);
  return rows;
}

// Keeps the final value of each register, since a list may write one twice, as the fills do with
// 0x3208. Tests that care about order compare the Rows themselves.
std::map<uint16_t, uint16_t> LastValues(const Rows& rows) {
  std::map<uint16_t, uint16_t> last;
  for (const auto& [addr, data] : rows) last[addr] = data;
  return last;
}

bool Writes(const Rows& rows, uint16_t addr) {
  for (const auto& row : rows) {
    if (row.first == addr) return true;
  }
  return false;
}

// Runs one calculation and returns what the library filled in. The call also decides whether the
// next Fill writes a line length, so the order of Calculate and Fill matters. An exposure_time of
// 0 asks for no long exposure.
sensor_exposure_info Calculate(const sensor_lib_t& lib, float gain, uint32_t line_count, float exposure_time = 0,
                               uint16_t line_length = 0) {
  sensor_exposure_info info = {};
  info.exposure_time = exposure_time;
  info.current_line_length_pclk = line_length;
  EXPECT_EQ(lib.calculate_exposure(gain, line_count, &info), 0);
  return info;
}

// Returns the library to "no long exposure, none used by the last fill".
void ResetState(const sensor_lib_t& lib) {
  // Time 0 withdraws any pending long exposure. The first fill may still write the line length
  // back, so the second one follows a fill that used no long exposure.
  Calculate(lib, 1.0f, 100);
  Fill(lib, 16, 100, 1000);
  Fill(lib, 16, 100, 1000);
}

TEST(CamSensorTest, RecordsDescribeBothSensors) {
  const sensor_lib_t* ov8858 = Open(kOv8858);
  const sensor_lib_t* ov13850 = Open(kOv13850);
  ASSERT_TRUE(ov8858 && ov13850);

  EXPECT_EQ(ov8858->camera_id, 1);
  EXPECT_EQ(ov8858->mount_angle, 270u);
  EXPECT_EQ(ov8858->slave_addr, 0x20);
  EXPECT_EQ(ov8858->id_info.sensor_id_reg_addr, 0x302A);
  EXPECT_EQ(ov8858->id_info.sensor_id, 0xB200);
  EXPECT_STREQ(ov8858->actuator_name, "dw9714");
  EXPECT_STREQ(ov8858->eeprom_name, "sunny_ov8858");
  EXPECT_EQ(ov8858->exp_gain_info.global_gain_addr, 0x3508);
  EXPECT_EQ(ov8858->res_table.size, 2);
  EXPECT_EQ(ov8858->res_table.res[1].output.y_output, 1836);
  EXPECT_EQ(ov8858->reset_settings.size, 0);

  EXPECT_EQ(ov13850->camera_id, 0);
  EXPECT_EQ(ov13850->mount_angle, 90u);
  EXPECT_EQ(ov13850->slave_addr, 0x6C);
  EXPECT_EQ(ov13850->id_info.sensor_id, 0xD850);
  EXPECT_STREQ(ov13850->actuator_name, "ti201_act");
  EXPECT_EQ(ov13850->eeprom_name, nullptr);
  EXPECT_EQ(ov13850->res_table.size, 5);
  EXPECT_EQ(ov13850->res_table.res[4].output.max_fps, 120.0f);
  EXPECT_EQ(ov13850->res_table.res[3].output.mode, SENSOR_HFR_MODE);
  EXPECT_STREQ(ov13850->res_table.res[3].chromatix.video, "libchromatix_ov13850_zel_hfr_60fps.so");
  ASSERT_EQ(ov13850->reset_settings.size, 1);
  EXPECT_EQ(ov13850->reset_settings.reg_setting[0].reg_addr, 0x0103);

  for (const sensor_lib_t* lib : {ov8858, ov13850}) {
    EXPECT_EQ(lib->aec_info.max_linecount, 32763u);
    // The size is stated twice, in the record and in the register list, and the two must agree.
    // For a height of 1836 = 0x072C the list has to leave 0x07 in 0x380A and 0x2C in 0x380B. A
    // register the list never sets makes at() throw, which fails the test too.
    for (uint16_t m = 0; m < lib->res_table.size; ++m) {
      const sensor_res_cfg& mode = lib->res_table.res[m];
      const auto regs = LastValues(RowsOf(mode.settings));
      SCOPED_TRACE(m);
      EXPECT_EQ(regs.at(0x3808) << 8 | regs.at(0x3809), mode.output.x_output);
      EXPECT_EQ(regs.at(0x380A) << 8 | regs.at(0x380B), mode.output.y_output);
      EXPECT_EQ(regs.at(0x380C) << 8 | regs.at(0x380D), mode.output.line_length_pclk);
      EXPECT_EQ(regs.at(0x380E) << 8 | regs.at(0x380F), mode.output.frame_length_lines);
    }
  }
}

TEST(CamSensorTest, OnlyOpenLibIsExported) {
  for (const Sensor& sensor : {kOv8858, kOv13850}) {
    void* handle = dlopen(sensor.path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, sensor.entry), nullptr);
    // Both libraries are asked for all three names, so neither may export the other's function
    // either.
    for (const char* hidden : {"ov8858_calculate_exposure", "ov13850_fill_exposure_array", "sensor_lib"})
      EXPECT_EQ(dlsym(handle, hidden), nullptr) << hidden;
  }
}

TEST(CamSensorTest, GainExamples) {
  const sensor_lib_t* ov8858 = Open(kOv8858);
  const sensor_lib_t* ov13850 = Open(kOv13850);
  ASSERT_TRUE(ov8858 && ov13850);
  // One request and the split expected from it. The register counts 128 steps per 1x on the ov8858
  // and 16 on the ov13850, fractions dropped: 15.9 * 128 = 2035.2 gives 2035, and 15.9 * 16 =
  // 254.4 gives 254. sensor_real_gain is the register value turned back into a gain, and
  // digital_gain is the request divided by it, so their product is the requested gain even when
  // the register was clamped.
  struct Case {
    const sensor_lib_t* lib;
    float real_gain;
    uint16_t reg_gain;
    float sensor_real_gain;
    float digital_gain;
  } cases[] = {
      {ov8858, 2.0f, 256, 2.0f, 1.0f},
      {ov8858, 20.0f, 2048, 16.0f, 1.25f},  // clamped at 16
      // Above the record's 15.5: the clamp is 16, not the advertised maximum.
      {ov8858, 15.9f, 2035, 2035 / 128.0f, 15.9f / (2035 / 128.0f)},
      {ov8858, 0.5f, 128, 1.0f, 0.5f},
      {ov13850, 16.0f, 254, 15.875f, 16.0f / 15.875f},  // clamped at 15.9
      {ov13850, 2.0f, 32, 2.0f, 1.0f},
      {ov8858, std::nanf(""), 128, 1.0f, std::nanf("")},  // no gain to clamp: the lowest
  };
  // The 15.9 case tells the two limits apart only while the advertised maximum stays below it.
  EXPECT_EQ(ov8858->aec_info.max_gain, 15.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real_gain);
    const sensor_exposure_info info = Calculate(*c.lib, c.real_gain, 1000);
    EXPECT_EQ(info.reg_gain, c.reg_gain);
    EXPECT_FLOAT_EQ(info.sensor_real_gain, c.sensor_real_gain);
    // NaN compares unequal to itself, so a float comparison would fail even on the right answer.
    if (std::isnan(c.digital_gain)) {
      EXPECT_TRUE(std::isnan(info.digital_gain));
    } else {
      EXPECT_FLOAT_EQ(info.digital_gain, c.digital_gain);
    }
    EXPECT_EQ(info.sensor_digital_gain, 1.0f);
    EXPECT_EQ(info.line_count, 1000u);
  }
}

TEST(CamSensorTest, FillWritesGroupHeldExposureRows) {
  const sensor_lib_t* ov8858 = Open(kOv8858);
  const sensor_lib_t* ov13850 = Open(kOv13850);
  ASSERT_TRUE(ov8858 && ov13850);
  ResetState(*ov8858);
  ResetState(*ov13850);

  // Frame length 2496 = 0x09C0 fills 0x380E and 0x380F. The line count goes out shifted left by
  // four bits over three registers: 0x9A2 becomes 0x009A20, hence 00, 9A, 20. Gain 256 = 0x0100
  // takes two registers.
  const Rows expected8858 = {{0x3208, 0x00}, {0x380E, 0x09}, {0x380F, 0xC0}, {0x3500, 0x00}, {0x3501, 0x9A},
                             {0x3502, 0x20}, {0x3508, 0x01}, {0x3509, 0x00}, {0x3208, 0x10}, {0x3208, 0xA0}};
  EXPECT_EQ(Fill(*ov8858, 256, 0x9A2, 2496), expected8858);
  // This sensor takes the gain in the single register 0x350B, and its 0x3208 values carry a 3 in
  // the low digit where the ov8858 has 0.
  const Rows expected13850 = {{0x3208, 0x03}, {0x380E, 0x0D}, {0x380F, 0x00}, {0x3500, 0x00}, {0x3501, 0x00},
                              {0x3502, 0x40}, {0x350B, 254},  {0x3208, 0x13}, {0x3208, 0xA3}};
  EXPECT_EQ(Fill(*ov13850, 254, 2, 3328), expected13850);  // line 2 is written as 4

  for (const sensor_lib_t* lib : {ov8858, ov13850}) {
    auto regs = LastValues(Fill(*lib, 16, 2, 1000));
    EXPECT_EQ(regs.at(0x3500), 0x00);
    EXPECT_EQ(regs.at(0x3501), 0x00);
    EXPECT_EQ(regs.at(0x3502), 0x40);
    // Shifted by four bits, 0x7FFB becomes 0x07FFB0. The cap is the maximum line count and not the
    // frame length, which is just 1000 here.
    regs = LastValues(Fill(*lib, 16, 100000, 1000));  // capped at the maximum line count 32763 = 0x7FFB
    EXPECT_EQ(regs.at(0x3500), 0x07);
    EXPECT_EQ(regs.at(0x3501), 0xFF);
    EXPECT_EQ(regs.at(0x3502), 0xB0);
    EXPECT_EQ(lib->fill_exposure_array(16, 100, 1000, 0, 0, nullptr), -1);
    EXPECT_EQ(lib->calculate_exposure(1.0f, 100, nullptr), -1);
  }
}

TEST(CamSensorTest, LongExposureThenNormalRestoresLineLengthOnce) {
  const sensor_lib_t* lib = Open(kOv8858);
  ASSERT_TRUE(lib);
  ResetState(*lib);

  // 0.5 s over 32763 lines at 480 MHz: 7325 = 0x1C9D pixel clocks per line.
  sensor_exposure_info info = Calculate(*lib, 1.0f, 40000, 0.5f, 1940);
  // The request for 40000 lines is cut to the maximum, so the rest of the half second has to come
  // from longer lines.
  EXPECT_EQ(info.line_count, 32763u);
  auto regs = LastValues(Fill(*lib, 128, info.line_count, 2496));
  EXPECT_EQ(regs.at(0x380C), 0x1C);
  EXPECT_EQ(regs.at(0x380D), 0x9D);

  Calculate(*lib, 1.0f, 1000, 0, 1940);  // the daemon still holds the mode's line length
  // The first fill after a long exposure has to put the old line length back, or the sensor would
  // keep the stretched lines.
  const Rows restore = Fill(*lib, 128, 1000, 2496);
  regs = LastValues(restore);
  EXPECT_EQ(regs.at(0x380C), 0x07);  // 1940, the length before the long exposure
  EXPECT_EQ(regs.at(0x380D), 0x94);
  EXPECT_EQ(restore.back(), (std::pair<uint16_t, uint16_t>{0x3208, 0xA0}));  // inside the group hold

  // The previous fill already restored the length, so this one must leave the register alone.
  Calculate(*lib, 1.0f, 1000, 0, 1940);
  EXPECT_FALSE(Writes(Fill(*lib, 128, 1000, 2496), 0x380C));
}

TEST(CamSensorTest, LongExposureLineLengthLimits) {
  const sensor_lib_t* lib = Open(kOv13850);
  ASSERT_TRUE(lib);
  ResetState(*lib);
  // Shorter than the current line length: dropped.
  Calculate(*lib, 1.0f, 40000, 0.1f, 4800);
  EXPECT_FALSE(Writes(Fill(*lib, 16, 32763, 3328), 0x380C));
  // Longer than 15 bits allow (and far past 16 bits): saturates at 0x7FFF.
  for (float seconds : {3.0f, 100.0f}) {
    SCOPED_TRACE(seconds);
    Calculate(*lib, 1.0f, 40000, seconds, 4800);
    const auto regs = LastValues(Fill(*lib, 16, 32763, 3328));
    EXPECT_EQ(regs.at(0x380C), 0x7F);
    EXPECT_EQ(regs.at(0x380D), 0xFF);
  }
  // A time with no length (negative or not a number) asks for no line length;
  // an infinite one saturates.
  for (float seconds : {-1.0f, std::nanf(""), -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(seconds);
    // The saturated exposures above, or an earlier pass, may have left a line length to restore.
    // Without the reset that row would look like one caused by this time.
    ResetState(*lib);
    // With a current line length of 0, no positive length could be dropped as too short, so a
    // missing row comes from the time itself.
    Calculate(*lib, 1.0f, 40000, seconds, 0);
    EXPECT_FALSE(Writes(Fill(*lib, 16, 32763, 3328), 0x380C));
  }
  Calculate(*lib, 1.0f, 40000, std::numeric_limits<float>::infinity(), 0);
  EXPECT_EQ(LastValues(Fill(*lib, 16, 32763, 3328)).at(0x380C), 0x7F);
}

}  // namespace

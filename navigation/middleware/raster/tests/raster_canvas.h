// Test pictures for the raster code: an RGB565 or 24-bit buffer with the
// size pair and stride the routines take, pixel reads, a PNG of it under
// the build tree for a person to look at, and the line point buffer for the
// test's duration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"

namespace rastertest {

class Canvas565 {
 public:
  // stride 0: 2 x width.
  Canvas565(int32_t width, int32_t height, int32_t stride = 0, uint16_t fill = 0);

  uint8_t* pixels() { return bytes_.data(); }
  const int32_t* size() const { return size_; }
  int32_t stride() const { return stride_; }
  int32_t width() const { return size_[0]; }
  int32_t height() const { return size_[1]; }
  uint16_t At(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, uint16_t value);
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Pixels that differ from `background`.
  int32_t CountNot(uint16_t background) const;
  // Writes <build>/frames/guidemid_raster/<name>.png; returns the path.
  std::string SavePng(const std::string& name) const;

 private:
  int32_t size_[2];
  int32_t stride_;
  std::vector<uint8_t> bytes_;
};

class Canvas24 {
 public:
  Canvas24(int32_t width, int32_t height, uint8_t fill = 0);

  uint8_t* pixels() { return bytes_.data(); }
  const int32_t* size() const { return size_; }
  int32_t stride() const { return stride_; }
  int32_t width() const { return size_[0]; }
  int32_t height() const { return size_[1]; }
  // The three bytes of stored row `row`, column x, as 0xB0B1B2.
  uint32_t Bytes(int32_t x, int32_t row) const;
  uint8_t Byte(int32_t x, int32_t row, int i) const { return bytes_[size_t(row) * stride_ + 3 * x + i]; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  int32_t CountNot(uint8_t background) const;
  // Bytes taken as red, green, blue unless blueFirst.
  std::string SavePng(const std::string& name, bool blueFirst = false) const;

 private:
  int32_t size_[2];
  int32_t stride_;
  std::vector<uint8_t> bytes_;
};

// RGB565 of 0x00RRGGBB, red high.
uint16_t Rgb565(uint32_t rgb);
// Per-channel weighted blend, the reference for the packed one.
uint16_t ReferenceBlend(uint16_t colour, uint16_t dst, int32_t alpha);

std::string FrameName(const std::string& suffix = "");

// An outline of `edges` points zigzagging between rows 1 and 31 within
// columns 2-37; for an even count every edge, the closing one too, is
// slanted.
std::vector<MidRasterPoint> ZigzagOutline(int32_t edges);

// First and last filled column of each row, {-1, -1} for an empty row; a
// hole inside a row fails the test.
std::vector<std::pair<int32_t, int32_t>> RowExtents(int32_t width, int32_t height,
                                                    const std::function<bool(int32_t, int32_t)>& filled);

// Creates the line point buffer for each test and frees it afterwards.
class LineBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MidRaster_AllocLineBuffer(), 1); }
  void TearDown() override { MidRaster_FreeLineBuffer(); }
};

// A raster context for each test, bound to a canvas by Bind (its whole area
// as clip box).
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Bind(Canvas565& canvas);
  void Bind(Canvas24& canvas);

  MidRasterContext* context = nullptr;
  MidBitmap bitmap{};
};

}  // namespace rastertest

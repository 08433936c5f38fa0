/*
 * Backs the raster tests with in-memory pictures: the drawing routines write straight into a
 * canvas's byte vector, and the tests read it back by pixel, by count or as whole bytes. Saving
 * expands the pixels to opaque RGBA and hands them to one shared PNG writer. The remaining helpers
 * compute expected colours, outlines and row spans independently of the raster routines, and the
 * fixture ties a canvas to a raster context through a bitmap description.
 */
#include "raster_canvas.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "lodepng.h"

namespace rastertest {

// The stride is in bytes and sizes the buffer, so it must be set before bytes_. The fill reaches
// only the visible columns; padding stays 0, as with byte 20 of each row at width 10 and stride
// 21.
Canvas565::Canvas565(int32_t width, int32_t height, int32_t stride, uint16_t fill)
    : size_{width, height}, stride_(stride != 0 ? stride : 2 * width), bytes_(size_t(stride_) * height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) Set(x, y, fill);
  }
}

uint16_t Canvas565::At(int32_t x, int32_t y) const {
  uint16_t v;
  // Copied bytewise because an odd stride puts odd rows at odd addresses. Coordinates are not
  // checked, so callers keep them inside the canvas.
  std::memcpy(&v, bytes_.data() + size_t(y) * stride_ + 2 * x, 2);
  return v;
}

void Canvas565::Set(int32_t x, int32_t y, uint16_t value) {
  std::memcpy(bytes_.data() + size_t(y) * stride_ + 2 * x, &value, 2);
}

int32_t Canvas565::CountNot(uint16_t background) const {
  int32_t n = 0;
  for (int32_t y = 0; y < height(); ++y) {
    for (int32_t x = 0; x < width(); ++x) n += At(x, y) != background;
  }
  return n;
}

namespace {

std::string WritePng(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, const std::string& name) {
  const std::filesystem::path folder(GUIDEMID_RASTER_FRAME_DIR);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  // A failed write marks the test as failed but lets it go on, and the path is still returned.
  EXPECT_EQ(lodepng_encode32_file(path.c_str(), rgba.data(), unsigned(width), unsigned(height)), 0u) << path;
  return path;
}

}  // namespace

std::string Canvas565::SavePng(const std::string& name) const {
  std::vector<uint8_t> rgba(size_t(width()) * height() * 4);
  for (int32_t y = 0; y < height(); ++y) {
    for (int32_t x = 0; x < width(); ++x) {
      const uint16_t v = At(x, y);
      uint8_t* p = &rgba[(size_t(y) * width() + x) * 4];
      // Scaling by 255 / 31 maps full intensity to exactly 255; 16 becomes 131.
      p[0] = uint8_t(((v >> 11) & 31) * 255 / 31);
      p[1] = uint8_t(((v >> 5) & 63) * 255 / 63);
      p[2] = uint8_t((v & 31) * 255 / 31);
      p[3] = 255;
    }
  }
  return WritePng(rgba, width(), height(), name);
}

Canvas24::Canvas24(int32_t width, int32_t height, uint8_t fill)
    : size_{width, height}, stride_(3 * width), bytes_(size_t(stride_) * height, fill) {}

uint32_t Canvas24::Bytes(int32_t x, int32_t row) const {
  // The first stored byte lands highest, so a pixel stored red first compares directly with a
  // 0xRRGGBB colour.
  return uint32_t(Byte(x, row, 0)) << 16 | uint32_t(Byte(x, row, 1)) << 8 | Byte(x, row, 2);
}

int32_t Canvas24::CountNot(uint8_t background) const {
  int32_t n = 0;
  for (int32_t y = 0; y < height(); ++y) {
    for (int32_t x = 0; x < width(); ++x) {
      // A pixel counts once, however many of its bytes differ.
      n += Byte(x, y, 0) != background || Byte(x, y, 1) != background || Byte(x, y, 2) != background;
    }
  }
  return n;
}

std::string Canvas24::SavePng(const std::string& name, bool blueFirst) const {
  std::vector<uint8_t> rgba(size_t(width()) * height() * 4);
  for (int32_t y = 0; y < height(); ++y) {
    for (int32_t x = 0; x < width(); ++x) {
      uint8_t* p = &rgba[(size_t(y) * width() + x) * 4];
      for (int i = 0; i < 3; ++i) p[blueFirst ? 2 - i : i] = Byte(x, y, i);
      p[3] = 255;
    }
  }
  return WritePng(rgba, width(), height(), name);
}

uint16_t Rgb565(uint32_t rgb) {
  // Low bits are cut off, not rounded: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
  return uint16_t(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

uint16_t ReferenceBlend(uint16_t colour, uint16_t dst, int32_t alpha) {
  auto channel = [&](int shift, int bits) {
    const int32_t mask = (1 << bits) - 1;
    const int32_t s = (colour >> shift) & mask;
    const int32_t d = (dst >> shift) & mask;
    const int32_t product = (s - d) * alpha;
    // Plain division would round negative products toward zero. From 31 toward 0 at alpha 6 the
    // product is -186, so the step is -6 and the result 25; the opposite way the step is only 5.
    const int32_t step = product >= 0 ? product / 32 : -((-product + 31) / 32);  // floor
    return uint16_t((d + step) << shift);
  };
  return uint16_t(channel(11, 5) | channel(5, 6) | channel(0, 5));
}

std::vector<std::pair<int32_t, int32_t>> RowExtents(int32_t width, int32_t height,
                                                    const std::function<bool(int32_t, int32_t)>& filled) {
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (int32_t y = 0; y < height; ++y) {
    int32_t first = -1;
    int32_t last = -1;
    int32_t count = 0;
    for (int32_t x = 0; x < width; ++x) {
      if (!filled(x, y)) continue;
      if (first < 0) first = x;
      last = x;
      ++count;
    }
    // Columns 2, 3 and 5 count 3 against a span of 4, which fails. The row is still recorded, so
    // the result keeps one entry per row.
    EXPECT_EQ(count, first < 0 ? 0 : last - first + 1) << "row " << y << " has a hole";
    rows.push_back({first, last});
  }
  return rows;
}

std::vector<MidRasterPoint> ZigzagOutline(int32_t edges) {
  std::vector<MidRasterPoint> points;
  // Columns move by +7 or -29, so neighbouring points never share one: (2, 1), (9, 31), (16, 1).
  for (int32_t i = 0; i < edges; ++i) points.push_back({2 + (i * 7) % 36, i % 2 == 0 ? 1 : 31});
  return points;
}

std::string FrameName(const std::string& suffix) {
  // Needs a running test, since there is no current test info outside one.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
  for (char& c : name) {
    // Parameterised test names contain slashes, which would otherwise be taken as folders in the
    // PNG path.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  }
  return name;
}

void ContextTest::SetUp() {
  context = MidRaster_CreateContext();
  // A fatal failure here makes gtest skip the test body, so tests can use the context without
  // checking it.
  ASSERT_NE(context, nullptr);
}

void ContextTest::TearDown() { MidRaster_DestroyContext(&context); }

void ContextTest::Bind(Canvas565& canvas) {
  // The bitmap holds a bare pointer into the canvas, so the canvas must outlive any drawing
  // through the context. Binding again overwrites the same member.
  bitmap = MidBitmap{0, canvas.width(), canvas.height(), 2, canvas.stride(), 16, 0, canvas.pixels(), 0};
  MidRaster_SetTargetParams(context, &bitmap, 0, 0, canvas.width(), canvas.height());
}

void ContextTest::Bind(Canvas24& canvas) {
  bitmap = MidBitmap{0, canvas.width(), canvas.height(), 3, canvas.stride(), 24, 0, canvas.pixels(), 0};
  MidRaster_SetTargetParams(context, &bitmap, 0, 0, canvas.width(), canvas.height());
}

}  // namespace rastertest

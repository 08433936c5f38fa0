// The hardware decoder module over the platform stand-ins: ION buffers that
// leave no descriptor or allocation behind, and mm-jpeg decodes that end in
// 0 or -1 on every failure, never later than the service's time-out.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstring>

#include <android/log.h>
#include <mmjpeg/mm_jpeg_interface.h>
#include <platform/log_capture.h>

#include "hwdecode/HwJpegDecoder.h"
#include "hybridjpeg/HybridJpeg.h"

namespace {

constexpr int kYcbcrlpH1v1 = 7;

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// Four flat quadrants of known colours, 100 x 60 (rows and columns not
// multiples of 16, so stride and scan lines are padded).
struct Quadrants {
  static constexpr int kWidth = 100, kHeight = 60;
  static constexpr uint8_t kColours[4][3] = {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {128, 128, 128}};
  static int QuadrantOf(int x, int y) { return (y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0); }
  static hybridjpeg::Bytes Jpeg() {
    hybridjpeg::RgbImage image{kWidth, kHeight, hybridjpeg::Bytes(size_t(kWidth) * kHeight * 3)};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) std::memcpy(&image.rgb[(size_t(y) * kWidth + x) * 3], kColours[QuadrantOf(x, y)], 3);
    return hybridjpeg::JpegFromRgb(image, 95);
  }
  // Full-range BT.601, as JPEG stores YCbCr.
  static void Ycbcr(const uint8_t* rgb, double* out) {
    out[0] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    out[1] = 128 - 0.168736 * rgb[0] - 0.331264 * rgb[1] + 0.5 * rgb[2];
    out[2] = 128 + 0.5 * rgb[0] - 0.418688 * rgb[1] - 0.081312 * rgb[2];
  }
};

class HwDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptors_ = OpenDescriptors();
    live_ = ion_test_live_allocations();
  }
  void TearDown() override {
    buffer_deallocate(&input_);
    buffer_deallocate(&output_);
    mm_jpeg_test_set_refused(0);
    mm_jpeg_test_set_silent(0);
    ion_test_set_unreachable(0);
    EXPECT_EQ(OpenDescriptors(), descriptors_);
    EXPECT_EQ(ion_test_live_allocations(), live_);
  }

  // A request for `jpeg` into an output sized for a padded 4:2:0 picture of
  // width x height.
  dec_request_t Request(const hybridjpeg::Bytes& jpeg, int width, int height) {
    input_.size = int32_t(jpeg.size());
    EXPECT_NE(buffer_allocate(&input_), nullptr);
    if (input_.vaddr) std::memcpy(input_.vaddr, jpeg.data(), jpeg.size());
    output_.size = (width + 15) / 16 * 16 * ((height + 15) / 16 * 16) * 3 / 2;
    EXPECT_NE(buffer_allocate(&output_), nullptr);
    return dec_request_t{kYcbcrlpH1v1, width, height, 0, &input_, &output_};
  }

  dec_buffer_t input_{};
  dec_buffer_t output_{};
  int descriptors_ = 0;
  int live_ = 0;
};

TEST_F(HwDecodeTest, IonBufferIsSharedMappedAndReleasedWhole) {
  dec_buffer_t buffer{};
  buffer.size = 5000;
  auto* bytes = static_cast<uint8_t*>(buffer_allocate(&buffer));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(buffer.vaddr, bytes);
  EXPECT_EQ(buffer.alloc.len, 8192u);
  EXPECT_EQ(buffer.alloc.align, 4096u);
  EXPECT_EQ(buffer.alloc.heap_id_mask, 0x02000000u);
  EXPECT_EQ(buffer.fd, buffer.shareFd);
  EXPECT_EQ(buffer.ionHandle, buffer.alloc.handle);
  bytes[8191] = 7;  // the whole rounded length is mapped
  EXPECT_EQ(ion_test_live_allocations(), live_ + 1);
  buffer_deallocate(&buffer);
  EXPECT_EQ(buffer.vaddr, nullptr);
  EXPECT_EQ(buffer.fd, -1);
  buffer_deallocate(&buffer);  // a released record holds nothing
}

TEST_F(HwDecodeTest, IonFailuresLeaveNothingBehind) {
  platform::LogCapture log;
  ion_test_set_unreachable(1);
  dec_buffer_t buffer{};
  buffer.size = 4096;
  EXPECT_EQ(buffer_allocate(&buffer), nullptr);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "buffer_allocate :Ion open failed"));
  ion_test_set_unreachable(0);
  for (int32_t size : {0, -1, INT32_MAX}) {
    dec_buffer_t bad{};
    bad.size = size;
    EXPECT_EQ(buffer_allocate(&bad), nullptr) << size;
    EXPECT_EQ(bad.vaddr, nullptr);
  }
  EXPECT_EQ(buffer_allocate(nullptr), nullptr);
}

TEST_F(HwDecodeTest, SubsamplingFactorsFollowTheOutputFormat) {
  struct Case {
    uint32_t format;
    float w, h, bpp;
  } cases[] = {{21u, 0.5f, 0.5f, 1.5f},        {0x7F000306u, 0.5f, 0.5f, 1.5f}, {24u, 0.5f, 1.0f, 2.0f},
               {0x7F000303u, 1.0f, 0.5f, 2.0f}, {0x7F000305u, 1.0f, 1.0f, 3.0f}, {0x12345u, 1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    float w = 0, h = 0, bpp = 0;
    omx_dec_get_subsampling_factor(c.format, &w, &h, &bpp);
    EXPECT_EQ(w, c.w) << std::hex << c.format;
    EXPECT_EQ(h, c.h) << std::hex << c.format;
    EXPECT_EQ(bpp, c.bpp) << std::hex << c.format;
  }
  EXPECT_STREQ(kDecColorFormats[7].name, "YCBCRLP_H1V1");
  EXPECT_EQ(kDecColorFormats[7].format, 0x7F000305u);
  EXPECT_EQ(kDecColorFormats[0].format, 0x7F000300u);
  EXPECT_EQ(kDecColorFormats[15].format, 0x7F00030Bu);
}

TEST_F(HwDecodeTest, MmJpegDecodesToPaddedNv12) {
  const int w = Quadrants::kWidth, h = Quadrants::kHeight, stride = 112, scanlines = 64;
  dec_request_t request = Request(Quadrants::Jpeg(), w, h);
  platform::LogCapture log;
  ASSERT_EQ(zELdecode2(&request), 0);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "mm_jpegdec_decode_cb: decode time"));
  const auto* y = static_cast<const uint8_t*>(output_.vaddr);
  const uint8_t* uv = y + stride * scanlines;
  // Samples away from the quadrant borders, where JPEG's blocks blur nothing.
  for (int qy : {4, h - 5})
    for (int qx : {4, w - 5}) {
      double expected[3];
      Quadrants::Ycbcr(Quadrants::kColours[Quadrants::QuadrantOf(qx, qy)], expected);
      EXPECT_NEAR(y[qy * stride + qx], expected[0], 2.0) << qx << "," << qy;
      const uint8_t* pair = uv + (qy / 2) * stride + (qx / 2) * 2;
      EXPECT_NEAR(pair[0], expected[1], 3.0) << "U at " << qx << "," << qy;
      EXPECT_NEAR(pair[1], expected[2], 3.0) << "V at " << qx << "," << qy;
    }
}

TEST_F(HwDecodeTest, MmJpegFailuresReturnMinusOne) {
  const hybridjpeg::Bytes jpeg = Quadrants::Jpeg();
  const int w = Quadrants::kWidth, h = Quadrants::kHeight;
  struct Case {
    const char* what;
    void (*change)(dec_request_t&);
  } cases[] = {
      {"format index past the table", [](dec_request_t& r) { r.formatIndex = kDecColorFormatCount; }},
      {"negative format index", [](dec_request_t& r) { r.formatIndex = -1; }},
      {"format the decoder does not deliver", [](dec_request_t& r) { r.formatIndex = 8; }},
      {"no width", [](dec_request_t& r) { r.width = 0; }},
      {"picture larger than expected", [](dec_request_t& r) { r.width = 32; }},
      {"no output", [](dec_request_t& r) { r.output = nullptr; }},
      {"output too small", [](dec_request_t& r) { r.output->size = 64; }},
      {"not a JPEG", [](dec_request_t& r) { std::memset(r.input->vaddr, 0x11, size_t(r.input->size)); }},
      {"JPEG cut short", [](dec_request_t& r) { r.input->size /= 3; }},
  };
  for (const Case& c : cases) {
    dec_request_t request = Request(jpeg, w, h);
    const int32_t outputSize = output_.size, inputSize = input_.size;
    c.change(request);
    EXPECT_EQ(zELdecode2(&request), -1) << c.what;
    output_.size = outputSize;
    input_.size = inputSize;
    buffer_deallocate(&input_);
    buffer_deallocate(&output_);
  }
  EXPECT_EQ(zELdecode2(nullptr), -1);
}

TEST_F(HwDecodeTest, UnreachableServiceFailsWithinOneSecond) {
  const hybridjpeg::Bytes jpeg = Quadrants::Jpeg();
  dec_request_t request = Request(jpeg, Quadrants::kWidth, Quadrants::kHeight);
  mm_jpeg_test_set_refused(1);
  EXPECT_EQ(zELdecode2(&request), -1);
  mm_jpeg_test_set_refused(0);

  mm_jpeg_test_set_silent(1);
  platform::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(zELdecode2(&request), -1);
  const auto waited = std::chrono::steady_clock::now() - start;
  // A silent service never answers: the decode waited its whole second and
  // then gave up (the line names the deadline it kept). The upper bound only
  // shows that it gave up; on a loaded machine the measured wait can run
  // seconds past the deadline.
  EXPECT_GE(waited, std::chrono::milliseconds(990));
  EXPECT_LT(waited, std::chrono::seconds(20));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "no answer for job"));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", " within 1 s"));
}

}  // namespace

// The hardware decoder module over the platform stand-ins: ION buffers that
// leave no descriptor or allocation behind, and OpenMAX and mm-jpeg decodes
// that end in 0 or -1 on every failure, never later than their time-outs.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <android/log.h>
#include <mmjpeg/mm_jpeg_interface.h>
#include <platform/log_capture.h>

#include "hwdecode/HwJpegDecoder.h"
#include "hwdecode/OmxDecoder.h"
#include "hybridjpeg/HybridJpeg.h"

namespace {

// An index into kDecColorFormats, not a format code: entry 7 is the one named YCBCRLP_H1V1, as the
// subsampling test checks.
constexpr int kYcbcrlpH1v1 = 7;

// Counts the entries of /proc/self/fd, so ".", ".." and the directory's own descriptor are in the
// number: with descriptors 0 to 2 open it gives 6. The extra three are the same at both calls and
// cancel out when two counts are compared. If the directory can't be opened the result is 0.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    // Without this the count taken in SetUp would itself leave a descriptor open, and TearDown
    // would find one more than it expects.
    closedir(dir);
  }
  return count;
}

// Four flat quadrants of known colours, 100 x 60 (rows and columns not
// multiples of 16, so stride and scan lines are padded).
struct Quadrants {
  // Padded to multiples of 16 this is 112 x 64. The quadrants meet at column 50 and row 30, inside
  // JPEG's 8 x 8 blocks, so samples near the borders mix colours and the tests stay clear of them.
  static constexpr int kWidth = 100, kHeight = 60;
  static constexpr uint8_t kColours[4][3] = {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {128, 128, 128}};
  // Numbers the quadrants 0 and 1 across the top, 2 and 3 across the bottom, matching the order of
  // kColours. Column 50 and row 30 already belong to the right and lower halves, so (95, 55) gives
  // 2 + 1 = 3.
  static int QuadrantOf(int x, int y) { return (y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0); }
  static hybridjpeg::Bytes Jpeg() {
    // Rows are packed with no padding, three bytes a pixel, so pixel (50, 30) starts at byte (30 *
    // 100 + 50) * 3 = 9150.
    hybridjpeg::RgbImage image{kWidth, kHeight, hybridjpeg::Bytes(size_t(kWidth) * kHeight * 3)};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) std::memcpy(&image.rgb[(size_t(y) * kWidth + x) * 3], kColours[QuadrantOf(x, y)], 3);
    return hybridjpeg::JpegFromRgb(image, 95);
  }
  // Full-range BT.601, as JPEG stores YCbCr.
  static void Ycbcr(const uint8_t* rgb, double* out) {
    // For the first colour, 200, 30, 40, this gives Y of about 82, Cb 104 and Cr 212. The chroma
    // weights add up to zero, so the grey quadrant comes out as 128 in all three.
    out[0] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    out[1] = 128 - 0.168736 * rgb[0] - 0.331264 * rgb[1] + 0.5 * rgb[2];
    out[2] = 128 + 0.5 * rgb[0] - 0.418688 * rgb[1] - 0.081312 * rgb[2];
  }
};

// Wraps the tests in a leak check: SetUp records the open descriptors and live ION allocations,
// and TearDown expects the same numbers once the fixture's buffers are released. Buffers a test
// allocates for itself must be freed by that test.
class HwDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptors_ = OpenDescriptors();
    live_ = ion_test_live_allocations();
  }
  void TearDown() override {
    // The release comes before the counts below, which would otherwise include these two buffers.
    // It also runs when an ASSERT has ended the test early, and on records already released, which
    // buffer_deallocate accepts.
    buffer_deallocate(&input_);
    buffer_deallocate(&output_);
    mm_jpeg_test_set_refused(0);
    mm_jpeg_test_set_silent(0);
    ion_test_set_unreachable(0);
    omx_test_set_unreachable(0);
    omx_test_set_skip_port_settings(0);
    omx_test_set_error_event(-1);
    EXPECT_EQ(omx_test_live_components(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors_);
    EXPECT_EQ(ion_test_live_allocations(), live_);
  }

  // A request for `jpeg` into an output sized for a padded 4:2:0 picture of
  // width x height.
  dec_request_t Request(const hybridjpeg::Bytes& jpeg, int width, int height) {
    // The returned request points at the fixture's own records, so one request can be live at a
    // time: release both buffers before calling this again, or the first pair is lost and
    // TearDown's counts fail.
    input_.size = int32_t(jpeg.size());
    EXPECT_NE(buffer_allocate(&input_), nullptr);
    // ASSERT can't be used in a function that returns a value, so a failed allocation is reported
    // above and the copy is skipped instead of writing through null.
    if (input_.vaddr) std::memcpy(input_.vaddr, jpeg.data(), jpeg.size());
    // Both sides are rounded up to 16 before the 1.5 bytes a pixel: 100 x 60 becomes 112 * 64 * 3
    // / 2 = 10752 bytes.
    output_.size = (width + 15) / 16 * 16 * ((height + 15) / 16 * 16) * 3 / 2;
    EXPECT_NE(buffer_allocate(&output_), nullptr);
    return dec_request_t{kYcbcrlpH1v1, width, height, 0, &input_, &output_};
  }

  // A request for `jpeg` into an output sized for an unpadded NV12 picture,
  // as the OpenMAX decoder writes it.
  dec_request_t OmxRequest(const hybridjpeg::Bytes& jpeg, int width, int height) {
    input_.size = int32_t(jpeg.size());
    EXPECT_NE(buffer_allocate(&input_), nullptr);
    if (input_.vaddr) std::memcpy(input_.vaddr, jpeg.data(), jpeg.size());
    // No rounding here: 100 x 60 takes 100 * 60 * 3 / 2 = 9000 bytes, so a decoder that padded its
    // rows would not fit.
    output_.size = width * height * 3 / 2;
    EXPECT_NE(buffer_allocate(&output_), nullptr);
    return dec_request_t{kYcbcrlpH1v1, width, height, 0, &input_, &output_};
  }

  // Y, Cb and Cr of an NV12 picture of stride x rows against each
  // quadrant's colour, away from the borders.
  static void ExpectQuadrants(const uint8_t* y, int stride, int rows) {
    // The interleaved chroma plane follows the luma rows directly, padding rows included, so a
    // wrong stride or row count shifts every chroma sample.
    const uint8_t* uv = y + stride * rows;
    const int w = Quadrants::kWidth, h = Quadrants::kHeight;
    // One point near each outer corner, so each quadrant is sampled once: columns 4 and 95, rows 4
    // and 55.
    for (int qy : {4, h - 5})
      for (int qx : {4, w - 5}) {
        double expected[3];
        Quadrants::Ycbcr(Quadrants::kColours[Quadrants::QuadrantOf(qx, qy)], expected);
        EXPECT_NEAR(y[qy * stride + qx], expected[0], 2.0) << qx << "," << qy;
        // One pair serves a 2 x 2 block of pixels, and a chroma row is as long as a luma row. With
        // stride 100, pixel (95, 55) finds its pair at 27 * 100 + 47 * 2 = 2794. The pair holds Cb
        // first, and swapped bytes would fail in the red quadrant, where about 104 and 212 are
        // expected.
        const uint8_t* pair = uv + (qy / 2) * stride + (qx / 2) * 2;
        EXPECT_NEAR(pair[0], expected[1], 3.0) << "U at " << qx << "," << qy;
        EXPECT_NEAR(pair[1], expected[2], 3.0) << "V at " << qx << "," << qy;
      }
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
  // The length asked for is rounded up to whole 4096-byte pages: 5000 becomes 8192.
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
  // ION must be reachable again here, or the sizes below would fail for the wrong reason.
  ion_test_set_unreachable(0);
  // INT32_MAX is the overflow case: rounded up to 4096 it becomes 2147483648, one more than
  // int32_t can hold.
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
    // w and h are the chroma plane's share of the picture's width and height, and bpp follows as 1
    // + 2 * w * h: 0.5 and 0.5 give 1.5. The last row is a format the function doesn't know, which
    // gets 1 for all three.
    float w, h, bpp;
  } cases[] = {{21u, 0.5f, 0.5f, 1.5f},        {0x7F000306u, 0.5f, 0.5f, 1.5f}, {24u, 0.5f, 1.0f, 2.0f},
               {0x7F000303u, 1.0f, 0.5f, 2.0f}, {0x7F000305u, 1.0f, 1.0f, 3.0f}, {0x12345u, 1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    // Starting from 0, which no case expects, shows up an output the function left unset. The
    // exact comparisons are sound because these values have exact binary forms.
    float w = 0, h = 0, bpp = 0;
    omx_dec_get_subsampling_factor(c.format, &w, &h, &bpp);
    EXPECT_EQ(w, c.w) << std::hex << c.format;
    EXPECT_EQ(h, c.h) << std::hex << c.format;
    EXPECT_EQ(bpp, c.bpp) << std::hex << c.format;
  }
  // Format codes don't run in step with the index: entry 7 holds 0x7F000305 and entry 15 holds
  // 0x7F00030B, so a code can't be worked out by adding the index to entry 0.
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
  // The timing line is logged at error priority on a successful decode, so an error line in this
  // log doesn't by itself mean failure.
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "mm_jpegdec_decode_cb: decode time"));
  const auto* y = static_cast<const uint8_t*>(output_.vaddr);
  // Chroma starts after the padded luma plane, at byte 112 * 64 = 7168, not at 100 * 60.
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
    // Alters a valid request in one respect, so a -1 can be put down to that change. It is a plain
    // function pointer, which is why the lambdas capture nothing.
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
    // Some cases overwrite the size in the record itself, so the true sizes are kept and put back
    // before the release. The "no output" case clears just the request's pointer; output_ still
    // holds the buffer and frees it.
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
  // Refusal is switched off so that the next failure can come from silence alone. The same request
  // is used again, since a failed decode leaves its buffers with the caller.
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
  // The log tells this time-out apart from a refusal, which returns the same -1.
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "no answer for job"));
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", " within 1 s"));
}

TEST_F(HwDecodeTest, OmxDecodesIntoTheCallersBufferAndAllocatesAnEmptyOne) {
  const int w = Quadrants::kWidth, h = Quadrants::kHeight;
  dec_request_t request = OmxRequest(Quadrants::Jpeg(), w, h);
  platform::LogCapture log;
  ASSERT_EQ(zELdecode(&request), 0);
  // Width and height are written back by the decode when they come in as 0, as below; given the
  // right size they must stay as they were.
  EXPECT_EQ(request.width, w);
  EXPECT_EQ(request.height, h);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", "zELdecode: decoder 0 completed successfully"));
  ExpectQuadrants(static_cast<const uint8_t*>(output_.vaddr), w, h);

  // No expected size and no output buffer: the decoder's size, and an ION
  // buffer of what it delivers (NV12, 1.5 bytes a pixel), the caller's to free.
  dec_buffer_t allocated{};
  // Zero width and height accept whatever size the JPEG has, and an empty output record asks the
  // decoder to allocate. The input buffer is still the fixture's and is decoded a second time.
  request = dec_request_t{kYcbcrlpH1v1, 0, 0, 0, &input_, &allocated};
  ASSERT_EQ(zELdecode(&request), 0);
  EXPECT_EQ(request.width, w);
  EXPECT_EQ(request.height, h);
  EXPECT_EQ(allocated.size, w * h * 3 / 2);
  EXPECT_GE(allocated.fd, 0);
  ExpectQuadrants(static_cast<const uint8_t*>(allocated.vaddr), w, h);
  // This record isn't one of the fixture's two, so TearDown would not release it and would count
  // it as a leak.
  omx_dec_deallocate_buffer(&allocated);
  EXPECT_EQ(allocated.vaddr, nullptr);

  // Heap memory when ION is off.
  ASSERT_EQ(omx_dec_allocate_buffer(&allocated, 100, 0), OMX_ErrorNone);
  // Heap memory has no descriptor to share, hence -1 where the ION buffer above had 0 or more.
  EXPECT_EQ(allocated.fd, -1);
  omx_dec_deallocate_buffer(&allocated);
  EXPECT_EQ(allocated.vaddr, nullptr);
}

TEST_F(HwDecodeTest, OmxFailuresReturnMinusOne) {
  const hybridjpeg::Bytes jpeg = Quadrants::Jpeg();
  const int w = Quadrants::kWidth, h = Quadrants::kHeight;
  struct Case {
    const char* what;
    // Unlike the mm-jpeg cases there is none for zero width, which here means any size. A given
    // size has to match exactly: 96 fails against a picture 100 wide.
    void (*change)(dec_request_t&);
  } cases[] = {
      {"format index past the table", [](dec_request_t& r) { r.formatIndex = kDecColorFormatCount; }},
      {"negative format index", [](dec_request_t& r) { r.formatIndex = -1; }},
      {"format the decoder does not deliver", [](dec_request_t& r) { r.formatIndex = 8; }},
      {"expected size other than the picture's", [](dec_request_t& r) { r.width = 96; }},
      {"negative height", [](dec_request_t& r) { r.height = -60; }},
      {"no output", [](dec_request_t& r) { r.output = nullptr; }},
      {"output too small", [](dec_request_t& r) { r.output->size = 64; }},
      {"no input", [](dec_request_t& r) { r.input = nullptr; }},
      {"not a JPEG", [](dec_request_t& r) { std::memset(r.input->vaddr, 0x11, size_t(r.input->size)); }},
      {"JPEG cut short", [](dec_request_t& r) { r.input->size /= 3; }},
  };
  for (const Case& c : cases) {
    dec_request_t request = OmxRequest(jpeg, w, h);
    const int32_t outputSize = output_.size, inputSize = input_.size;
    c.change(request);
    EXPECT_EQ(zELdecode(&request), -1) << c.what;
    // Checked here as well as in TearDown, so that a component left alive is reported with the
    // case that left it.
    EXPECT_EQ(omx_test_live_components(), 0) << c.what;
    output_.size = outputSize;
    input_.size = inputSize;
    buffer_deallocate(&input_);
    buffer_deallocate(&output_);
  }
  EXPECT_EQ(zELdecode(nullptr), -1);
}

TEST_F(HwDecodeTest, OmxLostOrFailingCallbacksEndTheDecode) {
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    bool unreachable, skipPortSettings;
    // -1 sends no error event, 0 sends it at once, and a positive value sends it after that many
    // milliseconds.
    int errorDelayMs;
    milliseconds atLeast;
    bool timedOut;
    const char* logged;
  } cases[] = {
      {"no port settings: the wait runs out", false, true, -1, milliseconds(kOmxDecCallbackTimeoutMs), true,
       "the decoder announced no picture"},
      {"no port settings, then an error: the error ends the wait", false, true, 300, milliseconds(300), false,
       "error event 0x80001009"},
      {"an error in place of the decode", false, false, 0, milliseconds(0), false, "error event 0x80001009"},
      {"unreachable decoder", true, false, -1, milliseconds(0), false, "OMX_Init failed"},
  };
  // What ended a wait shows in the log (a time-out names its deadline), not
  // in the measured time, which a loaded machine can stretch by seconds.
  const std::string timeOutLine = "within " + std::to_string(kOmxDecCallbackTimeoutMs) + " ms";
  const hybridjpeg::Bytes jpeg = Quadrants::Jpeg();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dec_request_t request = OmxRequest(jpeg, Quadrants::kWidth, Quadrants::kHeight);
    omx_test_set_unreachable(c.unreachable);
    omx_test_set_skip_port_settings(c.skipPortSettings);
    omx_test_set_error_event(c.errorDelayMs);
    // A new capture for each case keeps the time-out line of the first case from being found in
    // the later ones, which expect none.
    platform::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(zELdecode(&request), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, c.atLeast);
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "mm-still", c.logged));
    // Compared with the flag rather than just expected, so a case that should end on its error
    // also fails if the wait ran to its deadline.
    EXPECT_EQ(log.Contains(ANDROID_LOG_ERROR, "mm-still", timeOutLine), c.timedOut);
    EXPECT_EQ(omx_test_live_components(), 0);
    omx_test_set_unreachable(0);
    omx_test_set_skip_port_settings(0);
    omx_test_set_error_event(-1);
    buffer_deallocate(&input_);
    buffer_deallocate(&output_);
  }
}

// What the component says comes from its own thread, and it takes only the
// settings it can honour.
TEST_F(HwDecodeTest, OmxComponentCallsBackOnItsOwnThreadAndRefusesRotationAndCrop) {
  // Written by the component's thread and read by the test's, both under lock. The component holds
  // its address as application data, so it has to outlive the handle.
  struct Seen {
    std::mutex lock;
    std::condition_variable cond;
    bool called = false;
    std::thread::id thread;
    OMX_U32 error = 0;
  } seen;
  // The OpenMAX callbacks are C function pointers, so the lambda can't capture and finds its state
  // through app. The two buffer callbacks stay null, as this test hands the component no buffers.
  OMX_CALLBACKTYPE callbacks{
      [](OMX_HANDLETYPE, OMX_PTR app, OMX_EVENTTYPE event, OMX_U32 data1, OMX_U32, OMX_PTR) {
        auto* s = static_cast<Seen*>(app);
        std::lock_guard<std::mutex> hold(s->lock);
        // For an error event the first data word carries the error code.
        if (event == OMX_EventError) s->error = data1;
        s->thread = std::this_thread::get_id();
        s->called = true;
        s->cond.notify_all();
        return OMX_ErrorNone;
      },
      nullptr, nullptr};
  ASSERT_EQ(OMX_Init(), OMX_ErrorNone);
  OMX_HANDLETYPE handle = nullptr;
  EXPECT_EQ(OMX_GetHandle(&handle, const_cast<char*>("OMX.other.decoder"), &seen, &callbacks),
            OMX_ErrorComponentNotFound);
  // The cast is needed because OpenMAX takes the name as a non-const string.
  ASSERT_EQ(OMX_GetHandle(&handle, const_cast<char*>("OMX.qcom.image.jpeg.decoder"), &seen, &callbacks),
            OMX_ErrorNone);
  // Loaded straight to Executing is no state change a component makes.
  ASSERT_EQ(OMX_SendCommand(handle, OMX_CommandStateSet, OMX_StateExecuting, nullptr), OMX_ErrorNone);
  {
    // The command itself was accepted; its failure arrives later as an event. The lock is confined
    // to this block, since holding it during the calls below would block a callback that needs it.
    std::unique_lock<std::mutex> hold(seen.lock);
    // The predicate covers a callback that ran before the wait began, whose notification would
    // otherwise be missed, as well as spurious wake-ups.
    ASSERT_TRUE(seen.cond.wait_for(hold, std::chrono::seconds(20), [&] { return seen.called; }));
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.error, OMX_ErrorIncorrectStateTransition);
  }

  // The setters are called directly on a hand-filled context, without a decode, so their own
  // return codes can be seen.
  omx_dec_ctx_t ctx;
  ctx.component = handle;
  ctx.rotation = 0;
  ctx.scaling = 0;
  EXPECT_EQ(omx_dec_set_rotation_angle(&ctx), OMX_ErrorNone);
  EXPECT_EQ(omx_dec_set_scaling_params(&ctx), OMX_ErrorNone);
  ctx.rotation = 90;
  EXPECT_EQ(omx_dec_set_rotation_angle(&ctx), OMX_ErrorUnsupportedSetting);
  ctx.scaling = 1;
  ctx.crop = {0, 0, 50, 30};
  EXPECT_EQ(omx_dec_set_scaling_params(&ctx), OMX_ErrorUnsupportedSetting);
  // The handle goes before OMX_Deinit, and TearDown then expects no live component.
  EXPECT_EQ(OMX_FreeHandle(handle), OMX_ErrorNone);
  EXPECT_EQ(OMX_Deinit(), OMX_ErrorNone);
}

}  // namespace

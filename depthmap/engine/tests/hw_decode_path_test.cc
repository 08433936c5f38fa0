// The hardware decode path on the photo fixtures, against the software path
// of the same photo: planes for each rotation type, the colour image made on
// worker case 3, the failures that leave nothing behind, and a preparation
// that never takes the path whatever the decode option says.
#include <android/log.h>
#include <cutils/properties.h>
#include <dirent.h>
#include <ion/ion.h>
#include <omx/OMX_Core.h>
#include <platform/log_capture.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PhotoFixture.h"
#include "TexturedPhoto.h"
#include "hwdecode/OmxDecoder.h"

namespace depthmap::testing {
namespace {

using hybridjpeg::Bytes;
using hybridjpeg::HybridJpegBuilder;
using hybridjpeg::MakerRecord;
using hybridjpeg::RgbImage;

constexpr int kW = 1280, kH = 720;

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// The pixels mirrored left to right, so the two images of a photo differ.
RgbImage Mirrored(RgbImage image) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width / 2; ++x)
      for (int k = 0; k < 3; ++k)
        std::swap(image.rgb[(size_t(y) * image.width + x) * 3 + k],
                  image.rgb[(size_t(y) * image.width + image.width - 1 - x) * 3 + k]);
  return image;
}

// A secondary image as the camera writes it: a JPEG whose EXIF carries its size.
Bytes SecondaryJpeg(const RgbImage& pixels) {
  HybridJpegBuilder b;
  b.mainPixels = pixels;
  b.secondaryImage = false;
  return b.Build();
}

// A photo whose stored images turn upright into 16:9 by rotation type `type`.
Bytes Photo(int type, int mainWidth = 0, int mainHeight = 0, int subWidth = 0, int subHeight = 0) {
  const bool portrait = type % 2 == 1;
  HybridJpegBuilder b;
  b.records = {MakerRecord::Orientation(type * 90, 0)};
  b.mainPixels = PhotoPixels(mainWidth ? mainWidth : portrait ? kH : kW, mainHeight ? mainHeight : portrait ? kW : kH);
  b.secondary = SecondaryJpeg(Mirrored(PhotoPixels(subWidth ? subWidth : portrait ? kH : kW,
                                                   subHeight ? subHeight : portrait ? kW : kH)));
  return b.Build();
}

// Differences of one plane of the hardware path against the software path's.
struct PlaneDiff {
  int worst = 0;
  double mean = 0;
  double over3 = 0;    // share of samples more than 3 apart
  double clipped = 0;  // share of luma samples left out (see CompareLuma)
};

// The decoded pixel that lands at (x, y) of the upright picture.
const uint8_t* Upright(const RgbImage& stored, int type, int x, int y) {
  int col = x, row = y;
  switch (type) {
    case 1: col = stored.width - 1 - y, row = x; break;
    case 2: col = stored.width - 1 - x, row = stored.height - 1 - y; break;
    case 3: col = y, row = stored.height - 1 - x; break;
    default: break;
  }
  return &stored.rgb[(size_t(row) * stored.width + col) * 3];
}

class HwDecodePathTest : public PhotoTest {
 protected:
  void SetUp() override {
    descriptors_ = OpenDescriptors();
    ionLive_ = ion_test_live_allocations();
  }
  void TearDown() override {
    omx_test_set_unreachable(0);
    omx_test_set_skip_port_settings(0);
    omx_test_set_error_event(-1);
    EXPECT_EQ(OpenDescriptors(), descriptors_);
    EXPECT_EQ(ion_test_live_allocations(), ionLive_);
    EXPECT_EQ(omx_test_live_components(), 0);
  }

  // The photo split and the planes made, as the preparation leaves an engine
  // before it chooses its decoder.
  android::sp<android::LightDualLens> Split(const Bytes& photo) {
    auto engine = Engine(photo);
    engine->checkIfdepthMapAttached(false);
    engine->mWidth = kW;
    engine->mHeight = kH;
    engine->mMainPlanes.reset(static_cast<uint8_t*>(std::calloc(3, size_t(kW) * kH)));
    engine->mSubPlanes.reset(static_cast<uint8_t*>(std::calloc(3, size_t(kW) * kH)));
    engine->mHybrid.reset(new android::tagHybridImageStr{});
    EXPECT_EQ(engine->imageParser(engine->mImagePath, *engine->mHybrid), 0);
    engine->mPortrait = engine->mRotationType % 2 == 1;
    return engine;
  }

  int descriptors_ = 0;
  int ionLive_ = 0;
};

// Luma: the hardware path has the JPEG's own Y; the software path computes
// Y from the decoded RGB with a blue weight of 9437 where JPEG's luma has
// 7471, and that difference (up to 0.03 B, 8 levels) is taken out of the
// software value before comparing. Where the decoded RGB has a channel at 0
// or 255, the colour lay outside RGB and the software path lost it to the
// clip; those samples are counted, not compared.
PlaneDiff CompareLuma(const uint8_t* hw, const uint8_t* sw, const RgbImage& decoded, int type) {
  PlaneDiff d;
  long total = 0, clipped = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      const uint8_t* rgb = Upright(decoded, type, x, y);
      if (*std::min_element(rgb, rgb + 3) == 0 || *std::max_element(rgb, rgb + 3) == 255) {
        ++clipped;
        continue;
      }
      const int want = sw[i] - ((rgb[2] * (9437 - 7471) + 32768) >> 16);
      const int diff = std::abs(int(hw[i]) - want);
      d.worst = std::max(d.worst, diff);
      total += diff;
    }
  d.mean = double(total) / (double(kW) * kH - double(clipped));
  d.clipped = double(clipped) / (double(kW) * kH);
  return d;
}

// Chroma: the hardware path's 2x2 means, widened, against the software
// path's per-pixel values.
PlaneDiff CompareChroma(const uint8_t* hw, const uint8_t* sw) {
  PlaneDiff d;
  long total = 0, over = 0;
  const size_t n = size_t(kW) * kH;
  for (size_t i = 0; i < n; ++i) {
    const int diff = std::abs(int(hw[i]) - int(sw[i]));
    d.worst = std::max(d.worst, diff);
    total += diff;
    over += diff > 3;
  }
  d.mean = double(total) / double(n);
  d.over3 = double(over) / double(n);
  return d;
}

TEST_F(HwDecodePathTest, PlanesAndColourImageMatchTheSoftwarePathForEachRotation) {
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(::testing::Message() << "rotation type " << type);
    const Bytes photo = Photo(type);

    auto software = Engine(photo);
    ASSERT_EQ(software->InitData(), 1);
    ASSERT_TRUE(software->mMainImage);

    auto hardware = Split(photo);
    platform::LogCapture logs;
    ASSERT_TRUE(hardware->tryHwDecode());
    EXPECT_TRUE(logs.Contains("tryHwDecode: Main/Sub Decoding done!!"));
    EXPECT_FALSE(hardware->mResolutionUnsupported);
    EXPECT_EQ(hardware->mMainWidth, kW);
    EXPECT_EQ(hardware->mMainHeight, kH);
    EXPECT_EQ(hardware->mMainDecodeWidth, software->mMainDecodeWidth);
    EXPECT_EQ(hardware->mMainDecodeHeight, software->mMainDecodeHeight);
    EXPECT_EQ(hardware->mSubWidth, kW);
    EXPECT_EQ(hardware->mSubHeight, kH);
    ASSERT_TRUE(hardware->mHwMainBuffer);
    EXPECT_FALSE(hardware->mMainColorReady);

    const Bytes mainJpeg(hardware->mHybrid->mainData, hardware->mHybrid->mainData + hardware->mHybrid->mainSize);
    const Bytes subJpeg(hardware->mHybrid->subData, hardware->mHybrid->subData + hardware->mHybrid->subSize);
    const RgbImage decoded[2] = {DecodeRgb(mainJpeg), DecodeRgb(subJpeg)};
    const size_t n = size_t(kW) * kH;
    const uint8_t* hwPlanes[2] = {hardware->mMainPlanes.get(), hardware->mSubPlanes.get()};
    const uint8_t* swPlanes[2] = {software->mMainPlanes.get(), software->mSubPlanes.get()};
    for (int image = 0; image < 2; ++image) {
      SCOPED_TRACE(image == 0 ? "main" : "secondary");
      const PlaneDiff y = CompareLuma(hwPlanes[image], swPlanes[image], decoded[image], type);
      EXPECT_LE(y.worst, 2);
      EXPECT_LE(y.clipped, 0.05);
      std::printf("rotation type %d, %s: Y worst %d, mean %.3f, %.2f%% clipped;", type, image ? "sub" : "main",
                  y.worst, y.mean, 100 * y.clipped);
      for (int plane = 1; plane < 3; ++plane) {
        // 4:2:0 against 4:4:4: within a level on average, and more than 3
        // apart only where colour changes inside a 2x2 block.
        const PlaneDiff c = CompareChroma(hwPlanes[image] + plane * n, swPlanes[image] + plane * n);
        EXPECT_LE(c.mean, 1.0) << "plane " << plane;
        EXPECT_LE(c.over3, 0.02) << "plane " << plane;
        std::printf(" %c mean %.3f, %.2f%% over 3, worst %d;", plane == 1 ? 'U' : 'V', c.mean, 100 * c.over3,
                    c.worst);
      }
      std::printf("\n");
    }

    // The colour image, made on worker case 3 from the kept picture.
    const int worker = hardware->startColorConversion();
    EXPECT_GT(worker, 0);
    hardware->stopThread(worker);
    EXPECT_TRUE(hardware->mMainColorReady);
    ASSERT_TRUE(hardware->mMainImage);
    const cv::Mat hwColour = cv::cvarrToMat(hardware->mMainImage.get());
    const cv::Mat swColour = cv::cvarrToMat(software->mMainImage.get());
    ASSERT_EQ(hwColour.size(), swColour.size());
    cv::Mat diff;
    cv::absdiff(hwColour, swColour, diff);
    const cv::Scalar mean = cv::mean(diff);
    for (int k = 0; k < 3; ++k) EXPECT_LE(mean[k], 3.0) << "channel " << k;
    std::printf("rotation type %d, colour image: mean difference B %.2f, G %.2f, R %.2f\n", type, mean[0], mean[1],
                mean[2]);
    if (type == 1) {
      cv::imwrite(cvext::testing::OutputPath("depthmap_hw_main_y_rotation1.png"),
                  cv::Mat(kH, kW, CV_8UC1, hardware->mMainPlanes.get()));
      cv::imwrite(cvext::testing::OutputPath("depthmap_hw_colour_rotation1.png"), hwColour);
    }
    // The kept picture goes with the request's colour image; nothing stays open.
    hardware->mHwMainBuffer.reset();
    EXPECT_EQ(ion_test_live_allocations(), ionLive_);
  }
}

TEST_F(HwDecodePathTest, FailuresReturnFalseAndKeepNothing) {
  struct Case {
    const char* what;
    Bytes photo;
    void (*script)();
    bool timedOut;
    const char* logged;
    bool unsupported;
  } cases[] = {
      {"main size not in the resolution table", Photo(0, 1920, 1088), [] {}, false,
       "Resolution isn't found, unsupport main image", true},
      {"no port settings event", Photo(0), [] { omx_test_set_skip_port_settings(1); }, true,
       "the decoder announced no picture", false},
      {"error event", Photo(0), [] { omx_test_set_error_event(0); }, false, "error event 0x80001009", false},
      {"unreachable decoder", Photo(0), [] { omx_test_set_unreachable(1); }, false, "OMX_Init failed", false},
      {"secondary turned width 1000, not a multiple of 16", Photo(0, 0, 0, 1000, 562), [] {}, false,
       "Should not be here! Do something 452", false},
  };
  // Only a lost callback waits out the decoder's time-out, and the line it
  // logs names the deadline; the measured time only shows that the decode
  // ended, since a loaded machine can stretch it by seconds.
  const std::string timeOutLine = "within " + std::to_string(kOmxDecCallbackTimeoutMs) + " ms";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto engine = Split(c.photo);
    c.script();
    platform::LogCapture logs;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine->tryHwDecode());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(logs.Contains(c.logged));
    EXPECT_EQ(logs.Contains(timeOutLine), c.timedOut);
    EXPECT_EQ(engine->mResolutionUnsupported, c.unsupported);
    EXPECT_FALSE(engine->mHwMainBuffer);
    EXPECT_FALSE(engine->mDecodeFailed) << "left for the software path";
    if (c.unsupported) {
      EXPECT_TRUE(engine->mThreads.empty()) << "no worker for an unsupported size";
    }
    omx_test_set_unreachable(0);
    omx_test_set_skip_port_settings(0);
    omx_test_set_error_event(-1);
    engine.clear();
    EXPECT_EQ(OpenDescriptors(), descriptors_);
    EXPECT_EQ(ion_test_live_allocations(), ionLive_);
  }
}

TEST_F(HwDecodePathTest, PreparationNeverTakesTheHardwarePath) {
  const Bytes photo = Photo(0);
  // Unset first (default 1), then the values a device may carry.
  for (const char* option : {"", "1", "0", "2", "-1", "hw"}) {
    SCOPED_TRACE(::testing::Message() << "persist.decode.option \"" << option << "\"");
    if (*option) {
      ASSERT_EQ(property_set("persist.decode.option", option), 0);
    }
    auto engine = Engine(photo);
    platform::LogCapture logs;
    ASSERT_EQ(engine->InitData(), 1);
    EXPECT_FALSE(logs.Contains("DEcode main img now!!"));
    EXPECT_FALSE(engine->mHwMainBuffer);
    EXPECT_TRUE(engine->mMainColorReady) << "the software path made the colour image";
    for (const android::threadID& thread : engine->mThreads) EXPECT_NE(thread.type, android::kWorkerRotation);
  }
}

}  // namespace
}  // namespace depthmap::testing

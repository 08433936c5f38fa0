// The segmentation engine's work images when memory runs short: each making
// that cannot get its pixels answers with the engine's own log line and leaves
// nothing behind (OpenCV's own call throws past the check, losing the header).
#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <vector>

#include "WorkImage.h"
#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

constexpr int kW = 856, kH = 480;

class Engine : public CObjectSegment {
 public:
  explicit Engine(segscene::Scene& scene) : CObjectSegment(scene.colour.cols, scene.colour.rows, DM_MODE_640X360,
                                                           SEG_MODE_856X480, 0) {
    header_ = cvIplImage(scene.colour);
    input.srcImage = &header_;
    input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
    input.touchX = input.touchY = -1;
  }
  using CObjectSegment::m_inited;
  seg_input_data_t input{};

 private:
  IplImage header_;
};

TEST(SegWorkImages, ProcessWithoutItsTwoImagesSaysSoAndLeavesTheMask) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  cv::Mat out(scene.colour.size(), CV_8UC1, cv::Scalar(77));
  IplImage outHeader = cvIplImage(out);
  platform::LogCapture log;
  {
    // Every pixel block of a working image (W x H bytes) or more is refused.
    const failalloc::ShortMemory shortMemory(static_cast<size_t>(kW) * kH, failalloc::kCAllocator);
    engine.SegmentationProcess(&outHeader, &engine.input, nullptr, nullptr);
  }
  EXPECT_TRUE(log.Contains("[Dual] allocate buffer failed\n"));
  EXPECT_FALSE(log.Contains("[Dual][seg]  Allocate buffer"));  // returned before init
  EXPECT_EQ(cv::countNonZero(out != 77), 0);
  failalloc::ExpectNothingLeft("SegmentationProcess");
}

TEST(SegWorkImages, InitThreadsWithoutTheirColourImagesSaySo) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  platform::LogCapture log;
  {
    // The face image (1280 x 720 x 3) and the working colour (W x H x 3).
    const failalloc::ShortMemory shortMemory(static_cast<size_t>(kW) * kH * 3, failalloc::kCAllocator);
    engine.init(&engine.input);
  }
  int refusedImages = 0;
  for (const platform::LogRecord& r : log.Records()) refusedImages += r.text == "[Dual] malloc m_imgRawColor failed!\n";
  EXPECT_EQ(refusedImages, 2);
  EXPECT_TRUE(log.Contains("[Dual] ERROR: thFuncInit() stops abnormally."));
  EXPECT_FALSE(engine.m_inited);
  failalloc::ExpectNothingLeft("init");
  // With the memory back the engine prepares.
  engine.init(&engine.input);
  EXPECT_TRUE(engine.m_inited);
}

TEST(SegWorkImages, SizesNoImageHoldsAreRefusedBeforeOpenCV) {
  struct Case {
    int width, height, depth, channels;
  } cases[] = {{-1, 4, IPL_DEPTH_8U, 1}, {4, -1, IPL_DEPTH_8U, 1}, {46341, 46341, IPL_DEPTH_8U, 1},
               {23171, 23171, static_cast<int>(IPL_DEPTH_32S), 1}, {26755, 26755, IPL_DEPTH_8U, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(seg::CreateImage(cvSize(c.width, c.height), c.depth, c.channels), nullptr) << c.width;
  }
  failalloc::ExpectNothingLeft("CreateImage");
  seg::WorkImage fits(seg::CreateImage(cvSize(5, 3), IPL_DEPTH_8U, 3));
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits.get()->width, 5);
  EXPECT_EQ(fits.get()->widthStep, 16);  // 15 bytes a row, 4-byte aligned
  ASSERT_NE(fits.get()->imageData, nullptr);
}

}  // namespace

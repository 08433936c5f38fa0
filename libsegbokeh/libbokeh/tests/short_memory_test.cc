// The bokeh engine on a device short of memory: every block from a size on
// is refused, on every thread and through both allocators, OpenCV's own image
// blocks included (the large ones go first). Each entry then ends without an
// exception and without a block nobody holds, and an engine with the memory
// back renders.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

#include <cstddef>
#include <string>

#include "depthfixtures/DepthFixtures.h"
#include "failalloc/sweep.h"
#include "libbokeh/CObjectBokeh.h"

namespace {

constexpr int kPhotoWidth = 320, kPhotoHeight = 180;
constexpr uchar kSentinel = 7;

struct Host {
  cv::Mat photo = cv::Mat(kPhotoHeight, kPhotoWidth, CV_8UC3, cv::Scalar(150, 120, 60));
  IplImage photoHeader;
  depthfixtures::RawDepth depth = depthfixtures::TwoPlanes(depthfixtures::k360, 200, 600, {220, 100, 200, 160}, 4);
  cv::Mat out = cv::Mat(kPhotoHeight, kPhotoWidth, CV_8UC3, cv::Scalar::all(kSentinel));
  IplImage outHeader;
  bokeh_input_data_t input{};

  Host() {
    cv::randu(photo(cv::Rect(110, 50, 100, 80)), 0, 255);
    photoHeader = cvIplImage(photo);
    outHeader = cvIplImage(out);
    input.pSrcImg = &photoHeader;
    input.pDepth = depth.data();
    input.mFocusX = 160;
    input.mFocusY = 90;
    input.mDisplayX = kPhotoWidth;
    input.mDisplayY = kPhotoHeight;
    input.nStrengthLevel = 100;
    input.nBokehCurveType = -1;
    input.bLandscape = true;
  }
  bool Rendered() const { return out.at<cv::Vec3b>(10, 10) != cv::Vec3b(kSentinel, kSentinel, kSentinel); }
};

// From the working images (640 x 360 x 3 bytes) down to the small ones.
TEST(BokehShortOfMemory, EntriesLeaveNothingBehind) {
  for (size_t size : {size_t(700000), size_t(180000), size_t(4096)}) {
    SCOPED_TRACE(size);
    Host host;
    CObjectBokeh engine;
    strength_map_data_t map{};
    {
      failalloc::ShortMemory shortage(size, failalloc::kEveryAllocator);
      engine.Bokeh_StrengthByPixel(&host.input, nullptr, nullptr, DM_MODE_640X360, &host.outHeader);
      engine.Bokeh_GetStrengthMap(&host.input, nullptr, nullptr, DM_MODE_640X360, &map);
    }
    engine.Bokeh_ReleaseMemory();
    failalloc::ExpectNothingLeft("bokeh entries short of memory from " + std::to_string(size) + " bytes");
    host.out.setTo(cv::Scalar::all(kSentinel));
    CObjectBokeh fresh;
    fresh.Bokeh_StrengthByPixel(&host.input, nullptr, nullptr, DM_MODE_640X360, &host.outHeader);
    EXPECT_TRUE(host.Rendered());
  }
}

}  // namespace

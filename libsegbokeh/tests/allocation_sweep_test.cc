// Memory running short at every step of the calls a host makes of the depth
// engines: each call of the table runs again and again with its k-th block
// refused, k = 0, 1, 2, ..., until it completes without a refusal, once with
// only that block refused and once with every block from it on refused
// (memory that stays short), through operator new and the C allocator alike,
// on the calling thread (the engines' worker threads get their memory). No
// exception may leave the call, a render either delivers or leaves its output
// alone, the next call with the memory back delivers, and LeakSanitizer then
// finds nothing left behind. The host: a bokeh render of a photo, its
// strength map, and a re-strength on the rendered engine (a refocus runs the
// render's own steps). A render takes seconds under the sanitizers, so the
// calls are cut into slices of their refusals (every 64th block of the
// render a slice), one CTest shard each, each under a minute.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "failalloc/sweep.h"
#include "libbokeh/CObjectBokeh.h"

namespace {

constexpr int64_t kDelivered = 0, kUntouched = 1, kTorn = 2;
constexpr uchar kSentinel = 7;
constexpr int kPhotoWidth = 320, kPhotoHeight = 180;

// A small photo with a near object in front of a far plane, at 640 x 360
// depth; made once, before any refusal.
struct Host {
  cv::Mat photo = cv::Mat(kPhotoHeight, kPhotoWidth, CV_8UC3, cv::Scalar(150, 120, 60));
  IplImage photoHeader;
  depthfixtures::RawDepth depth =
      depthfixtures::TwoPlanes(depthfixtures::k360, 200, 600, {220, 100, 200, 160}, 4);
  cv::Mat out = cv::Mat(kPhotoHeight, kPhotoWidth, CV_8UC3);
  IplImage outHeader;
  bokeh_input_data_t input{};
  strength_map_data_t map{};
  std::unique_ptr<CObjectBokeh> engine;

  Host() {
    cv::randu(photo(cv::Rect(110, 50, 100, 80)), 0, 255);
    photoHeader = cvIplImage(photo);
    outHeader = cvIplImage(out);
    input.pSrcImg = &photoHeader;
    input.pDepth = depth.data();
    input.mDisplayX = kPhotoWidth;
    input.mDisplayY = kPhotoHeight;
    input.nStrengthLevel = 100;
    input.bLandscape = true;
  }
  bokeh_input_data_t& FocusAt(int x, int y) {
    input.mFocusX = x;
    input.mFocusY = y;
    input.nBokehCurveType = -1;
    return input;
  }
  // A fresh engine, and the output back to its sentinel.
  void FreshEngine() {
    engine = std::make_unique<CObjectBokeh>();
    out.setTo(cv::Scalar::all(kSentinel));
  }
  void RenderedEngine() {
    FreshEngine();
    engine->Bokeh_StrengthByPixel(&FocusAt(160, 90), nullptr, nullptr, DM_MODE_640X360, &outHeader);
    out.setTo(cv::Scalar::all(kSentinel));
  }
  // Delivered when every pixel changed from the sentinel is part of a render
  // that reached the whole output, untouched when none changed.
  // Judged without allocating: memory may still be refused.
  int64_t Judge(const cv::Mat& image) const {
    bool changed = false;
    for (int y = 0; y < image.rows && !changed; ++y) {
      const uchar* row = image.ptr<uchar>(y);
      for (int x = 0; x < image.cols * image.channels() && !changed; ++x) changed = row[x] != kSentinel;
    }
    if (!changed) return kUntouched;
    // The object's inside is never the sentinel colour in a render.
    return image.at<cv::Vec3b>(90, 160) != cv::Vec3b(kSentinel, kSentinel, kSentinel) ? kDelivered : kTorn;
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

const std::vector<failalloc::SweepCall>& Calls() {
  static const std::vector<failalloc::SweepCall> calls = {
      {"Bokeh_StrengthByPixel", [] { TheHost().FreshEngine(); },
       [] {
         Host& h = TheHost();
         h.engine->Bokeh_StrengthByPixel(&h.FocusAt(160, 90), nullptr, nullptr, DM_MODE_640X360, &h.outHeader);
         return h.Judge(h.out);
       },
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }},
      {"Bokeh_GetStrengthMap", [] { TheHost().FreshEngine(); },
       [] {
         Host& h = TheHost();
         h.map = {};
         if (!h.engine->Bokeh_GetStrengthMap(&h.FocusAt(160, 90), nullptr, nullptr, DM_MODE_640X360, &h.map)) {
           return kUntouched;
         }
         if (!h.map.data) return kUntouched;
         // The focus object is sharp on the map (strength 0 at its centre).
         return h.map.width == 640 && h.map.height == 360 && h.map.data[180 * 640 + 320] == 0 ? kDelivered : kTorn;
       },
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }},
      {"Bokeh_ReStrength (rendered engine)", [] { TheHost().RenderedEngine(); },
       [] {
         Host& h = TheHost();
         h.engine->Bokeh_ReStrength(&h.FocusAt(160, 90), nullptr, nullptr, DM_MODE_640X360, &h.outHeader);
         return h.Judge(h.out);
       },
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }},
  };
  return calls;
}

class SegBokehSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(SegBokehSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, SegBokehSweep, ::testing::ValuesIn(failalloc::SweepParts(3, {64, 8, 12})),
                         failalloc::SweepPartName);

}  // namespace

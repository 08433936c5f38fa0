// Memory running short at every step of the calls a host makes of the depth
// engines: each call of the table runs again and again with its k-th block
// refused, k = 0, 1, 2, ..., until it completes without a refusal, once with
// only that block refused and once with every block from it on refused
// (memory that stays short), through operator new and the C allocator alike,
// on the calling thread (the engines' worker threads get their memory). No
// exception may leave the call, a render either delivers or leaves its output
// alone, the next call with the memory back delivers, and LeakSanitizer then
// finds nothing left behind. The blocks OpenCV's own code asks for (its
// matrices and images among them) are spared: a refusal inside OpenCV is
// OpenCV's to handle, so the sweep walks the blocks the engines ask for
// themselves. The host: a bokeh render of a photo, its strength map, a
// refocus and a re-strength on the rendered engine, and a segmentation pass
// at the engine's smallest working size. The calls are cut into slices of
// their refusals, one CTest shard each, each under a minute.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "depthfixtures/DepthFixtures.h"
#include "failalloc/sweep.h"
#include "libbokeh/CObjectBokeh.h"
#include "libseg/CObjectSegment.h"
#include "platform/root_testing.h"
#include "prepared_engine.h"
#include "seg_scene.h"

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

// The segmentation's two planes at its smallest working size (856 x 480
// photo, 640 x 360 raw depth); the pass writes its filled depth back, so each
// attempt starts from the scene's own raw depth.
constexpr uchar kMaskSentinel = 77;
struct SegHost {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  depthfixtures::RawDepth raw = scene.raw;
  IplImage photoHeader = cvIplImage(scene.colour);
  std::vector<unsigned char> matting = std::vector<unsigned char>(6 * 856 * 480 + 4);
  cv::Mat mask = cv::Mat(scene.colour.size(), CV_8UC1);
  IplImage maskHeader = cvIplImage(mask);
  seg_input_data_t input{};
  std::unique_ptr<CObjectSegment> engine;

  void Fresh() {
    std::copy(scene.raw.data(), scene.raw.data() + 2 * scene.raw.samples(), raw.data());
    input = {};
    input.srcImage = &photoHeader;
    input.rawDepth = reinterpret_cast<unsigned short*>(raw.data());
    input.touchX = -1;
    input.touchY = -1;
    input.mattingMask = matting.data();
    mask.setTo(cv::Scalar::all(kMaskSentinel));
    engine = std::make_unique<CObjectSegment>(scene.colour.cols, scene.colour.rows, DM_MODE_640X360,
                                              SEG_MODE_856X480, 0);
  }
  // Delivered when the whole mask is object or background, untouched when
  // none of it was written. Judged without allocating.
  int64_t Judge() const {
    long written = 0, binary = 0;
    for (int y = 0; y < mask.rows; ++y) {
      const uchar* row = mask.ptr<uchar>(y);
      for (int x = 0; x < mask.cols; ++x) {
        written += row[x] != kMaskSentinel;
        binary += row[x] == 0 || row[x] == 255;
      }
    }
    if (written == 0) return kUntouched;
    return binary == static_cast<long>(mask.total()) ? kDelivered : kTorn;
  }
};

SegHost& TheSegHost() {
  static SegHost host;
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
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }, [] { return true; },
       failalloc::kEveryAllocator, failalloc::CalledFromOpenCV},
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
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }, [] { return true; },
       failalloc::kEveryAllocator, failalloc::CalledFromOpenCV},
      {"Bokeh_Refocus (rendered engine)", [] { TheHost().RenderedEngine(); },
       [] {
         Host& h = TheHost();
         h.engine->Bokeh_Refocus(&h.FocusAt(60, 30), nullptr, nullptr, DM_MODE_640X360, &h.outHeader);
         return h.Judge(h.out);
       },
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }, [] { return true; },
       failalloc::kEveryAllocator, failalloc::CalledFromOpenCV},
      {"Bokeh_ReStrength (rendered engine)", [] { TheHost().RenderedEngine(); },
       [] {
         Host& h = TheHost();
         h.engine->Bokeh_ReStrength(&h.FocusAt(160, 90), nullptr, nullptr, DM_MODE_640X360, &h.outHeader);
         return h.Judge(h.out);
       },
       kDelivered, {kUntouched}, [] { TheHost().engine.reset(); }, [] { return true; },
       failalloc::kEveryAllocator, failalloc::CalledFromOpenCV},
      {"SegmentationProcess", [] { TheSegHost().Fresh(); },
       [] {
         SegHost& h = TheSegHost();
         h.engine->SegmentationProcess(&h.maskHeader, &h.input, nullptr, nullptr);
         return h.Judge();
       },
       kDelivered, {kUntouched}, [] { TheSegHost().engine.reset(); }, [] { return true; },
       failalloc::kEveryAllocator, failalloc::CalledFromOpenCV},
  };
  return calls;
}

// The bokeh calls ask for some 40 to 80 blocks of their own, each refusal
// costing two or three renders; a segmentation pass asks for some 250, each
// refusal costing two passes of seconds. Sweeping every block of each takes
// over an hour of CPU under the sanitizers, so the suite samples them: each
// call's refusals are cut into slices (block slice, slice + slices, ...) and
// two slices a call and mode run, spread over its blocks (the strength render
// one block in 8, the strength map one in 4, refocus and re-strength one in
// 16, the segmentation pass, already every 8th block, one in 48). Another
// choice of slices (kSampledSlices) sweeps other blocks.
constexpr size_t kSegmentation = 4;
constexpr long kSegmentationStride = 8, kSegmentationSlices = 12;
constexpr long kSampledSlices = 2;

std::vector<failalloc::SweepPart> Parts() {
  const std::vector<long> slices = {16, 8, 32, 32};
  std::vector<failalloc::SweepPart> parts;
  for (const failalloc::SweepPart& part : failalloc::SweepParts(kSegmentation, slices)) {
    if (part.slice % (part.slices / kSampledSlices) == 0) parts.push_back(part);
  }
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    for (long slice = 0; slice < kSegmentationSlices; slice += kSegmentationSlices / kSampledSlices) {
      parts.push_back({mode, kSegmentation, slice * kSegmentationStride, kSegmentationSlices * kSegmentationStride});
    }
  }
  return parts;
}

// The watershed's two work buffers (labels, then seeds), each refused in
// turn, the seeds after the labels were granted: the flooding answers no
// markers and reads no buffer it does not have; with memory back it floods.
TEST(SegBokehWatershed, WorkBufferRefused) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  segscene::PreparedEngine engine(scene);
  IplImage colour = cvIplImage(scene.colour);
  cv::Mat edges(scene.colour.size(), CV_8UC1, cv::Scalar(0));
  IplImage edgesHeader = cvIplImage(edges);
  const auto flood = [&] { return engine.Watershed(&colour, &edgesHeader, &engine.regions(), true, false, false, nullptr); };
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  for (const long refused : {0L, 1L}) {
    failalloc::Refuse(refused, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    const int markers = flood();
    EXPECT_EQ(failalloc::Stop(), 1) << "block " << refused;
    EXPECT_EQ(markers, 0) << "block " << refused;
  }
  failalloc::SpareCallers(nullptr);
  EXPECT_EQ(flood(), 1) << "no edges: one marker";
  failalloc::ExpectNothingLeft("Watershed");
}

// OpenCV's own blocks refused inside the final flooding, which holds the
// engine's seed image across OpenCV calls: OpenCV throws, the entry's guard
// answers, and the seed image is not lost on the way. Blocks 0 and 1 are the
// image's own record and pixels (OpenCV's C image API loses the record when
// the pixels are refused), so the refusals start at block 2 and go on, one
// block in 3, until the step completes. (The ROI hole fill owns its bordered copy the same way,
// but a refusal inside OpenCV's contour search loses OpenCV's own blocks, so
// no leak check can speak for it.)
TEST(SegBokehImages, SeedsOwnedWhenOpenCVRunsShortInsideTheFlooding) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  segscene::PreparedEngine engine(scene);
  cv::Mat markers(scene.colour.size(), CV_8UC1, cv::Scalar(0));
  cv::rectangle(markers, cv::Rect(285, 120, 286, 240), cv::Scalar(255), 1);
  cv::rectangle(markers, cv::Rect(5, 5, markers.cols - 10, markers.rows - 10), cv::Scalar(255), 1);
  cv::Mat out(scene.colour.size(), CV_8UC1);
  IplImage markersHeader = cvIplImage(markers), outHeader = cvIplImage(out);
  engine.InnerOuterWatershed(&markersHeader, &outHeader, 0);
  const cv::Mat before = out.clone();
  constexpr long kFirstAfterTheImage = 2, kStep = 3;
  long thrown = 0, attempts = 0;
  for (long k = kFirstAfterTheImage;; k += kStep) {
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    try {
      engine.InnerOuterWatershed(&markersHeader, &outHeader, 0);
    } catch (...) {
      ++thrown;
    }
    if (failalloc::Stop() == 0) break;
    ++attempts;
  }
  std::printf("sweep figures: InnerOuterWatershed inside OpenCV: %ld blocks refused, %ld threw\n", attempts, thrown);
  EXPECT_GT(thrown, 0) << "a refusal inside OpenCV leaves the step";
  failalloc::ExpectNothingLeft("InnerOuterWatershed");
  // With the memory back the flooding marks what it marked before.
  out.setTo(cv::Scalar(7));
  engine.InnerOuterWatershed(&markersHeader, &outHeader, 0);
  EXPECT_EQ(cv::countNonZero(out != before), 0);
  EXPECT_GT(cv::countNonZero(before == 255), 0);
  EXPECT_GT(cv::countNonZero(before == 0), 0);
}

class SegBokehSweep : public ::testing::TestWithParam<failalloc::SweepPart> {};
TEST_P(SegBokehSweep, Call) { failalloc::SweepTablePart(Calls(), GetParam()); }
INSTANTIATE_TEST_SUITE_P(Parts, SegBokehSweep, ::testing::ValuesIn(Parts()), failalloc::SweepPartName);

}  // namespace

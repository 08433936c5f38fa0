// The quadtree seamless colour blending against OpenCV's Poisson seamless
// clone on the same placement, mask and colours.
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zellog/zellog.h>

#include "base/Pixels.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/align/CImageAlign.h"
#include "humanseg/merge/DecodeJob.h"

namespace {

// A main working frame with a horizontal light gradient, and a front person:
// an elliptic head-and-shoulders mask with a soft rim over a textured front.
struct Scene {
  explicit Scene(int size) : w(size), h(size * 3 / 4) {
    mainW = w * 2;
    mainH = h * 2;
    mainBgr = cv::Mat(mainH, mainW, CV_8UC3);
    for (int y = 0; y < mainH; ++y)
      for (int x = 0; x < mainW; ++x)
        mainBgr.at<cv::Vec3b>(y, x) = cv::Vec3b(60 + x * 120 / mainW, 90 + y * 60 / mainH, 140);
    frontBgr = cv::Mat(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        frontBgr.at<cv::Vec3b>(y, x) = cv::Vec3b(40 + (x * 7 + y * 3) % 50, 110 + (x ^ y) % 40, 170);
    mask = cv::Mat::zeros(h, w, CV_8UC1);
    cv::ellipse(mask, cv::Point(w / 2, h / 3), cv::Size(w / 6, h / 4), 0, 0, 360, cv::Scalar(255), cv::FILLED);
    cv::ellipse(mask, cv::Point(w / 2, h), cv::Size(w / 3, h / 3), 0, 0, 360, cv::Scalar(255), cv::FILLED);
    cv::GaussianBlur(mask, mask, cv::Size(9, 9), 0);
    mainNV21.assign(static_cast<size_t>(mainW) * mainH * 3 / 2, 0);
    IplImage main_header = cvIplImage(mainBgr);
    pixels::BgrToNv21(&main_header, mainNV21.data());
    frontNV21.assign(static_cast<size_t>(w) * h * 3 / 2, 0);
  }
  int w, h, mainW, mainH;
  cv::Mat mainBgr, frontBgr, mask;
  std::vector<unsigned char> mainNV21, frontNV21;
};

cv::Point CloneCentre(const Scene& s) { return cv::Point(s.mainW / 4 + s.w / 2, s.mainH - s.h / 2 - 1); }

// How the two outputs differ, over the fully masked pixels: how far each
// moved the front's own colours, and how far apart they end.
void CompareOutputs(benchmark::State& state, const Scene& s, const cv::Mat& quadtreeFront, const cv::Mat& roundtrip) {
  cv::Mat clone;
  cv::seamlessClone(s.frontBgr, s.mainBgr, s.mask > 0, CloneCentre(s), clone, cv::NORMAL_CLONE);
  const cv::Rect placed(s.mainW / 4, s.mainH - s.h, s.w, s.h);
  cv::Mat clone_front = clone(placed);
  double moved_quadtree = 0, moved_clone = 0, apart = 0, conversion = 0;
  long n = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      if (s.mask.at<uchar>(y, x) != 255) continue;
      const cv::Vec3b f = s.frontBgr.at<cv::Vec3b>(y, x), q = quadtreeFront.at<cv::Vec3b>(y, x),
                      c = clone_front.at<cv::Vec3b>(y, x), r = roundtrip.at<cv::Vec3b>(y, x);
      for (int k = 0; k < 3; ++k) {
        conversion += std::abs(r[k] - f[k]);
        moved_quadtree += std::abs(q[k] - f[k]);
        moved_clone += std::abs(c[k] - f[k]);
        apart += std::abs(q[k] - c[k]);
      }
      n += 3;
    }
  state.counters["moved_quadtree"] = moved_quadtree / n;
  state.counters["moved_clone"] = moved_clone / n;
  state.counters["apart"] = apart / n;
  state.counters["nv21_roundtrip"] = conversion / n;
}

// The colour correction as the merge runs it (ProcessImgBlend: lighting
// match, NV21 to BGR, quadtree blending) on a placement of the front's size.
// The front NV21 comes from the merge's own BGR to NV21 conversion.
void BM_QuadtreeBlend(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  zellog_set_mask("ZEL_HumanProcess", ZELLOG_MASK_ERROR);
  IplImage front_header = cvIplImage(s.frontBgr);
  pixels::BgrToNv21(&front_header, s.frontNV21.data());
  cv::Mat roundtrip(s.h, s.w, CV_8UC3);
  IplImage roundtrip_header = cvIplImage(roundtrip);
  CImageAlign::ConvertYUV2RGB2IplImage(s.frontNV21.data(), s.w, s.h, &roundtrip_header);
  cv::Mat main_small = s.mainBgr.clone();
  IplImage main = cvIplImage(main_small);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {s.w / 3, s.h / 8, s.w / 3, s.h / 3, 0};
  CImageAlign align;
  cv::Mat out = s.frontBgr.clone();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<unsigned char> mask(s.mask.data, s.mask.data + s.w * s.h);
    std::vector<unsigned char> nv21 = s.frontNV21;
    IplImage out_header = cvIplImage(out);
    CvRect placement = {s.mainW / 4, s.mainH - s.h, s.w, s.h};
    CvRect full = placement;
    IMAGE_ALIGN_INPUT_t in = {nv21.data(), s.mainNV21.data(), &face, nullptr, mask.data(), &out_header, &main, &main,
                              1, &placement, &full, 0};
    state.ResumeTiming();
    align.ProcessImgBlend(&in);
    benchmark::DoNotOptimize(out.data);
  }
  CompareOutputs(state, s, out, roundtrip);
  state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h) + " placement");
}

void BM_OpenCvSeamlessClone(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  cv::Mat binary = s.mask > 0, out;
  const cv::Point centre = CloneCentre(s);
  for (auto _ : state) {
    cv::seamlessClone(s.frontBgr, s.mainBgr, binary, centre, out, cv::NORMAL_CLONE);
    benchmark::DoNotOptimize(out.data);
  }
  state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h) + " placement");
}

BENCHMARK(BM_QuadtreeBlend)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvSeamlessClone)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

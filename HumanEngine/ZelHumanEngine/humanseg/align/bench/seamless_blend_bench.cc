// The quadtree seamless colour blending against OpenCV's Poisson seamless
// clone on the same placement, mask and colours.
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/align/CImageAlign.h"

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
    cv::Mat yuv;
    cv::cvtColor(mainBgr, yuv, cv::COLOR_BGR2YUV_YV12);
    mainNV21.assign(static_cast<size_t>(mainW) * mainH * 3 / 2, 128);
    memcpy(mainNV21.data(), yuv.data, static_cast<size_t>(mainW) * mainH);
    frontNV21.assign(static_cast<size_t>(w) * h * 3 / 2, 0);
  }
  int w, h, mainW, mainH;
  cv::Mat mainBgr, frontBgr, mask;
  std::vector<unsigned char> mainNV21, frontNV21;
};

// Only the colour blending stage: the placement equals the front size and
// the lighting image is the textured front.
void BM_QuadtreeBlend(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  IplImage front = cvIplImage(s.frontBgr);
  cv::Mat main_small;
  cv::resize(s.mainBgr, main_small, cv::Size(s.mainW, s.mainH));
  IplImage main = cvIplImage(main_small);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {s.w / 3, s.h / 8, s.w / 3, s.h / 3, 0};
  CvRect placement = {s.mainW / 4, s.mainH - s.h, s.w, s.h};
  CvRect full = placement;
  CImageAlign align;
  for (auto _ : state) {
    std::vector<unsigned char> mask(s.mask.data, s.mask.data + s.w * s.h);
    IMAGE_ALIGN_INPUT_t in = {s.frontNV21.data(), s.mainNV21.data(), &face, nullptr, mask.data(), &front, &main, &main,
                              1, &placement, &full, 0};
    align.SetImageAlignInfo(&in);
    align.CopySrcToMergeTarget(&front);
    align.processImageBlending_Speedup();
    benchmark::DoNotOptimize(align.mergeFront()->imageData);
  }
  state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h) + " placement");
}

void BM_OpenCvSeamlessClone(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  cv::Mat binary = s.mask > 0, out;
  const cv::Point centre(s.mainW / 4 + s.w / 2, s.mainH - s.h / 2 - 1);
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

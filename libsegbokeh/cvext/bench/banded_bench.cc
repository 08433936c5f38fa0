// Banded cvResize and cvSmooth against one OpenCV call of the same work, in
// wall time. Each line's counters are the banded time divided by OpenCV's:
// ratio_1thread against cv::setNumThreads(1), ratio_default against OpenCV's
// own thread pool (below 1: the banded form is faster).
#include <benchmark/benchmark.h>

#include "cvext/BandedCv.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "TexturedPhoto.h"

namespace {

using cvext::testing::TexturedPhoto;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

// Times `banded` in the benchmark loop; the ratios come from rounds that run
// the banded call, `reference` on one OpenCV thread and `reference` on
// OpenCV's default threads in turn, so a busy machine slows all three alike.
void RunAgainstOpenCv(benchmark::State& state, const std::function<void()>& banded,
                      const std::function<void()>& reference) {
  for (auto _ : state) banded();
  const int defaultThreads = cv::getNumThreads();
  std::vector<double> bandedTimes, singleTimes, defaultTimes;
  for (int round = 0; round < 15; ++round) {
    bandedTimes.push_back(Seconds(banded));
    cv::setNumThreads(1);
    singleTimes.push_back(Seconds(reference));
    cv::setNumThreads(defaultThreads);
    defaultTimes.push_back(Seconds(reference));
  }
  state.counters["ratio_1thread"] = Median(bandedTimes) / Median(singleTimes);
  state.counters["ratio_default"] = Median(bandedTimes) / Median(defaultTimes);
}

void BM_BandedResize(benchmark::State& state) {
  const cv::Size from(int(state.range(0)), int(state.range(1)));
  const cv::Size to(int(state.range(2)), int(state.range(3)));
  cv::Mat src = TexturedPhoto(from);
  cv::Mat dst(to, src.type());
  CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
  RunAgainstOpenCv(
      state, [&] { cvResize(&srcMat, &dstMat, CV_INTER_LINEAR); },
      [&] { cv::resize(src, dst, to, 0, 0, cv::INTER_LINEAR); });
}

// range(0): smoothing type, range(1): aperture.
void BM_BandedSmooth(benchmark::State& state) {
  const int type = int(state.range(0));
  const int aperture = int(state.range(1));
  cv::Mat src = TexturedPhoto({1280, 720});
  cv::Mat dst(src.size(), src.type());
  CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
  RunAgainstOpenCv(
      state, [&] { cvSmooth(&srcMat, &dstMat, type, aperture, 0, 0, 0); },
      [&] {
        if (type == CV_GAUSSIAN)
          cv::GaussianBlur(src, dst, {aperture, aperture}, 0, 0, cv::BORDER_REPLICATE);
        else
          cv::medianBlur(src, dst, aperture);
      });
}

}  // namespace

BENCHMARK(BM_BandedResize)
    ->ArgNames({"w", "h", "to_w", "to_h"})
    ->Args({640, 360, 1280, 720})
    ->Args({1280, 720, 856, 480})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandedSmooth)
    ->ArgNames({"type", "aperture"})
    ->Args({CV_GAUSSIAN, 11})
    ->Args({CV_MEDIAN, 5})
    ->Args({CV_MEDIAN, 7})
    ->Args({CV_MEDIAN, 11})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

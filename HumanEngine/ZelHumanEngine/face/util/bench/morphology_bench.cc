// Our erosion / dilation against OpenCV's with the same square element, on a
// 1280 × 720 mask, both writing into an output buffer kept across iterations.
// Our cost should stay flat as r grows.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

#include "benchratio/benchratio.h"
#include "face/util/CFaceUtil.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const cv::Mat& Mask() {
  static const cv::Mat mask = [] {
    // Blobs rather than noise, like a person mask.
    cv::Mat m = cv::Mat::zeros(kHeight, kWidth, CV_8U);
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i)
      cv::circle(m, cv::Point(rng() % kWidth, rng() % kHeight), 20 + rng() % 120, cv::Scalar(255), -1);
    return m;
  }();
  return mask;
}

cv::Mat Square(int r) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1)); }

void BM_IntegralErode(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  cv::Mat out(kHeight, kWidth, CV_8U);
  for (auto _ : state) {
    CFaceUtil::ErodeByIntegralProjection(Mask().data, out.data, kWidth, kHeight, r);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_CvErode(benchmark::State& state) {
  const cv::Mat element = Square(static_cast<int>(state.range(0)));
  cv::Mat out;
  for (auto _ : state) {
    cv::erode(Mask(), out, element);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_IntegralDilate(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  cv::Mat out(kHeight, kWidth, CV_8U);
  for (auto _ : state) {
    CFaceUtil::DilateByIntegralProjection(Mask().data, out.data, kWidth, kHeight, r);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_CvDilate(benchmark::State& state) {
  const cv::Mat element = Square(static_cast<int>(state.range(0)));
  cv::Mat out;
  for (auto _ : state) {
    cv::dilate(Mask(), out, element);
    benchmark::DoNotOptimize(out.data);
  }
}

}  // namespace

BENCHMARK(BM_IntegralErode)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvErode)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegralDilate)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvDilate)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_IntegralErode", "BM_CvErode"}, {"BM_IntegralDilate", "BM_CvDilate"}});
}

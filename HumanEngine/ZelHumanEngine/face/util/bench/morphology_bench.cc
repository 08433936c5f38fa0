// Our erosion / dilation against OpenCV's with the same square element, on a
// 1280 × 720 mask, called as a caller calls them once a frame: each call takes
// a mask that is not in the caches and writes an output made for it. Our cost
// should stay flat as r grows. For medians of interleaved rounds on a busy
// machine run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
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

benchratio::FreshInputs<cv::Mat>& Masks() {
  static benchratio::FreshInputs<cv::Mat> masks(Mask(), Mask().total(), [](const cv::Mat& m) { return m.clone(); });
  return masks;
}

cv::Mat Square(int r) { return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1)); }

using Integral = void (*)(const unsigned char*, unsigned char*, int, int, int, unsigned char*);

void Ours(benchmark::State& state, Integral morphology) {
  const int r = static_cast<int>(state.range(0));
  for (auto _ : state) {
    cv::Mat out(kHeight, kWidth, CV_8U);
    morphology(Masks().Next().data, out.data, kWidth, kHeight, r, nullptr);
    benchmark::DoNotOptimize(out.data);
  }
}

template <typename OpenCv>
void Reference(benchmark::State& state, OpenCv morphology) {
  const cv::Mat element = Square(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    cv::Mat out;
    morphology(Masks().Next(), out, element);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_IntegralErode(benchmark::State& state) { Ours(state, CFaceUtil::ErodeByIntegralProjection); }
void BM_IntegralDilate(benchmark::State& state) { Ours(state, CFaceUtil::DilateByIntegralProjection); }
void BM_CvErode(benchmark::State& state) {
  Reference(state, [](const cv::Mat& m, cv::Mat& out, const cv::Mat& e) { cv::erode(m, out, e); });
}
void BM_CvDilate(benchmark::State& state) {
  Reference(state, [](const cv::Mat& m, cv::Mat& out, const cv::Mat& e) { cv::dilate(m, out, e); });
}

}  // namespace

BENCHMARK(BM_IntegralErode)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CvErode)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntegralDilate)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CvDilate)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_IntegralErode", "BM_CvErode"}, {"BM_IntegralDilate", "BM_CvDilate"}});
}

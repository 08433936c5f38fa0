// Banded cvResize and cvSmooth against OpenCV's own routine doing the same
// work, called as a caller calls them: each call takes a source that is not
// in the caches and writes a destination made for it. The ratios (banded /
// OpenCV, wall time) print after the report: against OpenCV on its default
// threads, as a caller gets it, and against OpenCV on one thread. Run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for
// medians of interleaved rounds on a busy machine. BM_FourBandThreadsAlone
// times the four threads each call starts and joins, with no work in them.
#include <pthread.h>

#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <benchratio/fresh_inputs.h>

#include "cvext/BandedCv.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "TexturedPhoto.h"

namespace {

using cvext::testing::TexturedPhoto;

benchratio::FreshInputs<cv::Mat> Photos(cv::Size size) {
  const cv::Mat photo = TexturedPhoto(size);
  return {photo, photo.total() * photo.elemSize(), [](const cv::Mat& m) { return m.clone(); }};
}

// OpenCV's threads for a reference: its default pool, as a caller gets it, or
// one thread (the pool is given back when the benchmark ends).
enum class OpenCvThreads { kDefault, kOne };

class ThreadsFor {
 public:
  explicit ThreadsFor(OpenCvThreads threads) : threads_(cv::getNumThreads()) {
    if (threads == OpenCvThreads::kOne) cv::setNumThreads(1);
  }
  ~ThreadsFor() { cv::setNumThreads(threads_); }

 private:
  int threads_;
};

// range: source width and height, destination width and height.
cv::Size From(const benchmark::State& state) { return {int(state.range(0)), int(state.range(1))}; }
cv::Size To(const benchmark::State& state) { return {int(state.range(2)), int(state.range(3))}; }

void BM_BandedResize(benchmark::State& state) {
  auto photos = Photos(From(state));
  for (auto _ : state) {
    cv::Mat& src = photos.Next();
    cv::Mat dst(To(state), src.type());
    CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
    cvResize(&srcMat, &dstMat, CV_INTER_LINEAR);
    benchmark::DoNotOptimize(dst.data);
  }
}

void CvResize(benchmark::State& state, OpenCvThreads threads) {
  ThreadsFor opencv(threads);
  auto photos = Photos(From(state));
  for (auto _ : state) {
    cv::Mat dst;
    cv::resize(photos.Next(), dst, To(state), 0, 0, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(dst.data);
  }
}
void BM_CvResize(benchmark::State& state) { CvResize(state, OpenCvThreads::kDefault); }
void BM_CvResizeOneThread(benchmark::State& state) { CvResize(state, OpenCvThreads::kOne); }

#define RESIZE_ARGS                         \
  ->ArgNames({"w", "h", "to_w", "to_h"})    \
      ->Args({640, 360, 1280, 720})         \
      ->Args({1280, 720, 856, 480})         \
      ->UseRealTime()                       \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_BandedResize) RESIZE_ARGS;
BENCHMARK(BM_CvResize) RESIZE_ARGS;
BENCHMARK(BM_CvResizeOneThread) RESIZE_ARGS;

// range(0): smoothing type (2 Gaussian, 3 median), range(1): aperture.
void BM_BandedSmooth(benchmark::State& state) {
  const int type = int(state.range(0));
  const int aperture = int(state.range(1));
  auto photos = Photos({1280, 720});
  for (auto _ : state) {
    cv::Mat& src = photos.Next();
    cv::Mat dst(src.size(), src.type());
    CvMat srcMat = cvMat(src), dstMat = cvMat(dst);
    cvSmooth(&srcMat, &dstMat, type, aperture, 0, 0, 0);
    benchmark::DoNotOptimize(dst.data);
  }
}

void CvSmooth(benchmark::State& state, OpenCvThreads threads) {
  ThreadsFor opencv(threads);
  const int type = int(state.range(0));
  const int aperture = int(state.range(1));
  auto photos = Photos({1280, 720});
  for (auto _ : state) {
    cv::Mat dst;
    if (type == CV_GAUSSIAN)
      cv::GaussianBlur(photos.Next(), dst, {aperture, aperture}, 0, 0, cv::BORDER_REPLICATE);
    else
      cv::medianBlur(photos.Next(), dst, aperture);
    benchmark::DoNotOptimize(dst.data);
  }
}
void BM_CvSmooth(benchmark::State& state) { CvSmooth(state, OpenCvThreads::kDefault); }
void BM_CvSmoothOneThread(benchmark::State& state) { CvSmooth(state, OpenCvThreads::kOne); }

#define SMOOTH_ARGS                      \
  ->ArgNames({"type", "aperture"})       \
      ->Args({CV_GAUSSIAN, 11})          \
      ->Args({CV_MEDIAN, 5})             \
      ->UseRealTime()                    \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_BandedSmooth) SMOOTH_ARGS;
BENCHMARK(BM_CvSmooth) SMOOTH_ARGS;
BENCHMARK(BM_CvSmoothOneThread) SMOOTH_ARGS;

// The floor under every banded call: four threads started and joined with
// nothing to do, as each call starts and joins its band threads.
void* NoWork(void*) { return nullptr; }

void BM_FourBandThreadsAlone(benchmark::State& state) {
  for (auto _ : state) {
    pthread_t threads[4];
    for (pthread_t& thread : threads) pthread_create(&thread, nullptr, NoWork, nullptr);
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
  }
}
BENCHMARK(BM_FourBandThreadsAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_BandedResize", "BM_CvResize"},
                           {"BM_BandedResize", "BM_CvResizeOneThread"},
                           {"BM_BandedSmooth", "BM_CvSmooth"},
                           {"BM_BandedSmooth", "BM_CvSmoothOneThread"}});
}

// Constant-time bilateral filter (QC, QE) against OpenCV's bilateral filter:
// wall time per frame, single thread and four workers, on the luma of a
// natural photo (the group portrait of the real-photo set). Accuracy is the
// PSNR over the whole frame against the exact bilateral filter with the box
// window and range sigma the constant-time filter uses; OpenCV's window is a
// disc, so where its accuracy is reported it gets the disc of the box's mean
// side with a spatial sigma that keeps its weights nearly flat. Its 1920 x 1080
// run uses a practical diameter for speed only (the box there is 113 x 65
// pixels, far beyond what it can run per frame) and reports no PSNR.
// Whole-frame smoothing per preview frame, which has 33 ms.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>
#include <random>
#include <vector>

#include "face/beauty/CBilateralFilter.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/ForkJoin.h"
#include "face/testing/RealPhotos.h"
#include <zellog/zellog.h>

namespace {

constexpr float kSigmaSpatial = 0.03f;
constexpr float kSigmaRange = 0.06f;

// An NV21 frame whose luma is the group portrait, cut to the frame's aspect
// and scaled to its size; empty when the photo is missing.
const std::vector<unsigned char>& Frame(int w, int h) {
  static std::map<std::pair<int, int>, std::vector<unsigned char>> frames;
  std::vector<unsigned char>& frame = frames[{w, h}];
  if (!frame.empty()) return frame;
  const cv::Mat& photo = hp_testing::RealPhoto("front_group");
  if (photo.empty()) return frame;
  cv::Mat grey, luma;
  cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
  const double aspect = double(w) / h;
  cv::Rect cut(0, 0, grey.cols, grey.rows);
  if (double(grey.cols) / grey.rows > aspect)
    cut.width = int(grey.rows * aspect);
  else
    cut.height = int(grey.cols / aspect);
  cut.x = (grey.cols - cut.width) / 2;
  cut.y = (grey.rows - cut.height) / 2;
  cv::resize(grey(cut), luma, cv::Size(w, h), 0, 0, cv::INTER_AREA);
  frame.assign(size_t(w) * h * 3 / 2, 128);
  for (int y = 0; y < h; ++y) std::copy_n(luma.ptr<unsigned char>(y), w, frame.data() + size_t(y) * w);
  return frame;
}

// The exact filter over the whole frame: box window of half-size (rx, ry)
// clipped to the frame, Gaussian range weight; a window histogram slides
// along each row. Kept per size and window, as it takes a while.
const std::vector<double>& Exact(const std::vector<unsigned char>& f, int w, int h, int rx, int ry) {
  static std::map<std::tuple<int, int, int, int>, std::vector<double>> cache;
  std::vector<double>& out = cache[{w, h, rx, ry}];
  if (!out.empty()) return out;
  const double den = kSigmaRange * kSigmaRange * 65025.0;
  double range[511];
  for (int d = -255; d <= 255; ++d) range[d + 255] = std::exp(-(d * 0.5 * d) / den);
  out.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const int y0 = std::max(0, y - ry), y1 = std::min(h - 1, y + ry);
    int hist[256] = {};
    const auto column = [&](int x, int step) {
      for (int yy = y0; yy <= y1; ++yy) hist[f[size_t(yy) * w + x]] += step;
    };
    for (int x = 0; x <= std::min(w - 1, rx); ++x) column(x, 1);
    for (int x = 0; x < w; ++x) {
      if (x > 0 && x + rx < w) column(x + rx, 1);
      if (x - rx - 1 >= 0) column(x - rx - 1, -1);
      const int p = f[size_t(y) * w + x];
      double num = 0, weight = 0;
      for (int q = 0; q < 256; ++q) {
        if (!hist[q]) continue;
        const double r = hist[q] * range[q - p + 255];
        num += r * q;
        weight += r;
      }
      out[size_t(y) * w + x] = num / weight;
    }
  }
  return out;
}

double Psnr(const unsigned char* out, const std::vector<double>& exact) {
  double se = 0;
  for (size_t i = 0; i < exact.size(); ++i) se += (out[i] - exact[i]) * (out[i] - exact[i]);
  const double mse = se / double(exact.size());
  return mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The window the constant-time filter uses: half-sizes in pixels.
std::pair<int, int> Window(int w, int h, int ds, bool ceilGrid) {
  const int gw = ceilGrid ? (w + ds - 1) / ds : w / ds, gh = ceilGrid ? (h + ds - 1) / ds : h / ds;
  return {static_cast<int>(std::lround(gw * kSigmaSpatial)) * ds, static_cast<int>(std::lround(gh * kSigmaSpatial)) * ds};
}

// Arguments: width, height, ds, mode (1 QE, 2 QC), threads (0 inline, 1 four workers).
void BM_ConstantTimeBilateral(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1), ds = state.range(2);
  const auto mode = static_cast<BEAUTYSHOT_EXEC_MODE_t>(state.range(3));
  const auto& frame = Frame(w, h);
  if (frame.empty()) return state.SkipWithError("the real-photo set is missing");
  beauty::SetForkJoinInline(state.range(4) == 0);
  const bool ceilGrid = mode == BEAUTYSHOT_EXEC_MODE_QC;
  const int gw = ceilGrid ? (w + ds - 1) / ds : w / ds, gh = ceilGrid ? (h + ds - 1) / ds : h / ds;
  std::vector<unsigned> grid(size_t(gw) * gh);
  std::vector<unsigned*> gridRows;
  for (int i = 0; i < gh; ++i) gridRows.push_back(grid.data() + size_t(i) * gw);
  std::vector<unsigned char> out(size_t(w) * h);
  std::vector<unsigned char*> rows;
  for (int y = 0; y < h; ++y) rows.push_back(out.data() + size_t(y) * w);
  CBilateralFilter filter;
  filter.Init(gh, gw, w, w, h, 0, 0, 8, mode);
  for (auto _ : state) {
    for (int i = 0; i < gh; ++i)
      for (int j = 0; j < gw; ++j) grid[size_t(i) * gw + j] = frame[size_t(i * ds) * w + j * ds];
    filter.PerformFilter(rows.data(), const_cast<unsigned char*>(frame.data()), gridRows.data(), kSigmaSpatial,
                         kSigmaRange, ds);
    benchmark::DoNotOptimize(out.data());
  }
  beauty::SetForkJoinInline(false);
  const auto [rx, ry] = Window(w, h, ds, ceilGrid);
  state.counters["psnr_dB"] = Psnr(out.data(), Exact(frame, w, h, rx, ry));
  state.counters["window_px"] = 2 * rx + 1;
}

// Arguments: width, height, diameter (0: the disc for the constant-time
// filter's QC window at ds, with PSNR), ds, threads (0 one, 1 four).
void BM_OpenCvBilateral(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1), ds = state.range(3);
  const auto& frame = Frame(w, h);
  if (frame.empty()) return state.SkipWithError("the real-photo set is missing");
  const auto [rx, ry] = Window(w, h, ds, true);
  const bool sameWindow = state.range(2) == 0;
  const int d = sameWindow ? rx + ry + 1 : int(state.range(2));
  cv::setNumThreads(state.range(4) == 0 ? 1 : 4);
  cv::Mat src(h, w, CV_8UC1, const_cast<unsigned char*>(frame.data())), dst;
  for (auto _ : state) {
    cv::bilateralFilter(src, dst, d, kSigmaRange * 255, sameWindow ? 4.0 * d : d / 2.0);
    benchmark::DoNotOptimize(dst.data);
  }
  cv::setNumThreads(-1);
  if (sameWindow) state.counters["psnr_dB"] = Psnr(dst.data, Exact(frame, w, h, rx, ry));
  state.counters["window_px"] = d;
}

// The preview road's whole-frame smoothing (QC, strength 50): one call per frame.
void BM_WholeFrameSmoothingQC(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1);
  beauty::SetForkJoinInline(state.range(2) == 0);
  const auto& source = Frame(w, h);
  if (source.empty()) return state.SkipWithError("the real-photo set is missing");
  std::vector<unsigned char> frame(source);
  zellog_set_mask("ZEL_FaceProcess", 0);
  CFaceBeauty beauty(w, h);
  double total = 0;
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), frame.begin());
    const auto start = std::chrono::steady_clock::now();
    beauty.DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(frame.data(), w, h, nullptr, 50, 15,
                                                     FACE_SMOOTH_MODE_BILATERAL);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  beauty::SetForkJoinInline(false);
  state.counters["share_of_33ms"] = total / state.iterations() / 33e-3;
}

}  // namespace

BENCHMARK(BM_ConstantTimeBilateral)
    ->ArgNames({"w", "h", "ds", "mode", "threads"})
    ->ArgsProduct({{1920}, {1080}, {8, 12}, {1, 2}, {0, 1}})
    ->Args({640, 480, 1, 1, 0})->Args({640, 480, 1, 1, 1})
    ->Args({640, 480, 1, 2, 0})->Args({640, 480, 1, 2, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvBilateral)
    ->ArgNames({"w", "h", "d", "ds", "threads"})
    ->Args({1920, 1080, 15, 8, 0})->Args({1920, 1080, 15, 8, 1})
    ->Args({640, 480, 0, 1, 0})->Args({640, 480, 0, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameSmoothingQC)
    ->ArgNames({"w", "h", "threads"})
    ->Args({1280, 720, 0})->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Constant-time bilateral filter (QC, QE) against OpenCV's bilateral filter:
// time per frame, single thread and four workers, and PSNR against the exact
// box-window bilateral filter of the same window and range sigma (evaluated on
// 2048 fixed pixels). Whole-frame smoothing per preview frame, which has 33 ms.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "face/beauty/CBilateralFilter.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/ForkJoin.h"
#include <zellog/zellog.h>

namespace {

constexpr float kSigmaSpatial = 0.03f;
constexpr float kSigmaRange = 0.06f;

// Skin-like luma: gradients, a few sharp edges and sensor noise.
const std::vector<unsigned char>& Frame(int w, int h) {
  static std::vector<unsigned char> frames[3];
  static int sizes[3][2];
  const int slot = w == 640 ? 0 : w == 1280 ? 1 : 2;
  if (frames[slot].empty() || sizes[slot][0] != w || sizes[slot][1] != h) {
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 4.0f);
    frames[slot].assign(size_t(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        float v = 90 + 80.0f * x / w + 30 * std::sin(y * 0.01f);
        if ((x / (w / 5) + y / (h / 4)) % 2) v += 40;
        frames[slot][size_t(y) * w + x] = static_cast<unsigned char>(std::clamp(v + noise(rng), 0.0f, 255.0f));
      }
    }
    sizes[slot][0] = w;
    sizes[slot][1] = h;
  }
  return frames[slot];
}

struct Sample {
  int x, y;
};

// The exact filter at fixed pixels: box window of half-size (rx, ry) pixels,
// Gaussian range weight.
std::vector<double> ExactAt(const std::vector<unsigned char>& f, int w, int h, int rx, int ry,
                            const std::vector<Sample>& at) {
  std::vector<double> out;
  const double den = kSigmaRange * kSigmaRange * 65025.0;
  for (const Sample& s : at) {
    const int p = f[size_t(s.y) * w + s.x];
    double num = 0, weight = 0;
    for (int y = std::max(0, s.y - ry); y <= std::min(h - 1, s.y + ry); ++y) {
      for (int x = std::max(0, s.x - rx); x <= std::min(w - 1, s.x + rx); ++x) {
        const int q = f[size_t(y) * w + x];
        const double r = std::exp(-((q - p) * 0.5 * (q - p)) / den);
        num += r * q;
        weight += r;
      }
    }
    out.push_back(num / weight);
  }
  return out;
}

double Psnr(const unsigned char* out, int w, const std::vector<Sample>& at, const std::vector<double>& exact) {
  double se = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    const double d = out[size_t(at[i].y) * w + at[i].x] - exact[i];
    se += d * d;
  }
  const double mse = se / at.size();
  return mse <= 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<Sample> Samples(int w, int h) {
  std::mt19937 rng(11);
  std::vector<Sample> s(2048);
  for (auto& p : s) p = {int(rng() % w), int(rng() % h)};
  return s;
}

// Arguments: width, height, ds, mode (1 QE, 2 QC), threads (0 inline, 1 four workers).
void BM_ConstantTimeBilateral(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1), ds = state.range(2);
  const auto mode = static_cast<BEAUTYSHOT_EXEC_MODE_t>(state.range(3));
  beauty::SetForkJoinInline(state.range(4) == 0);
  const auto& frame = Frame(w, h);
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
  const int rx = static_cast<int>(std::lround(gw * kSigmaSpatial)) * ds;
  const int ry = static_cast<int>(std::lround(gh * kSigmaSpatial)) * ds;
  const auto at = Samples(w, h);
  state.counters["psnr_dB"] = Psnr(out.data(), w, at, ExactAt(frame, w, h, rx, ry, at));
  state.counters["window_px"] = 2 * rx + 1;
}

// OpenCV's filter with a practical diameter (its cost grows with d squared) and
// the same range sigma; its spatial kernel is Gaussian, so its PSNR is taken
// against the exact box filter of the window the constant-time filter uses.
void BM_OpenCvBilateral(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1), d = state.range(2), ds = state.range(3);
  cv::setNumThreads(state.range(4) == 0 ? 1 : 4);
  const auto& frame = Frame(w, h);
  cv::Mat src(h, w, CV_8UC1, const_cast<unsigned char*>(frame.data())), dst;
  for (auto _ : state) {
    cv::bilateralFilter(src, dst, d, kSigmaRange * 255, d / 2.0);
    benchmark::DoNotOptimize(dst.data);
  }
  cv::setNumThreads(-1);
  const int rx = static_cast<int>(std::lround(((w + ds - 1) / ds) * kSigmaSpatial)) * ds;
  const int ry = static_cast<int>(std::lround(((h + ds - 1) / ds) * kSigmaSpatial)) * ds;
  const auto at = Samples(w, h);
  state.counters["psnr_dB"] = Psnr(dst.data, w, at, ExactAt(frame, w, h, rx, ry, at));
}

// The preview road's whole-frame smoothing (QC, strength 50): one call per frame.
void BM_WholeFrameSmoothingQC(benchmark::State& state) {
  const int w = state.range(0), h = state.range(1);
  beauty::SetForkJoinInline(state.range(2) == 0);
  const auto& source = Frame(w, h);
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
    ->Args({640, 480, 9, 1, 0})->Args({640, 480, 9, 1, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameSmoothingQC)
    ->ArgNames({"w", "h", "threads"})
    ->Args({1280, 720, 0})->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

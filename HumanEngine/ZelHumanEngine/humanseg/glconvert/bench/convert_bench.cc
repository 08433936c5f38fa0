// GPU colour conversion of a preview frame (upload, draw, read-back) next to
// libyuv's NV21 to ARGB on the CPU. On Mesa's llvmpipe the "GPU" is the CPU,
// so the figures only show the cost of the round trip on this machine.
// llvmpipe draws on its own threads: both sides are timed by the wall clock.
#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <zellog/zellog.h>

#include <vector>

#include "humanseg/glconvert/YUV2RGB.h"

namespace {

std::vector<unsigned char> Frame(int w, int h) {
  std::vector<unsigned char> f(size_t(w) * h * 3 / 2);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<unsigned char>(i * 31 % 251);
  return f;
}

void BM_YUV2RGB_Convert(benchmark::State& state) {
  zellog_set_mask("", 0);
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  static YUV2RGB* converter = [] {
    auto* c = new YUV2RGB();
    c->createGPUEnvironment();
    return c;
  }();
  auto frame = Frame(w, h);
  std::vector<unsigned char> mask(size_t(w) * h, 255);
  for (auto _ : state) {
    unsigned char* rgba =
        converter->convertToRGBA(w, h, frame.data(), w, h, mask.data(), WarningRegion{});
    benchmark::DoNotOptimize(rgba);
  }
}
BENCHMARK(BM_YUV2RGB_Convert)->Args({1280, 720})->Args({1920, 1088})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Libyuv_NV21ToARGB(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  auto frame = Frame(w, h);
  std::vector<unsigned char> argb(size_t(w) * h * 4);
  for (auto _ : state) {
    libyuv::NV21ToARGB(frame.data(), w, frame.data() + size_t(w) * h, w, argb.data(), w * 4, w, h);
    benchmark::DoNotOptimize(argb.data());
  }
}
BENCHMARK(BM_Libyuv_NV21ToARGB)->Args({1280, 720})->Args({1920, 1088})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

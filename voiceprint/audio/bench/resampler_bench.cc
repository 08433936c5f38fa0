// The resampler against speexdsp's resampler (quality 5) on ten seconds of a
// speech-band signal; items are input samples, so the items-per-second ratio
// is the ratio of real-time factors.
#include <benchmark/benchmark.h>
#include <speex/speex_resampler.h>

#include <cmath>
#include <vector>

#include "voxprint/resampler.h"

namespace {

std::vector<int16_t> Signal(int32_t rate) {
  std::vector<int16_t> x(static_cast<size_t>(rate) * 10);
  // The two amplitudes add up to at most 12000, so the sum stays within int16_t.
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate) + 4000 * std::sin(2 * M_PI * 2300 * i / rate));
  return x;
}

constexpr int32_t kBlock = 320;

void BM_ReSample(benchmark::State& state) {
  const auto from = static_cast<int32_t>(state.range(0)), to = static_cast<int32_t>(state.range(1));
  const std::vector<int16_t> in = Signal(from);
  // The steepest ratio below is 1 to 2, about 640 samples out for a block of 320.
  std::vector<int16_t> out(4096);
  ReSampleState s{};
  for (auto _ : state) {
    // The set-up is timed here just as speexdsp's is in the other benchmark, so both pay for it
    // once per iteration.
    ReSample_Init(&s, from, to, 0);
    // Only whole blocks are run: at 44100 the 441000 samples make 1378 blocks and the last 40 are
    // left out, in both benchmarks alike.
    for (size_t at = 0; at + kBlock <= in.size(); at += kBlock) ReSample(&s, in.data() + at, out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_ReSample)->Args({8000, 16000})->Args({16000, 8000})->Args({44100, 16000});

void BM_Speexdsp(benchmark::State& state) {
  const auto from = static_cast<int32_t>(state.range(0)), to = static_cast<int32_t>(state.range(1));
  const std::vector<int16_t> in = Signal(from);
  std::vector<int16_t> out(4096);
  ReSampleState ratio{};
  ReSample_Init(&ratio, from, to, 0);
  for (auto _ : state) {
    int err = 0;
    // speexdsp takes its ratio as input over output, hence M before L. The output rate is derived
    // from the same factors, so that it agrees with the ratio ReSample_Init chose.
    SpeexResamplerState* speex = speex_resampler_init_frac(
        1, static_cast<spx_uint32_t>(ratio.M), static_cast<spx_uint32_t>(ratio.L), static_cast<spx_uint32_t>(from),
        static_cast<spx_uint32_t>(int64_t{from} * ratio.L / ratio.M), 5, &err);
    for (size_t at = 0; at + kBlock <= in.size(); at += kBlock) {
      // speexdsp overwrites both lengths with what it consumed and produced, so they are set anew
      // for each block.
      spx_uint32_t inLen = kBlock, outLen = static_cast<spx_uint32_t>(out.size());
      speex_resampler_process_int(speex, 0, in.data() + at, &inLen, out.data(), &outLen);
    }
    speex_resampler_destroy(speex);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_Speexdsp)->Args({8000, 16000})->Args({16000, 8000})->Args({44100, 16000});

}  // namespace

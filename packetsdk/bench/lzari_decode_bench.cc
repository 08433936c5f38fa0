// LZARI decode throughput against zlib inflate of the same input, as a scale
// reference: bytes processed are decoded (output) bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "lzari_encoder.h"
#include "packetsdk/lzari.h"
#include "sample_data.h"

namespace {

constexpr size_t kSize = 1 << 20;

const std::vector<uint8_t>& Input(bool text) {
  static const std::vector<uint8_t> kText = packetsdk_test::SampleText(kSize, 1);
  static const std::vector<uint8_t> kRandom = packetsdk_test::SampleRandom(kSize, 2);
  return text ? kText : kRandom;
}

void BM_LzariDecode(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input(state.range(0) != 0);
  const std::vector<uint8_t> stream = packetsdk_test::LzariEncode(input);
  std::vector<uint8_t> out(input.size() + 1);
  for (auto _ : state) {
    packetsdk::DecodeLzari(stream.data(), stream.size(), static_cast<uint32_t>(input.size()), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  if (!std::equal(input.begin(), input.end(), out.begin())) state.SkipWithError("round trip mismatch");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(stream.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input(state.range(0) != 0);
  uLongf packed_size = compressBound(input.size());
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, input.data(), input.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
    state.SkipWithError("compress2 failed");
    return;
  }
  std::vector<uint8_t> out(input.size());
  for (auto _ : state) {
    uLongf out_size = out.size();
    if (uncompress(out.data(), &out_size, packed.data(), packed_size) != Z_OK) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(packed_size);
}

}  // namespace

// Argument 1: 1 MB of text; 0: 1 MB of random bytes.
BENCHMARK(BM_LzariDecode)->ArgName("text")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->ArgName("text")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Mask pattern codec on a 1024 x 768 soft matte, beside plain LZ4-HC
// compression and safe decompression of the same run records. Throughput is
// counted in mask pixels; "ratio" is mask bytes over stream bytes.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zellog/zellog.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cutilsplus/MaskPattern.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

std::vector<uint8_t> SoftMatte() {
  std::vector<uint8_t> m(kPixels);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - kWidth / 2.0) / 300.0, dy = (y - kHeight / 2.0) / 330.0;
      const double d = std::sqrt(dx * dx + dy * dy) + 0.03 * std::sin(x * 0.05) * std::cos(y * 0.07);
      m[size_t(y) * kWidth + x] = d < 0.95 ? 255 : d > 1.05 ? 0 : uint8_t(255 * (1.05 - d) / 0.1);
    }
  return m;
}

// The run list the stream carries, built straightforwardly.
std::vector<uint8_t> RunRecords(const std::vector<uint8_t>& m) {
  std::vector<uint8_t> out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth;) {
      const uint8_t* row = &m[size_t(y) * kWidth];
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const bool full = row[x] == 255;
      const int start = x;
      while (x < kWidth && row[x] != 0 && (row[x] == 255) == full) ++x;
      const int n = x - start;
      const uint8_t head[10] = {'z', 'e', 'l', uint8_t(full ? 'J' : 'I'), uint8_t(y), uint8_t(y >> 8),
                                uint8_t(start), uint8_t(start >> 8), uint8_t(n), uint8_t(n >> 8)};
      out.insert(out.end(), head, head + 10);
      if (!full) out.insert(out.end(), row + start, row + x);
    }
  }
  return out;
}

// Only errors are logged, as on a handset with the codec's info lines off.
const bool kQuiet = (zellog_set_mask("ImgUtils", ZELLOG_MASK_ERROR), true);

void BM_EncMaskPattern(benchmark::State& state) {
  const std::vector<uint8_t> matte = SoftMatte();
  std::vector<uint8_t> work(kPixels);
  int length = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), matte.data(), kPixels);
    length = encMaskPattern(work.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
  state.counters["ratio"] = double(kPixels) / length;
}

void BM_DecMaskPattern(benchmark::State& state) {
  std::vector<uint8_t> stream = SoftMatte();
  const int length = encMaskPattern(stream.data(), kWidth, kHeight);
  std::vector<uint8_t> mask(kPixels);
  for (auto _ : state) benchmark::DoNotOptimize(decMaskPattern(stream.data(), length, mask.data(), kWidth, kHeight));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

void BM_Lz4HcOfRunRecords(benchmark::State& state) {
  const std::vector<uint8_t> runs = RunRecords(SoftMatte());
  std::vector<char> out(size_t(LZ4_compressBound(int(runs.size()))));
  int length = 0;
  for (auto _ : state) {
    length = LZ4_compress_HC(reinterpret_cast<const char*>(runs.data()), out.data(), int(runs.size()),
                             int(out.size()), LZ4HC_CLEVEL_DEFAULT);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
  state.counters["ratio"] = double(kPixels) / (length + 4);
}

void BM_Lz4DecompressOfRunRecords(benchmark::State& state) {
  const std::vector<uint8_t> runs = RunRecords(SoftMatte());
  std::vector<char> block(size_t(LZ4_compressBound(int(runs.size()))));
  const int length = LZ4_compress_HC(reinterpret_cast<const char*>(runs.data()), block.data(), int(runs.size()),
                                     int(block.size()), LZ4HC_CLEVEL_DEFAULT);
  std::vector<char> out(runs.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(LZ4_decompress_safe(block.data(), out.data(), length, int(out.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_EncMaskPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4HcOfRunRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecMaskPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lz4DecompressOfRunRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

// Mask pattern codec on a 1024 x 768 soft matte, beside plain LZ4-HC
// compression of the same run records, and beside their safe decompression
// followed by drawing them into the mask. Throughput is counted in mask
// pixels; "ratio" is mask bytes over stream bytes. The encoder overwrites its
// mask, so each iteration restores it with the timer paused.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zellog/zellog.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "benchratio/benchratio.h"
#include "cutilsplus/MaskPattern.h"

namespace {

// Builds the same synthetic matte for each benchmark, so the codec and the plain LZ4 path work on
// identical pixels. RunRecords turns that matte into run records for the LZ4 side, and
// DrawRunRecords turns such records back into pixels. Each benchmark prepares its input before its
// timed loop and keeps its own buffers, so they can run in any order. main then hands benchratio
// the names in pairs, the codec's first.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

std::vector<uint8_t> SoftMatte() {
  std::vector<uint8_t> m(kPixels);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - kWidth / 2.0) / 300.0, dy = (y - kHeight / 2.0) / 330.0;
      // Distance from the centre, scaled so that 1 lies on an ellipse with half-axes of 300 and
      // 330 pixels; the sine term moves the edge by at most 0.03, so the outline is not a smooth
      // curve.
      const double d = std::sqrt(dx * dx + dy * dy) + 0.03 * std::sin(x * 0.05) * std::cos(y * 0.07);
      // The edge is a linear ramp between 0.95 and 1.05: at d = 1 the value is 255 * 0.05 / 0.1 =
      // 127.5, stored as 127.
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
      // A run is either all 255 or all partial coverage, and it ends at a zero, at a change
      // between the two kinds or at the row's end. The row 0, 40, 200, 255, 255, 0 gives an 'I'
      // run at 1 of length 2, then a 'J' run at 3 of length 2.
      const bool full = row[x] == 255;
      const int start = x;
      while (x < kWidth && row[x] != 0 && (row[x] == 255) == full) ++x;
      const int n = x - start;
      // Row, start and length are stored low byte first: a start of 300 becomes 44, 1.
      const uint8_t head[10] = {'z', 'e', 'l', uint8_t(full ? 'J' : 'I'), uint8_t(y), uint8_t(y >> 8),
                                uint8_t(start), uint8_t(start >> 8), uint8_t(n), uint8_t(n >> 8)};
      out.insert(out.end(), head, head + 10);
      // Only partial runs carry their pixels, so the two runs of the example above take 12 and 10
      // bytes.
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
    state.PauseTiming();
    std::memcpy(work.data(), matte.data(), kPixels);
    state.ResumeTiming();
    length = encMaskPattern(work.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
  state.counters["ratio"] = double(kPixels) / length;
}

void BM_DecMaskPattern(benchmark::State& state) {
  std::vector<uint8_t> stream = SoftMatte();
  // The encoder writes over its input, so from here on the vector holds the stream in its first
  // `length` bytes.
  const int length = encMaskPattern(stream.data(), kWidth, kHeight);
  std::vector<uint8_t> mask(kPixels);
  for (auto _ : state) benchmark::DoNotOptimize(decMaskPattern(stream.data(), length, mask.data(), kWidth, kHeight));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

void BM_Lz4HcOfRunRecords(benchmark::State& state) {
  const std::vector<uint8_t> runs = RunRecords(SoftMatte());
  // With room for the worst case, the compressor cannot fail for lack of output space.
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

// Draws trusted run records the plain way, as a decoder without checks would.
void DrawRunRecords(const char* runs, size_t length, uint8_t* mask) {
  // Background has no records, so it must be cleared here or pixels of an earlier drawing would
  // stay.
  std::memset(mask, 0, kPixels);
  for (size_t at = 0; at < length;) {
    const auto* head = reinterpret_cast<const uint8_t*>(runs + at);
    const size_t row = head[4] | head[5] << 8, column = head[6] | head[7] << 8, n = head[8] | head[9] << 8;
    uint8_t* to = mask + row * kWidth + column;
    // Moved past the header first, so that a partial run's pixels start at `at`.
    at += 10;
    if (head[3] == 'J') {
      std::memset(to, 255, n);
    } else {
      std::memcpy(to, runs + at, n);
      at += n;
    }
  }
}

void BM_Lz4DecompressAndDrawOfRunRecords(benchmark::State& state) {
  const std::vector<uint8_t> runs = RunRecords(SoftMatte());
  std::vector<char> block(size_t(LZ4_compressBound(int(runs.size()))));
  const int length = LZ4_compress_HC(reinterpret_cast<const char*>(runs.data()), block.data(), int(runs.size()),
                                     int(block.size()), LZ4HC_CLEVEL_DEFAULT);
  // An LZ4 block does not record its decompressed size, so the buffer takes it from the original
  // records.
  std::vector<char> out(runs.size());
  std::vector<uint8_t> mask(kPixels);
  for (auto _ : state) {
    const int n = LZ4_decompress_safe(block.data(), out.data(), length, int(out.size()));
    DrawRunRecords(out.data(), size_t(n), mask.data());
    benchmark::DoNotOptimize(mask.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

BENCHMARK(BM_EncMaskPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4HcOfRunRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecMaskPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lz4DecompressAndDrawOfRunRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // BENCHMARK registers each function under its own name, so these strings must change with the
  // functions.
  return benchratio::Main(argc, argv,
                          {{"BM_EncMaskPattern", "BM_Lz4HcOfRunRecords"},
                           {"BM_DecMaskPattern", "BM_Lz4DecompressAndDrawOfRunRecords"}});
}

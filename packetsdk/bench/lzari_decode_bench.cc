// LZARI decode throughput against a plain C decoder of the same streams
// (compiled at -O2, the way such a decoder usually ships), with zlib inflate
// of the same input as a scale reference. Bytes processed are decoded bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "benchratio/benchratio.h"
#include "lzari_encoder.h"
#include "lzari_plain_decoder.h"
#include "packetsdk/lzari.h"
#include "sample_data.h"

namespace {

constexpr size_t kSize = 1 << 20;

enum Kind { kRandom = 0, kText = 1, kJson = 2 };

// A reply listing records, as the servers send them.
std::vector<uint8_t> SampleJson(size_t size, unsigned seed) {
  static const char* const kNames[] = {"north gate", "river road", "station", "market", "harbour", "old town"};
  std::mt19937 rng(seed);
  std::string out = "{\"status\":0,\"list\":[";
  // The last record usually runs past size and the resize below cuts it off, so the text has
  // exactly size bytes but need not be well-formed JSON. The codecs only see bytes, so that does
  // not matter to them.
  while (out.size() < size) {
    char record[256];
    std::snprintf(record, sizeof record,
                  "{\"id\":%u,\"name\":\"%s %u\",\"lat\":%u.%05u,\"lon\":%u.%05u,\"type\":%u,\"open\":%s},",
                  static_cast<unsigned>(rng() % 100000), kNames[rng() % 6], static_cast<unsigned>(rng() % 100),
                  static_cast<unsigned>(20 + rng() % 20), static_cast<unsigned>(rng() % 100000),
                  static_cast<unsigned>(100 + rng() % 20), static_cast<unsigned>(rng() % 100000),
                  static_cast<unsigned>(rng() % 8), rng() % 2 ? "true" : "false");
    out += record;
  }
  out.resize(size);
  return std::vector<uint8_t>(out.begin(), out.end());
}

const std::vector<uint8_t>& Input(int kind) {
  // Built once, on the first call, and shared by the benchmarks, so they all work on the same
  // bytes. The order must follow Kind, whose value is the index.
  static const std::vector<uint8_t> kInputs[] = {packetsdk_test::SampleRandom(kSize, 2),
                                                 packetsdk_test::SampleText(kSize, 1), SampleJson(kSize, 3)};
  return kInputs[kind];
}

// Encoding happens before the timed loop, so only the decoder is measured. Any decoder taking
// (stream, stream size, decoded length, output) fits.
template <typename DecodeFn>
void Decode(benchmark::State& state, DecodeFn decode) {
  const std::vector<uint8_t>& input = Input(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> stream = packetsdk_test::LzariEncode(input);
  // The extra byte is for the zero the decoders write after the text: for 1048576 decoded bytes it
  // lands at out[1048576].
  std::vector<uint8_t> out(input.size() + 1);
  for (auto _ : state) {
    decode(stream.data(), stream.size(), static_cast<uint32_t>(input.size()), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  // Checked once, outside the timing, on what the last iteration left in the buffer. The range
  // stops at the input's end, so the terminator is not compared.
  if (!std::equal(input.begin(), input.end(), out.begin())) state.SkipWithError("round trip mismatch");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  // Input size over stream size: 2.0 means the stream is half as long as the text, and random
  // bytes come out near or below 1.
  state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(stream.size());
}

void BM_LzariDecode(benchmark::State& state) { Decode(state, packetsdk::DecodeLzari); }
void BM_PlainCLzariDecode(benchmark::State& state) { Decode(state, PlainLzariDecode); }

void BM_ZlibInflate(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input(static_cast<int>(state.range(0)));
  // compressBound gives the worst-case size to allocate. compress2 then replaces it with the real
  // size, which uncompress and the ratio below rely on.
  uLongf packed_size = compressBound(input.size());
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, input.data(), input.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
    state.SkipWithError("compress2 failed");
    return;
  }
  std::vector<uint8_t> out(input.size());
  for (auto _ : state) {
    // uncompress reads this as the room available and overwrites it with the bytes produced, so it
    // is set afresh in every iteration.
    uLongf out_size = out.size();
    if (uncompress(out.data(), &out_size, packed.data(), packed_size) != Z_OK) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(packed_size);
}

}  // namespace

// Argument: 1 MB of 0 random bytes, 1 text, 2 JSON.
BENCHMARK(BM_LzariDecode)->ArgName("kind")->Arg(kText)->Arg(kJson)->Arg(kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCLzariDecode)->ArgName("kind")->Arg(kText)->Arg(kJson)->Arg(kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->ArgName("kind")->Arg(kText)->Arg(kJson)->Arg(kRandom)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // These strings repeat the names of the functions registered above, so a rename has to be made
  // in both places.
  return benchratio::Main(argc, argv, {{"BM_LzariDecode", "BM_PlainCLzariDecode"}});
}

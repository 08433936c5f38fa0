// 10,000 engine records of a keyword search, handed over in batches of 100
// as the engine does, into the 500-record result store, against collecting
// the same records and keeping the best 500 with a hash dedupe and std::sort.
// One record in eight repeats an earlier one (same name and place).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "poi_result_store.h"

namespace {

// Times two ways of cutting the same generated records down to a bounded result list. Both
// benchmarks read one shared list, built on first use from a fixed seed, so they work on identical
// input. One passes it batch by batch to a store that outlives the runs; the other builds its
// vector and hash set afresh in each iteration. The entry point names the two as a pair.
constexpr int kRecords = 10000;
constexpr int kBatch = 100;

const std::vector<tagMEKPOI>& Records() {
  static const std::vector<tagMEKPOI> records = [] {
    std::vector<tagMEKPOI> out;
    uint32_t seed = 12345;
    // The multiplication wraps modulo 2^32; dropping the low 8 bits discards the generator's least
    // random ones and leaves 0 to 16777215.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    for (int i = 0; i < kRecords; ++i) {
      // First true at i = 7, when seven records exist, so the modulo below never divides by zero.
      if (i % 8 == 7) {
        out.push_back(out[next() % out.size()]);
        continue;
      }
      tagMEKPOI r{};
      std::snprintf(r.name, sizeof r.name, "place %u road %d", next() % 5000, i % 37);
      r.x = 121000000 + static_cast<int32_t>(next() % 1000000);
      r.y = 31000000 + static_cast<int32_t>(next() % 1000000);
      r.score = static_cast<int32_t>(next() % 100);
      r.distance = static_cast<int32_t>(next() % 50000);
      r.category = 10100;
      out.push_back(r);
    }
    return out;
  }();
  return records;
}

void BM_ResultStore(benchmark::State& state) {
  const std::vector<tagMEKPOI>& records = Records();
  static midsearch::PoiResultStore store;
  for (auto _ : state) {
    store.Clear(true);
    // kRecords must stay a multiple of kBatch, or the last call would reach past the vector's end.
    for (int at = 0; at < kRecords; at += kBatch) store.Add(&records[static_cast<size_t>(at)], kBatch);
    benchmark::DoNotOptimize(store.count());
  }
}

struct PlaceKey {
  std::string name;
  int32_t x, y;
  bool operator==(const PlaceKey& o) const { return x == o.x && y == o.y && name == o.name; }
};
struct PlaceHash {
  size_t operator()(const PlaceKey& k) const {
    // y goes through uint32_t so that a negative value cannot sign-extend over x in the upper
    // half.
    return std::hash<std::string>()(k.name) ^ (std::hash<int64_t>()(int64_t{k.x} << 32 | uint32_t(k.y)) * 31);
  }
};

void BM_SortAndHashDedupe(benchmark::State& state) {
  const std::vector<tagMEKPOI>& records = Records();
  for (auto _ : state) {
    std::vector<tagMEKPOI> kept;
    std::unordered_set<PlaceKey, PlaceHash> seen;
    for (int at = 0; at < kRecords; at += kBatch) {
      for (int i = at; i < at + kBatch; ++i) {
        const tagMEKPOI& r = records[static_cast<size_t>(i)];
        if (seen.insert(PlaceKey{r.name, r.x, r.y}).second) kept.push_back(r);
      }
    }
    std::sort(kept.begin(), kept.end(), [](const tagMEKPOI& a, const tagMEKPOI& b) {
      return a.score != b.score ? a.score > b.score : a.distance < b.distance;
    });
    // Without the size check, resize would pad a shorter list with zeroed records.
    if (kept.size() > midsearch::kPoiResultCapacity) kept.resize(midsearch::kPoiResultCapacity);
    benchmark::DoNotOptimize(kept.data());
  }
}

BENCHMARK(BM_ResultStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortAndHashDedupe)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_ResultStore", "BM_SortAndHashDedupe"}});
}

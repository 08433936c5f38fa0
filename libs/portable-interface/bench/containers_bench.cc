// The runtime's containers against the standard ones doing the same work.
// cArray grows to exactly the size needed past 32 elements, so its pushes
// copy the whole array each time: expect a large ratio there.
#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "pi/required/Types.h"

namespace {

// Shared by both push benchmarks so they store the same values, 0 to 99999, and their times can be
// compared directly.
constexpr int kPushes = 100000;
constexpr int kKeys = 10000;

void BM_cArrayPush100k(benchmark::State& state) {
  for (auto _ : state) {
    nspi::cArray<int> array;
    for (int i = 0; i < kPushes; ++i) array.Push(i);
    // Reads index 99999, the last value pushed, so the result depends on the pushes and the
    // optimizer has to keep them; 0 is the fallback argument.
    benchmark::DoNotOptimize(array.Get(kPushes - 1, 0));
  }
}
BENCHMARK(BM_cArrayPush100k)->Unit(benchmark::kMillisecond);

void BM_stdVectorPush100k(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int> vector;
    for (int i = 0; i < kPushes; ++i) vector.push_back(i);
    benchmark::DoNotOptimize(vector.back());
  }
}
BENCHMARK(BM_stdVectorPush100k)->Unit(benchmark::kMillisecond);

// The fixed seed makes each call return the same permutation of 0 to 9999, so both map benchmarks
// insert, look up and remove in an identical order. Changing the seed for one caller only would
// make the pair incomparable.
std::vector<int> ShuffledKeys() {
  std::vector<int> keys(kKeys);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  return keys;
}

void BM_cMapInsertFindRemove10k(benchmark::State& state) {
  const std::vector<int> keys = ShuffledKeys();
  for (auto _ : state) {
    nspi::cMap<int, int> map;
    for (int k : keys) map.Put(k, k);
    int found = 0;
    // The sum cannot overflow an int: with every key found it is 0 + 1 + ... + 9999 = 49995000.
    for (int k : keys) found += map.Get(k, -1);
    for (int k : keys) map.Remove(k);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_cMapInsertFindRemove10k)->Unit(benchmark::kMillisecond);

void BM_stdMapInsertFindRemove10k(benchmark::State& state) {
  const std::vector<int> keys = ShuffledKeys();
  for (auto _ : state) {
    std::map<int, int> map;
    for (int k : keys) map[k] = k;
    int found = 0;
    for (int k : keys) {
      // Uses find rather than operator[], which would insert a missing key; the -1 matches the
      // default passed to cMap's Get.
      auto it = map.find(k);
      found += it == map.end() ? -1 : it->second;
    }
    for (int k : keys) map.erase(k);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_stdMapInsertFindRemove10k)->Unit(benchmark::kMillisecond);

}  // namespace

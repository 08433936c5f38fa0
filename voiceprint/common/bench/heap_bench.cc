// The block heap against malloc/free on the engine's pattern: per utterance a
// burst of mixed-size buffers (frames, feature rows, decoder rows), a quarter
// of them grown, all given back in shuffled order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "test_host.h"

namespace {

// One buffer of an utterance: allocated with size bytes, then resized to grow bytes if grow is
// nonzero. Sizes start at 1, so a step picked for growth cannot end up with 0.
struct Step {
  int32_t size;
  int32_t grow;  // 0: not grown
};

// The fixed seed gives both benchmarks identical steps. Adding or reordering random() calls
// changes the workload of both.
std::vector<Step> Pattern() {
  std::mt19937 random(11);
  std::vector<Step> steps;
  // 150000 lies above the 131072-byte limit in vxAreaAlloc, so a split for it cuts from the start
  // of the free block; the other sizes are cut from its end.
  const int32_t sizes[] = {640, 8000, 64, 2048, 150000};
  for (int i = 0; i < 40; ++i) {
    // Steps 3, 8, 13 and so on, 8 of the 40, draw a size from 1 to 3000; the rest pick from the
    // table.
    const int32_t n = i % 5 == 3 ? 1 + static_cast<int32_t>(random() % 3000) : sizes[random() % 5];
    steps.push_back({n, random() % 4 == 0 ? n + static_cast<int32_t>(random() % 4000) : 0});
  }
  return steps;
}

std::vector<size_t> FreeOrder(size_t n) {
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  return order;
}

// live needs a slot for every step, and order must hold each index exactly once, so that a pass
// gives back all its blocks before the next one starts.
template <typename Alloc, typename Grow, typename Free>
void RunUtterance(const std::vector<Step>& steps, const std::vector<size_t>& order, std::vector<void*>& live,
                  Alloc alloc, Grow grow, Free release) {
  for (size_t i = 0; i < steps.size(); ++i) {
    void* p = alloc(steps[i].size);
    std::memset(p, 1, 16);
    if (steps[i].grow) p = grow(p, steps[i].grow);
    live[i] = p;
  }
  benchmark::DoNotOptimize(live.data());
  for (size_t i : order) release(live[i]);
}

void BM_BlockHeap(benchmark::State& state) {
  voxtest::TestHost host;
  host.lock_answer = 1;  // a host without a lock: asked once, as a single-threaded host would answer
  VxInitRecord record = host.Record();
  host.AddAreas(&record, 4 << 20);
  VxCommonObject* object = nullptr;
  vxCreateCommon(&object, &record, 0, 0, 0);
  const auto steps = Pattern();
  const auto order = FreeOrder(steps.size());
  std::vector<void*> live(steps.size());
  for (auto _ : state)
    RunUtterance(
        steps, order, live, [&](int32_t n) { return vxAlloc(object, nullptr, n); },
        [&](void* p, int32_t n) { return vxAlloc(object, p, n); }, [&](void* p) { vxFree(object, p); });
  // Items are blocks, 40 per iteration, not utterances.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
  vxDestroyCommon(object);
}
BENCHMARK(BM_BlockHeap);

void BM_Malloc(benchmark::State& state) {
  const auto steps = Pattern();
  const auto order = FreeOrder(steps.size());
  std::vector<void*> live(steps.size());
  for (auto _ : state)
    RunUtterance(
        steps, order, live, [](int32_t n) { return std::malloc(static_cast<size_t>(n)); },
        [](void* p, int32_t n) { return std::realloc(p, static_cast<size_t>(n)); }, [](void* p) { std::free(p); });
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
}
BENCHMARK(BM_Malloc);

}  // namespace

// The road class lists of one frame (10,000 engine line records of classes
// 10-40, counted then listed into the work buffer) against the same grouping
// made with std::stable_partition: the record indexes partitioned class by
// class, 10 to 40, over what is left, which leaves every class's records in
// record order as the lists hold them. Each iteration takes a fresh frame
// of records, as the frame path does.
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "guidemid/midgl_lists.h"

namespace {

constexpr int32_t kLines = 10000;
constexpr int32_t kLevel = 5;  // below the elevated levels: one list per record

using Frame = std::vector<tagMEKLINEOBJECT>;

Frame MakeFrame() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> roadClass(kMidGlFirstRoadClass, kMidGlLastRoadClass);
  std::uniform_int_distribution<int32_t> flags(0, 7);
  Frame frame(kLines);
  for (tagMEKLINEOBJECT& line : frame) {
    line.roadClass = uint8_t(roadClass(random));
    line.flags = uint8_t(flags(random));
    line.pointCount = 2;
  }
  return frame;
}

benchratio::FreshInputs<Frame>& Frames() {
  static benchratio::FreshInputs<Frame> frames(MakeFrame(), sizeof(tagMEKLINEOBJECT) * kLines,
                                               [](const Frame& f) { return f; });
  return frames;
}

void BM_GlRoadClassLists(benchmark::State& state) {
  static MidGlRoadClassTable table;
  const MidGlRoadOptions options{0, 0, 1, kLevel};
  for (auto _ : state) {
    const Frame& frame = Frames().Next();
    MidGlIndexMemory* memory = MidGL_WorkMemory();
    MidGL_CountRoadClasses(frame.data(), kLines, &table, &options);
    MidGL_ListRoadClasses(frame.data(), kLines, &table, &options, memory);
    benchmark::DoNotOptimize(table.lists[0][0].indexes);
    if (memory->used != kLines) state.SkipWithError("lists do not hold every record");
  }
}

void BM_StablePartitionByClass(benchmark::State& state) {
  std::vector<int32_t> order(kLines);
  for (auto _ : state) {
    const Frame& frame = Frames().Next();
    std::iota(order.begin(), order.end(), 0);
    auto rest = order.begin();
    for (int32_t c = kMidGlFirstRoadClass; c <= kMidGlLastRoadClass; ++c) {
      rest = std::stable_partition(rest, order.end(), [&](int32_t i) { return frame[size_t(i)].roadClass == c; });
    }
    benchmark::DoNotOptimize(order.data());
  }
}

BENCHMARK(BM_GlRoadClassLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StablePartitionByClass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_GlRoadClassLists", "BM_StablePartitionByClass"}});
}

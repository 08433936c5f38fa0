// Component labelling of binary seeds against the library's connected components.
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// Canny seeds: thin random chains over a 1024 x 768 frame, the same for
// both benchmarks.
cv::Mat EdgeSeeds() {
  cv::Mat noise(768, 1024, CV_8UC1);
  cv::RNG rng(42);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 255);
  cv::GaussianBlur(noise, noise, cv::Size(9, 9), 0);
  cv::Mat edges;
  cv::Canny(noise, edges, 10, 20);
  return edges;
}

void BM_ComponentLabeling(benchmark::State& state) {
  cv::Mat seeds = EdgeSeeds();
  std::vector<int> labels(seeds.total());
  int count = 0;
  for (auto _ : state) {
    CStillHumanSegment::ComponentLabeling(seeds.data, labels.data(), &count, seeds.cols, seeds.rows);
    benchmark::DoNotOptimize(count);
  }
  state.counters["components"] = count;
}
BENCHMARK(BM_ComponentLabeling)->Unit(benchmark::kMillisecond);

void BM_OpenCvConnectedComponents(benchmark::State& state) {
  cv::Mat seeds = EdgeSeeds();
  cv::Mat labels;
  int count = 0;
  for (auto _ : state) {
    count = cv::connectedComponents(seeds, labels, 8, CV_32S);
    benchmark::DoNotOptimize(count);
  }
  state.counters["components"] = count - 1;
}
BENCHMARK(BM_OpenCvConnectedComponents)->Unit(benchmark::kMillisecond);

}  // namespace

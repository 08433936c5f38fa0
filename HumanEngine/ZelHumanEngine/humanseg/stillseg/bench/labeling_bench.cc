// Component labelling of binary seeds against the library's connected
// components (8-connected, 32-bit labels), called as the watershed driver
// calls it: each call takes seeds that are not in the caches and writes a
// label buffer made for it.
// For medians of interleaved rounds on a busy machine run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true.
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "benchratio/benchratio.h"
#include "benchratio/fresh_inputs.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// Canny seeds: thin random chains over a width x 3/4 width frame, as the
// first watershed phase draws them.
cv::Mat EdgeSeeds(int width) {
  cv::Mat noise(width * 3 / 4, width, CV_8UC1);
  cv::RNG rng(42);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 255);
  cv::GaussianBlur(noise, noise, cv::Size(9, 9), 0);
  cv::Mat out;
  cv::Canny(noise, out, 10, 20);
  return out;
}

// Blob seeds: overlapping filled discs and rings over a width x 3/4 width
// frame, the same density at every width. Rings and touching discs are
// numbered several times by the first scan and merged afterwards.
cv::Mat BlobSeeds(int width) {
  const int height = width * 3 / 4;
  cv::Mat seeds = cv::Mat::zeros(height, width, CV_8UC1);
  cv::RNG rng(7);
  const int blobs = width * height / 4000;
  for (int i = 0; i < blobs; ++i) {
    const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
    const int radius = rng.uniform(4, 40);
    cv::circle(seeds, centre, radius, cv::Scalar(255), rng.uniform(0, 2) ? cv::FILLED : 3);
  }
  return seeds;
}

// The fresh copies of one seed image, made once per kind and width.
benchratio::FreshInputs<cv::Mat>& Fresh(bool edges, int width) {
  static std::map<std::pair<bool, int>, benchratio::FreshInputs<cv::Mat>> pools;
  auto found = pools.find({edges, width});
  if (found == pools.end()) {
    const cv::Mat seeds = edges ? EdgeSeeds(width) : BlobSeeds(width);
    found = pools.emplace(std::make_pair(edges, width),
                          benchratio::FreshInputs<cv::Mat>(seeds, seeds.total() * 5,
                                                           [](const cv::Mat& m) { return m.clone(); }))
                .first;
  }
  return found->second;
}

void Ours(benchmark::State& state, bool edges) {
  auto& pool = Fresh(edges, int(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    cv::Mat& seeds = pool.Next();
    std::unique_ptr<int[]> labels(new int[seeds.total()]);
    CStillHumanSegment::ComponentLabeling(seeds.data, labels.get(), &count, seeds.cols, seeds.rows);
    benchmark::DoNotOptimize(labels.get());
  }
  state.counters["components"] = count;
}

void Reference(benchmark::State& state, bool edges) {
  auto& pool = Fresh(edges, int(state.range(0)));
  int count = 0;
  for (auto _ : state) {
    cv::Mat labels;
    count = cv::connectedComponents(pool.Next(), labels, 8, CV_32S);
    benchmark::DoNotOptimize(labels.data);
  }
  state.counters["components"] = count - 1;
}

void BM_ComponentLabeling(benchmark::State& state) { Ours(state, true); }
void BM_OpenCvConnectedComponents(benchmark::State& state) { Reference(state, true); }
void BM_ComponentLabelingBlobs(benchmark::State& state) { Ours(state, false); }
void BM_OpenCvConnectedComponentsBlobs(benchmark::State& state) { Reference(state, false); }

#define WIDTHS ->Arg(1024)->Arg(2048)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ComponentLabeling) WIDTHS;
BENCHMARK(BM_OpenCvConnectedComponents) WIDTHS;
BENCHMARK(BM_ComponentLabelingBlobs)->Arg(512) WIDTHS;
BENCHMARK(BM_OpenCvConnectedComponentsBlobs)->Arg(512) WIDTHS;

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_ComponentLabeling", "BM_OpenCvConnectedComponents"},
                           {"BM_ComponentLabelingBlobs", "BM_OpenCvConnectedComponentsBlobs"}});
}

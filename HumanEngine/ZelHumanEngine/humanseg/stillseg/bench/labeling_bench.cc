// Component labelling of binary seeds against the library's connected
// components, both writing 32-bit labels into a buffer kept across iterations.
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "benchratio/benchratio.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// Canny seeds: thin random chains over a 1024 x 768 frame, as the first
// watershed phase draws them.
const cv::Mat& EdgeSeeds() {
  static const cv::Mat edges = [] {
    cv::Mat noise(768, 1024, CV_8UC1);
    cv::RNG rng(42);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 255);
    cv::GaussianBlur(noise, noise, cv::Size(9, 9), 0);
    cv::Mat out;
    cv::Canny(noise, out, 10, 20);
    return out;
  }();
  return edges;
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

void Ours(benchmark::State& state, const cv::Mat& seeds) {
  std::vector<int> labels(seeds.total());
  int count = 0;
  for (auto _ : state) {
    CStillHumanSegment::ComponentLabeling(seeds.data, labels.data(), &count, seeds.cols, seeds.rows);
    benchmark::DoNotOptimize(labels.data());
  }
  state.counters["components"] = count;
}

void Reference(benchmark::State& state, const cv::Mat& seeds) {
  cv::Mat labels;
  int count = 0;
  for (auto _ : state) {
    count = cv::connectedComponents(seeds, labels, 8, CV_32S);
    benchmark::DoNotOptimize(labels.data);
  }
  state.counters["components"] = count - 1;
}

void BM_ComponentLabeling(benchmark::State& state) { Ours(state, EdgeSeeds()); }
void BM_OpenCvConnectedComponents(benchmark::State& state) { Reference(state, EdgeSeeds()); }
void BM_ComponentLabelingBlobs(benchmark::State& state) { Ours(state, BlobSeeds(int(state.range(0)))); }
void BM_OpenCvConnectedComponentsBlobs(benchmark::State& state) { Reference(state, BlobSeeds(int(state.range(0)))); }

BENCHMARK(BM_ComponentLabeling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvConnectedComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentLabelingBlobs)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvConnectedComponentsBlobs)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv,
                          {{"BM_ComponentLabeling", "BM_OpenCvConnectedComponents"},
                           {"BM_ComponentLabelingBlobs", "BM_OpenCvConnectedComponentsBlobs"}});
}

// Memory JPEG decode of a 4032 x 3024 photo (the committed astronaut photo
// scaled up, encoded by libjpeg-turbo at quality 95) against cv::imdecode.
// ratio: the time of cvLoadImageFromMem divided by that of cv::imdecode.
#include <benchmark/benchmark.h>

#include "cvext/MemImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "jpeg_fixture.h"

namespace {

// The static is filled on the first call, so the slow scaling and encoding happen once and later
// calls return the same bytes.
const std::vector<uint8_t>& PhotoJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    const char* root = std::getenv("HANDSET_SOURCE_DIR");
    const cv::Mat small = cv::imread(std::string(root ? root : HANDSET_DEFAULT_SOURCE_DIR) +
                                     "/HumanEngine/testdata/astronaut_front_640x480.jpg");
    cv::Mat large;
    cv::resize(small, large, {4032, 3024}, 0, 0, cv::INTER_CUBIC);
    // A Mat freshly allocated by cv::resize has no gaps between rows, so one range of total() * 3
    // bytes covers the whole picture.
    jpegfixture::Picture picture{large.cols, large.rows, 3, std::vector<uint8_t>(large.data, large.data + large.total() * 3)};
    return jpegfixture::Encode(picture, 95);
  }();
  return jpeg;
}

double MedianSeconds(void (*work)()) {
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // Puts the fourth smallest of the seven times at index 3. For 4, 5, 6, 7, 8, 9 and 20 ms that is
  // 7, so one slow run does not shift the result.
  std::nth_element(times.begin(), times.begin() + 3, times.end());
  return times[3];
}

// Flag 1 forces BGR, matching IMREAD_COLOR in Imdecode. Both functions also free their image, so
// each time covers decoding plus release.
void LoadFromMem() {
  const std::vector<uint8_t>& jpeg = PhotoJpeg();
  IplImage* image = cvLoadImageFromMem(jpeg.data(), static_cast<int>(jpeg.size()), 1);
  benchmark::DoNotOptimize(image);
  cvReleaseImage(&image);
}

void Imdecode() { benchmark::DoNotOptimize(cv::imdecode(PhotoJpeg(), cv::IMREAD_COLOR).data); }

void BM_LoadImageFromMem(benchmark::State& state) {
  // This first call also prepares the photo before the timed loop begins.
  if (PhotoJpeg().empty()) return state.SkipWithError("no photo");
  for (auto _ : state) LoadFromMem();
  // Measured after the loop, so it adds nothing to the reported time. Below 1 means
  // cvLoadImageFromMem was faster.
  state.counters["ratio"] = MedianSeconds(LoadFromMem) / MedianSeconds(Imdecode);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(PhotoJpeg().size()));
}

}  // namespace

BENCHMARK(BM_LoadImageFromMem)->UseRealTime()->Unit(benchmark::kMillisecond);

// Face detection with the 44 feature points on a 640 x 480 photo (the kit's
// detection, parts and contour steps, the forehead points) next to OpenCV's
// Haar frontal-face cascade on the same picture.
#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <zellog/zellog.h>

#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "FaceDetection.h"

namespace {

// The environment variable takes precedence over the path built in at compile time. imread returns
// an empty picture if the file cannot be read.
cv::Mat Photo() {
  const char* root = std::getenv("HANDSET_SOURCE_DIR");
  return cv::imread(std::string(root ? root : HANDSET_SOURCE_FALLBACK) + "/HumanEngine/testdata/astronaut_front_640x480.jpg",
                    cv::IMREAD_GRAYSCALE);
}

void BM_FaceDetectionWithPoints(benchmark::State& state) {
  zellog_set_mask("mienblendJNI", 0);
  zellog_set_mask("ImageMorphingJNI", 0);
  const cv::Mat grey = Photo();
  int points[88];
  for (auto _ : state) {
    int* rectangles = nullptr;
    int faces = 0;
    if (faceDetection(grey.data, grey.cols, grey.rows, &rectangles, &faces) != FD_SUCCESS) {
      state.SkipWithError("no face");
      // After SkipWithError the benchmark loop has to be left explicitly.
      break;
    }
    // Face indexes refer to the detection just made, so this runs before destroy(). Each face
    // overwrites points, and the last one remains.
    for (int i = 0; i < faces; ++i) contourDetection(i, points);
    // Both releases belong to each iteration, so their cost is part of the measured time.
    delete[] rectangles;
    destroy();
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_FaceDetectionWithPoints)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OpenCV_HaarFrontalFace(benchmark::State& state) {
  const cv::Mat grey = Photo();
  // Loaded outside the loop, so only the detection is timed.
  cv::CascadeClassifier cascade(HAAR_FRONTAL_FACE);
  if (cascade.empty()) {
    state.SkipWithError("no Haar cascade (opencv-data)");
    return;
  }
  std::vector<cv::Rect> faces;
  for (auto _ : state) {
    cascade.detectMultiScale(grey, faces);
    benchmark::DoNotOptimize(faces.data());
  }
}
BENCHMARK(BM_OpenCV_HaarFrontalFace)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names are plain strings and have to follow any renaming of the two benchmark functions.
  return benchratio::Main(argc, argv, {{"BM_FaceDetectionWithPoints", "BM_OpenCV_HaarFrontalFace"}});
}

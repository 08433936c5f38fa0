// lineMatting per still on generated portraits, beside the OpenCV morphology
// that builds its trimap (the floor any trimap-based matting pays).
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "../tests/matting_scene.h"
#include "humanseg/matting/MattingOA.h"

namespace {

using namespace matting_test;

// Portrait stills: the test scene scaled to the given width.
Scene MakeScene(int width) {
  Scene s;
  const double k = width / 480.0;
  auto sc = [k](int v) { return static_cast<int>(v * k); };
  s.width = width;
  s.height = sc(640);
  s.rows = FaceRows{sc(240), sc(230), sc(290), sc(330), sc(70)};
  s.shape = PersonShape{sc(240), sc(240), sc(95), sc(125), sc(330), sc(120), sc(360)};
  s.hairBelow = sc(230);
  s.ramp = static_cast<float>(6 * k);
  s.Build();
  return s;
}

void BM_lineMatting(benchmark::State& state) {
  Scene s = MakeScene(static_cast<int>(state.range(0)));
  FaceList faces(s.rows);
  IplImage ipl = AsIpl(s.frame);
  std::vector<unsigned char> mask;
  for (auto _ : state) {
    // One object per still, as the still chain uses it.
    MattingOA oa(s.width, s.height, &faces.meta);
    mask = s.mask;
    benchmark::DoNotOptimize(oa.lineMatting(mask.data(), &ipl, false));
  }
  state.SetLabel(std::to_string(s.width) + "x" + std::to_string(s.height));
}
BENCHMARK(BM_lineMatting)->Arg(480)->Arg(599)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_TrimapMorphologyReference(benchmark::State& state) {
  Scene s = MakeScene(static_cast<int>(state.range(0)));
  const int dis = static_cast<int>(20 * std::min(s.width, s.height) / 1440.0);
  cv::Mat mask(s.height, s.width, CV_8UC1, s.mask.data());
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  cv::Mat dilated, eroded;
  for (auto _ : state) {
    cv::dilate(mask, dilated, kernel, cv::Point(-1, -1), dis, cv::BORDER_REPLICATE);
    cv::erode(mask, eroded, kernel, cv::Point(-1, -1), dis, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(dilated.data);
  }
  state.SetLabel(std::to_string(s.width) + "x" + std::to_string(s.height));
}
BENCHMARK(BM_TrimapMorphologyReference)->Arg(480)->Arg(599)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace

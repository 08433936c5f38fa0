// The bokeh renderer's costs, each as a ratio against a reference doing the
// same work (printed after the report; below 1: ours is faster):
// - Bokeh_StrengthByPixel on the generated scene (1280 x 720 photo, 856 x 480
//   raw depth) with its layer and tile threads against the same render on one
//   thread, in wall time; and the same pair for a full-size save into a
//   3120 x 4160 portrait output;
// - one blur layer (the weighted disc blur of one radius) of a photo that is
//   not in the caches against the same disc blur by two cv::filter2D and a
//   cv::divide;
// - the masked box filter against cv::boxFilter of the same size;
// - the masked median with a mask that lets every pixel through against
//   cv::medianBlur of the same aperture.
#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <benchratio/fresh_inputs.h>
#include <zellog/zellog.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "RenderThreads.h"
#include "bokeh_scene.h"

namespace {

using bokehscene::Scene;

Scene& SharedScene() {
  static Scene scene;
  return scene;
}

void RenderStrengthByPixel(benchmark::State& state, bool serial) {
  Scene& scene = SharedScene();
  cv::Mat out(bokehscene::kPhotoHeight, bokehscene::kPhotoWidth, CV_8UC3);
  IplImage header = cvIplImage(out);
  bokeh::SetSerialRendering(serial);
  for (auto _ : state) {
    CObjectBokeh engine;
    engine.Bokeh_StrengthByPixel(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &header);
    benchmark::DoNotOptimize(out.data);
  }
  bokeh::SetSerialRendering(false);
}
void BM_StrengthByPixel_Threaded(benchmark::State& state) { RenderStrengthByPixel(state, false); }
void BM_StrengthByPixel_OneThread(benchmark::State& state) { RenderStrengthByPixel(state, true); }
BENCHMARK(BM_StrengthByPixel_Threaded)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrengthByPixel_OneThread)->UseRealTime()->Unit(benchmark::kMillisecond);

void RenderPortraitSave(benchmark::State& state, bool serial) {
  Scene& scene = SharedScene();
  cv::Mat out(4160, 3120, CV_8UC3);
  IplImage header = cvIplImage(out);
  bokeh::SetSerialRendering(serial);
  for (auto _ : state) {
    CObjectBokeh engine;
    engine.Bokeh_GetSaveQualityImg(&scene.FocusAt(640, 360), nullptr, nullptr, DM_MODE_856X480, &header);
    benchmark::DoNotOptimize(out.data);
  }
  bokeh::SetSerialRendering(false);
}
void BM_SavePortrait3120x4160_Threaded(benchmark::State& state) { RenderPortraitSave(state, false); }
void BM_SavePortrait3120x4160_OneThread(benchmark::State& state) { RenderPortraitSave(state, true); }
BENCHMARK(BM_SavePortrait3120x4160_Threaded)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePortrait3120x4160_OneThread)->UseRealTime()->Unit(benchmark::kMillisecond);

// Working photos of the two render sizes, 640 x 360 and 856 x 480;
// range(0) = height, range(1) = radius. Each call takes a photo that is not
// in the caches and writes a layer made for it, as the layer threads do.
cv::Size WorkingSize(int height) { return {height == 480 ? 856 : 640, height}; }

cv::Mat WorkingPhoto(int height) {
  cv::Mat photo;
  cv::resize(SharedScene().photo, photo, WorkingSize(height), 0, 0, cv::INTER_LINEAR);
  return photo;
}

void BM_BlurLayer(benchmark::State& state) {
  struct Input {
    cv::Mat photo, weights;
  };
  Input input{WorkingPhoto(int(state.range(0))), {}};
  input.weights = cv::Mat(input.photo.size(), CV_8U, cv::Scalar(255));
  const cv::Size size = input.photo.size();
  input.weights(cv::Rect(size.width / 3, size.height / 3, size.width / 3, size.height / 3)).setTo(0);
  benchratio::FreshInputs<Input> inputs(input, input.photo.total() * 4,
                                        [](const Input& i) { return Input{i.photo.clone(), i.weights.clone()}; });
  CObjectBokeh engine;
  for (auto _ : state) {
    Input& in = inputs.Next();
    cv::Mat layer(size, CV_8UC3);
    IplImage src = cvIplImage(in.photo), mask = cvIplImage(in.weights), out = cvIplImage(layer);
    engine.DFT_Image_Retangle_Speed(&src, &mask, int(state.range(1)), &out);
    benchmark::DoNotOptimize(layer.data);
  }
}

// The same disc blur done with OpenCV: the weighted values and the weights
// (3-channel float images, made beforehand) each filtered with the disc by
// cv::filter2D, and one divided by the other into 8 bits.
void BM_Filter2DDivide(benchmark::State& state) {
  const int radius = int(state.range(1));
  struct Input {
    cv::Mat values, weights;
  };
  Input input;
  WorkingPhoto(int(state.range(0))).convertTo(input.weights, CV_32FC3);
  input.values = input.weights.mul(input.weights);
  benchratio::FreshInputs<Input> inputs(input, input.values.total() * input.values.elemSize() * 2,
                                        [](const Input& i) { return Input{i.values.clone(), i.weights.clone()}; });
  cv::Mat disc = cv::Mat::zeros(2 * radius + 1, 2 * radius + 1, CV_32F);
  cv::circle(disc, cv::Point(radius, radius), radius, cv::Scalar(1.0), cv::FILLED, cv::LINE_AA);
  cv::blur(disc, disc, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  for (auto _ : state) {
    Input& in = inputs.Next();
    cv::Mat values, weights, layer;
    cv::filter2D(in.values, values, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::filter2D(in.weights, weights, CV_32F, disc, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    cv::divide(values, weights, layer, 1, CV_8U);
    benchmark::DoNotOptimize(layer.data);
  }
}
// The layer radii of a 360-row and of a 480-row render.
#define LAYER_ARGS ->Args({360, 2})->Args({360, 4})->Args({360, 7})->Args({480, 3})->Args({480, 6})->Args({480, 9})
BENCHMARK(BM_BlurLayer) LAYER_ARGS->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter2DDivide) LAYER_ARGS->UseRealTime()->Unit(benchmark::kMillisecond);

// A depth image with a sharp band around 100, a = range(0).
cv::Mat WorkingDepth() {
  cv::Mat depth(360, 640, CV_8U);
  cv::RNG(5).fill(depth, cv::RNG::UNIFORM, 0, 256);
  return depth;
}

void BM_MaskedBoxFilter(benchmark::State& state) {
  const cv::Mat depth = WorkingDepth();
  cv::Mat work;
  CObjectBokeh engine;
  for (auto _ : state) {
    depth.copyTo(work);
    IplImage header = cvIplImage(work);
    engine.DFT_Image_Retangle_BoxFilter_1Channel_Speed(&header, int(state.range(0)), 100, 10);
    benchmark::DoNotOptimize(work.data);
  }
}

void BM_CvBoxFilter(benchmark::State& state) {
  const cv::Mat depth = WorkingDepth();
  const int side = 2 * int(state.range(0)) + 1;
  cv::Mat work, out;
  for (auto _ : state) {
    depth.copyTo(work);
    cv::boxFilter(work, out, -1, cv::Size(side, side), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_MaskedBoxFilter)->Arg(5)->Arg(7)->Arg(11)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CvBoxFilter)->Arg(5)->Arg(7)->Arg(11)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MaskedMedian(benchmark::State& state) {
  cv::Mat photo = WorkingPhoto(360);
  cv::Mat all(photo.size(), CV_8U, cv::Scalar(255));
  cv::Mat out(photo.size(), CV_8UC3);
  IplImage src = cvIplImage(photo), mask = cvIplImage(all), dst = cvIplImage(out);
  CObjectBokeh engine;
  for (auto _ : state) {
    engine.DoMedianFilter(&src, &dst, int(state.range(0)), &mask);
    benchmark::DoNotOptimize(out.data);
  }
}

void BM_CvMedianBlur(benchmark::State& state) {
  cv::Mat photo = WorkingPhoto(360);
  cv::Mat out;
  for (auto _ : state) {
    cv::medianBlur(photo, out, 2 * int(state.range(0)) + 1);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_MaskedMedian)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvMedianBlur)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  zellog_set_mask("", 0);  // the engine's log lines would otherwise weigh in the timings
  return benchratio::Main(argc, argv,
                          {{"BM_StrengthByPixel_Threaded", "BM_StrengthByPixel_OneThread"},
                           {"BM_SavePortrait3120x4160_Threaded", "BM_SavePortrait3120x4160_OneThread"},
                           {"BM_BlurLayer", "BM_Filter2DDivide"},
                           {"BM_MaskedBoxFilter", "BM_CvBoxFilter"},
                           {"BM_MaskedMedian", "BM_CvMedianBlur"}});
}

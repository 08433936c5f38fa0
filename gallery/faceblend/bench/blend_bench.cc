// One blend frame of the face merge renderer at 1280 x 720 (mask pass, blend
// pass, read-back of the saved picture) next to OpenCV's addWeighted of two
// 1280 x 720 RGBA pictures, the cost floor of any blend. On Mesa's llvmpipe
// the "GPU" is the CPU on its own threads: both sides are timed by the wall clock.
#include <benchmark/benchmark.h>
#include <benchratio/benchratio.h>
#include <zellog/zellog.h>

#include <opencv2/core.hpp>
#include <vector>

#include "MienblendRenderer.h"
#include "tooling/DrawnFace.h"
#include "tooling/GlTestKit.h"

namespace {

using namespace faceblend_test;

constexpr int kWidth = 1280, kHeight = 720;

FaceLayout WideFace(int backgroundStyle, float tilt) {
  FaceLayout layout;
  layout.width = kWidth;
  layout.height = kHeight;
  layout.centreX = 640;
  layout.centreY = 380;
  layout.halfWidth = 160;
  layout.halfHeight = 210;
  layout.tiltDegrees = tilt;
  layout.backgroundStyle = backgroundStyle;
  return layout;
}

void BM_MienblendFrame(benchmark::State& state) {
  zellog_set_mask("Mienblend", 0);
  if (!MakeTestContextCurrent()) {
    state.SkipWithError("no EGL/GLES 2.0 context");
    return;
  }
  const DrawnFace face0 = DrawFace(WideFace(0, 0)), face1 = DrawFace(WideFace(1, 6));
  GLuint textures[2] = {UploadRgba(face0.rgba.data(), kWidth, kHeight), UploadRgba(face1.rgba.data(), kWidth, kHeight)};
  mienblend::MienblendRenderer renderer;
  renderer.initializeCommon(textures[0], kWidth, kHeight, textures[1], kWidth, kHeight, 44, face0.points.data(),
                            face1.points.data(), kWidth, kHeight);
  renderer.initShaders();
  renderer.setMixRatio(0.5f);
  renderer.prepareSave(kWidth, kHeight);
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    renderer.RenderSceneMesh();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
  renderer.finishSave();
  glDeleteTextures(2, textures);
}
BENCHMARK(BM_MienblendFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OpenCV_AddWeighted(benchmark::State& state) {
  const DrawnFace face0 = DrawFace(WideFace(0, 0)), face1 = DrawFace(WideFace(1, 6));
  const cv::Mat a(kHeight, kWidth, CV_8UC4, const_cast<uint8_t*>(face0.rgba.data()));
  const cv::Mat b(kHeight, kWidth, CV_8UC4, const_cast<uint8_t*>(face1.rgba.data()));
  cv::Mat out;
  for (auto _ : state) {
    cv::addWeighted(a, 0.5, b, 0.5, 0, out);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_OpenCV_AddWeighted)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_MienblendFrame", "BM_OpenCV_AddWeighted"}});
}

// The per-frame landmark pipeline on synthetic 720p and 1080p frames with one
// and three faces. No outside implementation of this pipeline exists to run
// beside it; the camera-face conversion alone is measured as the floor every
// mode pays, and the edge and skin searches (which run only when the camera
// leaves landmarks out) as the ceiling of the per-face work.
#include <benchmark/benchmark.h>

#include <vector>

#include <zellog/zellog.h>

#include "face/landmarks/CFaceProcess.h"
#include "face/records/LandmarkRoles.h"
#include "face/testing/SyntheticFace.h"

namespace {

using hp_testing::CameraFaces;
using hp_testing::FaceList;
using hp_testing::FaceSpec;
using hp_testing::JawShape;
using hp_testing::Nv21Frame;
using hp_testing::SyntheticFace;

// The pipeline's own log lines would swamp the report.
const bool kQuietLog = (zellog_set_mask("ZEL_FaceProcess", 0), true);

// One face in the middle, or three side by side, sized to the frame.
struct Scene {
  Scene(int width, int height, int faces) : frame(width, height) {
    const int e = height * 5 / 36;  // 100 on 720p, 150 on 1080p
    const int centres[] = {width / 2, width / 4, 3 * width / 4};
    for (int i = 0; i < faces; ++i) {
      layouts.push_back(hp_testing::LayOutFace(FaceSpec{centres[i], height / 2, e, JawShape::kRound}));
      hp_testing::DrawFace(&frame, layouts.back());
    }
    // Every other frame the faces sit 8 pixels to the right, so that each
    // frame counts as moved and the whole refinement runs.
    for (int shift : {0, 8}) {
      std::vector<SyntheticFace> moved;
      for (const SyntheticFace& f : layouts) moved.push_back(hp_testing::Shifted(f, shift, 0));
      metadata.emplace_back(moved);
    }
  }
  Nv21Frame frame;
  std::vector<SyntheticFace> layouts;
  std::vector<CameraFaces> metadata;
};

void SetLabel(benchmark::State& state) {
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) + ", " +
                 std::to_string(state.range(2)) + " face(s)");
}

void RunPipeline(benchmark::State& state, bool refine) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  CFaceProcess process;
  FaceList out;
  size_t frame = 0;
  for (auto _ : state) {
    process.GetFaceInfo(scene.frame.data(), scene.frame.width(), scene.frame.height(), out.get(),
                        scene.metadata[frame++ & 1].get(), refine, true);
    benchmark::DoNotOptimize(out[0].slimmerRatio);
  }
  SetLabel(state);
}

void BM_SingleFaceMode(benchmark::State& state) { RunPipeline(state, true); }
void BM_LightMode(benchmark::State& state) { RunPipeline(state, false); }

void BM_CameraFaceConversion(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  CFaceProcess process;
  FaceList out;
  process.GetFaceInfo(scene.frame.data(), scene.frame.width(), scene.frame.height(), out.get(),
                      scene.metadata[0].get(), false, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(process.FaceDetectByUra(scene.metadata[0].get(), true));
  }
  SetLabel(state);
}

// The light per-face sequence with the lips, chin and cheeks left to the edge
// and skin searches.
void BM_SearchedLandmarks(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
              static_cast<int>(state.range(2)));
  CFaceProcess process;
  FaceList out;
  process.GetFaceInfo(scene.frame.data(), scene.frame.width(), scene.frame.height(), out.get(),
                      scene.metadata[0].get(), false, true);
  std::vector<FACE_INFO_t> bare(out.count());
  for (int i = 0; i < out.count(); ++i) {
    bare[i] = out[i];
    for (int role : {landmark::kUpperLip, landmark::kLowerLip, landmark::kChin,
                     landmark::kLeftCheek, landmark::kRightCheek}) {
      bare[i].landmarks[role] = fpf_point{-1, -1, 0.0f};
    }
  }
  for (auto _ : state) {
    for (const FACE_INFO_t& f : bare) {
      FACE_INFO_t face = f;
      process.DetectLandmark(&face);
      benchmark::DoNotOptimize(face.chinDistance);
    }
  }
  SetLabel(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (auto size : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (int faces : {1, 3}) b->Args({size.first, size.second, faces});
  }
}

BENCHMARK(BM_CameraFaceConversion)->Apply(Sizes);
BENCHMARK(BM_SingleFaceMode)->Apply(Sizes);
BENCHMARK(BM_LightMode)->Apply(Sizes);
BENCHMARK(BM_SearchedLandmarks)->Apply(Sizes);

}  // namespace

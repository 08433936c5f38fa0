// Preview segmentation of a 1920 x 1088 frame (two rotations, tracking and
// the template lookup per mask pixel) against its floor: the same two libyuv
// rotations plus a nearest-neighbour cv::resize of the template onto the frame.
#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <zellog/zellog.h>

#include <opencv2/imgproc.hpp>

#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/preview/CPreviewHumanSegment.h"
#include "humanseg/preview/TemplateMasks.h"

namespace {

constexpr int W = 1920, H = 1088;

void BM_PreviewSegment(benchmark::State& state) {
  zellog_set_mask("ZEL_HumanProcess", 0);
  const int orientation = static_cast<int>(state.range(0));
  CPreviewHumanSegment seg(W, H, 0, orientation);
  std::vector<unsigned char> frame(size_t(W) * H * 3 / 2, 128), mask(size_t(W) * H);
  FACE_INFO_t face;
  face_frame_metadata_t faces{1, &face, -1};
  for (auto _ : state) {
    CFaceUtil::InitFaceInfo(&face);
    face.faceRect = {880, 460, 200, 200, 0.0f};  // turned upright in place by each call
    faces.number_of_faces = 1;
    seg.ExecPreviewHumanSegment(frame.data(), &faces, 0, mask.data(), true, 1.1f, orientation);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_PreviewSegment)->Arg(270)->Arg(90)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RotateAndNearestResizeFloor(benchmark::State& state) {
  std::vector<unsigned char> frame(size_t(W) * H * 3 / 2, 128), rotated(frame.size()),
      chroma(size_t(W) * H / 2), mask(size_t(W) * H), back(size_t(W) * H);
  cv::Mat templ(1088, 1920, CV_8UC1);
  preview_templates::Rasterise(kLandscapeSlot, templ.data);
  const cv::Rect window(760, 360, 440, 440);
  cv::Mat out(H, W, CV_8UC1, mask.data());
  for (auto _ : state) {
    libyuv::NV12ToI420Rotate(frame.data(), W, frame.data() + size_t(W) * H, W, rotated.data(), W,
                             chroma.data(), W / 2, chroma.data() + size_t(W) * H / 4, W / 2, W, H,
                             libyuv::kRotate180);
    cv::resize(templ(window), out, out.size(), 0, 0, cv::INTER_NEAREST);
    libyuv::RotatePlane(mask.data(), W, back.data(), W, W, H, libyuv::kRotate180);
    benchmark::DoNotOptimize(back.data());
  }
}
BENCHMARK(BM_RotateAndNearestResizeFloor)->Unit(benchmark::kMillisecond);

}  // namespace

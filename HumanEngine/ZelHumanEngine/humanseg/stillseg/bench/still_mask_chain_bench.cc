// The still mask chain on a 1024 x 768 front photo: the landmark mask, the
// mask transform, the improver and smoother, and the feathering; the
// library's own distance-transform feathering alongside as a reference.
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/maskimprove/MaskImprover.h"
#include "humanseg/maskimprove/SmoothMatting.h"
#include "humanseg/persptrans/CPerspTransHumanMask.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// The photo, the masks and the segmenter share this size; the mask buffers have no row padding, so
// rows are kW bytes apart.
constexpr int kW = 1024, kH = 768;

// Inputs made once and copied by the benchmarks. `ok` stays false when the picture cannot be read
// or no face is found in it.
struct Photo {
  cv::Mat rgb;
  FACE_INFO_t face;
  std::vector<unsigned char> templateMask;
  bool ok = false;

  Photo() {
    const char* root = std::getenv("HANDSET_SOURCE_DIR");
    cv::Mat bgr = cv::imread(std::string(root ? root : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg");
    if (bgr.empty()) return;
    cv::resize(bgr, bgr, cv::Size(kW, kH), 0, 0, cv::INTER_CUBIC);
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    std::vector<camera_face_t> camera(10);
    camera_frame_metadata meta{0, 0, camera.data()};
    FaceDetector detector;
    detector.faceDetection(grey.data, kW, kH, &meta);
    if (meta.number_of_faces < 1) return;
    const camera_face_t& c = camera[0];
    CFaceUtil::InitFaceInfo(&face);
    // The camera rectangle holds left, top, right and bottom: 300, 200, 500, 440 becomes x 300, y
    // 200, width 200, height 240.
    face.faceRect = {c.rect[0], c.rect[1], c.rect[2] - c.rect[0], c.rect[3] - c.rect[1], 0.0f};
    for (int n = 0; n < landmark::kDetectorCount; ++n) {
      face.landmarks[n].x = c.landmarks[n][0];
      face.landmarks[n].y = c.landmarks[n][1];
    }
    // The head top is estimated: centred over the rectangle, a third of its height above it. A
    // rectangle of 300, 200, 500, 440 gives (400, 120).
    face.landmarks[landmark::kHeadTop] = {(c.rect[0] + c.rect[2]) / 2, c.rect[1] - face.faceRect.height / 3, 0};
    cv::Mat m = cv::Mat::zeros(kH, kW, CV_8UC1);
    int chin = face.landmarks[landmark::kChin].y;
    // The template is a torso block alone: columns 128 to 896, from 40 rows below the chin to the
    // last row.
    cv::rectangle(m, cv::Point(kW / 8, chin + 40), cv::Point(kW * 7 / 8, kH - 1), cv::Scalar(255), cv::FILLED);
    templateMask.assign(m.data, m.data + m.total());
    ok = true;
  }
};

// Built on first use, before a timed loop starts, so decoding and face detection are not measured.
const Photo& ThePhoto() {
  static Photo photo;
  return photo;
}

void BM_StillMaskChain(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no face in the fixture");
  FACE_INFO_t face = p.face;
  face_frame_metadata_t faces{1, &face, 0};
  cv::Mat rgb = p.rgb.clone();
  IplImage front = cvIplImage(rgb);
  std::vector<unsigned char> mask;
  for (auto _ : state) {
    // The chain overwrites the mask, so each round starts from the template. This copy and the
    // construction of the segmenter count in the time.
    mask = p.templateMask;
    CStillHumanSegment seg(kW, kH);
    seg.GenMask(nullptr, kW, kH, &faces, mask.data());
    CPerspTransHumanMask ptm(kW, kH, mask.data(), &front, &faces, 10, 0, 0);
    // On a nonzero answer the mask goes on untransformed.
    if (ptm.ExecuteMaskTrans() == 0) ptm.GetDstMask(mask.data());
    std::vector<unsigned char> reference = mask;
    MaskImprover improver;
    improver.setLineConstraint(face.landmarks[landmark::kLeftFaceSide].x, face.landmarks[landmark::kLeftFaceSide].y,
                               face.landmarks[landmark::kRightFaceSide].x, face.landmarks[landmark::kRightFaceSide].y);
    improver.maskImprove(mask.data(), reference.data(), kW, kH);
    SmoothMatting().PerfromSmooth(mask.data(), kW, kH);
    seg.GenBlendingMask(mask.data(), 30, 10, 0);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_StillMaskChain)->Unit(benchmark::kMillisecond);

// The feathering alone, with the segmenter built outside the loop; the ramp of 30 and the 10
// dilations match the chain's last step.
void BM_GenBlendingMask(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no face in the fixture");
  CStillHumanSegment seg(kW, kH);
  std::vector<unsigned char> mask;
  for (auto _ : state) {
    mask = p.templateMask;
    seg.GenBlendingMask(mask.data(), 30, 10, 0);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_GenBlendingMask)->Unit(benchmark::kMillisecond);

// Reference: the library's dilation and distance transform alone.
void BM_OpenCvFeather(benchmark::State& state) {
  const Photo& p = ThePhoto();
  if (!p.ok) return state.SkipWithError("no face in the fixture");
  // A header over the template's own bytes, without a copy; the const_cast holds because the loop
  // only reads them.
  cv::Mat mask(kH, kW, CV_8UC1, const_cast<unsigned char*>(p.templateMask.data()));
  cv::Mat bg, dist;
  for (auto _ : state) {
    // An empty kernel means 3x3, so ten passes widen the background by 10 pixels. The distance is
    // then measured to the nearest zero pixel, the shrunk person; turning it into mask values is
    // not part of this time.
    cv::dilate(mask == 0, bg, cv::Mat(), cv::Point(-1, -1), 10);
    cv::distanceTransform(bg, dist, cv::DIST_L2, 5);
    benchmark::DoNotOptimize(dist.data);
  }
}
BENCHMARK(BM_OpenCvFeather)->Unit(benchmark::kMillisecond);

}  // namespace

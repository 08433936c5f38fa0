// The boundary chain on a 1024 x 768 front photo (the astronaut fixture
// scaled up), beside OpenCV's own outline redraw of the same mask
// (findContours + drawContours) as a floor for what tracing an outline costs.
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "face/detector/FaceDetector.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"
#include "humanseg/stillseg/CStillHumanSegment.h"

using namespace landmark;

namespace {

// The input both benchmarks share, prepared once: the scaled photo, a face record from the
// detector and a coarse person mask. ok turns true at the very end, so a missing photo or an
// undetected face leaves it false.
struct Photo {
  cv::Mat colour;
  FACE_INFO_t face{};
  std::vector<unsigned char> mask;
  bool ok = false;

  Photo() {
    const char* src = std::getenv("HANDSET_SOURCE_DIR");
    cv::Mat small = cv::imread(std::string(src ? src : ".") + "/HumanEngine/testdata/astronaut_front_640x480.jpg");
    if (small.empty()) return;
    // From 640 x 480 this is a factor of 1.6 on both axes, so the face keeps its proportions.
    cv::resize(small, colour, cv::Size(1024, 768), 0, 0, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    // The detector reports its faces through cam, which points into this vector; the vector
    // therefore has to outlive the reads of found[0] below.
    std::vector<camera_face_t> found(10);
    camera_frame_metadata cam{0, 0, found.data()};
    FaceDetector detector;
    detector.faceDetection(grey.data, grey.cols, grey.rows, &cam);
    if (cam.number_of_faces < 1) return;
    const camera_face_t& f = found[0];
    // Landmarks are marked unset first, and then the ones the detector supplies overwrite their
    // entries with full confidence.
    for (int k = 0; k < FACE_LANDMARK_NUM; ++k) face.landmarks[k] = {-1, -1, 0.f};
    for (int k = 0; k < kDetectorCount; ++k) face.landmarks[k] = {f.landmarks[k][0], f.landmarks[k][1], 1.f};
    // The detector gives corners, the face record wants a width and height: corners (100, 80) and
    // (260, 280) become 160 x 200.
    const int fw = f.rect[2] - f.rect[0], fh = f.rect[3] - f.rect[1];
    face.faceRect = {f.rect[0], f.rect[1], fw, fh, 0.f};
    // The head top is estimated a third of the face height above the rectangle. For a top at 80
    // and a height of 200 that is row 14; it can be negative for a face near the upper border.
    face.landmarks[kHeadTop] = {(f.rect[0] + f.rect[2]) / 2, f.rect[1] - fh / 3, 1.f};
    const int w = colour.cols, h = colour.rows;
    cv::Mat tmpl = cv::Mat::zeros(h, w, CV_8UC1);
    // The template is a body block 2.4 face widths wide from 45 rows below the chin downwards,
    // with a short neck block on top of it.
    const int chinX = face.landmarks[kChin].x, bodyTop = face.landmarks[kChin].y + 45;
    cv::rectangle(tmpl, cv::Point(chinX - static_cast<int>(1.2 * fw), bodyTop),
                  cv::Point(chinX + static_cast<int>(1.2 * fw), h - 1), cv::Scalar(255), cv::FILLED);
    cv::rectangle(tmpl, cv::Point(chinX - fw / 4, bodyTop - fw / 4), cv::Point(chinX + fw / 4, bodyTop),
                  cv::Scalar(255), cv::FILLED);
    mask.assign(tmpl.data, tmpl.data + tmpl.total());
    face_frame_metadata_t faces{1, &face, 0};
    CStillHumanSegment still(w, h);
    // GenMask gets the template in mask and reshapes it in place.
    still.GenMask(nullptr, w, h, &faces, mask.data());
    cv::Mat shaped(h, w, CV_8UC1, mask.data());
    // Drawn through a header on the same bytes, so this lands in mask. It starts above the chin
    // and ends at the body, joining the head to it.
    cv::rectangle(shaped, cv::Point(chinX - fw / 4, face.landmarks[kChin].y - fw / 4), cv::Point(chinX + fw / 4, bodyTop),
                  cv::Scalar(255), cv::FILLED);
    ok = true;
  }
};

// Built on the first call and reused afterwards. Both benchmarks call it before their timing loop,
// which keeps decoding and face detection out of the figures.
Photo& Shared() {
  static Photo photo;
  return photo;
}

void BM_BoundaryChain(benchmark::State& state) {
  Photo& p = Shared();
  if (!p.ok) {
    state.SkipWithError("no photo or no face");
    return;
  }
  for (auto _ : state) {
    // The chain writes into the face record and the mask, so each round starts from fresh copies.
    // Their cost is part of the measured time.
    FACE_INFO_t face = p.face;
    face_frame_metadata_t faces{1, &face, 0};
    std::vector<unsigned char> mask = p.mask;
    IplImage ipl = cvIplImage(p.colour);
    CBoundaryMatting bm(p.colour.cols, p.colour.rows, mask.data(), &faces, &ipl, 0);
    bm.HumanOutlineMatching(&ipl, mask.data(), &faces);
    bm.SideHairSegmentation_init(&ipl, mask.data());
    bm.SideHairDetection_init(&ipl, mask.data());
    bm.Gen_HumanOutlineMatching_ResultMask(mask.data());
    bm.FreeResource();
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_BoundaryChain)->Unit(benchmark::kMillisecond);

void BM_OpenCvOutlineRedraw(benchmark::State& state) {
  Photo& p = Shared();
  if (!p.ok) {
    state.SkipWithError("no photo or no face");
    return;
  }
  for (auto _ : state) {
    // A header over the shared mask, without a copy. The redraw goes to a separate image, so the
    // input stays the same from round to round.
    cv::Mat m(p.colour.rows, p.colour.cols, CV_8UC1, p.mask.data());
    std::vector<std::vector<cv::Point>> contours;
    // Just outer contours are traced, with each of their pixels kept; filling them below also
    // closes holes in the mask.
    cv::findContours(m, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::Mat out = cv::Mat::zeros(m.size(), CV_8UC1);
    cv::drawContours(out, contours, -1, cv::Scalar(255), cv::FILLED);
    benchmark::DoNotOptimize(out.data);
  }
}
BENCHMARK(BM_OpenCvOutlineRedraw)->Unit(benchmark::kMillisecond);

}  // namespace


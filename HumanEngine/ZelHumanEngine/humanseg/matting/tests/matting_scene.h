// Test tooling for the alpha matting: generated person masks over generated
// colour frames whose foreground and background colours are known, with face
// records that place the eye, ear and chin rows.
#pragma once

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>

#include <vector>

#include "face/records/FaceRecords.h"
#include "humanseg/matting/MattingOA.h"
#include "humanseg/matting/MattingTuning.h"

namespace matting_test {

struct Bgr {
  unsigned char b, g, r;
};

// Where the face sits; rows are image rows.
struct FaceRows {
  int centreX;
  int eyeRow;
  int earRow;
  int chinRow;
  int halfWidth;  // half the face width, for the cheek and brow points
};

// The hand-drawn tests' still: 480 x 640, its face centred on column 240 with
// the eye row at 230, the ear row at 290 and the chin row at 330.
inline constexpr int kStillWidth = 480, kStillHeight = 640;
inline constexpr FaceRows kStillRows{240, 230, 290, 330, 70};

// A face record whose landmarks give exactly these rows (brows 26/30 on the
// eye row, cheeks 36/37 on the ear row, chin 33, nose side 13).
FACE_INFO_t MakeFace(const FaceRows& rows);

// A container holding one face, selected by the index word.
struct FaceList {
  explicit FaceList(const FaceRows& rows);
  FACE_INFO_t face;
  face_frame_metadata_t meta;
};

// A person: elliptical head (centre, half axes) above a rectangular body that
// starts at bodyTop and spans [bodyLeft, bodyRight).
struct PersonShape {
  int headX, headY, headA, headB;
  int bodyTop, bodyLeft, bodyRight;
};

// 0/255 mask of the shape, row stride = width.
std::vector<unsigned char> PersonMask(int width, int height, const PersonShape& shape);

// Foreground share t in [0, 1] of every pixel: a linear ramp of `ramp` pixels
// centred on the mask outline (1 deep inside, 0 far outside).
cv::Mat ForegroundShare(const std::vector<unsigned char>& mask, int width, int height, float ramp);

// BGR frame: background colour mixed with the foreground colour by the share;
// `hair` is used as the foreground above row `hairBelow`.
cv::Mat MixFrame(const cv::Mat& share, Bgr background, Bgr skin, Bgr hair, int hairBelow);

// An IplImage header over a cv::Mat (no copy).
IplImage AsIpl(cv::Mat& m);

// Restores every exported matting global when it goes out of scope.
class TuningGuard {
 public:
  TuningGuard();
  ~TuningGuard();
  TuningGuard(const TuningGuard&) = delete;
  TuningGuard& operator=(const TuningGuard&) = delete;

 private:
  MattingTuning saved_;
};

// The standard scene of these tests: a 480 x 640 portrait with a dark-haired
// head on a grey background.
struct Scene {
  int width = 480, height = 640;
  FaceRows rows{240, 230, 290, 330, 70};
  PersonShape shape{240, 240, 95, 125, 330, 120, 360};
  Bgr background{120, 120, 120};
  Bgr skin{110, 150, 210};
  Bgr hair{40, 40, 40};
  int hairBelow = 230;  // rows above the eye row are hair
  float ramp = 6.f;

  std::vector<unsigned char> mask;
  cv::Mat share;
  cv::Mat frame;

  void Build();
  // Mattes a copy of the mask over the frame into *out; lineMatting's result.
  int Matte(MattingOA& oa, std::vector<unsigned char>* out);
};

// The fixture of most matting tests: the standard scene, built, with its face
// list, under a guard that restores the switches a test changes. Tests make
// their MattingOA themselves, after setting the switches it snapshots.
class MattingScene : public ::testing::Test {
 protected:
  MattingScene() { s.Build(); }

  TuningGuard guard;
  Scene s;
  FaceList faces{s.rows};
};

}  // namespace matting_test

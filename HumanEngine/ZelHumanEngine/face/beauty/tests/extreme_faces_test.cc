// Face records as a caller may hand them in: points at the ends of the int
// range, -1 everywhere, a rectangle that runs past INT_MAX. Every exported
// filter, the face mask and the face utility's geometry take them without an
// int overflow or an out-of-range conversion (UndefinedBehaviorSanitizer) and
// without touching a pixel: no part of such a face lies in the frame. Records
// whose points stay within the reach the filters allow (a frame side of the
// largest frame outside the frame on every side) are taken as faces.
#include <gtest/gtest.h>

#include <glowtalk/GPUBeautyFace.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "face/beauty/CFaceBeauty.h"
#include "face/records/FaceReach.h"
#include "face/testing/SyntheticFace.h"
#include "face/util/CFaceMask.h"
#include "face/util/CFaceUtil.h"
#include "working_images.h"

namespace extreme_faces {

// Crosses a table of damaged face records with a table of calls into the face code, and checks the
// answer, the frame and the mask of each pair. A test parameter picks one record; for each call a
// new scene draws a sound face, converts it, and only then damages the record and takes its
// snapshots. The call reaches the filters, the frame and the record through that scene, and a mask
// call leaves its pixel count there for the test to read. The frame is a square of this side, so
// the limits that depend on the frame size are written as multiples of it.
constexpr int kSide = 160;

// One way to damage a record, with what must hold afterwards. The two flags are checked
// separately; in the table, a row that sets noMask also sets frameUntouched, as a record beyond
// every reach is beyond the frame's too.
struct Spoil {
  std::string name;
  std::function<void(FACE_INFO_t&)> apply;
  bool frameUntouched;  // the filters leave the record out (beyond the frame's reach)
  bool noMask;          // beyond every record's reach: a mask holds no pixel either
};

// Numbers the points in one run: the ten named ones get 0 to 9, then extraPoints and landmarks
// carry on from 10, so an index passed to the callback is not a landmark number. The face
// rectangle is left alone, so callers set it themselves.
void EveryPoint(FACE_INFO_t& f, const std::function<fpf_point(int index)>& at) {
  int k = 0;
  for (fpf_point* p : {&f.leftEye, &f.rightEye, &f.philtrum, &f.leftCheek, &f.rightCheek, &f.chin, &f.leftMouth,
                       &f.rightMouth, &f.upperLip, &f.lowerLip})
    *p = at(k++);
  for (fpf_point& p : f.extraPoints) p = at(k++);
  for (fpf_point& p : f.landmarks) p = at(k++);
}

void EveryPointAt(FACE_INFO_t& f, int x, int y, int rectSide = 100) {
  EveryPoint(f, [x, y](int) { return fpf_point{x, y, 0.0f}; });
  f.faceRect = {x, y, rectSide, rectSide, 0.0f};
}

std::vector<Spoil> Spoils() {
  constexpr int reach = facereach::kFaceReach;
  return {
      {"every point at INT_MAX", [](FACE_INFO_t& f) { EveryPointAt(f, INT_MAX, INT_MAX); }, true, true},
      {"every point at INT_MIN", [](FACE_INFO_t& f) { EveryPointAt(f, INT_MIN, INT_MIN); }, true, true},
      {"x at INT_MAX, y at INT_MIN", [](FACE_INFO_t& f) { EveryPointAt(f, INT_MAX, INT_MIN); }, true, true},
      {"points alternating between INT_MIN and INT_MAX",
       [](FACE_INFO_t& f) {
         // Neighbours in the numbering land in opposite corners: the left eye has index 0 and gets
         // (INT_MIN, INT_MAX), the right eye has 1 and gets (INT_MAX, INT_MIN). Their x distance
         // is 4294967295, which no int holds.
         EveryPoint(f, [](int k) { return k % 2 ? fpf_point{INT_MAX, INT_MIN, 0.0f} : fpf_point{INT_MIN, INT_MAX, 0.0f}; });
         // The right edge is INT_MIN + INT_MAX = -1, so the rectangle ends just short of the frame
         // although its sides are as long as an int allows.
         f.faceRect = {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0.0f};
       },
       true, true},
      {"the chin at INT_MAX",
       [](FACE_INFO_t& f) { f.chin = f.landmarks[landmark::kChin] = {INT_MAX, INT_MAX, 0.0f}; }, true, true},
      {"the left face side at INT_MIN",
       [](FACE_INFO_t& f) { f.landmarks[landmark::kLeftFaceSide] = {INT_MIN, INT_MIN, 0.0f}; }, true, true},
      {"the mouth corners at INT_MIN and INT_MAX",
       [](FACE_INFO_t& f) {
         // Each corner is stored twice in the record, as a named point and as a landmark, and both
         // are set so that code reading either one meets the extreme value.
         f.leftMouth = f.landmarks[landmark::kLeftMouth] = {INT_MIN, 0, 0.0f};
         f.rightMouth = f.landmarks[landmark::kRightMouth] = {INT_MAX, 0, 0.0f};
       },
       true, true},
      {"the rectangle past INT_MAX",
       [](FACE_INFO_t& f) { f.faceRect = {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, 0.0f}; }, true, true},
      // The eye and brow masks keep a margin around their points, which reaches into the frame.
      {"every point at -1 (unset)", [](FACE_INFO_t& f) { EveryPointAt(f, -1, -1, -1); }, false, false},
      {"points alternating at the reach",
       [](FACE_INFO_t& f) {
         EveryPoint(f, [](int k) { return k % 2 ? fpf_point{reach, -reach, 0.0f} : fpf_point{-reach, reach, 0.0f}; });
         f.faceRect = {-reach, -reach, 2 * reach, 2 * reach, 0.0f};
       },
       true, false},
      {"the chin at the reach", [](FACE_INFO_t& f) { f.landmarks[landmark::kChin] = {reach, reach, 0.0f}; }, true, false},
      {"the chin just past the frame's reach", [](FACE_INFO_t& f) { f.landmarks[landmark::kChin].y = 2 * kSide + 1; },
       true, false},
      {"the chin a frame side below the frame", [](FACE_INFO_t& f) { f.landmarks[landmark::kChin].y = 2 * kSide; },
       false, false},
  };
}

// Fills in the chin and the rectangle on top of the converted record. The rectangle is given by
// its top left corner and full sides, hence centre minus half-size and twice the half-size.
FACE_INFO_t FaceOf(const hp_testing::SyntheticFace& face) {
  FACE_INFO_t info = hp_testing::ToFaceInfo(face);
  info.chin = face[landmark::kChin];
  info.faceRect = {face.spec.centreX - face.halfWidth, face.spec.centreY - face.halfHeight, 2 * face.halfWidth,
                   2 * face.halfHeight, 0.0f};
  return info;
}

// A frame with a synthetic face converted by the GPU stand-in (its region
// labels painted from the sound face), then the record spoilt.
class SpoiltScene {
 public:
  // The order matters: conversion needs the sound face, so the damage comes after it, and the
  // snapshots come last so that they hold the converted state and only a filter's own writes show
  // up as a difference.
  explicit SpoiltScene(const Spoil& spoil) : frame_(kSide, kSide) {
    hp_testing::FaceSpec spec;
    spec.centreX = spec.centreY = kSide / 2;
    spec.eyeDistance = 40;
    const hp_testing::SyntheticFace face = hp_testing::LayOutFace(spec);
    hp_testing::DrawFace(&frame_, face);
    info_ = FaceOf(face);
    EXPECT_TRUE(images_.Convert(frame_, &info_));
    spoil.apply(info_);
    // The list points at this object's own record, so a scene must stay where it was built; a copy
    // would still refer to the first scene's record.
    list_ = {1, &info_, -1};
    frameBefore_ = Bytes(frame_.data(), frame_.size());
    hsiBefore_ = images_.Hsi();
  }

  CFaceBeauty& beauty() { return *images_.beauty; }
  unsigned char* frame() { return frame_.data(); }
  face_frame_metadata_t* faces() { return &list_; }
  FACE_INFO_t& face() { return info_; }
  // Pixels of the frame a mask built by a filter holds.
  long maskPixels = 0;
  bool Untouched() { return Bytes(frame_.data(), frame_.size()) == frameBefore_ && images_.Hsi() == hsiBefore_; }

 private:
  static std::vector<unsigned char> Bytes(const unsigned char* p, size_t n) { return {p, p + n}; }

  hp_testing::Nv21Frame frame_;
  FACE_INFO_t info_;
  face_frame_metadata_t list_{};
  beauty_testing::WorkingImages images_;
  std::vector<unsigned char> frameBefore_, hsiBefore_;
};

struct Filter {
  std::string name;
  // Answers 0 or -1, the only values the test accepts. The teeth threshold call returns a number
  // of its own, so its entry folds a negative one to -1 and the rest to 0.
  std::function<int(SpoiltScene&)> run;
};

std::vector<Filter> Filters() {
  const int w = kSide, h = kSide;
  std::vector<Filter> filters = {
      {"whitening (ellipse)",
       [=](SpoiltScene& s) {
         return s.beauty().DoFaceWhitening(s.frame(), w, h, s.faces(), BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, true, 30, 10);
       }},
      {"whitening (circle)",
       [=](SpoiltScene& s) {
         return s.beauty().DoFaceWhitening(s.frame(), w, h, s.faces(), BEAUTYSHOT_EFFECT_WHITENING_SMOOTHING, false, 30, 10);
       }},
      {"teeth", [=](SpoiltScene& s) { return s.beauty().DoTeethWhitening(s.frame(), w, h, s.faces(), 30); }},
      {"teeth threshold", [=](SpoiltScene& s) { return s.beauty().OtsuAlgorithmForTeethWhitening(s.frame(), s.faces(), 0) < 0 ? -1 : 0; }},
      {"eyes", [=](SpoiltScene& s) { return s.beauty().DoEyeBrightening(s.frame(), w, h, s.faces()); }},
      {"smoothing (HSI)",
       [=](SpoiltScene& s) { return s.beauty().DoFaceSmoothing_HSI(s.frame(), w, h, s.faces(), 60, 15, 0); }},
      {"smoothing (bilateral)",
       [=](SpoiltScene& s) {
         return s.beauty().DoFaceSmoothing_YUV_BF(s.frame(), w, h, s.faces(), 60, 15, FACE_SMOOTH_MODE_BILATERAL, true);
       }},
      {"smoothing (box)",
       [=](SpoiltScene& s) { return s.beauty().DoFaceSmoothing_YUV_Box(s.frame(), w, h, s.faces(), 60, 0); }},
  };
  for (int mode : {0, 1, 2}) {
    filters.push_back({"anti-shine mode " + std::to_string(mode), [=](SpoiltScene& s) {
                         return s.beauty().DoAntiShining(s.frame(), w, h, s.faces(), 40, 1.1f,
                                                         static_cast<ANTI_SHINE_MODE_t>(mode));
                       }});
  }
  // Walks the enumeration by value, both ends included, so a kind placed outside these two ends
  // would not be covered.
  for (int kind = MASK_ELLIPSE_FACE; kind <= MASK_ELLIPSE_RIGHT_BROW; ++kind) {
    filters.push_back({"mask kind " + std::to_string(kind), [=](SpoiltScene& s) {
                         CFaceMask mask;
                         const int built = mask.BuildMask(w, h, s.face(), FACE_MASK_TYPE_LANDMARK_ELLIPSE,
                                                          static_cast<MASK_ELLIPSE_t>(kind), nullptr, 1.2f, 1.2f);
                         // Asks about every pixel whatever BuildMask answered, so a failed build
                         // must hold no pixel either when the record is marked noMask.
                         for (int y = 0; y < h; ++y)
                           for (int x = 0; x < w; ++x) s.maskPixels += mask.IsPixelInMask(fpf_point{x, y, 0.0f}, true);
                         return built;
                       }});
  }
  // The results are dropped: these calls only have to get through the arithmetic, and the fixed 0
  // satisfies the check on the answer.
  filters.push_back({"face utility geometry", [=](SpoiltScene& s) {
                       CFaceUtil util;
                       util.SetImageSize(w, h);
                       int cx = 0, cy = 0;
                       util.GetFaceCenterPoint(s.face(), cx, cy);
                       fpf_point p1, p2, p3, p4;
                       util.GetFaceBoundaryForEllipse(s.face(), p1, p2, p3, p4, 0.7f);
                       util.ValidFaceEllipseBoundary(s.face(), w, h, 0.0f);
                       util.FaceSizeEstimation(&s.face());
                       util.FaceDistanceEstimation(&s.face());
                       util.CheckMouthConfidence(&s.face());
                       util.CheckFacePositionChanged(s.face(), s.face());
                       return 0;
                     }});
  return filters;
}

class ExtremeFaceRecords : public ::testing::TestWithParam<size_t> {};

TEST_P(ExtremeFaceRecords, EveryFilterTakesThemWithoutOverflow) {
  // Copied, because the table is a temporary that is gone after this statement.
  const Spoil spoil = Spoils()[GetParam()];
  for (const Filter& filter : Filters()) {
    SCOPED_TRACE(spoil.name + ", " + filter.name);
    // A new scene per filter keeps one filter's changes to the frame or the record from reaching
    // the next.
    SpoiltScene scene(spoil);
    const int answer = filter.run(scene);
    EXPECT_TRUE(answer == 0 || answer == -1) << answer;
    if (spoil.frameUntouched) {
      EXPECT_TRUE(scene.Untouched());
    }
    // Only the mask entries count pixels; for the other filters the count stays 0 and this holds
    // trivially.
    if (spoil.noMask) {
      EXPECT_EQ(scene.maskPixels, 0);
    }
  }
}

// The range excludes its end and takes its length from the table, so a new row is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P(Spoils, ExtremeFaceRecords, ::testing::Range(size_t{0}, Spoils().size()));

}  // namespace extreme_faces

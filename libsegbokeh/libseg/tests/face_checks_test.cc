// The face engine's landmark checks as this library's face utilities offer
// them, and the two largest faces of the detector's tuple form.
#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "seg_scene.h"
#include "segface/CFaceMask.h"
#include "segface/CFaceUtil.h"
#include "segface/FaceDetector.h"
#include "synthetic_face.h"

namespace {

using segscene::ResetFace;
using segscene::SyntheticFace;

// A 400 x 300 image; the face's eyes 100 apart, its mouth 100 below them.
FACE_INFO_t Frontal() {
  FACE_INFO_t f = ResetFace();
  f.rect[0] = 80, f.rect[1] = 50, f.rect[2] = 160, f.rect[3] = 180;
  f.leftEye = fpf_point{110, 100, 1}, f.rightEye = fpf_point{210, 100, 1};
  f.leftMouth = fpf_point{120, 200, 1}, f.rightMouth = fpf_point{200, 200, 1};
  f.point56 = fpf_point{160, 130, 1}, f.point84 = fpf_point{140, 150, 1};
  f.point96 = fpf_point{180, 150, 1}, f.point112 = fpf_point{160, 170, 1};
  return f;
}

// Utilities over a 400 x 300 image.
struct Util : CFaceUtil {
  explicit Util(FACE_INFO_EXTRACT_MODE_t mode = FACE_INFO_EXTRACT_RECT) {
    SetImageSize(400, 300);
    SetFaceFeatureExtractMode(mode);
  }
};

TEST(SegFaceChecks, LandmarksInTheImage) {
  Util util;
  FACE_INFO_t f = Frontal();
  EXPECT_TRUE(util.CheckLandmarkInImage(f));
  for (fpf_point FACE_INFO_t::*p : {&FACE_INFO_t::point56, &FACE_INFO_t::point84, &FACE_INFO_t::point96,
                                    &FACE_INFO_t::point112, &FACE_INFO_t::leftEye, &FACE_INFO_t::rightEye}) {
    FACE_INFO_t out = Frontal();
    (out.*p).x = 400;  // one column past the image
    EXPECT_FALSE(util.CheckLandmarkInImage(out));
    out = Frontal();
    (out.*p).y = -1;
    EXPECT_FALSE(util.CheckLandmarkInImage(out));
  }
  FACE_INFO_t corner = Frontal();
  corner.point112 = fpf_point{399, 299, 1};
  EXPECT_TRUE(util.CheckLandmarkInImage(corner));
}

TEST(SegFaceChecks, EyeToMouthLengthChangesByAFifth) {
  Util util;
  const FACE_INFO_t reference = Frontal();  // eyes' midpoint to mouth's: 100
  auto mouthAt = [](int y) {
    FACE_INFO_t f = Frontal();
    f.leftMouth.y = f.rightMouth.y = y;
    return f;
  };
  EXPECT_TRUE(util.CheckEyeMouthLengthChanged(mouthAt(195), reference)) << "5 >= 100 / 20";
  EXPECT_FALSE(util.CheckEyeMouthLengthChanged(mouthAt(196), reference));
  EXPECT_FALSE(util.CheckEyeMouthLengthChanged(mouthAt(204), reference));
  EXPECT_TRUE(util.CheckEyeMouthLengthChanged(mouthAt(205), reference));
  FACE_INFO_t invalid = reference;
  invalid.rect[3] = 0;
  EXPECT_TRUE(util.CheckEyeMouthLengthChanged(invalid, reference));
}

TEST(SegFaceChecks, MouthAndFacePositionWindows) {
  Util util;
  const FACE_INFO_t reference = Frontal();  // mouth width 80: a window of +-2
  auto mouthMovedBy = [](int dx, int dy) {
    FACE_INFO_t f = Frontal();
    f.rightMouth.x += dx;
    f.rightMouth.y += dy;
    return f;
  };
  EXPECT_FALSE(util.CheckMouthPairPositionChanged(mouthMovedBy(1, 0), reference));
  EXPECT_FALSE(util.CheckMouthPairPositionChanged(mouthMovedBy(-2, -2), reference));
  EXPECT_TRUE(util.CheckMouthPairPositionChanged(mouthMovedBy(2, 0), reference)) << "the window ends before +2";
  EXPECT_TRUE(util.CheckMouthPairPositionChanged(mouthMovedBy(0, -3), reference));
  Util eyes(FACE_INFO_EXTRACT_EYE);
  EXPECT_TRUE(eyes.CheckMouthPairPositionChanged(reference, reference)) << "rectangle mode only";

  // Face rectangle 160 x 180: g = 4 around each corner of the current face.
  auto rectMovedBy = [](int dx, int dy, int dw) {
    FACE_INFO_t f = Frontal();
    f.rect[0] += dx, f.rect[1] += dy, f.rect[2] += dw;
    return f;
  };
  const FACE_INFO_t current = Frontal();
  EXPECT_FALSE(util.CheckFacePositionChanged(current, rectMovedBy(3, -4, -3)));
  EXPECT_TRUE(util.CheckFacePositionChanged(current, rectMovedBy(4, 0, -4))) << "top-left out of the window";
  EXPECT_TRUE(util.CheckFacePositionChanged(current, rectMovedBy(0, 0, 4))) << "bottom-right out of the window";
  FACE_INFO_t invalid = current;
  invalid.rect[0] = -1;
  EXPECT_TRUE(util.CheckFacePositionChanged(invalid, current));
}

TEST(SegFaceChecks, GeometryOfAFaceAndAgainstThePreviousOne) {
  Util util;
  FACE_INFO_t f = Frontal();
  EXPECT_TRUE(util.ValidFaceGeometry(&f, nullptr));
  // The mouth line turned 30 degrees against the eye line.
  FACE_INFO_t tilted = Frontal();
  tilted.rightMouth = fpf_point{120 + 69, 200 + 40, 1};
  EXPECT_FALSE(util.ValidFaceGeometry(&tilted, nullptr));
  tilted.rightMouth = fpf_point{120 + 76, 200 + 26, 1};  // about 19 degrees
  EXPECT_TRUE(util.ValidFaceGeometry(&tilted, nullptr));
  FACE_INFO_t unsure = Frontal();
  unsure.rightEye.conf = 0.05f;
  EXPECT_FALSE(util.ValidFaceGeometry(&unsure, nullptr));
  FACE_INFO_t small = Frontal();
  small.rect[2] = small.rect[3] = 43;  // 1849 pixels, under 120000 / 64
  EXPECT_FALSE(util.ValidFaceGeometry(&small, nullptr));
  small.rect[2] = small.rect[3] = 44;
  EXPECT_TRUE(util.ValidFaceGeometry(&small, nullptr));

  // Against a previous face, the eye lines within 25 degrees of each other.
  FACE_INFO_t previous = Frontal();
  previous.rightEye = fpf_point{110 + 87, 100 + 50, 1};  // 30 degrees
  EXPECT_FALSE(util.ValidFaceGeometry(&f, &previous));
  previous.rightEye = fpf_point{110 + 94, 100 + 34, 1};  // 20 degrees
  EXPECT_TRUE(util.ValidFaceGeometry(&f, &previous));
  previous.rect[2] = 0;  // an invalid previous face is no reference
  previous.rightEye = fpf_point{110 + 87, 100 + 50, 1};
  EXPECT_TRUE(util.ValidFaceGeometry(&f, &previous));
}

TEST(SegFaceChecks, CentreOfUprightAndTurnedFaces) {
  Util util;
  int x = 0, y = 0;
  FACE_INFO_t upright = SyntheticFace(200, 150, 60, 80);
  util.GetFaceCenterPoint(upright, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_NEAR(y, 150, 1);

  // The same face lying on its side: the chin to the right of the bridge.
  FACE_INFO_t turned = ResetFace();
  turned.rect[0] = 120, turned.rect[1] = 90, turned.rect[2] = 160, turned.rect[3] = 120;
  for (int i : {36, 38}) turned.contour[i] = fpf_point{200, 90, 1};
  for (int i : {37, 39}) turned.contour[i] = fpf_point{200, 210, 1};
  turned.contour[33] = fpf_point{280, 150, 1};
  turned.contour[10] = fpf_point{120 + static_cast<int>(160 * 0.7f / 1.7f + 0.5f), 150, 1};
  util.GetFaceCenterPoint(turned, x, y);
  EXPECT_NEAR(x, 200, 1);
  EXPECT_EQ(y, 150);

  FACE_INFO_t invalid = ResetFace();
  util.GetFaceCenterPoint(invalid, x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

// A caller's face records with numbers at int's ends: every check answers
// without overflow, lengths and areas held at int's end.
TEST(SegFaceChecks, CallerNumbersAtIntsEndsStayDefined) {
  Util util;
  const fpf_point low{INT_MIN, INT_MIN, 0.0f}, high{INT_MAX, INT_MAX, 0.0f}, origin{0, 0, 0.0f};
  EXPECT_EQ(CFaceUtil::GetDistance(low, high), INT_MAX);
  EXPECT_EQ(CFaceUtil::GetDistance(high, high), 0);
  EXPECT_TRUE(CFaceUtil::CheckLineParallel(origin, high, origin, low, INT_MAX)) << "a window of every angle";
  EXPECT_FALSE(CFaceUtil::CheckLineParallel(origin, fpf_point{10, 0, 0.0f}, origin, fpf_point{0, 10, 0.0f}, 0));

  FACE_INFO_t huge = ResetFace();
  huge.rect[0] = huge.rect[1] = 0;
  huge.rect[2] = huge.rect[3] = 100000;
  EXPECT_EQ(util.FaceSizeEstimation(&huge), INT_MAX);
  EXPECT_EQ(util.FaceDistanceEstimation(&huge), INT_MAX);
  EXPECT_EQ(huge.distanceClass, 3);

  FACE_INFO_t far = huge;
  far.rect[0] = far.rect[1] = INT_MAX - 5;
  EXPECT_TRUE(util.CheckFacePositionChanged(far, far)) << "corners past the image are never inside its window";
  EXPECT_TRUE(util.CheckPointPositionChanged(high, high, INT_MAX));

  // The centre of a face whose contour lies at int's ends.
  FACE_INFO_t edge = huge;
  for (fpf_point& p : edge.contour) p = high;
  edge.contour[10] = low;
  int x = 0, y = 0;
  util.GetFaceCenterPoint(edge, x, y);
  EXPECT_EQ(x, INT_MAX);
  EXPECT_EQ(y, 0) << "(chin INT_MAX + the top held at INT_MIN) / 2 = -1 / 2";

  Util eyes(FACE_INFO_EXTRACT_EYE);
  eyes.SetImageSize(INT_MAX, INT_MAX);
  FACE_INFO_t wide = ResetFace();
  wide.leftEye = fpf_point{0, 0, 0.0f};
  wide.rightEye = fpf_point{INT_MAX - 1, INT_MAX - 1, 0.0f};
  EXPECT_EQ(eyes.FaceSizeEstimation(&wide), INT_MAX);

  // A face mask over a contour gathered at int's end: one pixel there, none in the image.
  FACE_INFO_t corner = ResetFace();
  for (fpf_point& p : corner.contour) p = high;
  CFaceMask mask;
  EXPECT_EQ(mask.BuildMask(1280, 720, corner, FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f, 1.2f), 0);
  EXPECT_EQ(mask.centerX(), INT_MAX);
  EXPECT_EQ(mask.centerY(), INT_MAX);
  EXPECT_TRUE(mask.IsPixelInMask(high, true));
  EXPECT_FALSE(mask.IsPixelInMask(fpf_point{640, 360, 0.0f}, true));
}

// The pixel helpers with a caller's points at int's ends and an angle that is
// not a number: nothing off the image is read, drawn or summed in int.
TEST(SegFaceChecks, PixelHelpersAtIntsEnds) {
  struct Drawing : Util {
    Drawing() { m_drawControlPoints = true; }
  } util;
  std::vector<unsigned char> a(400 * 300, 10), b(400 * 300, 13);
  for (const fpf_point& p : {fpf_point{INT_MIN, INT_MIN, 0.0f}, fpf_point{INT_MAX, INT_MAX, 0.0f}})
    EXPECT_EQ(util.GetBlockDifference(a.data(), b.data(), p), 0) << "no block pixel in the image";
  EXPECT_EQ(util.GetBlockDifference(a.data(), b.data(), fpf_point{0, 0, 0.0f}), 8 * 8 * 3) << "the corner's 8 x 8";

  // Areas that reach int's ends, and points at those ends.
  const fpf_rect fromTheFoot{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const fpf_rect toTheEnd{1, 1, INT_MAX, INT_MAX};
  EXPECT_EQ(util.GetPointEdgeScore(a.data(), fpf_point{INT_MAX, 5, 0.0f}, toTheEnd, 0.0f, 0), 0);
  EXPECT_EQ(util.GetPointEdgeScore(a.data(), fpf_point{INT_MIN, INT_MIN, 0.0f}, fromTheFoot, 0.0f, 0), 0);

  fpf_point first{}, second{};
  CFaceUtil::GetPointsWithDistance(fpf_point{50, 60, 0.0f}, false, NAN, 10, &first, &second);
  EXPECT_EQ(first.x, 50);
  EXPECT_EQ(first.y, 60);
  EXPECT_EQ(second.x, 50);
  EXPECT_EQ(second.y, 60);

  // The eye midpoint of two eyes at int's end lies off the image: nothing drawn.
  FACE_INFO_t face = ResetFace();
  face.landmarkForm = 2;
  face.leftEye = face.rightEye = fpf_point{INT_MAX, INT_MAX, 0.0f};
  std::vector<unsigned char> plane(400 * 300, 0);
  util.ShowControlPoints(plane.data(), &face);
  EXPECT_EQ(std::count(plane.begin(), plane.end(), 0), 400 * 300);
}

// Three astronauts in a row: the first tuple is the face of the largest
// rectangle (the first of equals), the second another face, no larger.
TEST(SegFaceDetector, TwoLargestFacesAsTuples) {
  platform::ScopedRoot root;
  cv::Mat grey(720, 1280, CV_8UC1, cv::Scalar(128)), one;
  cv::cvtColor(segscene::Astronaut(), one, cv::COLOR_BGR2GRAY);
  cv::resize(one, one, cv::Size(400, 300), 0, 0, cv::INTER_AREA);
  for (int k = 0; k < 3; ++k) one.copyTo(grey(cv::Rect(20 + 420 * k, 200, 400, 300)));
  FaceDetector detector;
  std::vector<camera_face_t> found(kMaxSegFaces);
  camera_frame_metadata listed{0, 0, found.data()};
  detector.faceDetection(grey.data, 1280, 720, &listed);
  ASSERT_EQ(listed.number_of_faces, 3);
  auto area = [&](int i) {
    return std::abs(found[i].rect[2] - found[i].rect[0]) * std::abs(found[i].rect[3] - found[i].rect[1]);
  };
  int largest = 0;
  for (int i = 1; i < 3; ++i)
    if (area(i) > area(largest)) largest = i;

  int count = 0, t1[5], t2[5];
  detector.getTabuloFaceInfo(grey.data, 1280, 720, count, t1[0], t1[1], t1[2], t1[3], t1[4], t2[0], t2[1], t2[2],
                             t2[3], t2[4]);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(t1[0], found[largest].rect[0]);
  EXPECT_EQ(t1[1], found[largest].rect[1]);
  EXPECT_EQ(t1[2] * t1[3], area(largest));
  EXPECT_NE(t2[0], t1[0]);
  EXPECT_GT(t2[2], 0);
  EXPECT_LE(t2[2] * t2[3], t1[2] * t1[3]);
  EXPECT_TRUE(t1[4] == 0 || t1[4] == 1);

  // One face: the first tuple only; none: every value -1.
  cv::Mat single(720, 1280, CV_8UC1, cv::Scalar(128));
  one.copyTo(single(cv::Rect(400, 200, 400, 300)));
  detector.getTabuloFaceInfo(single.data, 1280, 720, count, t1[0], t1[1], t1[2], t1[3], t1[4], t2[0], t2[1], t2[2],
                             t2[3], t2[4]);
  EXPECT_EQ(count, 1);
  EXPECT_GT(t1[2], 20);
  for (int v : t2) EXPECT_EQ(v, -1);
  cv::Mat empty(720, 1280, CV_8UC1, cv::Scalar(128));
  detector.getTabuloFaceInfo(empty.data, 1280, 720, count, t1[0], t1[1], t1[2], t1[3], t1[4], t2[0], t2[1], t2[2],
                             t2[3], t2[4]);
  EXPECT_EQ(count, 0);
  for (int v : t1) EXPECT_EQ(v, -1);
}

}  // namespace

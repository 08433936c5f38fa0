/*
 * Pins down the geometric rules of CFaceUtil: resetting records, validating points and faces,
 * classifying distance, comparing angles, and deriving centres, ellipse boundaries and offset
 * points from landmarks. Most tests take a 640 by 480 utility with a chosen extract mode, change
 * one field of a standard face and check the result on both sides of a limit. Frame size and
 * extract mode are state of the utility and decide what counts as valid, so they must be set
 * before the checks. Failures show up as false, as -1 coordinates or as an untouched record.
 */
#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstring>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "face_fixtures.h"

namespace {

using namespace facetest;

// An unset point has both coordinates at -1 and confidence 0; -1 can't be mistaken for a point in
// the frame, as valid coordinates start at 1.
void ExpectUnset(const fpf_point& p) {
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -1);
  EXPECT_EQ(p.confidence, 0.0f);
}

TEST(FaceUtilReset, WritesTheResetValuesAndKeepsWordsZeroAnd22) {
  FACE_INFO_t f;
  // Filling every byte with 0x5A makes words the reset leaves alone recognisable as 0x5A5A5A5A,
  // while a field it forgot would fail its own check.
  std::memset(&f, 0x5A, sizeof f);
  CFaceUtil::InitFaceInfo(&f);
  EXPECT_EQ(f.reserved0, 0x5A5A5A5A);
  EXPECT_EQ(f.reserved22, 0x5A5A5A5A);
  for (const fpf_rect& r : {f.faceRect, f.auxRect}) {
    EXPECT_EQ(r.x, -1);
    EXPECT_EQ(r.y, -1);
    EXPECT_EQ(r.width, -1);
    EXPECT_EQ(r.height, -1);
    EXPECT_EQ(r.score, 0.0f);
  }
  EXPECT_EQ(f.distanceClass, 0);
  EXPECT_EQ(f.faceType, 1);
  EXPECT_EQ(f.rollAngle, 0);
  EXPECT_EQ(f.reserved24, 0);
  EXPECT_EQ(f.reserved25, 0);
  EXPECT_EQ(f.cheekDistance, -1);
  EXPECT_EQ(f.chinDistance, -1);
  EXPECT_EQ(f.reserved37, 0);
  for (const fpf_point* p : {&f.leftEye, &f.rightEye, &f.philtrum, &f.leftCheek, &f.rightCheek,
                             &f.chin, &f.leftMouth, &f.rightMouth, &f.upperLip, &f.lowerLip})
    ExpectUnset(*p);
  for (int v : f.pose) EXPECT_EQ(v, -1000);
  for (const fpf_point& p : f.extraPoints) ExpectUnset(p);
  for (const fpf_point& p : f.landmarks) ExpectUnset(p);
  EXPECT_EQ(f.slimmerRatio, 1.0f);
}

// The array has three records but the count says two, so the third must keep its 0x11 filling: the
// count alone bounds the loop.
TEST(FaceUtilReset, InitFacesResetsOnlyTheCountedRecords) {
  FACE_INFO_t recs[3];
  std::memset(recs, 0x11, sizeof recs);
  face_frame_metadata_t faces{2, recs, -1};
  CFaceUtil::InitFaces(&faces);
  EXPECT_EQ(recs[0].faceType, 1);
  EXPECT_EQ(recs[1].slimmerRatio, 1.0f);
  EXPECT_EQ(recs[2].faceType, 0x11111111);
  CFaceUtil::InitFaces(nullptr);  // nothing to do, no crash
}

// Valid coordinates run from 1 to width - 1 and from 1 to height - 1, here 1 to 639 and 1 to 479.
// Both overloads must agree, and a utility without a frame size accepts no point, not even (1, 1).
TEST(FaceUtilPoints, ValidPointExcludesZeroAndTheFarEdges) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  struct {
    int x, y;
    bool valid;
  } cases[] = {{0, 10, false},  {10, 0, false},  {1, 1, true},    {639, 479, true},
               {640, 10, false}, {10, 480, false}, {-1, -1, false}, {320, 240, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(u.ValidPoint(Pt(c.x, c.y)), c.valid) << c.x << "," << c.y;
    const int xy[2] = {c.x, c.y};
    EXPECT_EQ(u.ValidPoint(xy), c.valid) << c.x << "," << c.y;
  }
  CFaceUtil unsized;
  EXPECT_FALSE(unsized.ValidPoint(Pt(1, 1)));
}

// Reads at most four characters from the given offset, so "12345678" from 2 gives 3456. A shorter
// rest is converted as it is, and an empty rest or a null string gives 0.
TEST(FaceUtilPoints, GetIntFromStringConvertsFourCharacters) {
  EXPECT_EQ(CFaceUtil::GetIntFromString("abc1234xyz", 3), 1234);
  EXPECT_EQ(CFaceUtil::GetIntFromString("12345678", 2), 3456);
  EXPECT_EQ(CFaceUtil::GetIntFromString("x12", 1), 12);
  EXPECT_EQ(CFaceUtil::GetIntFromString("x12", 3), 0);
  EXPECT_EQ(CFaceUtil::GetIntFromString(nullptr, 0), 0);
}

TEST(FaceUtilFaces, FindMaxFaceTakesTheLargestAndTheFirstOfEqualAreas) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  // With no faces to choose from, the result is a reset record, so callers can recognise it by the
  // width of -1.
  FACE_INFO_t none = u.FindMaxFace(nullptr, 0);
  EXPECT_EQ(none.faceRect.width, -1);
  EXPECT_EQ(none.pose[0], -1000);

  FACE_INFO_t faces[3] = {ResetFace(), ResetFace(), ResetFace()};
  faces[0].faceRect = Rect(0, 0, 10, 10);
  // The differing x values identify which face was returned. Faces 1 and 2 both have area 400, so
  // only a strictly larger area may replace the current best.
  faces[1].faceRect = Rect(1, 0, 20, 20);
  faces[2].faceRect = Rect(2, 0, 40, 10);  // same area as faces[1]
  EXPECT_EQ(u.FindMaxFace(faces, 0).faceRect.width, -1);
  EXPECT_EQ(u.FindMaxFace(faces, 3).faceRect.x, 1);

  // Comparisons start below zero, so even an empty first face is taken.
  faces[0].faceRect = Rect(7, 7, 0, 0);
  EXPECT_EQ(u.FindMaxFace(faces, 1).faceRect.x, 7);
}

// Each mode looks at its own evidence: the rectangle or the two eyes. A broken rectangle therefore
// doesn't matter by eyes, nor a bad eye by rectangle, and a mode of 0 accepts nothing.
TEST(FaceUtilFaces, ValidityFollowsTheExtractMode) {
  FACE_INFO_t f = StandardFace();
  EXPECT_TRUE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT).ValidFaceInfo(f));
  EXPECT_TRUE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES).ValidFaceInfo(f));
  EXPECT_FALSE(UtilFor(640, 480, static_cast<FACE_INFO_EXTRACT_MODE_t>(0)).ValidFaceInfo(f));

  FACE_INFO_t no_rect = f;
  no_rect.faceRect.width = 0;
  EXPECT_FALSE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT).ValidFaceInfo(no_rect));
  EXPECT_TRUE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES).ValidFaceInfo(no_rect));

  FACE_INFO_t eye_out = f;
  // 640 is the first column past the frame, so this eye fails by a single pixel.
  eye_out.rightEye.x = 640;
  EXPECT_TRUE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT).ValidFaceInfo(eye_out));
  EXPECT_FALSE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES).ValidFaceInfo(eye_out));
}

TEST(FaceUtilFaces, DistanceClassFollowsTheFaceShareOfTheFrame) {
  struct {
    int w, h, cls;
  } cases[] = {
      {200, 200, 1},  // 0.130
      {300, 300, 2},  // 90000 / 307200 = 0.293
      {288, 256, 2},  // exactly 0.24: not below it
      {400, 300, 3},  // 0.39
  };
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  for (const auto& c : cases) {
    FACE_INFO_t f = StandardFace();
    f.faceRect = Rect(0, 0, c.w, c.h);
    u.FaceDistanceEstimation(&f);
    EXPECT_EQ(f.distanceClass, c.cls) << c.w << "x" << c.h;
  }
  FACE_INFO_t invalid = StandardFace();
  invalid.faceRect.x = -1;
  // 7 is a marker: for an invalid face the estimate returns without writing, so the old class
  // stays.
  invalid.distanceClass = 7;
  u.FaceDistanceEstimation(&invalid);
  EXPECT_EQ(invalid.distanceClass, 7);

  // By eyes: e = int(100 × 1.5) = 150, 22500 / 307200 = 0.073.
  CFaceUtil by_eyes = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES);
  FACE_INFO_t f = StandardFace();
  EXPECT_EQ(by_eyes.FaceSizeEstimation(&f), 22500);
  by_eyes.FaceDistanceEstimation(&f);
  EXPECT_EQ(f.distanceClass, 1);
}

// The tolerance is inclusive, so a difference of 15 passes and 16 doesn't. Angles wrap at 180:
// from 170 to -178 is 12 degrees, not 348, and from -170 to 170 is 20, which is too much for a
// tolerance of 15.
TEST(FaceUtilAngles, ToleranceBandWorksAcrossTheSeam) {
  struct {
    int a, b, t;
    bool within;
  } cases[] = {
      {0, 15, 15, true},     {0, 16, 15, false},  {0, -15, 15, true},  {90, 70, 15, false},
      {170, -178, 15, true}, {170, 160, 15, true}, {170, 150, 15, false}, {-170, 178, 15, true},
      {-170, -150, 15, false}, {-170, 170, 15, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CFaceUtil::IsAngleWithin(c.a, c.b, c.t), c.within) << c.a << " vs " << c.b;
  EXPECT_EQ(CFaceUtil::GetAngle(Pt(0, 0), Pt(10, 10)), 45);
  EXPECT_EQ(CFaceUtil::GetAngle(Pt(0, 0), Pt(-10, -1)), -174);  // -174.3 truncates toward zero
}

TEST(FaceUtilFaces, MouthConfidenceChecksAngleAndWidth) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = StandardFace();
  EXPECT_TRUE(u.CheckMouthConfidence(&f));

  FACE_INFO_t tilted = f;
  tilted.rightMouth = Pt(330, 272);  // about 20 degrees against a level eye line
  EXPECT_FALSE(u.CheckMouthConfidence(&tilted));

  FACE_INFO_t wide = f;
  wide.leftMouth = Pt(245, 250);
  wide.rightMouth = Pt(355, 250);  // 110 = 1.1 × eye distance: still fine
  EXPECT_TRUE(u.CheckMouthConfidence(&wide));
  // One pixel more makes the mouth 356 - 245 = 111 wide, past 1.1 times the eye distance of 100.
  wide.rightMouth.x = 356;
  EXPECT_FALSE(u.CheckMouthConfidence(&wide));

  // The same face is valid by eyes, so this refusal comes from the extract mode and not from the
  // face.
  EXPECT_FALSE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES).CheckMouthConfidence(&f));
  EXPECT_FALSE(u.CheckMouthConfidence(nullptr));
}

// The gate wants enough area, eye confidence, a mouth roughly parallel to the eyes and, given a
// previous face, little change in tilt. The area limit is inclusive: 307200 / 64 = 4800 passes and
// 4761 fails.
TEST(FaceUtilFaces, GeometryGateChecksSizeConfidenceAndAngles) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = StandardFace();
  EXPECT_TRUE(u.ValidFaceGeometry(&f, nullptr));

  FACE_INFO_t low = f;
  low.rightEye.confidence = 0.05f;
  EXPECT_FALSE(u.ValidFaceGeometry(&low, nullptr));

  FACE_INFO_t small = f;
  small.faceRect = Rect(200, 100, 69, 69);  // 4761 < 307200 / 64
  EXPECT_FALSE(u.ValidFaceGeometry(&small, nullptr));
  small.faceRect = Rect(200, 100, 80, 60);  // 4800
  EXPECT_TRUE(u.ValidFaceGeometry(&small, nullptr));

  FACE_INFO_t crooked = f;
  crooked.rightMouth = Pt(330, 285);  // 30 degrees
  EXPECT_FALSE(u.ValidFaceGeometry(&crooked, nullptr));
  crooked.leftMouth.x = -5;  // mouth not in the frame: the angle test is skipped
  EXPECT_TRUE(u.ValidFaceGeometry(&crooked, nullptr));

  // The current eye line is level, so the tilt given to the previous face is the whole difference:
  // 29 degrees is refused and 17 accepted. A null previous face skips this comparison.
  FACE_INFO_t prev = f;
  prev.rightEye = Pt(337, 220);  // 29 degrees
  EXPECT_FALSE(u.ValidFaceGeometry(&f, &prev));
  prev.rightEye = Pt(344, 199);  // 17 degrees
  EXPECT_TRUE(u.ValidFaceGeometry(&f, &prev));
  prev.faceRect.width = 0;  // invalid previous face: accepted at once
  prev.rightEye = Pt(337, 220);
  EXPECT_TRUE(u.ValidFaceGeometry(&f, &prev));
}

// The contour points are chosen to average to whole numbers. Cheek and face side give (195, 225)
// and (405, 225); brow and jaw give (225, 230) and (375, 235); the two jaws give (300, 325). The
// eye corners have different confidences so that a copied point can be told from a computed one.
FACE_INFO_t FaceWithContour() {
  FACE_INFO_t f = StandardFace();
  f.landmarks[landmark::kLeftCheek] = Pt(200, 250);
  f.landmarks[landmark::kLeftFaceSide] = Pt(190, 200);
  f.landmarks[landmark::kRightCheek] = Pt(400, 250);
  f.landmarks[landmark::kRightFaceSide] = Pt(410, 200);
  f.landmarks[landmark::kChin] = Pt(300, 350);
  f.landmarks[landmark::kNoseRoot] = Pt(300, 150);
  f.landmarks[landmark::kLeftBrowOuter] = Pt(220, 140);
  f.landmarks[landmark::kRightBrowOuter] = Pt(380, 140);
  f.landmarks[landmark::kLeftJaw] = Pt(230, 320);
  f.landmarks[landmark::kRightJaw] = Pt(370, 330);
  f.landmarks[landmark::kLeftEyeOuter] = Pt(230, 170, 0.5f);
  f.landmarks[landmark::kRightEyeOuter] = Pt(370, 170, 0.75f);
  f.landmarks[landmark::kLowerLip] = Pt(300, 270);
  return f;
}

TEST(FaceUtilFaces, FaceCentreForUprightAndSidewaysFaces) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = FaceWithContour();
  int cx = 0, cy = 0;
  u.GetFaceCenterPoint(f, cx, cy);
  // A = (195, 225), B = (405, 225); cy = (350 + int(150 - 200 × 0.7)) / 2.
  EXPECT_EQ(cx, 300);
  EXPECT_EQ(cy, 180);

  // The face lies on its side: the cheeks are stacked at x 250 and the chin is left of the nose
  // root, so the forehead extension must run along x instead of y.
  FACE_INFO_t side = f;
  side.landmarks[landmark::kLeftCheek] = side.landmarks[landmark::kLeftFaceSide] = Pt(250, 100);
  side.landmarks[landmark::kRightCheek] = side.landmarks[landmark::kRightFaceSide] = Pt(250, 300);
  side.landmarks[landmark::kChin] = Pt(100, 200);
  side.landmarks[landmark::kNoseRoot] = Pt(300, 200);
  u.GetFaceCenterPoint(side, cx, cy);
  EXPECT_EQ(cx, 270);  // (100 + int(300 + 200 × 0.7)) / 2
  EXPECT_EQ(cy, 200);

  f.faceRect.width = 0;
  u.GetFaceCenterPoint(f, cx, cy);
  EXPECT_EQ(cx, -1);
  EXPECT_EQ(cy, -1);
}

// The outputs are left, right, top and bottom. The top lies beyond the nose root by the last
// argument times the distance from nose root to bottom, so it moves whenever the bottom falls back
// to another landmark.
TEST(FaceUtilFaces, EllipseBoundaryFallsBackThroughTheLandmarkSets) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = FaceWithContour();
  fpf_point p1{}, p2{}, p3{}, p4{};
  u.GetFaceBoundaryForEllipse(f, p1, p2, p3, p4, 0.5f);
  EXPECT_EQ(p1.x, 195);
  EXPECT_EQ(p1.y, 225);
  EXPECT_EQ(p2.x, 405);
  EXPECT_EQ(p2.y, 225);
  EXPECT_EQ(p4.x, 300);
  EXPECT_EQ(p4.y, 350);
  EXPECT_EQ(p3.x, 300);
  EXPECT_EQ(p3.y, 50);  // 150 - 200 × 0.5

  // 0 and 480 lie just outside the valid range, which is enough to reject the first landmark set.
  f.landmarks[landmark::kLeftCheek].x = 0;  // not inside: the brow / jaw set
  f.landmarks[landmark::kChin].y = 480;     // not inside: the jaw midpoint
  u.GetFaceBoundaryForEllipse(f, p1, p2, p3, p4, 0.75f);
  EXPECT_EQ(p1.x, 225);
  EXPECT_EQ(p1.y, 230);
  EXPECT_EQ(p2.x, 375);
  EXPECT_EQ(p2.y, 235);
  EXPECT_EQ(p4.x, 300);
  EXPECT_EQ(p4.y, 325);
  EXPECT_EQ(p3.y, 18);  // int(150 - 175 × 0.75) = int(18.75)

  // Losing one jaw point breaks both the brow and jaw averages and the jaw midpoint, so sides and
  // bottom fall back together. The eye corners are then taken over unaveraged, with their
  // confidence.
  f.landmarks[landmark::kLeftJaw] = Pt(-1, -1);  // neither set: eye corners and lower lip
  u.GetFaceBoundaryForEllipse(f, p1, p2, p3, p4, 0.5f);
  EXPECT_EQ(p1.x, 230);
  EXPECT_EQ(p1.confidence, 0.5f);
  EXPECT_EQ(p2.x, 370);
  EXPECT_EQ(p2.confidence, 0.75f);
  EXPECT_EQ(p4.y, 270);
}

TEST(FaceUtilFaces, EllipseBoundaryCheckSetsTheSizeAndLogsOutsidePoints) {
  platform::LogCapture logs;
  CFaceUtil u;
  // Only the mode is set beforehand; the frame size comes from the check's own arguments, as
  // GetWidth shows afterwards.
  u.SetFaceFeatureExtractMode(FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = FaceWithContour();
  EXPECT_TRUE(u.ValidFaceEllipseBoundary(f, 640, 480, 0.0f));
  EXPECT_EQ(u.GetWidth(), 640);
  EXPECT_FALSE(logs.Contains("Invalid Original Ellipse point !!"));
  // This also lengthens the distance from nose root to chin from 200 to 290, so the top starts
  // higher and is extended further. The absence of the message had to be checked before this,
  // because the capture keeps collecting.
  f.landmarks[landmark::kNoseRoot].y = 60;  // top point pushed above the frame
  EXPECT_FALSE(u.ValidFaceEllipseBoundary(f, 640, 480, 0.0f));
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "Invalid Original Ellipse point !!"));
}

// Compares the position only; tests that care about confidence check it themselves.
void ExpectPoint(const fpf_point& p, int x, int y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

// Two candidates lie at the given distance on either side of the start, here x 310 and 290. The
// second argument and the sign of the fourth choose between them, and changing either one swaps
// the result.
TEST(FaceUtilFaces, PointOnPhiltrumLineAlongAnAngle) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = StandardFace();
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 10, -1.0f, 0.0f, false, Pt(300, 200)), 310, 200);
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 10, 1.0f, 0.0f, false, Pt(300, 200)), 290, 200);
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 2, 10, 1.0f, 0.0f, false, Pt(300, 200)), 310, 200);
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 2, 10, -1.0f, 0.0f, false, Pt(300, 200)), 290, 200);
  // Clamped to the frame: c1 at width-1 / height-1, c2 at 1.
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 10, -1.0f, 0.7854f, false, Pt(635, 475)), 639, 479);
  // 10 × cos(0.7854) is about 7, so both coordinates would drop from 3 to about -4; they are
  // raised to 1, the smallest valid value.
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 10, 1.0f, 0.7854f, false, Pt(3, 3)), 1, 1);
  // Points far outside the frame saturate instead of overflowing.
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 2000000000, -1.0f, 0.0f, false, Pt(2000000000, 200)), 639, 200);
  // The sum 4000000000 doesn't fit in a 32-bit int, so y must be limited before it is converted.
  // The vertical flag leaves x at the start value.
  const fpf_point far = u.GetPtOnPhiltrumLine(&f, 1, 2000000000, 1.0f, 0.0f, true, Pt(300, 2000000000));
  EXPECT_EQ(far.x, 300);
  EXPECT_EQ(far.y, 479);

  FACE_INFO_t invalid = f;
  invalid.faceRect.height = 0;
  ExpectPoint(u.GetPtOnPhiltrumLine(&invalid, 1, 10, 1.0f, 0.0f, false, Pt(300, 200)), -1, -1);
}

// In the vertical case the candidates lie below and above the start, at y 270 and 230. The
// position of the left eye shows which way up the face is, so turning the face over swaps the
// answer for the same second argument.
TEST(FaceUtilFaces, PointOnPhiltrumLineVerticalPicksByEyeSide) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = StandardFace();  // left eye near the top-left corner
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 1, 20, 0.0f, 0.0f, true, Pt(300, 250)), 300, 270);
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 2, 20, 0.0f, 0.0f, true, Pt(300, 250)), 300, 230);
  FACE_INFO_t upside_down = f;
  upside_down.leftEye = Pt(350, 280, 1.0f);  // nearer the bottom-right corner
  ExpectPoint(u.GetPtOnPhiltrumLine(&upside_down, 1, 20, 0.0f, 0.0f, true, Pt(300, 250)), 300, 230);
  // Near the bottom: c1 clamps to height - 1; the far side picks it.
  ExpectPoint(u.GetPtOnPhiltrumLine(&f, 2, 20, 0.0f, 0.0f, true, Pt(300, 470)), 300, 479);
}

TEST(FaceUtilFaces, PointsWithDistanceOnBothSides) {
  // Only the coordinates are written; the confidences set here must survive the call.
  fpf_point a{0, 0, 0.5f}, b{0, 0, 0.25f};
  CFaceUtil::GetPointsWithDistance(Pt(100, 100), true, 0.0f, 7, &a, &b);
  ExpectPoint(a, 100, 107);
  ExpectPoint(b, 100, 93);
  EXPECT_EQ(a.confidence, 0.5f);
  CFaceUtil::GetPointsWithDistance(Pt(100, 100), false, 0.0f, 7, &a, &b);
  ExpectPoint(a, 107, 100);
  ExpectPoint(b, 93, 100);
  // The angle is pi / 2 rounded to a float, so its cosine is a tiny negative number. Cutting a
  // double sum such as 99.9999997 to an int would give x 99; the expected 100 guards against that.
  CFaceUtil::GetPointsWithDistance(Pt(100, 100), false, 1.5707964f, 7, &a, &b);
  ExpectPoint(a, 100, 107);
  ExpectPoint(b, 100, 93);
}

// Chin row 479 is the last one inside and 480 the first outside, so one step flips the result. The
// printout still appears for the face that failed the check.
TEST(FaceUtilFaces, LandmarksInImageAndDebugPrint) {
  platform::LogCapture logs;
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  FACE_INFO_t f = StandardFace();
  f.philtrum = Pt(300, 230);
  f.leftCheek = Pt(220, 240);
  f.rightCheek = Pt(380, 240);
  f.chin = Pt(300, 479);
  EXPECT_TRUE(u.CheckLandmarkInImage(f));
  f.chin.y = 480;
  EXPECT_FALSE(u.CheckLandmarkInImage(f));
  u.DebugPrintFaceInfo(f);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "LeftEye = (250, 170); rightEye = (350, 170)"));
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_INFO, "ZEL_FaceProcess", "LeftMouth = (270, 250); rightMouth = (330, 250)"));
}

}  // namespace

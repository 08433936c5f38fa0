/*
 * Pins down the tolerances at which CFaceUtil reports that a face has changed between two records.
 * Faces come from StandardFace with one coordinate moved to a value still accepted and then to one
 * reported, and one test passes bare rectangles instead. Because the cases sit right at the
 * limits, turning a strict comparison into a loose one, or changing a divisor, fails here.
 */
#include <gtest/gtest.h>

#include "face/util/CFaceUtil.h"
#include "face_fixtures.h"

namespace {

using namespace facetest;

FACE_INFO_t WithEyes(fpf_point l, fpf_point r) {
  FACE_INFO_t f = StandardFace();
  f.leftEye = l;
  f.rightEye = r;
  return f;
}

TEST(FaceUtilStability, EyePairLengthChangesAtOneTwentieth) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  const FACE_INFO_t prev = WithEyes(Pt(250, 170), Pt(350, 170));  // 100 apart
  // The limit is 100 / 20 = 5 and reaching it counts as a change both ways: 355 gives a length of
  // 105 and 345 one of 95, while 354 and 346 differ by only 4.
  struct {
    int right_x;
    bool changed;
  } cases[] = {{355, true}, {354, false}, {345, true}, {346, false}, {350, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(u.CheckEyePairLengthChanged(WithEyes(Pt(250, 170), Pt(c.right_x, 170)), prev),
              c.changed)
        << c.right_x;
  }
  FACE_INFO_t invalid = prev;
  // A previous face with a rectangle starting at -1 gives "changed", although the eyes are
  // identical.
  invalid.faceRect.x = -1;
  EXPECT_TRUE(u.CheckEyePairLengthChanged(prev, invalid));
}

TEST(FaceUtilStability, EyeMouthLengthChangesAtOneTwentieth) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  const FACE_INFO_t prev = StandardFace();  // eye midpoint (300, 170), mouth midpoint (300, 250)
  FACE_INFO_t cur = prev;
  cur.leftMouth.y = cur.rightMouth.y = 253;
  EXPECT_FALSE(u.CheckEyeMouthLengthChanged(cur, prev));
  cur.leftMouth.y = cur.rightMouth.y = 254;  // 84 - 80 ≥ 80 / 20
  EXPECT_TRUE(u.CheckEyeMouthLengthChanged(cur, prev));
}

TEST(FaceUtilStability, FacePositionToleranceIsOneFortiethOfTheSide) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  const FACE_INFO_t a = StandardFace();  // 200 × 200: t = 5
  // The accepted range is half open: -5 still passes but +5 does not.
  struct {
    int dx;
    bool changed;
  } cases[] = {{0, false}, {4, false}, {5, true}, {-5, false}, {-6, true}};
  for (const auto& c : cases) {
    FACE_INFO_t b = a;
    b.faceRect.x += c.dx;
    EXPECT_EQ(u.CheckFacePositionChanged(a, b), c.changed) << c.dx;
  }
  FACE_INFO_t invalid = a;
  invalid.faceRect.width = 0;
  EXPECT_TRUE(u.CheckFacePositionChanged(a, invalid));

  CFaceUtil by_eyes = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES);
  EXPECT_FALSE(by_eyes.CheckFacePositionChanged(a, a));
  FACE_INFO_t eyes_out = a;
  eyes_out.leftEye.x = -1;
  EXPECT_TRUE(by_eyes.CheckFacePositionChanged(a, eyes_out));
}

TEST(FaceUtilStability, RectanglePositionClampsTheBoxAtTheFrameBorder) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  // The tolerance is 0.3 of the side, 30 pixels here. The upper border is exclusive, so a
  // rectangle ending at 639 in a 640 wide frame is reported as changed even against itself.
  struct {
    fpf_rect a, b;
    bool changed;
  } cases[] = {
      {Rect(500, 300, 100, 100), Rect(500, 300, 100, 100), false},
      {Rect(500, 300, 100, 100), Rect(529, 300, 100, 100), false},  // t = 30
      {Rect(500, 300, 100, 100), Rect(530, 300, 100, 100), true},
      {Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), false},           // box clamped at 0
      {Rect(0, 0, 100, 100), Rect(-1, 0, 101, 100), true},
      {Rect(539, 300, 100, 100), Rect(539, 300, 100, 100), true},     // right edge at width - 1
      {Rect(300, 279, 100, 200), Rect(300, 279, 100, 200), true},     // bottom edge at height - 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(u.CheckFacePositionChanged(c.a, c.b, 0.3f), c.changed) << c.b.x << "," << c.b.y;
}

TEST(FaceUtilStability, EyeAndMouthPairsMoveWithinOneThirtieth) {
  CFaceUtil u = UtilFor(640, 480, FACE_INFO_EXTRACT_BY_RECT);
  const FACE_INFO_t prev = StandardFace();  // eyes 100 apart: t = 3; mouth 60: t = 2
  FACE_INFO_t cur = prev;
  cur.leftEye.x += 2;
  EXPECT_FALSE(u.CheckEyePairPositionChanged(cur, prev));
  cur.leftEye.x += 1;
  EXPECT_TRUE(u.CheckEyePairPositionChanged(cur, prev));

  cur = prev;
  cur.rightMouth.y += 1;
  EXPECT_FALSE(u.CheckMouthPairPositionChanged(cur, prev));
  cur.rightMouth.y += 1;
  EXPECT_TRUE(u.CheckMouthPairPositionChanged(cur, prev));
  // In by-eyes mode the mouth check reports a change even for two identical faces.
  EXPECT_TRUE(UtilFor(640, 480, FACE_INFO_EXTRACT_BY_EYES).CheckMouthPairPositionChanged(prev, prev));

  // The limit applies to each axis separately: (3, -3) is about 4.24 away in a straight line, yet
  // passes a limit of 4.
  EXPECT_FALSE(u.CheckPointPositionChanged(Pt(100, 100), Pt(103, 97), 4));
  EXPECT_TRUE(u.CheckPointPositionChanged(Pt(100, 100), Pt(104, 100), 4));
}

}  // namespace

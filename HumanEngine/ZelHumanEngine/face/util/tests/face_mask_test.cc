#include <failalloc/failalloc.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceMask.h"
#include "face/util/CFaceUtil.h"
#include "face_fixtures.h"

namespace {

using namespace facetest;

// Weight curve value at step i of 78 for exponent e.
uint16_t CurveAt(int i, double e) {
  return static_cast<uint16_t>((1 - std::pow(std::sqrt(i / 78.0), e)) * 65535);
}

TEST(FaceMask, WorkedGeometry) {
  CFaceMask m;
  ASSERT_EQ(m.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(100, 200), Pt(200, 200),
                           Pt(150, 150), Pt(150, 260), true, nullptr, 0, 1.2f, 1.2f),
            0);
  EXPECT_TRUE(m.GetValueInitDone());
  EXPECT_EQ(m.GetSemiAxisA(), 60);
  EXPECT_EQ(m.GetSemiAxisB(), 66);
  EXPECT_EQ(m.GetHalfSize(), 66);
  EXPECT_EQ(m.GetAxisAngle(), 0.0f);
  EXPECT_EQ(m.GetCenterX(), 150);
  EXPECT_EQ(m.GetCenterY(), 205);
  EXPECT_EQ(m.GetNorWeight(Pt(150, 205)), 65535);
}

TEST(FaceMask, AxisEndIsInsideAndOnePixelFurtherIsOutside) {
  for (bool table : {true, false}) {
    CFaceMask m;
    m.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(100, 200), Pt(200, 200),
                   Pt(150, 150), Pt(150, 260), table, nullptr, 0, 1.2f, 1.2f);
    // a = 60 along x, b = 66 along y, centre (150, 205).
    EXPECT_TRUE(m.IsPixelInMask(Pt(210, 205), false)) << table;
    EXPECT_FALSE(m.IsPixelInMask(Pt(211, 205), false)) << table;
    EXPECT_TRUE(m.IsPixelInMask(Pt(90, 205), false)) << table;
    // Across the axis the table's 0.01 rad steps blur the last pixel.
    EXPECT_TRUE(m.IsPixelInMask(Pt(150, 270), false)) << table;
    EXPECT_FALSE(m.IsPixelInMask(Pt(150, 272), false)) << table;
    EXPECT_TRUE(m.IsPixelInMask(Pt(210, 205), true)) << table;
    EXPECT_FALSE(m.IsPixelInMask(Pt(211, 205), true)) << table;
    EXPECT_EQ(m.GetNorWeight(Pt(210, 205)), 0);  // on the rim
    EXPECT_EQ(m.GetNorWeight(Pt(500, 205)), 0);  // outside the window
  }
}

FACE_INFO_t MouthFace() {
  FACE_INFO_t f = ResetFace();
  f.leftMouth = Pt(100, 200);
  f.rightMouth = Pt(300, 200);
  f.upperLip = Pt(200, 150);
  f.lowerLip = Pt(200, 250);
  return f;
}

TEST(FaceMask, WholeFaceWeightsStayHigherFurtherOutThanMouthWeights) {
  // Mouth: a = 100 along x, centre (200, 200). At x = 71, q / R = 0.504: step 39.
  FACE_INFO_t mouth_face = MouthFace();
  CFaceMask mouth;
  ASSERT_EQ(mouth.BuildMask(640, 480, mouth_face, FACE_MASK_TYPE_LANDMARK_ELLIPSE,
                            MASK_ELLIPSE_MOUTH, nullptr, 1.0f, 1.0f),
            0);
  ASSERT_EQ(mouth.GetSemiAxisA(), 100);
  const uint16_t mouth_weight = mouth.GetNorWeight(Pt(271, 200));
  EXPECT_EQ(mouth_weight, CurveAt(39, 1.5));

  // Whole face with the same side points: p1 (100, 200), p2 (300, 200),
  // bottom (200, 250), top (200, 80); centre (200, 165), a = 100.
  FACE_INFO_t f = ResetFace();
  f.faceRect = Rect(100, 80, 200, 170);
  f.landmarks[landmark::kLeftCheek] = f.landmarks[landmark::kLeftFaceSide] = Pt(100, 200);
  f.landmarks[landmark::kRightCheek] = f.landmarks[landmark::kRightFaceSide] = Pt(300, 200);
  f.landmarks[landmark::kChin] = Pt(200, 250);
  f.landmarks[landmark::kNoseRoot] = Pt(200, 150);
  CFaceMask face;
  ASSERT_EQ(face.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_FACE, nullptr,
                           1.0f, 1.0f),
            0);
  ASSERT_EQ(face.GetCenterY(), 165);
  ASSERT_EQ(face.GetSemiAxisA(), 100);
  const uint16_t face_weight = face.GetNorWeight(Pt(271, 165));
  EXPECT_EQ(face_weight, CurveAt(39, 3.0));
  EXPECT_NEAR(face_weight / 65535.0, 0.65, 0.01);
  EXPECT_NEAR(mouth_weight / 65535.0, 0.41, 0.01);
}

TEST(FaceMask, BuildsOnceUntilResetAndRejectsUnknownKinds) {
  FACE_INFO_t f = MouthFace();
  CFaceMask m;
  EXPECT_EQ(m.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE,
                        static_cast<MASK_ELLIPSE_t>(7), nullptr, 1.2f, 1.2f),
            0);
  EXPECT_FALSE(m.GetValueInitDone());
  EXPECT_FALSE(m.IsPixelInMask(Pt(200, 200), false));

  ASSERT_EQ(m.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH, nullptr,
                        1.2f, 1.2f),
            0);
  FACE_INFO_t moved = f;
  moved.leftMouth.x = 0;
  EXPECT_EQ(m.BuildMask(640, 480, moved, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH,
                        nullptr, 1.2f, 1.2f),
            1);
  EXPECT_EQ(m.GetCenterX(), 200);

  m.Reset();
  EXPECT_FALSE(m.GetValueInitDone());
  EXPECT_FALSE(m.IsPixelInMask(Pt(200, 200), true));
  EXPECT_EQ(m.GetNorWeight(Pt(200, 200)), 0);
  EXPECT_EQ(m.BuildMask(640, 480, moved, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH,
                        nullptr, 1.2f, 1.2f),
            0);
  EXPECT_EQ(m.GetCenterX(), 150);
}

// A mask whose maps cannot be had answers -1, stays unbuilt, and builds on
// the next call as a fresh mask does; each block refused in turn.
TEST(FaceMask, RefusedMapsLeaveTheMaskUnbuilt) {
  const FACE_INFO_t f = MouthFace();
  CFaceMask fresh;
  FACE_INFO_t g = f;
  ASSERT_EQ(fresh.BuildMask(640, 480, g, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH, nullptr, 1.2f, 1.2f), 0);
  int refusedRuns = 0;
  for (long k = 0;; ++k) {
    CFaceMask m;
    FACE_INFO_t h = f;
    platform::LogCapture log;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    const int answer = m.BuildMask(640, 480, h, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH, nullptr, 1.2f, 1.2f);
    if (failalloc::Stop() == 0) {
      EXPECT_EQ(answer, 0);
      break;
    }
    ++refusedRuns;
    SCOPED_TRACE(k);
    EXPECT_EQ(answer, -1);
    EXPECT_FALSE(m.GetValueInitDone());
    EXPECT_FALSE(m.IsPixelInMask(Pt(200, 200), true));
    EXPECT_TRUE(log.Contains("CFaceMask: out of memory"));
    ASSERT_EQ(m.BuildMask(640, 480, h, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_MOUTH, nullptr, 1.2f, 1.2f), 0);
    EXPECT_EQ(m.GetCenterX(), fresh.GetCenterX());
    EXPECT_EQ(m.GetNorWeight(Pt(200, 200)), fresh.GetNorWeight(Pt(200, 200)));
  }
  EXPECT_GT(refusedRuns, 0);
}

// The face utility's integral morphology: a work table that cannot be had is
// logged and leaves the output as it was.
TEST(FaceUtilMorphology, RefusedWorkTableIsLogged) {
  std::vector<unsigned char> src(32 * 24, 0), dst(32 * 24, 9);
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 24; ++x) src[y * 32 + x] = 255;
  for (bool erode : {true, false}) {
    platform::LogCapture log;
    failalloc::Refuse(0, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);  // the work table
    if (erode)
      CFaceUtil::ErodeByIntegralProjection(src.data(), dst.data(), 32, 24, 2);
    else
      CFaceUtil::DilateByIntegralProjection(src.data(), dst.data(), 32, 24, 2);
    EXPECT_GT(failalloc::Stop(), 0);
    EXPECT_TRUE(log.Contains(erode ? "ErodeByIntegralProjection: out of memory for 32 x 24"
                                   : "DilateByIntegralProjection: out of memory for 32 x 24"));
    EXPECT_EQ(dst, std::vector<unsigned char>(dst.size(), 9));
  }
  // With memory: an erosion by 2 keeps the band's inner 12 x 4.
  CFaceUtil::ErodeByIntegralProjection(src.data(), dst.data(), 32, 24, 2);
  int kept = 0;
  for (unsigned char v : dst) kept += v == 255;
  EXPECT_EQ(kept, 12 * 4);
}

TEST(FaceMask, GarbagePointsAreRefusedInsteadOfAllocatingAHugeWindow) {
  CFaceMask m;
  EXPECT_EQ(m.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(-2000000000, 0),
                           Pt(2000000000, 0), Pt(0, 0), Pt(0, 10), true, nullptr, 0, 1.2f, 1.2f),
            -1);
  EXPECT_FALSE(m.GetValueInitDone());
}

// A rotated ellipse: the p1-p2 axis runs along (4, 3)/5, a = 100, b = 30,
// centre (180, 160).
class RotatedMask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(100, 100), Pt(260, 220),
                             Pt(198, 136), Pt(162, 184), true, nullptr, 0, 1.0f, 1.0f),
              0);
    ASSERT_EQ(m.GetCenterX(), 180);
    ASSERT_EQ(m.GetCenterY(), 160);
  }
  CFaceMask m;
};

TEST_F(RotatedMask, FollowsTheAxisDirection) {
  for (bool map : {true, false}) {
    EXPECT_TRUE(m.IsPixelInMask(Pt(252, 214), map)) << map;   // 90 along the long axis
    EXPECT_TRUE(m.IsPixelInMask(Pt(108, 106), map)) << map;   // 90 the other way
    EXPECT_TRUE(m.IsPixelInMask(Pt(168, 176), map)) << map;   // 20 across
    EXPECT_FALSE(m.IsPixelInMask(Pt(126, 232), map)) << map;  // 90 across
    EXPECT_FALSE(m.IsPixelInMask(Pt(234, 88), map)) << map;
  }
}

TEST_F(RotatedMask, RowsAndColumnsHaveNoHolesAndMapMatchesTheEllipse) {
  const int half = m.GetHalfSize();
  int disagreements = 0, inside = 0;
  for (int Y = 0; Y < 2 * half; ++Y) {
    int first = -1, last = -1, count = 0;
    for (int X = 0; X < 2 * half; ++X) {
      const fpf_point p = Pt(180 - half + X, 160 - half + Y);
      const bool in_map = m.IsPixelInMask(p, true);
      if (in_map) {
        if (first < 0) first = X;
        last = X;
        ++count;
      }
      disagreements += in_map != m.IsPixelInMask(p, false);
      inside += in_map;
    }
    if (first >= 0) {
      EXPECT_EQ(count, last - first + 1) << "row " << Y;
    }
  }
  // The map is the rasterised ellipse: it may differ from the exact test
  // only along the rim.
  EXPECT_GT(inside, 9000);  // pi × 100 × 30 = 9425
  EXPECT_LT(disagreements, inside / 20);
  EXPECT_EQ(m.GetNorWeight(Pt(180, 160)), 65535);
}

// The worked example turned a quarter: (x, y) -> (400 - y, x). The p1-p2 axis
// now runs down the frame, so the centre is taken across the axes: x from p3
// and p4, y from p1 and p2, which is where the upright centre (150, 205) lands.
TEST(FaceMask, VerticalAxisIsTheUprightMaskTurned) {
  CFaceMask upright, turned;
  ASSERT_EQ(upright.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(100, 200), Pt(200, 200),
                                 Pt(150, 150), Pt(150, 260), true, nullptr, 0, 1.2f, 1.2f),
            0);
  ASSERT_EQ(turned.SetParameter(640, 480, FACE_MASK_TYPE_LANDMARK_ELLIPSE, Pt(200, 100), Pt(200, 200),
                                Pt(250, 150), Pt(140, 150), true, nullptr, 0, 1.2f, 1.2f),
            0);
  EXPECT_EQ(turned.GetCenterX(), 195);
  EXPECT_EQ(turned.GetCenterY(), 150);
  EXPECT_EQ(turned.GetSemiAxisA(), 60);
  EXPECT_EQ(turned.GetSemiAxisB(), 66);
  for (bool map : {true, false}) {
    // a = 60 along the axis (now vertical), b = 66 across it.
    EXPECT_TRUE(turned.IsPixelInMask(Pt(195, 90), map)) << map;
    EXPECT_FALSE(turned.IsPixelInMask(Pt(195, 89), map)) << map;
    EXPECT_TRUE(turned.IsPixelInMask(Pt(195, 210), map)) << map;
    EXPECT_FALSE(turned.IsPixelInMask(Pt(195, 211), map)) << map;
    EXPECT_TRUE(turned.IsPixelInMask(Pt(130, 150), map)) << map;
    EXPECT_FALSE(turned.IsPixelInMask(Pt(127, 150), map)) << map;
  }
  EXPECT_EQ(turned.GetNorWeight(Pt(195, 150)), 65535);
  // Pixel for pixel the turned map and weights are the upright ones turned,
  // up to rounding: the cosine of a right angle is not zero in single
  // precision, so the turned offsets on one side of the centre truncate a
  // pixel short, which moves a weight by a step or two of its curve and a
  // few rim pixels in or out.
  constexpr int kTwoSteps = 2 * 65535 / 78 + 1;
  int inside = 0, apart = 0, weightApart = 0;
  for (int y = 205 - 66; y <= 205 + 66; ++y) {
    for (int x = 150 - 66; x <= 150 + 66; ++x) {
      const bool in = upright.IsPixelInMask(Pt(x, y), true);
      inside += in;
      apart += in != turned.IsPixelInMask(Pt(400 - y, x), true);
      weightApart += std::abs(upright.GetNorWeight(Pt(x, y)) - turned.GetNorWeight(Pt(400 - y, x))) > kTwoSteps;
    }
  }
  EXPECT_GT(inside, 12000);  // pi x 60 x 66 = 12441
  EXPECT_LT(apart, inside / 50);
  EXPECT_LT(weightApart, inside / 100);
}

// Kind 1, the lower face: on a fresh mask the sides are the outer eye corners;
// once the object has built a whole-face mask (which gives its own utility
// the frame size) they are the face side points 38 and 39. The other axis
// runs from the brow tops' midpoint to the nose bottom.
TEST(FaceMask, LowerFaceTakesTheFaceSidesOnlyAfterAWholeFaceBuild) {
  FACE_INFO_t f = ResetFace();
  f.faceRect = Rect(60, 80, 200, 200);
  f.landmarks[landmark::kLeftEyeOuter] = Pt(100, 200);
  f.landmarks[landmark::kRightEyeOuter] = Pt(220, 200);
  f.landmarks[landmark::kLeftBrowTop] = Pt(110, 150);
  f.landmarks[landmark::kRightBrowTop] = Pt(210, 150);
  f.landmarks[landmark::kNoseBottom] = Pt(160, 250);
  f.landmarks[landmark::kLeftCheek] = f.landmarks[landmark::kLeftFaceSide] = Pt(80, 210);
  f.landmarks[landmark::kRightCheek] = f.landmarks[landmark::kRightFaceSide] = Pt(240, 210);
  f.landmarks[landmark::kChin] = Pt(160, 280);
  f.landmarks[landmark::kNoseRoot] = Pt(160, 170);

  CFaceMask fresh;
  ASSERT_EQ(fresh.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_LOWER_FACE, nullptr, 1.2f,
                            1.2f),
            0);
  // Eye corners 120 apart: a = 60 x 1.2; brow midpoint (160, 150) to (160, 250): b = 50 x 1.2.
  EXPECT_EQ(fresh.GetSemiAxisA(), 72);
  EXPECT_EQ(fresh.GetSemiAxisB(), 60);
  EXPECT_EQ(fresh.GetCenterX(), 160);
  EXPECT_EQ(fresh.GetCenterY(), 200);

  CFaceMask reused;
  ASSERT_EQ(reused.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f, 1.2f),
            0);
  reused.Reset();
  ASSERT_EQ(reused.BuildMask(640, 480, f, FACE_MASK_TYPE_LANDMARK_ELLIPSE, MASK_ELLIPSE_LOWER_FACE, nullptr, 1.2f,
                             1.2f),
            0);
  // Face sides 160 apart: a = 80 x 1.2.
  EXPECT_EQ(reused.GetSemiAxisA(), 96);
  EXPECT_EQ(reused.GetSemiAxisB(), 60);
  EXPECT_EQ(reused.GetCenterX(), 160);
  // Weights of kind 1 follow the curve of exponent 2: on the axis at 71 of
  // 96 pixels, q / R = 0.547, step 42.
  EXPECT_EQ(reused.GetNorWeight(Pt(160 + 71, 200)), CurveAt(42, 2.0));
}

}  // namespace

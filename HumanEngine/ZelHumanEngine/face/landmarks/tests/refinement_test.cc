// The refinement stages on the synthetic face: each moves its own points onto
// the drawn edges and skin and leaves every other field alone.
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "landmark_fixture.h"

namespace hp_testing {
namespace {

using namespace landmark;

class Refinement : public LandmarkFixture {
 protected:
  void SetUp() override { primed_ = Prime(); }

  // The primed face with some camera landmarks taken away.
  FACE_INFO_t Without(std::initializer_list<int> roles) const {
    FACE_INFO_t f = primed_;
    for (int role : roles) f.landmarks[role] = fpf_point{-1, -1, 0.0f};
    return f;
  }

  // Every byte of `after` equals `before` except inside the given fields.
  static void ExpectOnlyChanged(const FACE_INFO_t& before, const FACE_INFO_t& after,
                                std::initializer_list<std::pair<size_t, size_t>> fields) {
    const auto* a = reinterpret_cast<const unsigned char*>(&before);
    const auto* b = reinterpret_cast<const unsigned char*>(&after);
    for (size_t i = 0; i < sizeof(FACE_INFO_t); ++i) {
      bool allowed = false;
      for (const auto& [offset, size] : fields) allowed |= i >= offset && i < offset + size;
      if (!allowed) {
        ASSERT_EQ(a[i], b[i]) << "byte " << i;
      }
    }
  }
  static std::pair<size_t, size_t> Landmark(int k) {
    return {offsetof(FACE_INFO_t, landmarks) + k * sizeof(fpf_point), sizeof(fpf_point)};
  }

  FACE_INFO_t primed_{};
};

#define FIELD(name) std::make_pair(offsetof(FACE_INFO_t, name), sizeof(FACE_INFO_t::name))

TEST_F(Refinement, LipSearchFindsTheOuterEdgesOfBothLips) {
  FACE_INFO_t f = Without({kUpperLip, kLowerLip});
  const FACE_INFO_t before = f;
  process_.MouthDetection(&f);
  // Lips span rows mouthRow ± 20; the upper search ends on the first skin row
  // above them, the lower one on the first skin row below (the farther side
  // of each edge).
  EXPECT_AT(f.upperLip, 640, face_.mouthRow - 21);
  EXPECT_AT(f.lowerLip, 640, face_.mouthRow + 21);
  EXPECT_AT(f.landmarks[kUpperLip], 640, face_.mouthRow - 21);
  EXPECT_AT(f.landmarks[kLowerLip], 640, face_.mouthRow + 21);
  ExpectOnlyChanged(before, f, {FIELD(upperLip), FIELD(lowerLip), Landmark(kUpperLip),
                                Landmark(kLowerLip)});
}

TEST_F(Refinement, LipPointsComeFromTheCameraWhenItHasThem) {
  FACE_INFO_t f = primed_;
  f.upperLip = f.lowerLip = fpf_point{-1, -1, 0.0f};
  process_.MouthDetection(&f);
  EXPECT_AT(f.upperLip, face_[kUpperLip].x, face_[kUpperLip].y);
  EXPECT_AT(f.lowerLip, face_[kLowerLip].x, face_[kLowerLip].y);
}

TEST_F(Refinement, LipSearchNeedsAConfidentMouth) {
  FACE_INFO_t f = Without({kUpperLip, kLowerLip});
  f.leftMouth.x = 640 - 70;  // 140 wide: more than 1.1 eye distances
  f.rightMouth.x = 640 + 70;
  const FACE_INFO_t before = f;
  process_.MouthDetection(&f);
  EXPECT_EQ(std::memcmp(&before, &f, sizeof f), 0);
}

TEST_F(Refinement, LipSearchOnAFlatFrameLeavesTheLipsUnset) {
  Nv21Frame flat(kWidth, kHeight, kSkin);
  process_.CopyImageBuffer(flat.data(), kWidth, kHeight);
  FACE_INFO_t f = Without({kUpperLip, kLowerLip});
  process_.MouthDetection(&f);
  EXPECT_AT(f.upperLip, -1, -1);
  EXPECT_AT(f.lowerLip, -1, -1);
}

TEST_F(Refinement, PhiltrumByNoseAndLipOrByItsFallbacks) {
  const int eyeRow = face_.eyeRow;
  struct Case {
    const char* what;
    bool dropNose;
    bool wideMouth;
    int distanceClass;
    int expectedY;
  } cases[] = {
      {"between nose and upper lip", false, false, 1,
       (face_[kNoseBottom].y + face_[kUpperLip].y) >> 1},
      // min(4 × 20 / 7, 100 >> 2) = 11 above the upper lip.
      {"above the upper lip", true, false, 1, face_[kUpperLip].y - 11},
      {"0.8 eye distances below the eyes", false, true, 1, eyeRow + 96},
      {"0.84 for distance class 2", false, true, 2, eyeRow + 100},
      {"0.87 for distance class 3", false, true, 3, eyeRow + 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FACE_INFO_t f = c.dropNose ? Without({kNoseBottom}) : primed_;
    if (c.wideMouth) {
      f.leftMouth.x = 640 - 70;
      f.rightMouth.x = 640 + 70;
    }
    f.distanceClass = c.distanceClass;
    f.philtrum = fpf_point{1, 1, 0.25f};
    f.rollAngle = 9;
    const FACE_INFO_t before = f;
    process_.PhiltrumDetection(&f);
    EXPECT_AT(f.philtrum, 640, c.expectedY);
    EXPECT_AT(f.landmarks[kPhiltrum], 640, c.expectedY);
    EXPECT_EQ(f.rollAngle, 0);
    ExpectOnlyChanged(before, f, {FIELD(philtrum), FIELD(rollAngle), Landmark(kPhiltrum)});
  }
}

TEST_F(Refinement, PhiltrumOfAnInvalidFaceIsUnsetKeepingItsConfidence) {
  FACE_INFO_t f = primed_;
  f.faceRect.width = 0;
  f.philtrum.confidence = 0.5f;
  f.rollAngle = 12;
  process_.PhiltrumDetection(&f);
  EXPECT_AT(f.philtrum, -1, -1);
  EXPECT_EQ(f.philtrum.confidence, 0.5f);
  EXPECT_EQ(f.rollAngle, 0);
}

TEST_F(Refinement, RollIsTheEyeLineAngle) {
  struct Case {
    fpf_point left, right;
    int roll;
  } cases[] = {
      {{580, 324, 0}, {700, 324, 0}, 0},
      {{700, 324, 0}, {580, 324, 0}, 180},  // right eye left of the left eye
      {{580, 324, 0}, {700, 345, 0}, 9},    // atan2(21, 120) = 9.93 degrees
      {{580, 324, 0}, {700, 303, 0}, -9},
  };
  for (const Case& c : cases) {
    FACE_INFO_t f = primed_;
    f.leftEye = c.left;
    f.rightEye = c.right;
    process_.PhiltrumDetection(&f);
    EXPECT_EQ(f.rollAngle, c.roll);
  }
}

TEST_F(Refinement, ChinFromTheCameraOrBelowTheLowerLip) {
  FACE_INFO_t f = primed_;
  f.chin = fpf_point{-1, -1, 0.0f};
  process_.DetectChinPoint(&f);
  EXPECT_AT(f.chin, face_[kChin].x, face_[kChin].y);
  EXPECT_EQ(f.chinDistance, Distance(f.philtrum, face_[kChin]));

  f = Without({kChin});
  const FACE_INFO_t before = f;
  process_.DetectChinPoint(&f);
  // Searched from the lower lip between 40 and 80 pixels down: the skin ends
  // flat at the chin row and the search keeps the far side of that edge.
  EXPECT_AT(f.chin, 640, face_.chinRow + 1);
  EXPECT_AT(f.landmarks[kChin], 640, face_.chinRow + 1);
  EXPECT_EQ(f.chinDistance, face_.chinRow + 1 - f.philtrum.y);
  ExpectOnlyChanged(before, f, {FIELD(chin), FIELD(chinDistance), Landmark(kChin)});
}

TEST_F(Refinement, ChinBelowThePhiltrumWhenTheMouthIsNotConfident) {
  FACE_INFO_t f = Without({kChin});
  f.leftMouth.x = 640 - 70;
  f.rightMouth.x = 640 + 70;
  // Eye midpoint 86 above the philtrum: searched 77 to 120 below it.
  f.philtrum = fpf_point{640, face_.eyeRow + 86, 0.0f};
  ASSERT_LE(face_.eyeRow + 86 + 77, face_.chinRow);
  ASSERT_GE(face_.eyeRow + 86 + 120, face_.chinRow + 1);
  const FACE_INFO_t before = f;
  process_.DetectChinPoint(&f);
  EXPECT_AT(f.chin, 640, face_.chinRow + 1);
  EXPECT_EQ(f.chinDistance, face_.chinRow + 1 - f.philtrum.y);
  ExpectOnlyChanged(before, f, {FIELD(chin), FIELD(chinDistance), Landmark(kChin)});
}

TEST_F(Refinement, ChinSearchesOnAFlatFrameFindNothing) {
  Nv21Frame flat(kWidth, kHeight, kSkin);
  process_.CopyImageBuffer(flat.data(), kWidth, kHeight);
  FACE_INFO_t f = Without({kChin});
  process_.DetectChinPointByMouth(&f);
  EXPECT_AT(f.chin, -1, -1);
  EXPECT_EQ(f.chinDistance, INT_MIN);

  f = Without({kChin});
  process_.DetectChinPointByPhiltrum(&f);
  EXPECT_AT(f.chin, -1, -1);
  EXPECT_EQ(f.chin.confidence, 0.0f);
  EXPECT_EQ(f.chinDistance, Distance(fpf_point{-1, -1, 0.0f}, f.philtrum));
}

// First and last skin chroma columns of the frame on a row, read from its bytes.
std::pair<int, int> SkinColumns(const Nv21Frame& frame, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < frame.width(); x += 2) {
    const bool skin = frame.V(x, y) >= 133 && frame.V(x, y) <= 173 && frame.U(x, y) >= 77 &&
                      frame.U(x, y) <= 127;
    if (skin && first < 0) first = x / 2;
    if (skin) last = x / 2;
  }
  return {first, last};
}

TEST_F(Refinement, CheekWalkEndsOnTheLastSkinOfThePhiltrumRow) {
  FACE_INFO_t f = Without({kLeftCheek, kRightCheek});
  const FACE_INFO_t before = f;
  process_.DetectCheekPoints(&f);
  const auto [first, last] = SkinColumns(frame_, f.philtrum.y);
  // A half-resolution point is skin while at least two of its three columns
  // are: the walk ends on the outermost pixels of the outermost skin columns.
  EXPECT_AT(f.leftCheek, 2 * first, f.philtrum.y);
  EXPECT_AT(f.rightCheek, 2 * last + 1, f.philtrum.y);
  EXPECT_AT(f.landmarks[kLeftCheek], 2 * first, f.philtrum.y);
  EXPECT_AT(f.landmarks[kRightCheek], 2 * last + 1, f.philtrum.y);
  EXPECT_EQ(f.cheekDistance, std::max(f.philtrum.x - 2 * first, 2 * last + 1 - f.philtrum.x));
  ExpectOnlyChanged(before, f, {FIELD(leftCheek), FIELD(rightCheek), FIELD(cheekDistance),
                                Landmark(kLeftCheek), Landmark(kRightCheek)});
}

TEST_F(Refinement, CheekWalkStopsAtTheLumaBandOnceItHasAMean) {
  // Skin chroma everywhere, but the luma drops by 40 beyond 130 pixels from
  // the philtrum: past one eye distance (120) the walk only accepts luma
  // within 14 of the mean it sampled so far.
  Nv21Frame skin(kWidth, kHeight, kSkin);
  skin.FillRect(0, 0, 640 - 131, kHeight - 1, Nv21Colour{130, kSkin.u, kSkin.v});
  skin.FillRect(640 + 131, 0, kWidth - 1, kHeight - 1, Nv21Colour{130, kSkin.u, kSkin.v});
  process_.CopyImageBuffer(skin.data(), kWidth, kHeight);
  FACE_INFO_t f = Without({kLeftCheek, kRightCheek});
  ASSERT_EQ(f.philtrum.x, 640);
  process_.DetectCheekPoints(&f);
  // Bright columns: pixels 510..770, half-resolution columns 255..385.
  EXPECT_AT(f.leftCheek, 510, f.philtrum.y);
  EXPECT_AT(f.rightCheek, 771, f.philtrum.y);
  EXPECT_EQ(process_.m_nSkinLumaSum, 170);
}

TEST_F(Refinement, CheekWalkOnSkinUpToTheBorderStopsAtTheBorder) {
  Nv21Frame skin(kWidth, kHeight, kSkin);
  process_.CopyImageBuffer(skin.data(), kWidth, kHeight);
  FACE_INFO_t f = Without({kLeftCheek, kRightCheek});
  // Eye distance 300: the walk would reach 900 pixels out.
  f.leftEye.x = 490;
  f.rightEye.x = 790;
  process_.DetectCheekPoints(&f);
  EXPECT_AT(f.leftCheek, 0, f.philtrum.y);
  EXPECT_AT(f.rightCheek, kWidth - 1, f.philtrum.y);
}

TEST_F(Refinement, SkinTestNeedsFiveOfNine) {
  // Half-resolution grid point (10, 10) and its eight neighbours.
  for (int skinPoints : {4, 5}) {
    SCOPED_TRACE(skinPoints);
    Nv21Frame f(64, 64);
    int painted = 0;
    for (int y = 9; y <= 11 && painted < skinPoints; ++y) {
      for (int x = 9; x <= 11 && painted < skinPoints; ++x, ++painted) f.Paint(2 * x, 2 * y, kSkin);
    }
    process_.CopyImageBuffer(f.data(), 64, 64);
    process_.m_nSkinSampleCount = 0;
    process_.m_nSkinLumaSum = 0;
    EXPECT_EQ(process_.PixelInSkinZone(fpf_point{10, 10, 0.0f}, false), skinPoints == 5);
    EXPECT_EQ(process_.m_nSkinSampleCount, skinPoints);
    EXPECT_EQ(process_.m_nSkinLumaSum, skinPoints * kSkin.y);
  }
  // Points outside the half-resolution frame are not skin.
  EXPECT_FALSE(process_.PixelInSkinZone(fpf_point{32, 10, 0.0f}, false));
  EXPECT_FALSE(process_.PixelInSkinZone(fpf_point{-1, 10, 0.0f}, false));
}

TEST_F(Refinement, BoundaryInfoRunsCheeksThenChin) {
  FACE_INFO_t f = Without({kLeftCheek, kRightCheek, kChin});
  process_.DetectFaceBoundaryInfo(&f);
  const auto [first, last] = SkinColumns(frame_, f.philtrum.y);
  EXPECT_AT(f.leftCheek, 2 * first, f.philtrum.y);
  EXPECT_AT(f.rightCheek, 2 * last + 1, f.philtrum.y);
  EXPECT_AT(f.chin, 640, face_.chinRow + 1);
}

TEST_F(Refinement, RecordsFarOutsideTheFrameEndTheirSearchesQuickly) {
  // Valid by its rectangle, but with points ten million pixels away: such a
  // record is no face (its points lie beyond the reach of face records), so
  // no search starts and the record keeps its points.
  FACE_INFO_t f = Without({kChin, kLeftCheek, kRightCheek});
  f.leftMouth.x = 640 - 70;  // not confident: the chin would be searched below the philtrum
  f.rightMouth.x = 640 + 70;
  f.philtrum = fpf_point{10000000, 10000000, 0.0f};
  const FACE_INFO_t chinBefore = f;
  process_.DetectChinPoint(&f);
  EXPECT_AT(f.chin, chinBefore.chin.x, chinBefore.chin.y);
  EXPECT_AT(f.landmarks[kChin], chinBefore.landmarks[kChin].x, chinBefore.landmarks[kChin].y);

  FACE_INFO_t far = Without({kLeftCheek, kRightCheek});
  far.leftEye = fpf_point{-10000000, 324, 0.0f};
  far.rightEye = fpf_point{10000000, 324, 0.0f};
  const FACE_INFO_t cheeksBefore = far;
  process_.DetectCheekPoints(&far);
  EXPECT_AT(far.leftCheek, cheeksBefore.leftCheek.x, cheeksBefore.leftCheek.y);
  EXPECT_AT(far.rightCheek, cheeksBefore.rightCheek.x, cheeksBefore.rightCheek.y);
}

class JumpRepair : public Refinement {
 protected:
  // Moves of the left eye, right eye, left and right mouth corner.
  void Check(const char* what, const fpf_point (&moves)[4], bool restored) {
    SCOPED_TRACE(what);
    process_.m_stPrevFace = primed_;
    process_.m_stPrevFace.leftEye.confidence = 0.75f;
    FACE_INFO_t f = primed_;
    fpf_point* points[] = {&f.leftEye, &f.rightEye, &f.leftMouth, &f.rightMouth};
    const fpf_point* previous[] = {&process_.m_stPrevFace.leftEye,
                                   &process_.m_stPrevFace.rightEye,
                                   &process_.m_stPrevFace.leftMouth,
                                   &process_.m_stPrevFace.rightMouth};
    for (int i = 0; i < 4; ++i) {
      points[i]->x += moves[i].x;
      points[i]->y += moves[i].y;
    }
    const FACE_INFO_t moved = f;
    const fpf_point* movedPoints[] = {&moved.leftEye, &moved.rightEye, &moved.leftMouth,
                                      &moved.rightMouth};
    process_.RefineEyeAndMouth(&f);
    for (int i = 0; i < 4; ++i) {
      const bool jumped = moves[i].x != 0 || moves[i].y != 0;
      const fpf_point& expected = jumped && restored ? *previous[i] : *movedPoints[i];
      EXPECT_TRUE(SamePoint(*points[i], expected)) << "point " << i;
    }
    if (!restored) {
      EXPECT_EQ(std::memcmp(&moved, &f, sizeof f), 0);
    }
  }
};

TEST_F(JumpRepair, RestoresOneOrTwoJumpedPointsWhenALineTurned) {
  const fpf_point none{0, 0, 0};
  // Eye tolerance 120 / 30 = 4, mouth tolerance 100 / 30 = 3.
  Check("one mouth corner, mouth line turned 10 degrees", {none, none, none, {0, 18, 0}}, true);
  Check("one eye, eye line turned", {{0, 20, 0}, none, none, none}, true);
  Check("an eye and a mouth corner", {{0, -20, 0}, none, none, {0, 20, 0}}, true);
  Check("two points moved, both lines parallel", {none, none, {0, 10, 0}, {0, 10, 0}}, false);
  Check("all four moved", {{10, 20, 0}, {10, -5, 0}, {10, 10, 0}, {10, 10, 0}}, false);
  Check("three moved", {{0, 20, 0}, {0, -20, 0}, {0, 10, 0}, none}, false);
}

TEST_F(JumpRepair, NeedsAValidPreviousFace) {
  CFaceUtil::InitFaceInfo(&process_.m_stPrevFace);
  FACE_INFO_t f = primed_;
  f.leftEye.y += 20;
  const FACE_INFO_t moved = f;
  process_.RefineEyeAndMouth(&f);
  EXPECT_EQ(std::memcmp(&moved, &f, sizeof f), 0);
}

}  // namespace
}  // namespace hp_testing

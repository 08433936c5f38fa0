// The stabilisers, the sensitivity tiers and the stability gate, driven
// directly with records of the synthetic face.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "landmark_fixture.h"

namespace hp_testing {
namespace {

using namespace landmark;

// Starts each test from the face record that Prime() returns. GoogleTest builds a new fixture
// object per test, so a test may overwrite both face and the state members of process_ without
// affecting the next. Most tests set the stable value and its counter by hand, call one
// stabiliser, then read both back.
class Stabilisers : public LandmarkFixture {
 protected:
  void SetUp() override { face = Prime(); }
  FACE_INFO_t face{};
};

// The expected counts are 2, 32, 8 and 16 times the sensitivity, cut to whole frames. At 0.25 the
// philtrum count is 2 × 0.25 = 0.5, which becomes 0, so the two faster tiers share the same
// philtrum count.
TEST_F(Stabilisers, SensitivityTiersSetTheFourFrameCounts) {
  struct Tier {
    float sensitivity;
    int philtrum, cheekShrink, roll, grow;
  } tiers[] = {{0.5f, 1, 16, 4, 8}, {0.25f, 0, 8, 2, 4}, {0.125f, 0, 4, 1, 2}, {1.0f, 2, 32, 8, 16}};
  for (const Tier& t : tiers) {
    process_.SetParameterToControlStableSensitive(t.sensitivity);
    EXPECT_EQ(process_.m_fStableSensitivity, t.sensitivity);
    EXPECT_EQ(process_.m_nPhiltrumJumpFrames, t.philtrum);
    EXPECT_EQ(process_.m_nCheekShrinkFrames, t.cheekShrink);
    EXPECT_EQ(process_.m_nRollChangeFrames, t.roll);
    EXPECT_EQ(process_.m_nGrowFrames, t.grow);
  }
}

TEST_F(Stabilisers, EyeMotionPicksTheTier) {
  // Eye distance 4: the calm tier holds below 64 × 4 = 256 pixels of summed
  // eye motion, the moving tier below 768.
  FACE_INFO_t prev = face;
  // Both eyes sit on one row, 4 pixels apart. The cases move them down together, so the eye
  // distance stays 4 in the moved record as well.
  prev.leftEye = {600, 300, 0};
  prev.rightEye = {604, 300, 0};
  struct Case {
    // The motion is summed over both eyes, so each boundary lies at half the limit: 127 gives 254
    // and stays calm, 128 gives 256 and does not; 383 gives 766, 384 gives 768.
    int motion;  // each eye moves this far
    float sensitivity;
  } cases[] = {{127, 0.5f}, {128, 0.25f}, {383, 0.25f}, {384, 0.125f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    process_.m_stPrevFace = prev;
    // Copied afresh for each case, because the += below would otherwise add up from one case to
    // the next.
    process_.m_stCurFace = prev;
    process_.m_stCurFace.leftEye.y += c.motion;
    process_.m_stCurFace.rightEye.y += c.motion;
    process_.AdjustStableSensitiveTradeOff();
    EXPECT_EQ(process_.m_fStableSensitivity, c.sensitivity);
  }
  // With no valid previous face there is no motion to measure, and the sensitivity must stay as it
  // was. 0.3 belongs to no tier, so any tier being set would show.
  CFaceUtil::InitFaceInfo(&process_.m_stPrevFace);
  process_.m_fStableSensitivity = 0.3f;
  process_.AdjustStableSensitiveTradeOff();
  EXPECT_EQ(process_.m_fStableSensitivity, 0.3f);
}

TEST_F(Stabilisers, CheekDistanceGrowsAfterNineMovedFramesAndShrinksAfterSeventeen) {
  const int m = process_.m_nStableMargin;  // 15 on a 1280-wide frame
  face.cheekDistance = 100;
  // -1 means that there is no stable distance yet. The first valid distance is then taken at once,
  // with the margin on top: 100 + 15 = 115.
  process_.m_nStableCheekDistance = -1;
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nStableCheekDistance, 100 + m);

  face.cheekDistance = 100 + m + 1;  // one pixel above the stable value
  // The grow count here is 8 and the counter has to exceed it, so eight frames at 116 leave 115 in
  // place.
  for (int frame = 1; frame <= 8; ++frame) {
    process_.StabilizeCheekDistance(&face);
    EXPECT_EQ(process_.m_nStableCheekDistance, 100 + m) << frame;
  }
  // The ninth frame takes the new distance plus the margin, 116 + 15 = 131, and the counter starts
  // again from zero.
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nStableCheekDistance, 100 + 2 * m + 1);
  EXPECT_EQ(process_.m_nCheekGrowCounter, 0);

  const int s = process_.m_nStableCheekDistance;  // 131
  // 60 lies below 131 - 15 = 116, so each of these frames counts towards a shrink. The shrink
  // count is 16, and the change comes on the seventeenth.
  face.cheekDistance = 60;
  for (int frame = 1; frame <= 16; ++frame) {
    process_.StabilizeCheekDistance(&face);
    EXPECT_EQ(process_.m_nStableCheekDistance, s) << frame;
  }
  process_.StabilizeCheekDistance(&face);
  // In whole numbers: (131 + 300) / 6 = 71, plus 15 gives 86. A shrink is damped, whereas growth
  // goes straight to the new distance.
  EXPECT_EQ(process_.m_nStableCheekDistance, m + (s + 5 * 60) / 6);  // five sixths of the way

  // Within [s - m, s] nothing counts.
  process_.m_nCheekGrowCounter = 3;
  process_.m_nCheekShrinkCounter = 3;
  // The lower edge itself, 86 - 15 = 71, still lies inside the window. Both counters keep their 3:
  // a quiet frame neither advances nor clears them, unlike the roll counter, which an inside frame
  // sets to zero.
  face.cheekDistance = process_.m_nStableCheekDistance - m;
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nCheekGrowCounter, 3);
  EXPECT_EQ(process_.m_nCheekShrinkCounter, 3);

  face.faceRect.width = 0;  // invalid face: no stable value
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nStableCheekDistance, -1);
  EXPECT_EQ(process_.m_nCheekShrinkCounter, 0);
}

TEST_F(Stabilisers, FaceThatDidNotMoveCarriesItsDistancesAtOnce) {
  const int m = process_.m_nStableMargin;
  // With a margin of 15 the expected values are 101 + 15 = 116, then (200 + 2 × 100) / 3 = 133
  // plus 15 = 148, and 100 unchanged because 85 is the window's lower edge. The unmoved shrink is
  // thus weighted differently from the one-sixth, five-sixths mix used for moving faces.
  struct Case {
    int stable, carried, expected;
  } cases[] = {
      {100, 101, 101 + m},            // grew: taken at once
      {200, 100, (200 + 200) / 3 + m},  // shrank beyond the margin: a third of the way
      {100, 100 - m, 100},             // within the margin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carried);
    face.cheekDistance = c.carried;
    face.chinDistance = c.carried;
    process_.m_stPrevFace = face;
    process_.m_stCurFace = face;  // same rectangle, eyes and mouth: not moved
    process_.m_nStableCheekDistance = c.stable;
    process_.m_nStableChinDistance = c.stable;
    // No image is passed; the distances come from the current record, where the loop put them.
    process_.DetectAndStableLandmark(nullptr);
    EXPECT_EQ(process_.m_nStableCheekDistance, c.expected);
    EXPECT_EQ(process_.m_nStableChinDistance, c.expected);
    // The next moving frame acts at once.
    EXPECT_EQ(process_.m_nCheekShrinkCounter, process_.m_nCheekShrinkFrames);
    // The chin's shrink count is a fixed 32, while the cheek's follows the tier.
    EXPECT_EQ(process_.m_nChinShrinkCounter, 32);
    EXPECT_EQ(process_.m_nCheekGrowCounter, process_.m_nGrowFrames);
  }
}

TEST_F(Stabilisers, NarrowFramesTolerateATwoPixelShrink) {
  process_.m_nStableMargin = 2;  // frames narrower than 256 pixels
  process_.m_nStableCheekDistance = 50;
  process_.m_nCheekShrinkCounter = 0;
  // The window is [50 - 2, 50], so 48 is still inside and leaves the counter at 0, while 47 is the
  // first value that counts as a shrink.
  face.cheekDistance = 48;
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nCheekShrinkCounter, 0);
  face.cheekDistance = 47;
  process_.StabilizeCheekDistance(&face);
  EXPECT_EQ(process_.m_nCheekShrinkCounter, 1);
}

TEST_F(Stabilisers, ChinShrinksOnlyAfterThirtyTwoFramesEvenInTheFastTier) {
  // In this tier the cheek's shrink count would be 4; the chin must hold for 31 frames all the
  // same.
  process_.SetParameterToControlStableSensitive(0.125f);
  const int m = process_.m_nStableMargin;
  process_.m_nStableChinDistance = 200;
  face.chinDistance = 100;
  for (int frame = 1; frame <= 31; ++frame) {
    process_.StabilizeChinDistance(&face);
    EXPECT_EQ(process_.m_nStableChinDistance, 200) << frame;
  }
  process_.StabilizeChinDistance(&face);
  // The same damped step as for the cheek: (200 + 500) / 6 = 116, plus 15 gives 131.
  EXPECT_EQ(process_.m_nStableChinDistance, m + (200 + 500) / 6);

  // Growth follows the grow count of the tier (2 in the fast tier).
  face.chinDistance = 300;
  // Two frames only reach the grow count. The third exceeds it and takes 300 + 15 = 315 undamped.
  process_.StabilizeChinDistance(&face);
  process_.StabilizeChinDistance(&face);
  EXPECT_NE(process_.m_nStableChinDistance, 300 + m);
  process_.StabilizeChinDistance(&face);
  EXPECT_EQ(process_.m_nStableChinDistance, 300 + m);
}

TEST_F(Stabilisers, ChinSearchThatFoundNothingKeepsTheStableChin) {
  process_.m_nStableChinDistance = 120;
  process_.m_nChinShrinkCounter = 5;
  // This value stands for a search without a result. Read as a distance it would lie far below 120
  // and count as a shrink, so the counter has to stay at 5 as well as the stable value at 120.
  face.chinDistance = INT_MIN + process_.m_nStableMargin;
  process_.StabilizeChinDistance(&face);
  EXPECT_EQ(process_.m_nStableChinDistance, 120);
  EXPECT_EQ(process_.m_nChinShrinkCounter, 5);
}

// Unlike a search without a result, an invalid face discards the stable chin and both counters.
// They start at nonzero values so that the clearing is visible.
TEST_F(Stabilisers, InvalidFaceClearsTheStableChin) {
  process_.m_nStableChinDistance = 120;
  process_.m_nChinShrinkCounter = 5;
  process_.m_nChinGrowCounter = 2;
  face.faceRect.width = 0;
  process_.StabilizeChinDistance(&face);
  EXPECT_EQ(process_.m_nStableChinDistance, -1);
  EXPECT_EQ(process_.m_nChinShrinkCounter, 0);
  EXPECT_EQ(process_.m_nChinGrowCounter, 0);
}

// A face that did not move takes a carried roll outside the window at once.
TEST_F(Stabilisers, FaceThatDidNotMoveTakesItsRollOutsideTheWindow) {
  // The window is one degree to either side, measured around the circle. From 179, -180 is one
  // degree away and is held, while -179 is two degrees away and is taken.
  struct Case {
    int stable, roll, expected;
  } cases[] = {{10, 11, 10}, {10, 12, 12}, {179, -180, 179}, {179, -179, -179}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    face.rollAngle = c.roll;
    process_.m_stPrevFace = face;
    process_.m_stCurFace = face;
    process_.m_nStableRollAngle = c.stable;
    process_.DetectAndStableLandmark(nullptr);
    EXPECT_EQ(process_.m_nStableRollAngle, c.expected);
  }
}

// Moved: the face's rectangle, or both its eye pair and its mouth pair.
TEST_F(Stabilisers, EyesAndMouthMovingTogetherCountAsMoved) {
  // Moving both points of a pair by the same amount shifts the pair without changing its length or
  // tilt.
  const int far = face.faceRect.width;  // well past any pair's tolerance
  struct Case {
    bool eyes, mouth, moved;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.eyes) + std::to_string(c.mouth));
    FACE_INFO_t cur = face;
    if (c.eyes) {
      cur.leftEye.y += far;
      cur.rightEye.y += far;
    }
    if (c.mouth) {
      cur.leftMouth.y += far;
      cur.rightMouth.y += far;
    }
    // The rectangle is the same in both records and must not count as changed; otherwise it alone
    // would make every case a moved one.
    ASSERT_FALSE(process_.m_cFaceUtil.CheckFacePositionChanged(cur, face));
    process_.m_stPrevFace = face;
    process_.m_stCurFace = cur;
    // One counting step from -7 cannot reach 32, so finding 32 afterwards proves that the frame
    // was treated as not moved.
    process_.m_nChinShrinkCounter = -7;  // a frame that did not move presets it to 32
    process_.DetectAndStableLandmark(nullptr);
    EXPECT_EQ(process_.m_nChinShrinkCounter == 32, !c.moved);
  }
}

TEST_F(Stabilisers, RollWindowWrapsAcrossOneEighty) {
  struct Case {
    int roll;
    bool inside;
  } cases[] = {{178, true}, {179, true}, {180, true}, {-180, true}, {177, false}, {-179, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    process_.m_nStableRollAngle = 179;
    // Starting at 2 separates the outcomes: an inside roll resets the counter to 0, an outside
    // roll raises it to 3. That is still below the count needed for a change, so 179 stays in both
    // cases.
    process_.m_nRollCounter = 2;
    face.rollAngle = c.roll;
    process_.StabilizeRollAngle(&face);
    EXPECT_EQ(process_.m_nRollCounter, c.inside ? 0 : 3);
    EXPECT_EQ(process_.m_nStableRollAngle, 179);
  }
}

TEST_F(Stabilisers, RollChangesAfterMoreThanTheTierCount) {
  // -1000 marks a missing stable roll. It lies outside the range of angles, where -1 would be a
  // real one. The first valid roll is then taken as it is.
  process_.m_nStableRollAngle = -1000;
  face.rollAngle = 3;
  process_.StabilizeRollAngle(&face);
  EXPECT_EQ(process_.m_nStableRollAngle, 3);
  face.rollAngle = 10;
  for (int frame = 1; frame <= 4; ++frame) {  // calm tier: 4
    process_.StabilizeRollAngle(&face);
    EXPECT_EQ(process_.m_nStableRollAngle, 3) << frame;
  }
  // The fifth frame outside the window exceeds the count of 4, and the stable roll jumps straight
  // to 10 without damping.
  process_.StabilizeRollAngle(&face);
  EXPECT_EQ(process_.m_nStableRollAngle, 10);
  face.faceRect.width = 0;
  process_.StabilizeRollAngle(&face);
  EXPECT_EQ(process_.m_nStableRollAngle, -1000);
}

// The philtrum box reaches r = face width / 40 to either side of the stable
// point, measured from its top-left corner after that corner is clamped to the
// frame: from max(x - r, 0) up to (not including) that corner + 2r.
TEST_F(Stabilisers, PhiltrumBoxRunsTwoRFromItsClampedCorner) {
  // One frame outside only raises the counter to 1, so each case can test the box without moving
  // the stable point.
  process_.SetParameterToControlStableSensitive(1.0f);  // jumps after 2 frames out
  face.faceRect.width = 200;                            // r = 5
  // For a stable x of 300 the corner is 295 and the box covers 295 to 304, so 5 to the left is
  // inside and 5 to the right is not. For x = 3 the corner -2 is clamped to 0, and the box covers
  // 0 to 9.
  struct Case {
    const char* what;
    fpf_point stable;
    fpf_point philtrum;
    bool inside;
  } cases[] = {
      {"4 right", {300, 400, 0}, {304, 400, 0}, true},
      {"5 right", {300, 400, 0}, {305, 400, 0}, false},
      {"5 left", {300, 400, 0}, {295, 400, 0}, true},
      {"6 left", {300, 400, 0}, {294, 400, 0}, false},
      {"5 down", {300, 400, 0}, {300, 405, 0}, false},
      // Clamped at x = 0, the box spans 0..9: its size is not cut short.
      {"near the left edge", {3, 400, 0}, {9, 400, 0}, true},
      {"beyond the box at the edge", {3, 400, 0}, {10, 400, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    process_.m_stStablePhiltrum = c.stable;
    process_.m_nPhiltrumCounter = 0;
    // Set for each case, since the call overwrites the face's philtrum with the stable point.
    face.philtrum = c.philtrum;
    process_.StabilizePhiltrumPosition(&face);
    EXPECT_EQ(process_.m_nPhiltrumCounter, c.inside ? 0 : 1);
    EXPECT_AT(process_.m_stStablePhiltrum, c.stable.x, c.stable.y);
    EXPECT_AT(face.philtrum, c.stable.x, c.stable.y);  // the face takes the stable point
  }
  // The second frame out jumps.
  face.philtrum = {320, 400, 0};
  // This relies on the last row of the table being an outside case: it left the counter at 1, so
  // this frame brings it to 2 and the point jumps.
  process_.StabilizePhiltrumPosition(&face);
  EXPECT_AT(process_.m_stStablePhiltrum, 320, 400);
  EXPECT_EQ(process_.m_nPhiltrumCounter, 0);
}

TEST_F(Stabilisers, PhiltrumWithoutAStablePointTakesTheFacesAndAnInvalidFaceClearsIt) {
  // (-1, -1) marks a missing stable point; the face's own point is then adopted without waiting.
  process_.m_stStablePhiltrum = {-1, -1, 0};
  face.philtrum = {321, 401, 0.5f};
  process_.StabilizePhiltrumPosition(&face);
  EXPECT_TRUE(SamePoint(process_.m_stStablePhiltrum, fpf_point{321, 401, 0.5f}));
  face.faceRect.width = 0;
  process_.m_nPhiltrumCounter = 1;
  process_.StabilizePhiltrumPosition(&face);
  EXPECT_AT(process_.m_stStablePhiltrum, -1, -1);
  EXPECT_EQ(process_.m_nPhiltrumCounter, 0);
  // Clearing must not write the (-1, -1) marker back into the face, although a valid face does
  // receive the stable point.
  EXPECT_AT(face.philtrum, 321, 401);
}

// Adds the checks that decide whether a face is steady enough to show. CheckUnStableCondition
// returns 1 for unstable and 0 for stable, and also drives the fade flags and counters, so tests
// set m_bNoFace to false when they want the bare verdict.
class Gate : public Stabilisers {
 protected:
  // A record of the synthetic face with the given rectangle and cheek points.
  FACE_INFO_t With(fpf_rect rect) const {
    FACE_INFO_t f = face;
    f.faceRect = rect;
    return f;
  }
};

TEST_F(Gate, FramePositionPitchSymmetryAndSizeJumps) {
  // Symmetry is the shorter cheek distance over the longer. 60 / 100 = 0.6 is still unstable; 61 /
  // 100 is the first ratio here to pass.
  FACE_INFO_t symmetric60 = face;  // philtrum to cheeks: 60 and 100 pixels
  symmetric60.leftCheek = {symmetric60.philtrum.x - 60, symmetric60.philtrum.y, 0};
  symmetric60.rightCheek = {symmetric60.philtrum.x + 100, symmetric60.philtrum.y, 0};
  FACE_INFO_t symmetric61 = symmetric60;
  symmetric61.leftCheek.x = symmetric61.philtrum.x - 61;
  FACE_INFO_t pitchedUp = face;  // face centre on the line of the face sides
  pitchedUp.landmarks[kFaceCentre].y = pitchedUp.landmarks[kLeftFaceSide].y;
  FACE_INFO_t pitchedDown = face;  // philtrum on the jaw line
  pitchedDown.philtrum.y = pitchedDown.landmarks[kLeftJaw].y;
  FACE_INFO_t flatSides = face;  // zero span between the face sides: no pitch verdict
  // Makes the two side points coincide, so the span that divides the upper pitch ratio is zero.
  flatSides.landmarks[kRightFaceSide] = flatSides.landmarks[kLeftFaceSide];
  FACE_INFO_t noCheek = face;
  noCheek.leftCheek = noCheek.philtrum;

  // On a 1280 × 720 frame, 5 % is 64 by 36 pixels. A left edge of 60 falls inside that border, as
  // does a right edge of 950 + 300 = 1250, beyond 1216. The rectangle from (100, 60) to (1200,
  // 680) clears the border on all sides, so that row exercises the separate inner-rectangle rule.
  struct Case {
    const char* what;
    FACE_INFO_t cur;
    bool unstable;
  } cases[] = {
      {"centred", face, false},
      {"whole frame", With({0, 0, 1280, 720, 0}), true},
      {"corners outside the inner rectangle", With({100, 60, 1100, 620, 0}), true},
      {"top-left within 5 %", With({60, 200, 300, 300, 0}), true},
      {"bottom-right within 5 %", With({950, 300, 300, 300, 0}), true},
      {"pitched up", pitchedUp, true},
      {"pitched down", pitchedDown, true},
      {"no face side span", flatSides, false},
      {"philtrum on a cheek", noCheek, true},
      {"cheek symmetry exactly 0.6", symmetric60, true},
      {"cheek symmetry 0.61", symmetric61, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    process_.m_bNoFace = false;
    FACE_INFO_t prev = face;
    // Equal rectangles give an area ratio of 1, so a size jump cannot be what makes a case
    // unstable.
    prev.faceRect = c.cur.faceRect;
    EXPECT_EQ(process_.CheckUnStableCondition(&prev, &c.cur), c.unstable ? 1 : 0);
  }
  // Reads what the last row left behind, so the 0.61 case has to stay at the end of the table.
  EXPECT_FLOAT_EQ(process_.m_fCheekSymmetry, 61.0f / 100.0f);
}

TEST_F(Gate, SizeJumpOfMoreThanTwentyPercentIsUnstable) {
  FACE_INFO_t prev = With({540, 260, 100, 100, 0});
  // 80 × 100 over 100 × 100 is exactly 0.8 and still passes; a width of 79 gives 0.79 and fails.
  FACE_INFO_t same = With({540, 260, 80, 100, 0});   // area ratio exactly 0.8
  FACE_INFO_t jump = With({540, 260, 79, 100, 0});
  process_.m_bNoFace = false;
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &same), 0);
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &jump), 1);
  // True means that the sizes differ too much, not that the faces overlap.
  EXPECT_FALSE(process_.CheckFaceAreaOverlapCondition(&prev, &same));
  EXPECT_TRUE(process_.CheckFaceAreaOverlapCondition(&prev, &jump));
  FACE_INFO_t invalid = prev;
  invalid.faceRect.width = 0;
  EXPECT_FALSE(process_.CheckFaceAreaOverlapCondition(&invalid, &jump));
  EXPECT_EQ(process_.CheckUnStableCondition(&invalid, &jump), 0);  // no previous face to compare
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &invalid), 0);  // invalid current face
}

TEST_F(Gate, PitchRatiosFollowTheFaceGeometry) {
  // Neither ratio can be negative, so -1 would reveal an output that the call did not write.
  float upper = -1, lower = -1;
  EXPECT_FALSE(process_.CheckPitchCondition(&face, upper, lower));
  const fpf_point* lm = face.landmarks;
  const auto mid = [](const fpf_point& a, const fpf_point& b) {
    return fpf_point{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
  };
  // Each ratio is the distance from a point to the middle of a left-right pair, divided by the
  // span of that pair, which makes it independent of face size. The cast keeps the division in
  // floating point.
  EXPECT_FLOAT_EQ(upper, static_cast<float>(Distance(lm[kFaceCentre], mid(lm[kLeftFaceSide], lm[kRightFaceSide]))) /
                             Distance(lm[kLeftFaceSide], lm[kRightFaceSide]));
  EXPECT_FLOAT_EQ(lower, static_cast<float>(Distance(face.philtrum, mid(lm[kLeftJaw], lm[kRightJaw]))) /
                             Distance(lm[kLeftJaw], lm[kRightJaw]));
  FACE_INFO_t flat = face;
  flat.landmarks[kRightFaceSide] = flat.landmarks[kLeftFaceSide];
  EXPECT_FALSE(process_.CheckPitchCondition(&flat, upper, lower));
  // The earlier call left a real ratio in upper, so 0 shows that a zero span writes its own result
  // instead of keeping the old one.
  EXPECT_EQ(upper, 0.0f);
}

TEST_F(Gate, NewFaceProvesItselfThenUnstablePassesStartTheFadeOut) {
  // Puts the gate back into its no-face state, in which even a steady face is reported as unstable
  // until it has passed often enough.
  process_.Reset();
  FACE_INFO_t prev = face, cur = face;
  FACE_INFO_t off = With({0, 0, 1280, 720, 0});
  // Eight steady passes are counted but still return 1. The unstable pass after each of them
  // leaves the count alone, so the steady passes need not be consecutive.
  for (int pass = 1; pass <= 8; ++pass) {
    EXPECT_EQ(process_.CheckUnStableCondition(&prev, &cur), 1) << pass;
    // Unstable passes while proving neither reset nor advance the count.
    EXPECT_EQ(process_.CheckUnStableCondition(&prev, &off), 1);
    EXPECT_EQ(process_.m_nStableFrames, pass);
    EXPECT_FALSE(process_.m_bFadeIn);
    EXPECT_FALSE(process_.m_bFadeOut);
  }
  // The ninth steady pass ends the proving phase and starts the fade-in from frame 0.
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &cur), 0);
  EXPECT_FALSE(process_.m_bNoFace);
  EXPECT_TRUE(process_.m_bFadeIn);
  EXPECT_EQ(process_.m_nFadeInFrame, 0);

  // Pretends the fade-in is under way, so that the 0 expected at the end can only come from a
  // restart.
  process_.m_nFadeInFrame = 20;
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &off), 1);
  EXPECT_TRUE(process_.m_bFadeOut);
  EXPECT_FALSE(process_.m_bFadeIn);
  EXPECT_EQ(process_.m_nFadeOutFrame, 0);
  EXPECT_EQ(process_.m_nStableFrames, 0);
  // A fade-out that started over would put this back to 0.
  process_.m_nFadeOutFrame = 10;
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &off), 1);
  EXPECT_EQ(process_.m_nFadeOutFrame, 10);  // a running fade-out goes on

  // A face that has proved itself needs no second proof: m_bNoFace stayed false during the
  // unstable passes, so one steady pass turns the fade-out into a new fade-in.
  EXPECT_EQ(process_.CheckUnStableCondition(&prev, &cur), 0);
  EXPECT_TRUE(process_.m_bFadeIn);
  EXPECT_FALSE(process_.m_bFadeOut);
  EXPECT_EQ(process_.m_nFadeInFrame, 0);
}

TEST_F(Gate, FadeTriggerFromOutside) {
  process_.Reset();
  process_.m_fCheekSymmetry = 0.9f;
  // The symmetry is cleared even though no fade-out can start; the later call with 1 does the
  // reverse, keeping the symmetry and starting the fade-out.
  process_.UpdateFadeParameters(4);
  EXPECT_EQ(process_.m_fCheekSymmetry, 0.0f);
  EXPECT_FALSE(process_.m_bFadeOut);  // no stable face yet

  process_.m_bNoFace = false;
  process_.m_bFadeIn = true;
  // Nonzero, so that the reset caused by the fade-out trigger shows.
  process_.m_nStableFrames = 5;
  process_.m_fCheekSymmetry = 0.9f;
  process_.UpdateFadeParameters(1);
  EXPECT_EQ(process_.m_fCheekSymmetry, 0.9f);
  EXPECT_TRUE(process_.m_bFadeOut);
  EXPECT_FALSE(process_.m_bFadeIn);
  EXPECT_EQ(process_.m_nFadeOutFrame, 0);
  EXPECT_EQ(process_.m_nStableFrames, 0);
}

TEST_F(Gate, GeometryCheckTrustsCameraFaces) {
  process_.m_nFaceSourceMode = 1;
  EXPECT_TRUE(process_.ValidFaceGeometry());
  process_.m_nFaceSourceMode = 0;
  CFaceUtil::InitFaceInfo(&process_.m_stCurFace);  // invalid: the check fails
  // Up to eight failures are tolerated and the ninth is rejected. The count then reads 9, so the
  // call in mode 1 added nothing to it.
  for (int failure = 1; failure <= 8; ++failure) EXPECT_TRUE(process_.ValidFaceGeometry());
  EXPECT_FALSE(process_.ValidFaceGeometry());
  EXPECT_EQ(process_.m_nGeometryFailCount, 9);
  // A face that passes the check clears the count.
  FACE_INFO_t good = face;
  good.leftEye.confidence = good.rightEye.confidence = 1.0f;
  process_.m_stCurFace = good;
  // Current and previous records are identical, so there is no movement between them.
  process_.m_stPrevFace = good;
  EXPECT_TRUE(process_.ValidFaceGeometry());
  // One pass takes the count from 9 straight to 0, so only an unbroken run of failures leads to
  // rejection.
  EXPECT_EQ(process_.m_nGeometryFailCount, 0);
}

}  // namespace
}  // namespace hp_testing

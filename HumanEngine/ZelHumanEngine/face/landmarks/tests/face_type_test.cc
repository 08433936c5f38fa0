// Face type votes on the synthetic jaw shapes and the cheek slimmer ratio.
#include <gtest/gtest.h>

#include "landmark_fixture.h"

namespace hp_testing {
namespace {

using namespace landmark;

// Checks FaceTypeEstimation and the two slimmer ratio methods on a face primed by one light-mode
// frame. The type is settled by votes kept in the process: twelve slots, of which ten must agree
// before the type in the record changes. The slimmer tests set symmetry, pitch ratios or fade
// counters in the process, or move points of the record, and then read the ratio from the record.
// Votes and counters carry over from call to call, so the number and order of calls within a test
// decide its result.
class RoundFace : public LandmarkFixture {
 protected:
  RoundFace() : LandmarkFixture(JawShape::kRound) {}
};
class PointedFace : public LandmarkFixture {
 protected:
  PointedFace() : LandmarkFixture(JawShape::kPointed) {}
};

// The record starts with type 2, so ending at 1 proves that the votes wrote it. Twelve frames
// replace the whole history, which rules out votes left over from construction.
TEST_F(RoundFace, SkinBeyondTheJawLineVotesTypeOne) {
  FACE_INFO_t f = Prime();
  f.faceType = 2;
  for (int frame = 1; frame <= 12; ++frame) process_.FaceTypeEstimation(&f);
  for (int vote : process_.m_anFaceTypeHistory) EXPECT_EQ(vote, 1);
  EXPECT_EQ(f.faceType, 1);
}

TEST_F(PointedFace, NoSkinBeyondTheJawLineTurnsTheTypeOnTheTenthVote) {
  FACE_INFO_t f = Prime();
  ASSERT_EQ(f.faceType, 1);
  for (int frame = 1; frame <= 9; ++frame) {
    process_.FaceTypeEstimation(&f);
    EXPECT_EQ(f.faceType, 1) << frame;  // after the reset the other votes are 1s
  }
  process_.FaceTypeEstimation(&f);
  EXPECT_EQ(f.faceType, 2);
  int twos = 0;
  for (int vote : process_.m_anFaceTypeHistory) twos += vote == 2;
  EXPECT_EQ(twos, 10);
  // The index moves on by one slot per vote.
  EXPECT_EQ(process_.m_nFaceTypeIndex, 10);
}

// The jaw is examined only if the chin distance is more than 0.85 of a positive cheek distance;
// otherwise the vote is 1. Ten frames are run each time because ten votes of 2 would turn the type
// of this pointed face.
TEST_F(PointedFace, ShortChinIsNotExamined) {
  FACE_INFO_t f = Prime();
  f.cheekDistance = 100;
  f.chinDistance = 85;  // exactly 0.85 of the cheek distance
  for (int frame = 1; frame <= 10; ++frame) process_.FaceTypeEstimation(&f);
  EXPECT_EQ(f.faceType, 1);
  f.chinDistance = 86;
  f.cheekDistance = 0;
  for (int frame = 1; frame <= 10; ++frame) process_.FaceTypeEstimation(&f);
  EXPECT_EQ(f.faceType, 1);
}

TEST_F(PointedFace, WithoutAQuorumTheTypeStays) {
  FACE_INFO_t f = Prime();
  for (int frame = 1; frame <= 12; ++frame) process_.FaceTypeEstimation(&f);
  ASSERT_EQ(f.faceType, 2);
  // Three votes of 1 leave nine 2s: no type has ten votes.
  FACE_INFO_t round = f;
  // A chin distance of 0 skips the examination and so forces votes of 1 even on the pointed face.
  round.chinDistance = 0;
  for (int frame = 1; frame <= 3; ++frame) process_.FaceTypeEstimation(&round);
  EXPECT_EQ(round.faceType, 2);
  FACE_INFO_t invalid = f;
  invalid.faceRect.width = 0;
  const int index = process_.m_nFaceTypeIndex;
  process_.FaceTypeEstimation(&invalid);
  EXPECT_EQ(process_.m_nFaceTypeIndex, index);  // an invalid face casts no vote
}

class Slimmer : public LandmarkFixture {
 protected:
  void SetUp() override {
    face = Prime();
    // With m_bNoFace set the ratio would be forced to 0 before symmetry and pitch were looked at.
    process_.m_bNoFace = false;
  }
  // Takes the face by value, so each case starts from the same record. The 0.42 is a marker that
  // shows whether the stored ratio was written.
  float Ratio(float symmetry, float upper, float lower, FACE_INFO_t f) {
    process_.m_fCheekSymmetry = symmetry;
    process_.m_fPitchRatioUpper = upper;
    process_.m_fPitchRatioLower = lower;
    process_.m_fSlimmerRatio = 0.42f;
    process_.AdjustCheekSlimmerRatio(&f);
    EXPECT_EQ(process_.m_fSlimmerRatio, 0.42f);  // steady frames leave it alone
    return f.slimmerRatio;
  }
  FACE_INFO_t face{};
};

TEST_F(Slimmer, RatioFromSymmetryAndPitch) {
  // The synthetic nose is nearer the brows (90) than the chin (120): the
  // upper pitch ratio decides. Moving the chin up makes the lower one decide.
  FACE_INFO_t shortChin = face;
  // The chin now lies 60 below the nose, less than the 90 up to the brows, which hands the
  // decision to the lower pitch ratio. In each case the ratio that should not decide is 0, so
  // using the wrong one would change the result. Raising the upper ratio from 0.5 to 0.93 at equal
  // symmetry adds 0.25, and the result may pass 1.
  shortChin.landmarks[kChin].y = shortChin.landmarks[kNoseBottom].y + 60;
  struct Case {
    const char* what;
    float symmetry, upper, lower;
    bool upperDecides;
    float ratio;
  } cases[] = {
      {"frontal and level", 1.0f, 0.5f, 0.0f, true, 1.0f},
      {"at the gate's limits", 0.6f, 0.07f, 0.0f, true, 0.6f},
      {"lower ratio, level", 1.0f, 0.0f, 0.4f, false, 1.0f},
      {"lower ratio at its limit", 0.6f, 0.0f, 0.12f, false, 0.6f},
      {"unclamped above", 1.0f, 0.93f, 0.0f, true, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Ratio(c.symmetry, c.upper, c.lower, c.upperDecides ? face : shortChin), c.ratio,
                1e-6);
  }
}

TEST_F(Slimmer, ZeroWithoutAStableFaceOrAfterAFinishedFadeOut) {
  FACE_INFO_t f = face;
  process_.m_bNoFace = true;
  process_.m_fSlimmerRatio = 0.5f;
  process_.AdjustCheekSlimmerRatio(&f);
  EXPECT_EQ(f.slimmerRatio, 0.0f);
  EXPECT_EQ(process_.m_fSlimmerRatio, 0.0f);

  process_.m_bNoFace = false;
  // A fade-out that has reached frame 48 holds the ratio at 0 only while m_bFadeIn is false. The
  // counter stays at 48 below, so the flag alone brings the computed ratio back.
  process_.m_nFadeOutFrame = 48;
  process_.m_bFadeIn = false;
  f.slimmerRatio = 1.0f;
  process_.AdjustCheekSlimmerRatio(&f);
  EXPECT_EQ(f.slimmerRatio, 0.0f);
  process_.m_bFadeIn = true;  // a fade-in has started since
  f.slimmerRatio = 1.0f;
  process_.m_fCheekSymmetry = 1.0f;
  process_.m_fPitchRatioUpper = 0.5f;
  process_.AdjustCheekSlimmerRatio(&f);
  EXPECT_NEAR(f.slimmerRatio, 1.0f, 1e-6);

  FACE_INFO_t degenerate = face;  // nose on the chin: nothing changes
  degenerate.landmarks[kChin] = degenerate.landmarks[kNoseBottom];
  degenerate.slimmerRatio = 0.77f;
  process_.AdjustCheekSlimmerRatio(&degenerate);
  EXPECT_EQ(degenerate.slimmerRatio, 0.77f);
}

TEST_F(Slimmer, ByAngleFadesInAndOutOverEightFrames) {
  FACE_INFO_t f = face;  // symmetric cheeks, well inside the frame
  for (int k = 0; k <= 9; ++k) {
    // The method scales the ratio it finds in the record. Setting it to 1 before each call keeps
    // the factors of earlier frames from piling up and leaves the bare fade factor to compare.
    f.slimmerRatio = 1.0f;
    process_.AdjustCheekSlimmerRatioByAngle(&f);
    EXPECT_FLOAT_EQ(f.slimmerRatio, k <= 7 ? k / 8.0f : 1.0f) << k;
  }
  // Turned: symmetry 60 / 100 = 0.6 multiplies, then the fade-out 7/8 .. 0/8.
  FACE_INFO_t turned = face;
  turned.leftCheek.x = turned.philtrum.x - 60;
  turned.rightCheek.x = turned.philtrum.x + 100;
  // Starts from a finished fade-in, so the first turned frame already loses a step: 0.6 × 7 / 8 =
  // 0.525. The fade-in counter is back at 0 afterwards, so a face that turns back fades in from
  // the start.
  for (int k = 0; k <= 9; ++k) {
    turned.slimmerRatio = 1.0f;
    process_.AdjustCheekSlimmerRatioByAngle(&turned);
    EXPECT_FLOAT_EQ(turned.slimmerRatio, k <= 7 ? 0.6f * (7 - k) / 8.0f : 0.0f) << k;
  }
  EXPECT_EQ(process_.m_nAngleFadeInFrame, 0);
  FACE_INFO_t onCheek = face;
  onCheek.leftCheek = onCheek.philtrum;
  onCheek.slimmerRatio = 1.0f;
  process_.AdjustCheekSlimmerRatioByAngle(&onCheek);
  EXPECT_EQ(onCheek.slimmerRatio, 0.0f);
}

// "Inside" for the angle fade: not both corners outside the inner rectangle,
// and both inside the outer one.
TEST_F(Slimmer, ByAngleTakesAFaceWithOneCornerInTheInnerRectangle) {
  // Both rectangles were set by the frame that Prime ran: for 1280 × 720 the inner one starts at
  // (192, 108) and the outer one at (64, 36). Offsets of 5 pixels therefore cross the inner edge
  // but stay well within the outer one.
  const fpf_rect in = process_.m_stInnerRect, out = process_.m_stOuterRect;
  ASSERT_LT(out.x, in.x);
  ASSERT_LT(out.y, in.y);
  struct Case {
    const char* what;
    fpf_rect r;
    bool inside;
  } cases[] = {
      {"top-left corner outside the inner rectangle, bottom-right inside",
       {in.x - 5, in.y - 5, 100, 100, 0.0f}, true},
      {"bottom-right outside the inner rectangle, top-left inside", {in.x + 5, in.y + 5, in.width, in.height, 0.0f}, true},
      {"both corners between the rectangles", {in.x - 5, in.y - 5, in.width + 10, in.height + 10, 0.0f}, false},
      {"a corner outside the outer rectangle", {out.x - 1, in.y + 5, 100, 100, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counters are reset for each case because the calls move them. From 3, a face inside
    // shows 3 / 8 and goes on to 4, while one outside takes the first fade-out step, 7 / 8, and
    // clears the fade-in. The cheeks stay symmetric, so only the rectangle decides.
    process_.m_nAngleFadeInFrame = 3;
    process_.m_nAngleFadeOutFrame = 0;
    FACE_INFO_t f = face;
    f.faceRect = c.r;
    f.slimmerRatio = 1.0f;
    process_.AdjustCheekSlimmerRatioByAngle(&f);
    EXPECT_FLOAT_EQ(f.slimmerRatio, c.inside ? 3 / 8.0f : 7 / 8.0f);  // fading in, or the fade-out begun
    EXPECT_EQ(process_.m_nAngleFadeInFrame, c.inside ? 4 : 0);
  }
}

}  // namespace
}  // namespace hp_testing

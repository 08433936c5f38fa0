// Generated frame sequences through the single-face mode: the stability
// gate's proving period, the slimmer fades, the face-loss hold, and how the
// stabilisers hold jitter and pass real moves.
#include <gtest/gtest.h>

#include "landmark_fixture.h"

namespace hp_testing {
namespace {

using namespace landmark;

constexpr int kProvingFrames = 8;  // gate passes answered "unstable" after acquisition
constexpr int kFadeLength = 48;

class Tracking : public LandmarkFixture {
 protected:
  // Runs `frames` single-face frames of `face` and returns the ratio of the last.
  float Steady(const SyntheticFace& face, int frames) {
    for (int i = 0; i < frames; ++i) Run({face}, true);
    return out_[0].slimmerRatio;
  }
  // Brings the centred face to its steady state: proving frames, the whole
  // fade-in, and one frame computed normally; returns the steady ratio.
  float Settle() {
    Steady(face_, kProvingFrames + 1 + kFadeLength);
    return Steady(face_, 1);
  }
  fpf_point ExpectedPhiltrum(const SyntheticFace& f) const {
    return fpf_point{(f[kNoseBottom].x + f[kUpperLip].x) >> 1,
                     (f[kNoseBottom].y + f[kUpperLip].y) >> 1, 0.0f};
  }
};

TEST_F(Tracking, NewFaceProvesItselfForEightFramesThenFadesInOver48) {
  for (int frame = 1; frame <= kProvingFrames; ++frame) {
    Run({face_}, true);
    SCOPED_TRACE(frame);
    ASSERT_EQ(out_.count(), 1);
    EXPECT_TRUE(process_.m_bNoFace);
    EXPECT_EQ(out_[0].slimmerRatio, 0.0f);
    EXPECT_EQ(process_.m_nStableFrames, frame);
  }
  // The ninth pass is stable: the fade-in starts from the ratio 0 of the
  // proving frames and reaches the computed ratio on its 49th frame.
  std::vector<float> ramp;
  for (int k = 0; k <= kFadeLength; ++k) ramp.push_back(Steady(face_, 1));
  EXPECT_FALSE(process_.m_bNoFace);
  EXPECT_TRUE(process_.m_bFadeIn);
  const float target = Steady(face_, 1);
  EXPECT_GT(target, 0.6f);
  EXPECT_LT(target, 1.0f);
  for (int k = 0; k <= kFadeLength; ++k) {
    const double q = static_cast<double>(k) / kFadeLength;
    EXPECT_NEAR(ramp[k], target * q * q, 1e-6) << "fade-in frame " << k;
  }
  EXPECT_EQ(ramp[0], 0.0f);
  EXPECT_EQ(ramp[kFadeLength], target);
  // The stable output carries the stabilised philtrum and distances.
  const fpf_point philtrum = ExpectedPhiltrum(face_);
  EXPECT_AT(out_[0].philtrum, philtrum.x, philtrum.y);
  EXPECT_EQ(out_[0].rollAngle, 0);
  EXPECT_EQ(out_[0].cheekDistance, Distance(philtrum, face_[kLeftCheek]) + 15);
  EXPECT_EQ(out_[0].chinDistance, Distance(philtrum, face_[kChin]) + 15);
}

TEST_F(Tracking, UnstableFaceFadesOutOnFrozenLandmarksAndFadesBackIn) {
  const float start = Settle();
  // All landmarks still in the frame, but the face's corner within 5 % of the edge.
  const SyntheticFace edge = Shifted(face_, 150 - 640, 0);
  Run({edge}, true);
  EXPECT_TRUE(process_.m_bFadeOut);
  const FACE_INFO_t frozen = out_[0];
  EXPECT_EQ(frozen.leftEye.x, edge[kLeftEye].x);
  EXPECT_FLOAT_EQ(frozen.slimmerRatio, start * (1.0f - 1.0f / (48 * 48)));
  for (int k = 2; k <= kFadeLength; ++k) {
    Run({Shifted(edge, k % 3, 0)}, true);  // the camera keeps moving a little
    SCOPED_TRACE(k);
    const double q = static_cast<double>(k) / kFadeLength;
    EXPECT_NEAR(out_[0].slimmerRatio, start * (1.0 - q * q), 1e-6);
    EXPECT_EQ(out_[0].leftEye.x, frozen.leftEye.x);
    EXPECT_EQ(out_[0].landmarks[kChin].x, frozen.landmarks[kChin].x);
  }
  EXPECT_EQ(out_[0].slimmerRatio, 0.0f);
  // A finished fade-out keeps the ratio at 0 while the face stays unstable.
  EXPECT_EQ(Steady(edge, 3), 0.0f);
  EXPECT_EQ(process_.m_fSlimmerRatio, 0.0f);

  // Back in the middle: the next stable pass turns it into a fade-in from 0.
  Run({face_}, true);
  EXPECT_TRUE(process_.m_bFadeIn);
  EXPECT_FALSE(process_.m_bFadeOut);
  EXPECT_EQ(out_[0].slimmerRatio, 0.0f);
  Steady(face_, kFadeLength);
  EXPECT_FLOAT_EQ(out_[0].slimmerRatio, start);
}

TEST_F(Tracking, LostFaceIsHeldForEightFramesWhileItsRatioFalls) {
  const float start = Settle();
  const FACE_INFO_t last = process_.m_stPrevFaces.faces[0];
  const float falls[] = {0.984375f, 0.9375f, 0.859375f, 0.75f, 0.609375f, 0.4375f, 0.234375f, 0.0f};
  for (int k = 1; k <= 8; ++k) {
    Run({}, true);
    SCOPED_TRACE(k);
    ASSERT_EQ(out_.count(), 1);
    EXPECT_FLOAT_EQ(out_[0].slimmerRatio, start * falls[k - 1]);
    EXPECT_EQ(out_[0].philtrum.y, last.philtrum.y);
    EXPECT_EQ(out_[0].chin.y, last.chin.y);
    EXPECT_FALSE(process_.m_bNoFace);
  }
  Run({}, true);
  EXPECT_EQ(out_.count(), 0);
  EXPECT_AT(out_[0].philtrum, -1, -1);
  EXPECT_EQ(out_[0].slimmerRatio, 1.0f);
  EXPECT_EQ(process_.m_fSlimmerRatio, 0.0f);
  EXPECT_TRUE(process_.m_bNoFace);
  EXPECT_EQ(process_.m_nStableFrames, 0);
  EXPECT_EQ(process_.m_nStableCheekDistance, -1);
}

TEST_F(Tracking, FaceBackWithinTheHoldContinuesWithoutProving) {
  const float start = Settle();
  for (int k = 0; k < 5; ++k) Run({}, true);
  EXPECT_EQ(Steady(face_, 1), start);
  EXPECT_FALSE(process_.m_bNoFace);
  EXPECT_EQ(process_.m_nNoFaceFrames, 0);
}

TEST_F(Tracking, FaceFoundAgainWhereItWasLostIsReportedWithItsPhiltrumAndRoll) {
  Settle();
  for (int k = 0; k < 9; ++k) Run({}, true);
  ASSERT_TRUE(process_.m_bNoFace);
  // The face never counts as moved against the last face before the loss;
  // after proving itself it still carries a philtrum and a roll.
  Steady(face_, kProvingFrames + 1);
  EXPECT_FALSE(process_.m_bNoFace);
  const fpf_point philtrum = ExpectedPhiltrum(face_);
  EXPECT_AT(out_[0].philtrum, philtrum.x, philtrum.y);
  EXPECT_EQ(out_[0].rollAngle, 0);
  EXPECT_EQ(out_[0].cheekDistance, Distance(philtrum, face_[kLeftCheek]) + 15);
}

TEST_F(Tracking, DetectorJitterIsHeld) {
  Settle();
  const FACE_INFO_t steady = out_[0];
  for (unsigned seed = 1; seed <= 9; ++seed) {
    Run({Jittered(face_, seed, 1)}, true);
    SCOPED_TRACE(seed);
    EXPECT_AT(out_[0].philtrum, steady.philtrum.x, steady.philtrum.y);
    EXPECT_AT(out_[0].chin, steady.chin.x, steady.chin.y);
    EXPECT_AT(out_[0].leftCheek, steady.leftCheek.x, steady.leftCheek.y);
    EXPECT_EQ(out_[0].cheekDistance, steady.cheekDistance);
    EXPECT_EQ(out_[0].chinDistance, steady.chinDistance);
    EXPECT_EQ(out_[0].rollAngle, steady.rollAngle);
    EXPECT_EQ(out_[0].slimmerRatio, steady.slimmerRatio);
  }
}

TEST_F(Tracking, SlowDriftPassesInStepsOfTheFaceTolerance) {
  Settle();
  // A face that holds still keeps last frame's landmarks but takes its own
  // eyes, so a slow drift is measured against the carried face rectangle:
  // 215 rows tall, it tolerates 5 pixels (215 / 40) and the face is refreshed
  // every 6. Each refresh lands outside the philtrum's box of ±5 pixels
  // (face width 228 / 40), so the philtrum jumps along.
  for (int d = 1; d <= 12; ++d) {
    Run({Shifted(face_, d, 0)}, true);
    SCOPED_TRACE(d);
    EXPECT_EQ(out_[0].leftCheek.x, face_[kLeftCheek].x + d / 6 * 6);
    EXPECT_EQ(out_[0].philtrum.x, 640 + d / 6 * 6);
    EXPECT_EQ(out_[0].leftEye.x, face_[kLeftEye].x + d);
  }
}

TEST_F(Tracking, SingleModeKeepsOnlyTheLargestFace) {
  const SyntheticFace small = LayOutFace(FaceSpec{250, 360, 80, JawShape::kRound});
  DrawFace(&frame_, small);
  Run({small, face_}, true);
  ASSERT_EQ(out_.count(), 1);
  EXPECT_EQ(out_[0].leftEye.x, face_[kLeftEye].x);
  EXPECT_EQ(process_.m_nCandidateCount, 1);
  EXPECT_EQ(process_.m_stPrevFaces.number_of_faces, 1);
}

TEST_F(Tracking, DebugCrossesMarkTheFirstEyeLandmarks) {
  process_.m_bDebugFace = true;
  Run({face_}, true);
  for (int role : {kLeftEye, kLeftEyeInner, kLeftEyeOuter, kLeftEyeTop}) {
    EXPECT_EQ(frame_.Luma(face_[role].x, face_[role].y), 255) << role;
  }
  EXPECT_EQ(frame_.Luma(face_[kRightEye].x, face_[kRightEye].y), kEye.y);
}

}  // namespace
}  // namespace hp_testing

// The synthetic face puts each landmark on the feature it names, in colours
// that the skin test tells apart.
#include <cstdlib>

#include <gtest/gtest.h>

#include "face/testing/SyntheticFace.h"

namespace hp_testing {
namespace {

using namespace landmark;

// Judges chroma alone and ignores luma. The neutral colours (U and V 128) miss both ranges, U by a
// single step above 127, and the lip colour misses by its V of 185.
bool SkinChroma(const Nv21Frame& f, int x, int y) {
  return f.V(x, y) >= 133 && f.V(x, y) <= 173 && f.U(x, y) >= 77 && f.U(x, y) <= 127;
}

// With an eye distance of 120 around (640, 360), the skin reaches down to row 360 + 144 = 504 and
// the mouth is centred on row 360 + 66 = 426.
TEST(SyntheticFace, LandmarksSitOnTheirFeatures) {
  Nv21Frame frame(1280, 720);
  const SyntheticFace face = LayOutFace(FaceSpec{640, 360, 120, JawShape::kRound});
  DrawFace(&frame, face);
  for (int k = 0; k < kCameraCount; ++k) {
    EXPECT_TRUE(face.InSkinOutline(face[k].x, face[k].y)) << k;
  }
  for (int k = kCameraCount; k < kCount; ++k) EXPECT_EQ(face[k].x, -1) << k;
  EXPECT_EQ(frame.Luma(face[kLeftEye].x, face[kLeftEye].y), kEye.y);
  EXPECT_EQ(frame.Luma(face[kRightEye].x, face[kRightEye].y), kEye.y);
  EXPECT_EQ(frame.Luma(face[kLeftBrowInner].x, face[kLeftBrowInner].y), kBrow.y);
  EXPECT_EQ(frame.Luma(face[kUpperLip].x, face[kUpperLip].y), kLip.y);
  // Skin one row above pins the landmark to the outermost lip row; a landmark deeper inside the
  // lip would fail here.
  EXPECT_EQ(frame.Luma(face[kUpperLip].x, face[kUpperLip].y - 1), kSkin.y);
  EXPECT_EQ(frame.Luma(face[kLowerLip].x, face[kLowerLip].y), kLip.y);
  EXPECT_EQ(frame.Luma(face[kLowerLip].x, face[kLowerLip].y + 1), kSkin.y);
  // The teeth fill the upper half of the opening, so its two edge landmarks expect different
  // colours.
  EXPECT_EQ(frame.Luma(face[kUpperMouthOpening].x, face[kUpperMouthOpening].y), kTeeth.y);
  EXPECT_EQ(frame.Luma(face[kLowerMouthOpening].x, face[kLowerMouthOpening].y), kMouthOpening.y);
  EXPECT_EQ(frame.Luma(face[kChin].x, face[kChin].y), kSkin.y);
  EXPECT_EQ(frame.Luma(face[kChin].x, face[kChin].y + 1), kBackground.y);
  for (int role : {kLeftCheek, kRightCheek, kLeftJaw, kRightJaw, kNoseBottom, kPhiltrum}) {
    // Clearing the low bit names the block's top-left pixel, the one whose chroma Paint stores.
    EXPECT_TRUE(SkinChroma(frame, face[role].x & ~1, face[role].y & ~1)) << role;
  }
  EXPECT_FALSE(SkinChroma(frame, 100, 100));
  EXPECT_FALSE(SkinChroma(frame, face[kUpperLip].x, face[kUpperLip].y & ~1));
}

TEST(SyntheticFace, PointedJawLeavesNoSkinBetweenCheekAndChinCorner) {
  const SyntheticFace round = LayOutFace(FaceSpec{640, 360, 120, JawShape::kRound});
  const SyntheticFace pointed = LayOutFace(FaceSpec{640, 360, 120, JawShape::kPointed});
  // The pointed jaw narrows below the cheek row, so both shapes must still agree on that row.
  EXPECT_EQ(round.OutlineHalfWidth(round.cheekRow), pointed.OutlineHalfWidth(pointed.cheekRow));
  // A quarter of the eye distance: 120 / 4 = 30.
  EXPECT_EQ(pointed.OutlineHalfWidth(pointed.chinRow), 30);
  const int midway = (round.cheekRow + round.chinRow) / 2;
  EXPECT_LT(pointed.OutlineHalfWidth(midway) + 20, round.OutlineHalfWidth(midway));
  EXPECT_EQ(round.OutlineHalfWidth(round.chinRow + 1), 0);
}

TEST(SyntheticFace, ShiftAndJitterMoveTheLandmarks) {
  const SyntheticFace face = LayOutFace(FaceSpec{640, 360, 120, JawShape::kRound});
  const SyntheticFace moved = Shifted(face, 7, -3);
  for (int k = 0; k < kCameraCount; ++k) {
    EXPECT_EQ(moved[k].x, face[k].x + 7);
    EXPECT_EQ(moved[k].y, face[k].y - 3);
  }
  EXPECT_EQ(moved.chinRow, face.chinRow - 3);
  const SyntheticFace a = Jittered(face, 1, 2);
  const SyntheticFace b = Jittered(face, 1, 2);
  const SyntheticFace c = Jittered(face, 2, 2);
  // Two seeds may give the same offset for some landmarks, so one difference anywhere is enough.
  bool differs = false;
  for (int k = 0; k < kCameraCount; ++k) {
    EXPECT_EQ(a[k].x, b[k].x);  // deterministic
    EXPECT_LE(std::abs(a[k].x - face[k].x), 2);
    EXPECT_LE(std::abs(a[k].y - face[k].y), 2);
    differs |= a[k].x != c[k].x || a[k].y != c[k].y;
  }
  EXPECT_TRUE(differs);
}

TEST(SyntheticFace, CameraFaceCarriesTheLandmarksInPixels) {
  const SyntheticFace face = LayOutFace(FaceSpec{640, 360, 120, JawShape::kRound});
  const camera_face c = ToCameraFace(face, 4);
  EXPECT_EQ(c.id, 4);
  EXPECT_EQ(c.left_eye[0], face[kLeftEye].x);
  EXPECT_EQ(c.mouthRight[1], face[kRightMouth].y);
  // Runs to kCount, not kCameraCount, so that the unset entries are compared too.
  for (int k = 0; k < kCount; ++k) {
    EXPECT_EQ(c.landmarks[k][0], face[k].x);
    EXPECT_EQ(c.landmarks[k][1], face[k].y);
  }
  CameraFaces faces({face, Shifted(face, 10, 0)});
  ASSERT_EQ(faces.get()->number_of_faces, 2);
  // No id is passed to CameraFaces; the second face is expected to get 2.
  EXPECT_EQ(faces.get()->faces[1].id, 2);
  CameraFaces none;
  EXPECT_EQ(none.get()->number_of_faces, 0);
  // An empty holder must give a null pointer, not the address of empty storage.
  EXPECT_EQ(none.get()->faces, nullptr);
}

}  // namespace
}  // namespace hp_testing

#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <vector>

#include "face/util/CFaceUtil.h"
#include "humanseg/preview/CPreviewHumanSegment.h"

namespace {

constexpr int kPortraitW = 1088, kPortraitH = 1920;

// Upright front frame: light background, dark hair from hairTop down to the
// face, skin-coloured face below.
std::vector<unsigned char> Portrait(int hairTop, int faceTop) {
  std::vector<unsigned char> f(size_t(kPortraitW) * kPortraitH * 3 / 2);
  for (int y = 0; y < kPortraitH; ++y)
    for (int x = 0; x < kPortraitW; ++x)
      f[size_t(y) * kPortraitW + x] = y < hairTop ? 200 : y < faceTop ? 40 : 150;
  for (int y = 0; y < kPortraitH / 2; ++y)
    for (int x = 0; x < kPortraitW; x += 2) {
      const int row = y * 2;
      unsigned char* p = f.data() + size_t(kPortraitW) * kPortraitH + size_t(y) * kPortraitW + x;
      p[0] = row >= faceTop ? 150 : 128;  // V
      p[1] = row >= faceTop ? 110 : 128;  // U
    }
  return f;
}

TEST(HeadTopTest, SnapshotFindsTheHairEdgeAndDrawsTheMirroredTemplate) {
  const fpf_rect faceRect{394, 800, 300, 300, 0.0f};  // default head top at y 660
  auto frame = Portrait(600, 800);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = faceRect;
  for (int k = 15; k <= 18; ++k) face.landmarks[k] = {480 + (k - 15) * 40, 900 + (k % 2) * 20, 1.0f};
  face_frame_metadata_t faces{1, &face, 0};
  std::vector<unsigned char> mask(size_t(kPortraitW) * kPortraitH, 0);
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  yuv_point skin{};
  seg.ExecSnapshotHumanSegment(frame.data(), &faces, mask.data(), &skin);
  EXPECT_EQ(skin.y, 150);
  rgb_point hair{};
  EXPECT_EQ(seg.GetHairColor(&hair), 0);
  EXPECT_LT(hair.r, 80);
  // The head top lands within a few steps (3 pixels each) of the hair edge.
  EXPECT_NEAR(face.landmarks[43].y, 600, 12);
  EXPECT_EQ(face.landmarks[43].x, 544);
  EXPECT_EQ(mask[size_t(950) * kPortraitW + 544], 255);
  EXPECT_EQ(mask[size_t(10) * kPortraitW + 544], 0);
}

TEST(HeadTopTest, FaceAtTheTopFallsBackToTheDefaultHeadTop) {
  platform::LogCapture log;
  auto frame = Portrait(0, 60);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {394, 0, 300, 300, 0.0f};  // default head top far above the frame
  face_frame_metadata_t faces{1, &face, 0};
  std::vector<unsigned char> mask(size_t(kPortraitW) * kPortraitH, 0);
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  seg.ExecSnapshotHumanSegment(frame.data(), &faces, mask.data(), nullptr);
  EXPECT_EQ(face.landmarks[43].y, 150 - 290);
  rgb_point hair{};
  EXPECT_EQ(seg.GetHairColor(&hair), 1);
  EXPECT_TRUE(log.Contains("failed to sample hair color"));

  face_frame_metadata_t none{0, &face, 0};
  face.landmarks[43] = {1, 2, 0.0f};
  seg.ExecSnapshotHumanSegment(frame.data(), &none, mask.data(), nullptr);
  EXPECT_EQ(face.landmarks[43].x, 1);
  EXPECT_TRUE(log.Contains("encounters 0 face"));
}

TEST(HeadTopTest, OtsuSplitFindsTheColourStep) {
  auto frame = Portrait(600, 800);
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  int segment[2] = {0, 0}, split = -1;
  const fpf_rect strip{530, 0, 30, 10, 0.0f};
  ASSERT_TRUE(seg.OstuSplit(frame.data(), strip, 500, 700, 10, segment, &split));
  // The split row is the last sample of the upper part: rows 500-590 are background.
  EXPECT_EQ(split, 590);
  EXPECT_EQ(segment[0], 590);  // equal sums (both 0): the lower part goes on
  EXPECT_EQ(segment[1], 700);
  EXPECT_FALSE(seg.OstuSplit(frame.data(), strip, 500, 515, 10, segment, &split));
  EXPECT_EQ(split, 590);
}

}  // namespace

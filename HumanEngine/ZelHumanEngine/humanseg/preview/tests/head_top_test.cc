#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <cmath>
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

// The earlier head-top search on a face (394, 800, 300, 300) of the portrait
// template: default head top c = 800 + 150 - 290 = 660, step 3, rows from
// 660 + 45 - 3 = 702 up to 660 - 60 = 600. The first row (from below) whose
// three rows are neither skin nor hair sets the result to that row + 3.
TEST(HeadTopTest, EarlierSearchStopsAtTheFirstRowThatIsNeitherSkinNorHair) {
  const yuv_point hair{40, 128, 128}, skin{150, 110, 150};
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {394, 800, 300, 300, 0.0f};
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  struct Case {
    const char* what;
    int hairTop;
    // Rows 640 .. 702 repainted with this Y (0: left as they are).
    int grey;
    int expected;
  };
  const Case cases[] = {
      {"background above the hair from row 630", 630, 0, 630},
      {"hair up through the whole search", 0, 0, 600},  // min(c, c - 60)
      // 63 from the hair's Y: hair below the default head top (tolerance
      // 65), not hair from row 660 up (tolerance 60): rows 660 .. 662 end it.
      {"a grey 63 above the hair's", 630, 103, 663},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto frame = Portrait(k.hairTop, 800);
    if (k.grey)
      for (int y = 640; y <= 704; ++y) std::fill_n(frame.begin() + ptrdiff_t(y) * kPortraitW, kPortraitW, k.grey);
    face.landmarks[43] = {0, 0, 0.0f};
    seg.FindHeadTop_Deprecate(frame.data(), face.faceRect, face.landmarks, hair, skin);
    EXPECT_EQ(face.landmarks[43].x, 544);
    EXPECT_EQ(face.landmarks[43].y, k.expected);
  }
  auto frame = Portrait(630, 800);
  seg.FindHeadTop_Deprecate(frame.data(), face.faceRect, nullptr, hair, skin);  // nothing to write to
}

// The head top from a strip of 35 samples, rows 600 .. 702 in steps of 3,
// skin top 705 (so the colour walk looks from row 705 - 9 = 696 up).
struct Strip {
  HT_SEARCH_RANGE_t range{};
  std::vector<yuv_point> samples;
  Strip(int hairFrom) {
    range.x = 529;
    range.y = 600;
    range.width = 30;
    range.step = 3;
    range.length = 105;
    range.defaultHeadTop = {544, 660, 0.0f};
    range.skinTop = 705;
    for (int i = 0; i < 35; ++i)
      samples.push_back(600 + 3 * i >= hairFrom ? yuv_point{40, 128, 128} : yuv_point{200, 128, 128});
  }
};

TEST(HeadTopTest, HeadTopFromTheHairEdgeOrElseFromTheBackgroundAboveTheStrip) {
  const fpf_rect rect{394, 800, 300, 300, 0.0f};
  const yuv_point hair{40, 128, 128};
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  struct Case {
    const char* what;
    int sampleHairFrom, frameHairTop, expected;
  };
  const Case cases[] = {
      // Sample 9 (row 627) is the first from below that is not hair: 600 + 10 x 3.
      {"hair edge inside the strip", 630, 630, 630},
      // Every sample hair, none background: the steps from (int)(660 - 112.5)
      // = 547 to the strip bottom 705, 52 + 1 of them from 546, are read off
      // the frame; the first from the top whose rows 3 and 4 steps lower
      // differ (row 612 over hair from 621) gives 546 + 23 x 3.
      {"hair over the whole strip", 0, 621, 615},
      // The same with the frame's edge above the strip: 546 + 16 x 3 = 594 is
      // above the strip top, which stays.
      {"hair edge above the strip", 0, 600, 600},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Strip strip(k.sampleHairFrom);
    auto frame = Portrait(k.frameHairTop, 800);
    face.landmarks[43] = {0, 0, 0.0f};
    seg.FindHeadTop(frame.data(), rect, strip.range, strip.samples.data(), nullptr, hair, face.landmarks);
    EXPECT_EQ(face.landmarks[43].x, 544);
    EXPECT_EQ(face.landmarks[43].y, k.expected);
  }
  Strip strip(630);
  auto frame = Portrait(630, 800);
  seg.FindHeadTop(frame.data(), rect, strip.range, strip.samples.data(), nullptr, hair, nullptr);
}

TEST(HeadTopTest, ThresholdsAreWiderBelowTheDefaultHeadTop) {
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  Strip strip(630);
  std::vector<unsigned char> uv(35, 0), y(35, 0);
  EXPECT_EQ(seg.InitThresholds(strip.range, uv.data(), y.data()), 35);
  for (int i = 0; i < 35; ++i) {
    EXPECT_EQ(uv[size_t(i)], 9) << i;
    EXPECT_EQ(y[size_t(i)], 600 + 3 * i > 660 ? 65 : 60) << i;  // rows 663 and below
  }
  EXPECT_EQ(y[20], 60);
  EXPECT_EQ(y[21], 65);
  EXPECT_EQ(seg.InitThresholds(strip.range, nullptr, nullptr), 35);
}

// The face model's six points (landmarks 38, 39, 36, 37, 34, 35) relative to
// its centre at scale 1 of the portrait template (face width 300).
constexpr int kModel[6][3] = {{38, -215, -135}, {39, 215, -135}, {36, -205, 20},
                              {37, 205, 20},    {34, -160, 145}, {35, 160, 145}};

TEST(HeadTopTest, TuneFaceRectFitsTheFaceModelToTheLandmarks) {
  CPreviewHumanSegment seg(kPortraitW, kPortraitH, 1, 0);
  // Rectangle (394, 800, 300, 300): centre (544, 950), scale 1, centre steps 6.
  struct Case {
    const char* what;
    int cx, cy;
    double scale;
    fpf_rect expected;
  };
  const Case cases[] = {
      {"the model two steps right, one up", 556, 944, 1.0, {406, 794, 300, 300, 0.0f}},
      {"the model 8 % larger, four steps left and down", 520, 974, 1.08, {358, 812, 324, 324, 0.0f}},
      // Wider than the largest scale (1.08) reaches: the left points would
      // need the centre at most at 527, the right ones at least at 561, so no
      // candidate fits and the rectangle keeps its centre and scale.
      {"the model 20 % larger", 544, 950, 1.2, {394, 800, 300, 300, 0.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FACE_INFO_t face;
    CFaceUtil::InitFaceInfo(&face);
    for (const auto& m : kModel)
      face.landmarks[m[0]] = {k.cx + int(std::lround(m[1] * k.scale)), k.cy + int(std::lround(m[2] * k.scale)), 1.0f};
    fpf_rect rect{394, 800, 300, 300, 0.7f};
    seg.TuneFaceRect(nullptr, &rect, face);
    EXPECT_EQ(rect.x, k.expected.x);
    EXPECT_EQ(rect.y, k.expected.y);
    EXPECT_EQ(rect.width, k.expected.width);
    EXPECT_EQ(rect.height, k.expected.height);
    EXPECT_EQ(rect.score, 0.0f);
  }
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  fpf_rect empty{10, 20, 0, 30, 0.7f};
  seg.TuneFaceRect(nullptr, &empty, face);
  EXPECT_EQ(empty.x, 10);
  EXPECT_EQ(empty.score, 0.7f);
  seg.TuneFaceRect(nullptr, nullptr, face);
}

}  // namespace

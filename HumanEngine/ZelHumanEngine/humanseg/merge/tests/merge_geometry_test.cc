// Working sizes, placement rules, the 4:3 window and the g-sensor turn,
// against the worked numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "humanseg/merge/DecodeJob.h"
#include "humanseg/merge/MergeFaces.h"
#include "humanseg/merge/MergePlacement.h"

namespace {

struct SizeCase {
  int W, H;
  bool reencode;
  int width, height;
};

class WorkingSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WorkingSizeTest, FollowsTheCapAndTheMinimum) {
  const SizeCase c = GetParam();
  const merge::WorkingSize s = merge::ComputeWorkingSize(c.W, c.H, 2.5f, c.reencode);
  EXPECT_EQ(s.width, c.width);
  EXPECT_EQ(s.height, c.height);
  EXPECT_EQ(s.nv21Bytes, static_cast<size_t>(c.width) * c.height * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedNumbers, WorkingSizeTest,
    ::testing::Values(SizeCase{1024, 768, true, 1024, 576},   // l 412, s 307: 1024 / 307 > 1.4
                      SizeCase{1024, 576, true, 1024, 576},   // already its working size
                      SizeCase{4032, 3024, true, 1024, 768},  // capped at 2560 x 1920
                      SizeCase{4160, 2340, true, 1024, 576},  // ratio 1.78, capped at 2560 x 1440
                      SizeCase{3000, 1000, false, 1200, 400}, // main: no cap
                      SizeCase{3024, 4032, true, 768, 1024},  // portrait forms
                      SizeCase{2340, 4160, true, 576, 1024},
                      SizeCase{640, 480, true, 1024, 576},
                      // The minimum compares 1024 with the scaled short side, not the
                      // photo's own ratio: a 4:3 front under 2560 wide works at 16:9.
                      SizeCase{1920, 1440, true, 1024, 576},
                      SizeCase{4032, 3024, false, 1612, 1208},  // s 1209 made even
                      SizeCase{2600, 1900, true, 1040, 760},    // short side under the cap: not capped
                      SizeCase{1900, 1400, false, 1024, 576}));  // 760 x 560: below both minimums

struct ThinCase {
  int W, H;
  bool reencode;
  bool usable;
};

// Long thin photos: the long side keeps the minimum rule away, so the short
// side alone decides. A frame narrower than kMinWorkingSide is refused, and
// no computed side is ever 0 for a photo that is accepted.
TEST(WorkingSizeTest, TooThinPhotosAreRefusedAtEveryAspectRatio) {
  const ThinCase cases[] = {
      {2600, 4, false, false},     // s 1.6 -> 1 -> 0
      {4, 2600, false, false},     // portrait
      {2, 3000, true, false},      // front: the cap leaves a 2-pixel side alone
      {3000, 2, true, false},
      {2560, 4, false, false},     // l exactly 1024: the minimum rule no longer helps
      {2559, 4, false, false},     // l 1023 is rounded up to 1024 first
      {2550, 4, false, true},      // l 1020: both sides raised to 1024 x 576
      {65500, 1, false, false},    // the widest JPEG
      {4000, 158, false, false},   // s 63 -> 62
      {4000, 160, false, true},    // s 64: just wide enough
      {160, 4000, true, true},
      {4000, 100, true, false},
      {1, 1, true, true},          // tiny photos become 1024 x 576
      {65500, 65500, false, true},
  };
  for (const ThinCase& c : cases) {
    const merge::WorkingSize s = merge::ComputeWorkingSize(c.W, c.H, 2.5f, c.reencode);
    EXPECT_EQ(s.usable(), c.usable) << c.W << " x " << c.H << " -> " << s.width << " x " << s.height;
    if (s.usable()) {
      EXPECT_GE(std::min(s.width, s.height), merge::kMinWorkingSide) << c.W << " x " << c.H;
      EXPECT_EQ(s.width % 2 + s.height % 2, 0) << c.W << " x " << c.H;
    }
  }
}

// Rectangles come from the landmarks, then faces narrower than 0.11 of the
// frame's longer side are dropped: 112 pixels in a 1024 x 768 frame, where a
// 190-pixel face of a 2560 x 1920 photo is 76 pixels wide.
TEST(FaceRectangles, FacesNarrowerThanTheRuleAreDropped) {
  const int widths[] = {111, 112, 76, 300};
  FACE_INFO_t table[4] = {};
  face_frame_metadata_t faces{4, table, -1};
  for (int i = 0; i < 4; ++i) {
    FACE_INFO_t& f = faces.faces[i];
    f.faceRect = {10, 10, 600, 600, 0.0f};  // the detector's, wider than every landmark box
    for (int k : {33, 34, 35, 36, 37, 38, 39}) f.landmarks[k] = {100 + widths[i] / 2, 300, 0.0f};
    f.landmarks[25] = {100, 200, 0.0f};
    f.landmarks[29] = {100 + widths[i], 250, 0.0f};
  }
  merge::TuneFaceRectangles(&faces, 1024, 768);
  ASSERT_EQ(faces.number_of_faces, 2);
  EXPECT_EQ(faces.faces[0].faceRect.width, 112);
  EXPECT_EQ(faces.faces[1].faceRect.width, 300);
  EXPECT_EQ(faces.faces[1].faceRect.x, 100);
  EXPECT_EQ(faces.faces[1].faceRect.height, 100);
}

// The caller's hint is mirrored (left = width - left - width) and scaled to
// the working frame, then picks the face it stays near; a hint whose
// rectangle leaves an int's range picks nothing.
TEST(FaceHint, MirroredAndScaledItPicksItsFaceAndOffRangeHintsPickNone) {
  fpf_rect r{};
  // 2560 x 1920 works at 1024 x 768: x = (2560 - 300 - 500) * 0.4, y = 200 * 0.4.
  const int right_face[4] = {300, 200, 500, 500};
  ASSERT_TRUE(merge::HintInWorkingPixels(right_face, 2560, 1920, 1024, 768, &r));
  EXPECT_EQ(r.x, 704);
  EXPECT_EQ(r.y, 80);
  EXPECT_EQ(r.width, 200);
  EXPECT_EQ(r.height, 200);
  FACE_INFO_t table[2] = {};
  table[0].faceRect = {100, 80, 200, 200, 0.0f};
  table[1].faceRect = {700, 84, 196, 204, 0.0f};
  face_frame_metadata_t faces{2, table, -1};
  EXPECT_EQ(merge::SelectFace(&faces, r, 1024, 768), 1);

  const int same_size[4] = {100, 50, 200, 150};
  ASSERT_TRUE(merge::HintInWorkingPixels(same_size, 1024, 576, 1024, 576, &r));
  EXPECT_EQ(r.x, 724);
  EXPECT_EQ(r.height, 150);

  // Scaled down, even the largest hint fits an int; it lies off the photo.
  const int largest[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  ASSERT_TRUE(merge::HintInWorkingPixels(largest, 2560, 1920, 1024, 768, &r));
  EXPECT_EQ(merge::SelectFace(&faces, r, 1024, 768), 0);

  const int off_range[][4] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                              {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
                              {0, INT_MAX, 10, 10},
                              {-INT_MAX, 0, 10, 10}};
  for (const auto& hint : off_range) {
    const fpf_rect before = {1, 2, 3, 4, 0.0f};
    r = before;
    EXPECT_FALSE(merge::HintInWorkingPixels(hint, 1024, 576, 1024, 576, &r)) << hint[0] << "," << hint[1];
    EXPECT_EQ(r.x, before.x);
  }
}

TEST(DefaultSizeRule, AppliesWithinFivePixelsInclusive) {
  // 401 / 0.4 = 1002.5 -> 1002; 301 / 0.4 -> 752.
  for (int main_width : {1007, 997, 1002}) {
    front_coordi e = {100, 200, 501, 501};
    ASSERT_TRUE(merge::ApplyDefaultSizeRule(&e, main_width, 752, true)) << main_width;
    // ow 401, oh 301: bottom max(501, 752), top 752 - 451.5, left 100 + 200 - 300, right left + 601.5.
    EXPECT_EQ(e.bottom, 752);
    EXPECT_EQ(e.top, 300);
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.right, 601);
  }
  for (int main_width : {1008, 996}) {
    front_coordi e = {100, 200, 501, 501};
    EXPECT_FALSE(merge::ApplyDefaultSizeRule(&e, main_width, 752, true)) << main_width;
    EXPECT_EQ(e.left, 100);
    EXPECT_EQ(e.bottom, 501);
  }
  front_coordi portrait = {100, 200, 501, 501};
  ASSERT_TRUE(merge::ApplyDefaultSizeRule(&portrait, 1002, 752, false));
  EXPECT_EQ(portrait.left, 100);
  EXPECT_EQ(portrait.right, 701);
}

// A placement needs positive sides whose pixels, three bytes each, fit one
// image; any four ints may be asked about.
TEST(PlacementFits, PositiveSidesWithinOneImage) {
  const struct {
    front_coordi e;
    bool fits;
  } cases[] = {
      {{0, 0, 1, 1}, true},
      {{-5000, -4000, 5000, 4000}, true},
      {{0, 0, 26754, 26754}, true},  // 26754^2 x 3 just below 2^31
      {{0, 0, 26755, 26755}, false},
      {{10, 0, 10, 100}, false},
      {{0, 100, 10, 0}, false},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
      {{INT_MAX, 0, INT_MIN, 10}, false},
      {{0, 0, 1, INT_MAX}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(merge::PlacementFits(c.e), c.fits) << c.e.left << "," << c.e.top << "," << c.e.right << "," << c.e.bottom;
}

TEST(WorkingPlacement, ScalesByWidthsAndHeightsAndCanReachTheBottom) {
  const CvRect full = cvRect(1000, 750, 2000, 2274);
  const CvRect same = merge::WorkingPlacement(full, 1024, 576, 1024, 576, true);
  EXPECT_EQ(same.y, full.y);
  EXPECT_EQ(same.height, full.height);
  const CvRect r = merge::WorkingPlacement(full, 4032, 3024, 1612, 1208, false);
  EXPECT_EQ(r.x, 1000 * 1612 / 4032);
  EXPECT_EQ(r.width, 2000 * 1612 / 4032);
  EXPECT_EQ(r.y, 750 * 1208 / 3024);
  EXPECT_EQ(r.height, 2274 * 1208 / 3024);
  const CvRect bottom = merge::WorkingPlacement(full, 4032, 3024, 1612, 1208, true);
  EXPECT_EQ(bottom.height, 1208 - r.y);
}

TEST(WindowMask, SetsTheCentred43WindowAndNeverLeavesTheFrame) {
  std::vector<unsigned char> m(1024 * 576, 7);
  merge::DrawWindowMask(m.data(), 1024, 576);
  // J = (int)(576 x 1.33) = 766, start 129, end 895.
  for (int y : {0, 575}) {
    EXPECT_EQ(m[y * 1024 + 128], 0);
    EXPECT_EQ(m[y * 1024 + 129], 255);
    EXPECT_EQ(m[y * 1024 + 895], 255);
    EXPECT_EQ(m[y * 1024 + 896], 0);
  }
  std::vector<unsigned char> p(576 * 1024, 7);
  merge::DrawWindowMask(p.data(), 576, 1024);
  EXPECT_EQ(p[128 * 576 + 300], 0);
  EXPECT_EQ(p[129 * 576], 255);
  EXPECT_EQ(p[895 * 576 + 575], 255);
  EXPECT_EQ(p[896 * 576], 0);
  std::vector<unsigned char> square(400 * 400, 7);
  merge::DrawWindowMask(square.data(), 400, 400);
  for (unsigned char v : square) ASSERT_EQ(v, 255);
}

TEST(GSensor, TurnsByTheDeviceRotation) {
  const float g[3] = {1.5f, -2.0f, 9.0f};
  struct {
    int rotation;
    float x, y;
  } cases[] = {{0, -2.0f, -1.5f}, {90, -1.5f, 2.0f}, {180, 2.0f, 1.5f}, {270, 1.5f, -2.0f}};
  for (const auto& c : cases) {
    float out[3] = {0, 0, 0};
    ASSERT_TRUE(merge::RotateGSensor(c.rotation, g, out));
    EXPECT_EQ(out[0], c.x) << c.rotation;
    EXPECT_EQ(out[1], c.y) << c.rotation;
    EXPECT_EQ(out[2], 9.0f);
  }
  float kept[3] = {4, 5, 6};
  EXPECT_FALSE(merge::RotateGSensor(45, g, kept));
  EXPECT_EQ(kept[0], 4);
  EXPECT_EQ(kept[2], 6);
}

}  // namespace

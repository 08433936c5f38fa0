// The still chain's own last steps: the skin compensation of the alpha matte
// against the rule written out, and the cut that follows the person.
#include <gtest/gtest.h>
#include <opencv2/core/core_c.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "face/records/LandmarkRoles.h"
#include "face/util/CFaceUtil.h"
#include "humanseg/merge/CMainFrontMerge.h"
#include "humanseg/merge/PersonExtent.h"

namespace {

constexpr int kSkinW = 8, kSkinH = 8;

struct SkinScene {
  SkinScene() : nv21(kSkinW * kSkinH * 3 / 2, 0), matte(kSkinW * kSkinH, 100), mask(kSkinW * kSkinH, 255) {
    CFaceUtil::InitFaceInfo(&face);
    face.landmarks[25].y = 3;
    face.landmarks[29].y = 2;  // the higher brow: rows from 2
    face.landmarks[33].y = 6;  // the chin: rows 6 and 7 become the mask's
    for (int i = 0; i < kSkinW * kSkinH; ++i) nv21[i] = 100;
    for (int i = kSkinW * kSkinH; i < kSkinW * kSkinH * 3 / 2; i += 2) {
      nv21[i] = 150;     // V
      nv21[i + 1] = 80;  // U
    }
  }
  std::vector<unsigned char> nv21, matte, mask;
  FACE_INFO_t face;
};

TEST(SkinCompensation, RaisesSkinColouredPixelsUnderTheMaskBelowTheBrows) {
  SkinScene s;
  s.mask[3 * kSkinW + 1] = 254;  // not under a full mask
  s.nv21[4 * kSkinW + 2] = 110;  // Y 110 is not inside (90, 110)
  s.nv21[4 * kSkinW + 3] = 109;
  s.nv21[kSkinW * kSkinH + 2 * kSkinW + 4 + 1] = 72;  // U of row 5 block (4,5): 72 is not inside (72, 88)
  s.mask[6 * kSkinW + 0] = 0;
  merge::CompensateSkin(s.nv21.data(), s.matte.data(), s.mask.data(), kSkinW, kSkinH, s.face, yuv_point{100, 80, 150});
  for (int y = 0; y < kSkinH; ++y)
    for (int x = 0; x < kSkinW; ++x) {
      int expected;
      if (y >= 6)
        expected = s.mask[y * kSkinW + x];
      else if (y < 2 || (y == 3 && x == 1) || (y == 4 && x == 2) || (y >= 4 && y <= 5 && x >= 4 && x <= 5))
        expected = 100;
      else
        expected = 255;
      EXPECT_EQ(s.matte[y * kSkinW + x], expected) << x << "," << y;
    }
}

TEST(SkinCompensation, WithoutASkinSampleOnlyTheChinRowsChange) {
  SkinScene s;
  s.mask[7 * kSkinW + 3] = 17;
  merge::CompensateSkin(s.nv21.data(), s.matte.data(), s.mask.data(), kSkinW, kSkinH, s.face, yuv_point{0, 0, 0});
  for (int i = 0; i < 6 * kSkinW; ++i) ASSERT_EQ(s.matte[i], 100) << i;
  EXPECT_EQ(s.matte[7 * kSkinW + 3], 17);
  EXPECT_EQ(s.matte[6 * kSkinW], 255);
}

// A face on a dark wall with a white hat standing above the head, and a mask
// that stops at the hat's band. A hat as narrow as the head is the person's;
// the same white as wide as the frame is the scene.
struct HatScene {
  static constexpr int kSide = 256;
  explicit HatScene(int hatHalfWidth) : image(kSide, kSide, CV_8UC3, cv::Scalar(40, 50, 60)), mask(kSide * kSide, 0) {
    cv::rectangle(image, cv::Rect(128 - hatHalfWidth, 8, 2 * hatHalfWidth, 80), cv::Scalar(235, 235, 235), cv::FILLED);
    cv::rectangle(image, cv::Rect(88, 88, 80, 16), cv::Scalar(30, 30, 30), cv::FILLED);  // the band
    cv::ellipse(image, cv::Point(128, 150), cv::Size(36, 46), 0, 0, 360, cv::Scalar(120, 150, 200), cv::FILLED);
    cv::rectangle(image, cv::Rect(48, 200, 160, 56), cv::Scalar(90, 40, 30), cv::FILLED);  // the coat
    cv::Mat m(kSide, kSide, CV_8UC1, mask.data());
    cv::rectangle(m, cv::Rect(88, 88, 80, 16), cv::Scalar(255), cv::FILLED);
    cv::ellipse(m, cv::Point(128, 150), cv::Size(36, 46), 0, 0, 360, cv::Scalar(255), cv::FILLED);
    cv::rectangle(m, cv::Rect(48, 200, 160, 56), cv::Scalar(255), cv::FILLED);
    CFaceUtil::InitFaceInfo(&face);
    face.faceRect = {92, 104, 72, 92, 0.0f};
    face.landmarks[landmark::kChin] = {128, 196, 0.0f};
    faces = {1, &face, 0};
  }
  int MaskAt(int x, int y) const { return mask[static_cast<size_t>(y) * kSide + x]; }
  cv::Mat image;
  std::vector<unsigned char> mask;
  FACE_INFO_t face;
  face_frame_metadata_t faces;
};

TEST(FollowPerson, TakesAHatAsNarrowAsTheHeadButNotAWall) {
  HatScene hat(40);
  IplImage ipl = cvIplImage(hat.image);
  merge::FollowPerson(&ipl, hat.mask.data(), HatScene::kSide, HatScene::kSide, hat.faces, hat.face);
  EXPECT_EQ(255, hat.MaskAt(128, 40)) << "the hat's crown";
  EXPECT_EQ(0, hat.MaskAt(20, 40)) << "the wall beside it";
  EXPECT_EQ(255, hat.MaskAt(128, 150)) << "the face";

  HatScene wall(128);
  ipl = cvIplImage(wall.image);
  merge::FollowPerson(&ipl, wall.mask.data(), HatScene::kSide, HatScene::kSide, wall.faces, wall.face);
  EXPECT_EQ(0, wall.MaskAt(128, 40)) << "a white wall above the head";
  EXPECT_EQ(255, wall.MaskAt(128, 150)) << "the face";
}

// Long dark hair beside a face before light blinds, the chain's mask holding
// the face, the coat and the top of the head but not the hair beside the face. The cut works on a quarter-size
// copy; the hair it adds must follow the hair's own outline at the full size
// (no steps of the copy's pixels) and keep the blinds out.
TEST(FollowPerson, AddedHairFollowsItsOutlineAndKeepsTheBlindsOut) {
  constexpr int kSide = 256;
  const cv::Point hairCentre(128, 124);
  const cv::Size hairAxes(61, 83);
  cv::Mat image(kSide, kSide, CV_8UC3, cv::Scalar(232, 226, 220));
  cv::ellipse(image, hairCentre, hairAxes, 0, 0, 360, cv::Scalar(35, 32, 30), cv::FILLED, cv::LINE_AA);
  cv::ellipse(image, cv::Point(128, 150), cv::Size(36, 46), 0, 0, 360, cv::Scalar(120, 150, 200), cv::FILLED);
  cv::rectangle(image, cv::Rect(40, 200, 176, 56), cv::Scalar(90, 40, 30), cv::FILLED);
  std::vector<unsigned char> mask(kSide * kSide, 0);
  cv::Mat m(kSide, kSide, CV_8UC1, mask.data());
  cv::ellipse(m, cv::Point(128, 150), cv::Size(36, 46), 0, 0, 360, cv::Scalar(255), cv::FILLED);
  cv::rectangle(m, cv::Rect(40, 200, 176, 56), cv::Scalar(255), cv::FILLED);
  cv::ellipse(m, hairCentre, hairAxes - cv::Size(4, 4), 0, 180, 360, cv::Scalar(255), cv::FILLED);
  FACE_INFO_t face;
  CFaceUtil::InitFaceInfo(&face);
  face.faceRect = {92, 104, 72, 92, 0.0f};
  face.landmarks[landmark::kChin] = {128, 196, 0.0f};
  const face_frame_metadata_t faces = {1, &face, 0};
  IplImage ipl = cvIplImage(image);
  merge::FollowPerson(&ipl, mask.data(), kSide, kSide, faces, face);

  int worstStep = 0, blindsKept = 0;
  for (int y = hairCentre.y - 70; y <= hairCentre.y + 70; ++y) {
    const double t = static_cast<double>(y - hairCentre.y) / hairAxes.height;
    const double half = hairAxes.width * std::sqrt(1.0 - t * t);
    for (const double edge : {hairCentre.x - half, hairCentre.x + half}) {
      // Where the mask crosses 128 along the row, against the hair's outline.
      int crossing = -1;
      const int from = cvFloor(edge) - 8, to = cvCeil(edge) + 8;
      for (int x = from; x < to && crossing < 0; ++x) {
        const bool in = m.at<unsigned char>(y, x) >= 128, next = m.at<unsigned char>(y, x + 1) >= 128;
        if (in != next) crossing = x;
      }
      ASSERT_GE(crossing, 0) << "no outline in row " << y;
      worstStep = std::max(worstStep, static_cast<int>(std::lround(std::fabs(crossing + 0.5 - edge))));
    }
    for (int x = 0; x < kSide; ++x) {
      const cv::Vec3b c = image.at<cv::Vec3b>(y, x);
      const bool blinds = c[0] > 200 && c[1] > 200 && c[2] > 200;
      if (blinds && m.at<unsigned char>(y, x) >= 128) ++blindsKept;
    }
  }
  EXPECT_EQ(255, m.at<unsigned char>(100, 80)) << "the hair beside the face";
  EXPECT_LE(worstStep, 1) << "the added outline strays from the hair's";
  EXPECT_EQ(blindsKept, 0) << "pixels of the blinds kept";
}

}  // namespace

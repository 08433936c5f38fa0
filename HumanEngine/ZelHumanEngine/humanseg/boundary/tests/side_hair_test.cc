// Side hair: the hair colour mask, the recogniser's inputs and the outward
// push of the band between the side line and the chin line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "boundary_scene.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;
using namespace landmark;

namespace {

struct Matched {
  explicit Matched(Scene& scene) : s(scene), mask(s.coarse), ipl(AsIpl(s.frame)),
                               bm(s.width, s.height, mask.data(), &s.faces, &ipl, 0) {
    bm.HumanOutlineMatching(&ipl, mask.data(), &s.faces);
  }
  unsigned char* Pixel(IplImage* image, int x, int y) {
    return reinterpret_cast<unsigned char*>(image->imageData) + y * image->widthStep + 3 * x;
  }
  Scene& s;
  std::vector<unsigned char> mask;
  IplImage ipl;
  CBoundaryMatting bm;
};

TEST(SideHair, HairColourMaskKeepsHairAndTheInitialMask) {
  Scene s;
  s.Build();
  // Hair is (b, g, r) = (30, 30, 40): 75 away in every channel is hair, 76 in one is not.
  s.frame.at<cv::Vec3b>(5, 5) = cv::Vec3b(105, 105, 115);
  s.frame.at<cv::Vec3b>(5, 6) = cv::Vec3b(105, 105, 116);
  Matched r(s);
  ASSERT_EQ(r.bm.SideHairSegmentation_init(&r.ipl, r.mask.data()), 1);
  const unsigned char* hairMask = r.bm.m_hair_median_mask;
  const int w = s.width;
  EXPECT_EQ(hairMask[5 * w + 5], 255);
  EXPECT_EQ(hairMask[5 * w + 6], 0);
  EXPECT_EQ(r.Pixel(r.bm.m_src_img_sidehair, 6, 5)[2], 255) << "whitened";
  EXPECT_EQ(r.Pixel(r.bm.m_src_img_sidehair, 5, 5)[2], 115) << "kept";
  EXPECT_EQ(hairMask[static_cast<size_t>(s.headY) * w + s.headX], 255) << "skin inside the initial mask";
  EXPECT_EQ(hairMask[10 * w + 10], 0) << "background";
}

TEST(SideHair, DetectionInputsComeFromTheBoxBesideTheFace) {
  Scene s;
  s.Build();
  Matched r(s);
  CBoundaryMatting& bm = r.bm;
  // A head point whose colour point is within 74 of the median in one channel only.
  ControlPoint_t* head = nullptr;
  for (ControlPoint_t& c : bm.m_control_points)
    if (c.y < bm.m_side_line_y && c.y > 150) head = &c;
  ASSERT_NE(head, nullptr);
  unsigned char* p = r.Pixel(bm.m_src_img, head->colour_x, head->colour_y);
  p[0] = static_cast<unsigned char>(bm.m_hair_median[2] + 74);  // blue within 74
  p[1] = static_cast<unsigned char>(bm.m_hair_median[1] + 100);
  p[2] = static_cast<unsigned char>(bm.m_hair_median[0] + 100);
  ASSERT_EQ(bm.SideHairDetection_init(&r.ipl, r.mask.data()), 1);
  bool found = false;
  for (const CvPoint& q : bm.m_hair_sample_points) found = found || (q.x == head->colour_x && q.y == head->colour_y);
  EXPECT_TRUE(found);
  p[0] = static_cast<unsigned char>(bm.m_hair_median[2] + 75);
  bm.SideHairDetection_init(&r.ipl, r.mask.data());
  for (const CvPoint& q : bm.m_hair_sample_points)
    EXPECT_FALSE(q.x == head->colour_x && q.y == head->colour_y) << "75 away in every channel";

  const FACE_INFO_t& f = s.face;
  EXPECT_EQ(bm.m_side_box[0], f.landmarks[kLeftFaceSide].x - 20);
  EXPECT_EQ(bm.m_side_box[1], f.landmarks[kLeftFaceSide].y);
  EXPECT_EQ(bm.m_side_box[2], f.landmarks[kRightFaceSide].x + 20);
  EXPECT_EQ(bm.m_side_box[3], f.landmarks[kChin].y);
  // Every box pixel outside the construction mask, row by row, left to right.
  size_t expected = 0;
  for (int y = bm.m_side_box[1]; y <= bm.m_side_box[3]; ++y)
    for (int x = bm.m_side_box[0]; x <= bm.m_side_box[2]; ++x)
      if (!s.CoarseAt(x, y)) {
        ASSERT_LT(expected, bm.m_side_region_points.size());
        EXPECT_EQ(bm.m_side_region_points[expected].x, x);
        EXPECT_EQ(bm.m_side_region_points[expected].y, y);
        EXPECT_EQ(bm.m_side_region_mask[static_cast<size_t>(y) * s.width + x], 255);
        ++expected;
      }
  EXPECT_EQ(expected, bm.m_side_region_points.size());
}

TEST(SideHair, BoxIsCutToTheImage) {
  Scene s;
  s.Build();
  s.face.landmarks[kRightFaceSide].x = s.width + 40;
  Matched r(s);
  ASSERT_EQ(r.bm.SideHairDetection_init(&r.ipl, r.mask.data()), 1);
  EXPECT_EQ(r.bm.m_side_box[2], s.width - 1);
  for (const CvPoint& q : r.bm.m_side_region_points) EXPECT_LT(q.x, s.width);
}

TEST(SideHair, PushesOnlyTheBandOutwardsOverHair) {
  Scene s;
  s.sideHairTo = 330;
  s.sideHairWidth = 25;  // hair hangs to 110 pixels beside the head centre
  s.faceA = 50;          // and frames a narrow face
  s.Build();
  Matched r(s);
  CBoundaryMatting& bm = r.bm;
  ASSERT_EQ(bm.SideHairSegmentation_init(&r.ipl, r.mask.data()), 1);
  ASSERT_EQ(bm.SideHairDetection_init(&r.ipl, r.mask.data()), 1);
  const std::vector<ControlPoint_t> before = bm.m_control_points;
  ASSERT_EQ(bm.SideHairSegmentation(&r.ipl, r.mask.data()), 1);
  int band = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const ControlPoint_t& b = before[i];
    const ControlPoint_t& a = bm.m_control_points[i];
    SCOPED_TRACE(i);
    const bool inBand = b.y >= bm.m_side_line_y && b.y < bm.m_chin_y;
    // The connection smoothing evens out a few points around the side-line
    // crossings, and below the chin keeps the sides at least as wide as the
    // band's lowest points; everything else outside the band stays.
    const int idx = static_cast<int>(i);
    const bool nearCrossing = std::abs(idx - bm.m_side_cross_up) <= 6 || std::abs(idx - bm.m_side_cross_down) <= 6;
    if (!inBand) {
      EXPECT_EQ(a.by, b.by);
      if (b.y >= bm.m_chin_y && idx < bm.m_chin_cross_up) {
        EXPECT_LE(a.bx, b.bx);
      } else if (b.y >= bm.m_chin_y && idx > bm.m_chin_cross_down) {
        EXPECT_GE(a.bx, b.bx);
      } else if (!nearCrossing) {
        EXPECT_EQ(a.bx, b.bx);
      }
      continue;
    }
    EXPECT_GE(std::abs(a.bx - s.headX), std::abs(b.bx - s.headX) - 2) << "never pulled inwards";
    // Lower down the skin of the jaw stops the walk at the mask edge.
    if (b.y >= 290 || nearCrossing) continue;
    ++band;
    EXPECT_GT(std::abs(a.bx - s.headX), std::abs(b.bx - s.headX) + 10) << "pushed outwards";
    EXPECT_NEAR(std::abs(a.bx - s.headX), s.headA + s.sideHairWidth, 10) << "to the end of the hair";
  }
  EXPECT_GT(band, 4);
}

}  // namespace

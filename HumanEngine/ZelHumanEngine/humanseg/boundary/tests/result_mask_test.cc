// The result mask drawn from the boundary points, and the side-hair cut.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "boundary_scene.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;

namespace {

// An object on a 200 x 100 still whose chain the tests set by hand.
struct Drawn {
  Drawn() {
    s.width = 200;
    s.height = 100;
    s.headX = 100;
    s.headY = 50;
    s.headA = 30;
    s.headB = 30;
    s.shoulderY = 90;
    s.Build();
    mask = s.coarse;
    ipl = AsIpl(s.frame);
    bm = std::make_unique<CBoundaryMatting>(s.width, s.height, mask.data(), &s.faces, &ipl, 0);
    bm->m_control_spacing = 5;
    bm->m_chin_y = 1000;  // no straightening unless a test asks
  }
  void Chain(const std::vector<cv::Point>& b, int y = 0) {
    bm->m_control_points.assign(b.size(), ControlPoint_t());
    for (size_t i = 0; i < b.size(); ++i) {
      bm->m_control_points[i].bx = b[i].x;
      bm->m_control_points[i].by = b[i].y;
      bm->m_control_points[i].y = y;
    }
  }
  ControlPoint_t& operator[](size_t i) { return bm->m_control_points[i]; }
  unsigned char At(int x, int y) const { return mask[static_cast<size_t>(y) * s.width + x]; }
  Scene s;
  std::vector<unsigned char> mask;
  IplImage ipl;
  std::unique_ptr<CBoundaryMatting> bm;
};

TEST(ResultMask, EndsNearTheSidesArePulledOntoThem) {
  Drawn d;
  // First point 20 from the left border: to x 0, 40 lower; last point at
  // width - 2: to width - 1, 2 lower.
  d.Chain({{20, 30}, {60, 10}, {140, 10}, {198, 30}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d[0].bx, 0);
  EXPECT_EQ(d[0].by, 70);
  EXPECT_EQ(d[3].bx, 199);
  EXPECT_EQ(d[3].by, 32);
  // 35 from the border, or already on it: no pull; near the bottom: no pull.
  d.Chain({{35, 30}, {60, 10}, {140, 10}, {199, 30}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d[0].bx, 35);
  EXPECT_EQ(d[3].by, 30);
  d.Chain({{20, 95}, {60, 10}, {140, 10}, {180, 91}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d[0].bx, 20) << "below height - 2 * spacing";
  EXPECT_EQ(d[3].bx, 180);
  // A pull never goes below the last row.
  d.Chain({{30, 80}, {60, 10}, {140, 10}, {170, 80}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d[0].by, 99);
}

TEST(ResultMask, FillsThePolygonClosedByTheBottomRow) {
  Drawn d;
  d.Chain({{50, 60}, {60, 20}, {140, 20}, {150, 60}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d.At(100, 50), 255);
  EXPECT_EQ(d.At(55, 99), 255);
  EXPECT_EQ(d.At(100, 19), 0);
  EXPECT_EQ(d.At(40, 80), 0);
  EXPECT_EQ(d.At(160, 80), 0);
  for (unsigned char v : d.mask) ASSERT_TRUE(v == 0 || v == 255);
}

TEST(ResultMask, StraightensTheSidesBelowTheChin) {
  Drawn d;
  // The leftmost point is index 2 and the rightmost index 5; below the chin
  // line the points before and after them take their x.
  d.Chain({{40, 90}, {30, 70}, {20, 50}, {60, 20}, {140, 20}, {180, 50}, {170, 70}, {160, 90}}, 80);
  d.bm->m_chin_y = 40;
  d[3].y = d[4].y = 20;  // above the chin line
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d[0].bx, 20);
  EXPECT_EQ(d[1].bx, 20);
  EXPECT_EQ(d[6].bx, 180);
  EXPECT_EQ(d[7].bx, 180);
  EXPECT_EQ(d[3].bx, 60);
  EXPECT_EQ(d.At(21, 95), 255) << "the side runs straight down";
}

TEST(ResultMask, ARingIsFilledCompletely) {
  Drawn d;
  // The outline loops back on itself: an arm touching the body encloses a
  // hole, which becomes person too.
  d.Chain({{60, 90}, {60, 30}, {120, 30}, {120, 70}, {80, 70}, {80, 50}, {100, 50}, {100, 90}});
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d.At(90, 60), 255) << "inside the loop";
  EXPECT_EQ(d.At(110, 60), 255);
  EXPECT_EQ(d.At(70, 80), 255);
  EXPECT_EQ(d.At(130, 60), 0);
}

TEST(ResultMask, TooShortAChainLeavesTheMask) {
  Drawn d;
  d.Chain({{50, 50}});
  const std::vector<unsigned char> before = d.mask;
  d.bm->Gen_HumanOutlineMatching_ResultMask(d.mask.data());
  EXPECT_EQ(d.mask, before);
}

TEST(ResultMask, FinalMatchingOnlyClearsPixels) {
  Drawn d;
  std::vector<unsigned char> mask(static_cast<size_t>(d.s.width) * d.s.height);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<unsigned char>(i % 3 == 0 ? 0 : 255);
  // Without the hair colour mask nothing happens.
  std::vector<unsigned char> before = mask;
  d.bm->Final_MAsk_Matching(mask.data());
  EXPECT_EQ(mask, before);
  d.bm->HumanOutlineMatching(&d.ipl, d.mask.data(), &d.s.faces);
  ASSERT_EQ(d.bm->SideHairSegmentation_init(&d.ipl, d.mask.data()), 1);
  d.bm->Final_MAsk_Matching(mask.data());
  for (size_t i = 0; i < mask.size(); ++i) {
    if (d.bm->m_hair_median_mask[i] == 0)
      ASSERT_EQ(mask[i], 0) << i;
    else
      ASSERT_EQ(mask[i], before[i]) << i;
  }
}

}  // namespace

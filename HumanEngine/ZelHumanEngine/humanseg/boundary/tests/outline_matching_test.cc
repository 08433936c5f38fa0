// Outline matching on the generated still, and its stages on small chains.
#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <vector>

#include "boundary_scene.h"
#include "face/records/LandmarkRoles.h"
#include "humanseg/boundary/CBoundaryMatting.h"

using namespace boundary_test;
using namespace landmark;

namespace {

struct SceneMatting {
  explicit SceneMatting(Scene& scene) : s(scene), mask(s.coarse), ipl(AsIpl(s.frame)),
                                   bm(s.width, s.height, mask.data(), &s.faces, &ipl, 0) {}
  Scene& s;
  std::vector<unsigned char> mask;
  IplImage ipl;
  CBoundaryMatting bm;
};

TEST(OutlineMatching, MovesTheBoundaryToTheTrueEdge) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  ASSERT_EQ(m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces), 1);
  const CBoundaryMatting& bm = m.bm;
  double before = 0, after = 0;
  int head = 0, body = 0;
  for (const ControlPoint_t& c : bm.m_control_points) {
    before += s.DistanceToTruth(c.x, c.y);
    after += s.DistanceToTruth(c.bx, c.by);
    // The hair against the background above the side line, and the clothes
    // against the background on the shoulders, are found within a few pixels.
    if (c.y < bm.m_side_line_y) {
      ++head;
      EXPECT_LE(s.DistanceToTruth(c.bx, c.by), 5.f) << c.x << "," << c.y;
    }
    if (c.y > s.shoulderY + 20 && c.x > 40 && c.x < s.width - 40) {
      ++body;
      EXPECT_LE(s.DistanceToTruth(c.bx, c.by), 4.f) << c.x << "," << c.y;
    }
  }
  EXPECT_GT(head, 20);
  EXPECT_GT(body, 20);
  const double n = static_cast<double>(bm.m_control_points.size());
  EXPECT_LT(after / n, before / n / 2) << "mean distance to the true outline, before " << before / n;
  // The hair median is the hair colour (red, green, blue).
  EXPECT_EQ(bm.m_hair_median[0], s.hair.r);
  EXPECT_EQ(bm.m_hair_median[1], s.hair.g);
  EXPECT_EQ(bm.m_hair_median[2], s.hair.b);
  EXPECT_EQ(bm.m_hair_median_bgr[0], s.hair.b);
  // The crest lies at the top of the head; the crossings on their sides.
  EXPECT_NEAR(bm.m_human_half_x, s.headX, 6);
  EXPECT_LT(bm.m_side_cross_up, bm.m_head_crest_index);
  EXPECT_GT(bm.m_side_cross_down, bm.m_head_crest_index);
  EXPECT_LT(bm.m_chin_cross_up, bm.m_side_cross_up);
  EXPECT_GT(bm.m_chin_cross_down, bm.m_side_cross_down);
}

TEST(OutlineMatching, SamplesRunFromInsideToOutsideAlongOutwardNormals) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  ASSERT_EQ(m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces), 1);
  int checked = 0;
  for (const ControlPoint_t& c : m.bm.m_control_points) {
    if (c.samples.size() < 50 || c.x < 5 || c.x > s.width - 6) continue;
    const SamplePoint_t& first = c.samples.front();
    const SamplePoint_t& last = c.samples[49];
    // Far enough from the point, inside lies on the first side and outside on the last.
    if (std::hypot(first.x - c.x, first.y - c.y) < 4 || std::hypot(last.x - c.x, last.y - c.y) < 4) continue;
    ++checked;
    EXPECT_TRUE(s.CoarseAt(first.x, first.y)) << c.x << "," << c.y;
    EXPECT_FALSE(s.CoarseAt(last.x, last.y)) << c.x << "," << c.y;
  }
  EXPECT_GT(checked, 100);
}

TEST(OutlineMatching, ResultMaskFollowsTheTrueShapeBetterThanTheCoarseOne) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces);
  m.bm.Gen_HumanOutlineMatching_ResultMask(m.mask.data());
  m.bm.FreeResource();
  int wrongBefore = 0, wrongAfter = 0;
  for (size_t i = 0; i < m.mask.size(); ++i) {
    ASSERT_TRUE(m.mask[i] == 0 || m.mask[i] == 255);
    wrongBefore += (s.coarse[i] != 0) != (s.truth[i] != 0);
    wrongAfter += (m.mask[i] != 0) != (s.truth[i] != 0);
  }
  EXPECT_LT(wrongAfter, wrongBefore / 2);
  EXPECT_EQ(m.mask[static_cast<size_t>(s.headY) * s.width + s.headX], 255);
  EXPECT_EQ(m.mask[0], 0);
}

TEST(OutlineMatching, AReleasedObjectRefusesTheMainRoad) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  m.bm.FreeResource();
  platform::LogCapture log;
  EXPECT_EQ(m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces), 0);
  EXPECT_EQ(m.bm.SideHairSegmentation_init(&m.ipl, m.mask.data()), 0);
  EXPECT_EQ(m.bm.SideHairDetection_init(&m.ipl, m.mask.data()), 0);
  EXPECT_EQ(m.bm.SideHairSegmentation(&m.ipl, m.mask.data()), 0);
  EXPECT_TRUE(log.Contains("released"));
}

TEST(OutlineMatching, WithoutAFaceOnlyTheGradientRuns) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  std::vector<ControlPoint_t> chain = m.bm.m_control_points;
  face_frame_metadata_t none{0, nullptr, 0};
  EXPECT_EQ(m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &none), 1);
  ASSERT_EQ(m.bm.m_control_points.size(), chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(m.bm.m_control_points[i].bx, chain[i].bx);
    EXPECT_TRUE(m.bm.m_control_points[i].samples.empty());
  }
}

TEST(OutlineMatching, PointsLeftOutsideTheImageDropOutOfTheChain) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  std::vector<ControlPoint_t>& chain = m.bm.m_control_points;
  const size_t n = chain.size();
  // A point above the lip is not touched by the arm adjustment; put it out.
  const size_t k = n / 2;
  ASSERT_LT(chain[k].y, s.face.landmarks[kLowerLip].y);
  chain[k].dx = -m.bm.m_face_cx - 1;
  m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces);
  EXPECT_EQ(m.bm.m_control_points.size(), n - 1);
  for (const ControlPoint_t& c : m.bm.m_control_points) EXPECT_GE(c.x, 0);
}

TEST(OutlineMatching, ChainThatNeverTurnsUsesTheFirstPairAsCrest) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  // A falling line: the topmost point is the first, and no point before it
  // rises, so no turn is found.
  std::vector<ControlPoint_t>& chain = m.bm.m_control_points;
  chain.resize(6);
  for (int i = 0; i < 6; ++i) {
    chain[i].x = 100 + 10 * i;
    chain[i].y = 150 + 10 * i;
    chain[i].dx = chain[i].x - m.bm.m_face_cx;
    chain[i].dy = chain[i].y - m.bm.m_face_cy;
  }
  m.bm.get_SegParameters();
  platform::LogCapture log;
  m.bm.HumanOutlineMatching(&m.ipl, m.mask.data(), &s.faces);
  EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_HumanProcess",
                           "Caution: There is problem finding m_human_half_x. Please check!"));
  EXPECT_EQ(m.bm.m_head_crest_index, 0);
}

TEST(OutlineMatching, SmoothsSideCrossingsOverTheirWindows) {
  // 1440 high and 1080 wide: centres from 4 before to 10 after the up
  // crossing, each the mean of 5 points either side.
  Scene s;
  s.Build();
  SceneMatting m(s);
  CBoundaryMatting& bm = m.bm;
  bm.m_height = 1440;
  bm.m_width = 1080;
  bm.m_chin_y = 100000;  // no chin clamp
  std::vector<ControlPoint_t>& chain = bm.m_control_points;
  chain.assign(60, ControlPoint_t());
  bm.m_side_cross_up = 20;
  bm.m_side_cross_down = -1;
  chain[15].bx = 110;  // 5 before: not a centre itself, but inside the window of the centre 4 before
  chain[35].bx = 220;  // 15 after: only inside the window of the centre 10 after
  bm.Smooth_Connection_Point();
  EXPECT_EQ(chain[15].bx, 110);
  EXPECT_EQ(chain[16].bx, 10);  // 110 / 11
  EXPECT_EQ(chain[14].bx, 0);
  EXPECT_EQ(chain[30].bx, 20);  // 220 / 11
  EXPECT_EQ(chain[35].bx, 220);
  EXPECT_EQ(chain[31].bx, 0);
}

TEST(OutlineMatching, BelowTheChinTheSidesDoNotBulgeInwards) {
  Scene s;
  s.Build();
  SceneMatting m(s);
  CBoundaryMatting& bm = m.bm;
  std::vector<ControlPoint_t>& chain = bm.m_control_points;
  chain.assign(12, ControlPoint_t());
  bm.m_chin_y = 100;
  bm.m_side_cross_up = bm.m_side_cross_down = -1;
  const int xs[12] = {50, 70, 40, 60, 20, 0, 0, 80, 90, 70, 100, 95};
  for (int i = 0; i < 12; ++i) {
    chain[i].bx = xs[i];
    chain[i].y = (i == 5 || i == 6) ? 50 : 200;
  }
  bm.m_chin_cross_up = 4;    // bx 20
  bm.m_chin_cross_down = 7;  // bx 80
  bm.Smooth_Connection_Point();
  const int want[12] = {50, 20, 20, 20, 20, 0, 0, 80, 90, 80, 100, 95};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(chain[i].bx, want[i]) << i;  // the chain ends are not touched
}

}  // namespace

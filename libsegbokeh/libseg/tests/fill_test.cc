// Neighbour depth fusion and the background hole fill on hand-made region
// lists and on a generated scene.
#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

constexpr int W = 856, H = 480;

class Engine : public CObjectSegment {
 public:
  explicit Engine(segscene::Scene& scene) : CObjectSegment(W, H, DM_MODE_640X360, SEG_MODE_856X480, 0) {
    header_ = cvIplImage(scene.colour);
    input_.srcImage = &header_;
    input_.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
    initInner(&input_);
  }
  using CObjectSegment::m_faceHoleFill;
  using CObjectSegment::m_ori_raw_depth_SDE2;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_vecHoleInOriginalROI;

  // Regions 1, 2, ... as vertical stripes of the given widths from x = 0,
  // then one region for the rest of the image; region 0 is empty.
  void StripeRegions(const std::vector<int>& widths) {
    ReleaseRegionList(&m_regionList);
    const int n = static_cast<int>(widths.size()) + 2;
    m_regionList.regionInfo = new REGION_Info_t[n]();
    m_regionList.regionNum = n;
    for (int k = 0; k < n; ++k) {
      ResetRegionInfo(m_regionList.regionInfo[k]);
      m_regionList.regionInfo[k].label = k;
    }
    int x0 = 0;
    for (int k = 1; k < n; ++k) {
      const int x1 = k < n - 1 ? x0 + widths[k - 1] : W;
      for (int y = 0; y < H; ++y)
        for (int x = x0; x < x1; ++x) {
          regionLabels()[y * W + x] = k;
          m_regionList.regionInfo[k].pixels.push_back(cvPoint(x, y));
        }
      m_regionList.regionInfo[k].pixelNum = (x1 - x0) * H;
      x0 = x1;
    }
  }
  REGION_Info_t& Region(int k) { return m_regionList.regionInfo[k]; }

 private:
  IplImage header_;
  seg_input_data_t input_{};
};

class FillTest : public ::testing::Test {
 protected:
  FillTest() : scene_(segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360)), engine_(scene_) {}
  platform::ScopedRoot root_;
  segscene::Scene scene_;
  Engine engine_;
};

TEST_F(FillTest, NeighbourListsRepeatWhenBuiltTwice) {
  engine_.StripeRegions({10, 10});
  engine_.SetRegionNeighbor(&engine_.m_regionList);
  EXPECT_EQ(engine_.Region(2).neighbors, (std::vector<int>{1, 3}));
  engine_.SetRegionNeighbor(&engine_.m_regionList);
  EXPECT_EQ(engine_.Region(2).neighbors, (std::vector<int>{1, 3, 1, 3})) << "kept as written: the list is rebuilt per road";
}

TEST_F(FillTest, FusionByDominantDepths) {
  std::vector<uint16_t> depth(W * H, 0);
  auto fill = [&](int x0, int x1, int v) {
    for (int y = 0; y < H; ++y)
      for (int x = x0; x < x1; ++x) depth[y * W + x] = static_cast<uint16_t>(v);
  };
  // Stripes 1..4 (widths 6, 6, 7, rest): 1 has no depth, 2 is an object at 300,
  // 3 is 2999 pixels... at 500 next to the large 4 at 800.
  engine_.StripeRegions({6, 6, 7});
  fill(6, 12, 300);
  fill(12, 19, 500);
  fill(19, W, 800);
  depth[0] = 5;  // one sample in region 1: its dominant depth
  for (int k = 1; k <= 4; ++k) engine_.Region(k).neighbors.clear();
  engine_.Region(1).neighbors = {2};        // a single neighbour, an object
  engine_.Region(2).regionType = REGION_TYPE_HUMAN;
  engine_.Region(2).neighbors = {1, 3};
  engine_.Region(3).neighbors = {2, 4};     // the object does not count
  engine_.Region(4).neighbors = {1, 2};
  engine_.Region(3).pixelNum = 2999;
  std::vector<uint32_t> fused(5, 0);
  engine_.NeightborRegionDepthFusion(depth.data(), fused.data());
  // Region 2 (object): (5 + 500 + 300) / 3; region 1 copies it, its only neighbour.
  EXPECT_EQ(fused[2], 268u);
  EXPECT_EQ(fused[1], 268u) << "a single neighbour's value, an object's too";
  EXPECT_EQ(fused[4], (5u + 800u) / 2) << "own 800 with region 1's 5, the object left out";
  EXPECT_EQ(fused[3], fused[4]) << "2999 pixels: the large neighbour's value";
  // 3000 pixels keep their own estimate: own 500 with region 4's 800.
  engine_.Region(3).pixelNum = 3000;
  std::fill(fused.begin(), fused.end(), 0);
  engine_.NeightborRegionDepthFusion(depth.data(), fused.data());
  EXPECT_EQ(fused[3], (500u + 800u) / 2);
  // A region without depth and without usable neighbours: 0.
  std::fill(depth.begin(), depth.end(), 0);
  engine_.Region(1).neighbors.clear();
  std::fill(fused.begin(), fused.end(), 0);
  engine_.NeightborRegionDepthFusion(depth.data(), fused.data());
  EXPECT_EQ(fused[1], 0u);
}

TEST_F(FillTest, SparseBackgroundFloodsEveryHoleWithTheFarthestDepth) {
  engine_.StripeRegions({428});
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::vector<uint8_t> object(W * H, 0);
  std::fill(depth, depth + W * H, 0);
  for (int i = 0; i < W * H / 10; ++i) depth[i * 10] = static_cast<uint16_t>(i % 2 ? 900 : 400);
  object[5] = 255;  // an object hole is flooded too
  engine_.BackgroundHoleFill(object.data());
  EXPECT_EQ(depth[5], 900);
  EXPECT_EQ(std::count(depth, depth + W * H, 0), 0);
  // Nothing usable at all: the flood value is 0 and the holes stay.
  std::fill(depth, depth + W * H, 0);
  engine_.BackgroundHoleFill(object.data());
  EXPECT_EQ(std::count(depth, depth + W * H, 0), W * H);
}

TEST_F(FillTest, DenseHoleSetsWaitForTheFusion) {
  // Region 1 is 15 x 480 = 7200 pixels: 1500 holes are more than 20 % of it.
  // The holes lie on every other pixel of its left 10 columns, so the block
  // median copy sees the region's own 300 around them.
  struct Case {
    int holes;
    bool fromBlockCopy;
  } cases[] = {{1499, true}, {1500, false}};
  for (const Case& c : cases) {
    engine_.StripeRegions({15});
    engine_.SetRegionNeighbor(&engine_.m_regionList);
    uint16_t* depth = engine_.m_raw_depth_SDE2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) depth[y * W + x] = x < 15 ? 300 : 700;
    for (int k = 0; k < c.holes; ++k) {
      const int y = k / 5, x = 2 * (k % 5) + y % 2;
      depth[y * W + x] = 0;
    }
    std::vector<uint8_t> object(W * H, 0);
    engine_.BackgroundHoleFill(object.data());
    if (c.fromBlockCopy) {
      EXPECT_EQ(depth[0], 300) << c.holes;
    } else {
      // Left to the fusion, which finds nothing, and to the neighbour search.
      EXPECT_EQ(depth[0], 700) << c.holes;
    }
  }
}

TEST_F(FillTest, FaceRoadRaisesTheBackgroundAndBlendsRoiHoles) {
  engine_.StripeRegions({428});
  engine_.SetRegionNeighbor(&engine_.m_regionList);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  uint16_t* second = engine_.m_ori_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 600);
  std::fill(second, second + W * H, 650);
  second[1] = 500;
  depth[100] = 0;  // one hole, so the fill runs
  engine_.m_faceHoleFill = true;
  engine_.m_vecHoleInOriginalROI = {2};
  second[2] = 701;
  std::vector<uint8_t> object(W * H, 0);
  engine_.BackgroundHoleFill(object.data());
  EXPECT_EQ(depth[0], 650) << "raised to the second map";
  EXPECT_EQ(depth[1], 600) << "a larger filled value stays";
  EXPECT_EQ(depth[2], (701 + 701) / 2) << "raised, then blended with the second map";
  // Without a hole nothing happens, on the face road too.
  std::fill(depth, depth + W * H, 600);
  engine_.BackgroundHoleFill(object.data());
  EXPECT_EQ(depth[0], 600);
}

TEST(BackgroundFillScene, HolesNextToTheObjectAreFilled) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k480);
  // Background holes in a band of 12 pixels along the object's left edge.
  const cv::Rect box = cv::boundingRect(scene.truth);
  for (int y = box.y; y < box.br().y; ++y)
    for (int x = box.x - 12; x < box.x; ++x) scene.raw.Set(x, y, 1023);
  Engine engine(scene);
  IplImage colour = cvIplImage(scene.colour);
  engine.BuildWatershedRegions(&colour);
  engine.SetRegionNeighbor(&engine.m_regionList);
  std::vector<uint8_t> object(scene.truth.data, scene.truth.data + W * H);
  engine.BackgroundHoleFill(object.data());
  const uint16_t* depth = engine.workingDepth();
  int holes = 0;
  for (int y = box.y; y < box.br().y; ++y)
    for (int x = box.x - 12; x < box.x; ++x) holes += depth[y * W + x] == 0;
  EXPECT_EQ(holes, 0);
  cv::Mat d(H, W, CV_16UC1, const_cast<uint16_t*>(depth)), picture;
  d.convertTo(picture, CV_8U, 255.0 / 1023);
  cv::applyColorMap(picture, picture, cv::COLORMAP_JET);
  segscene::WritePng("seg_background_fill_edge_band", picture);
}

}  // namespace

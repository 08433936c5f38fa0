// Neighbour depth fusion and the background hole fill on hand-made region
// lists and on a generated scene.
#include <gtest/gtest.h>
#include <platform/root_testing.h>
#include <sys/stat.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "prepared_engine.h"
#include "seg_scene.h"

namespace {

constexpr int W = segscene::kEngineWidth, H = segscene::kEngineHeight;

class Engine : public segscene::PreparedEngine {
 public:
  using PreparedEngine::PreparedEngine;
  using CObjectSegment::m_faceHoleFill;
  using CObjectSegment::m_ori_raw_depth_SDE2;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_vecHoleInOriginalROI;
  using CObjectSegment::m_imgFilterGray;
  using CObjectSegment::m_ROI;
  using CObjectSegment::m_mattingMask;
  using CObjectSegment::m_imgRawColor;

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

// A caller's region list may hold points at int's ends: their neighbours lie
// outside the picture and add nothing.
TEST_F(FillTest, NeighboursOfPointsAtIntsEndsAreOutsideThePicture) {
  engine_.StripeRegions({10, 10});
  for (const CvPoint& p : {cvPoint(INT_MAX, 0), cvPoint(INT_MIN, 0), cvPoint(0, INT_MAX), cvPoint(0, INT_MIN),
                           cvPoint(INT_MAX, INT_MAX), cvPoint(INT_MIN, INT_MIN)})
    engine_.Region(1).pixels.push_back(p);
  engine_.SetRegionNeighbor(&engine_.m_regionList);
  EXPECT_EQ(engine_.Region(1).neighbors, (std::vector<int>{2}));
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

TEST_F(FillTest, HighConfidenceZonesAndCopies) {
  engine_.m_ROI.depthMinCopy = 100;
  engine_.m_ROI.depthMaxCopy = 600;
  engine_.m_ROI.depthAvgCopy = 400;
  int low = 0, high = 0;
  engine_.GetROIZoneMinMax(low, high, 1);
  EXPECT_EQ(low, 130);
  EXPECT_EQ(high, 580);
  std::fill(engine_.m_imgFilterGray, engine_.m_imgFilterGray + W * H, 0);
  engine_.GetROIZoneMinMax(low, high, 2);
  EXPECT_EQ(low, 100) << "an empty ROI mask keeps the copies";
  EXPECT_EQ(high, 600);
  // 100 ROI pixels with depths 1..100: a tenth trimmed at each end.
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  for (int k = 0; k < 100; ++k) {
    engine_.m_imgFilterGray[k] = 255;
    depth[k] = static_cast<uint16_t>(k + 1);
  }
  engine_.GetROIZoneMinMax(low, high, 2);
  EXPECT_EQ(low, 11);
  EXPECT_EQ(high, 90);

  // The object core: an opening with an 11 x 11 square keeps a 40 x 40 block,
  // not a 6 x 6 one.
  std::fill(engine_.m_imgFilterGray, engine_.m_imgFilterGray + W * H, 0);
  std::fill(depth, depth + W * H, 500);
  cv::Mat roi(H, W, CV_8UC1, engine_.m_imgFilterGray);
  roi(cv::Rect(100, 100, 40, 40)).setTo(255);
  roi(cv::Rect(300, 100, 6, 6)).setTo(255);
  std::vector<uint8_t> buf(W * H);
  std::vector<uint16_t> dst(W * H, 0);
  engine_.AddHighConfidenceROIDepth(nullptr, buf.data(), dst.data(), 5);
  EXPECT_EQ(dst[120 * W + 120], 500);
  EXPECT_EQ(dst[103 * W + 303], 0);

  // A background with under 7 % depth in dst takes the working depth everywhere
  // outside the mask, whatever the type.
  std::fill(dst.begin(), dst.end(), 0);
  engine_.AddHighConfidenceBackgroundDepth(nullptr, nullptr, nullptr, 1, dst.data(), 99);
  EXPECT_EQ(dst[0], 500);
  EXPECT_EQ(dst[120 * W + 120], 0) << "the object keeps its value";

  // A scale above 20 does not dilate the reduced mask.
  std::fill(dst.begin(), dst.end(), 1);
  IplImage* small = cvCreateImage(cvSize(W / 25, H / 25), IPL_DEPTH_8U, 1);
  IplImage* full = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  cvZero(small);
  reinterpret_cast<uint8_t*>(small->imageData)[5 * small->widthStep + 5] = 255;
  engine_.AddHighConfidenceBackgroundDepth(full, small, full, 25, dst.data(), 1);
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(small)), 1);
  EXPECT_EQ(dst[0], 500) << "outside the zone: the working depth";
  cvReleaseImage(&small);
  cvReleaseImage(&full);

  std::fill(dst.begin(), dst.end(), 7);
  engine_.RemoveUnvalidDepth(dst.data(), 2);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 7), W * H);
  // Mode 1: zero where the valid map (raw size) did not mark a usable sample;
  // here the raw map's left half is usable.
  std::vector<uint8_t> validMap(640 * 360, 1);
  for (int y = 0; y < 360; ++y) std::fill_n(&validMap[y * 640], 320, 0);
  engine_.TransferValidMap(validMap.data());
  engine_.RemoveUnvalidDepth(dst.data(), 1);
  EXPECT_EQ(dst[100 * W + 10], 7);
  EXPECT_EQ(dst[100 * W + W / 2 - 1], 7) << "column 427 reads raw column 319";
  EXPECT_EQ(dst[100 * W + W / 2], 0) << "column 428 reads raw column 320";
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 7), W / 2 * H);

  std::vector<uint16_t> src(12), copy(12);
  for (int k = 0; k < 12; ++k) src[k] = static_cast<uint16_t>(k * 3);
  CObjectSegment::ResizeBuffer(reinterpret_cast<uint8_t*>(src.data()), 4, 3, reinterpret_cast<uint8_t*>(copy.data()), 4, 3);
  EXPECT_EQ(copy, src);
}

// An object block (100..199 both ways) at depth 500 with a row of outliers
// (900) inside and a small blob off it; the background at 200.
struct HighConfidenceScene {
  cv::Mat mask = cv::Mat::zeros(H, W, CV_8UC1);
  explicit HighConfidenceScene(Engine& engine) {
    uint16_t* depth = engine.m_raw_depth_SDE2;
    std::fill(depth, depth + W * H, uint16_t(200));
    std::fill(engine.m_imgFilterGray, engine.m_imgFilterGray + W * H, 0);
    cv::Mat roi(H, W, CV_8UC1, engine.m_imgFilterGray);
    for (const cv::Rect& r : {cv::Rect(100, 100, 100, 100), cv::Rect(400, 300, 6, 6)}) {
      roi(r).setTo(255);
      mask(r).setTo(255);
      for (int y = r.y; y < r.br().y; ++y)
        for (int x = r.x; x < r.br().x; ++x) depth[y * W + x] = 500;
    }
    for (int x = 110; x < 160; ++x) depth[150 * W + x] = 900;
  }
};

// Each type copies its own trusted samples of the object: the depth zone
// (type 1), the eroded object (2), both (3), the opened object (4).
TEST_F(FillTest, HighConfidenceObjectSamplesByType) {
  HighConfidenceScene scene(engine_);
  IplImage image = cvIplImage(scene.mask);
  struct Case {
    int type;
    bool rim, outlier, blob;
  };
  for (const Case c : {Case{1, true, false, true}, Case{2, false, true, false}, Case{3, false, false, false},
                       Case{4, true, true, false}}) {
    SCOPED_TRACE(c.type);
    std::vector<uint16_t> dst(W * H, 0);
    engine_.AddHighConfidenceROIDepth(&image, nullptr, dst.data(), c.type);
    EXPECT_EQ(dst[150 * W + 180], 500) << "the core";
    EXPECT_EQ(dst[101 * W + 150], c.rim ? 500 : 0) << "the rim";
    EXPECT_EQ(dst[150 * W + 120], c.outlier ? 900 : 0) << "an outlier";
    EXPECT_EQ(dst[302 * W + 402], c.blob ? 500 : 0) << "the small blob";
    EXPECT_EQ(dst[20 * W + 20], 0) << "the background";
  }
  std::vector<uint16_t> dst(W * H, 0);
  engine_.AddHighConfidenceROIDepth(&image, nullptr, dst.data(), 6);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), W * H);
}

// Type 2: whole regions decide the zone around the object; the background
// outside it takes the working depth. The zone is addressed by its own rows
// whatever the colour image's layout, and region points outside the picture
// are skipped.
TEST_F(FillTest, HighConfidenceBackgroundByWholeRegions) {
  HighConfidenceScene scene(engine_);
  // Region 1 lies mostly in the zone around the object, region 2 is the rest.
  Engine::ReleaseRegionList(&engine_.m_regionList);
  engine_.m_regionList.regionInfo = new REGION_Info_t[3]();
  engine_.m_regionList.regionNum = 3;
  for (int k = 0; k < 3; ++k) engine_.ResetRegionInfo(engine_.Region(k));
  const cv::Rect near(90, 90, 120, 120);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int k = near.contains(cv::Point(x, y)) ? 1 : 2;
      engine_.Region(k).pixels.push_back(cvPoint(x, y));
      engine_.Region(k).pixelNum++;
    }
  // Points just before and just past the picture and at int's ends, not
  // counted as pixels.
  for (int k : {1, 2})
    for (const CvPoint& p : {cvPoint(-1, 0), cvPoint(0, H), cvPoint(INT_MIN, INT_MIN), cvPoint(INT_MAX, INT_MAX)})
      engine_.Region(k).pixels.push_back(p);
  const int scale = 4;
  cv::Mat colour(H, W, CV_8UC3, cv::Scalar(10, 20, 30));
  IplImage colourImage = cvIplImage(colour);
  struct Layout {
    const char* name;
    bool colour;  // else the zone image itself stands for the image
  } layouts[] = {{"the zone's own layout", false}, {"a colour image, three times the row stride", true}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    IplImage* small = cvCreateImage(cvSize(W / scale, H / scale), IPL_DEPTH_8U, 1);
    IplImage* full = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
    cv::resize(scene.mask, cv::cvarrToMat(small), cv::Size(W / scale, H / scale), 0, 0, cv::INTER_NEAREST);
    std::vector<uint16_t> dst(W * H, 1);  // every background sample set: no fallback
    engine_.AddHighConfidenceBackgroundDepth(layout.colour ? &colourImage : full, small, full, scale, dst.data(), 2);
    const cv::Mat zone = cv::cvarrToMat(full);
    EXPECT_EQ(zone.at<uint8_t>(95, 95), 255) << "region 1 joins the zone whole";
    EXPECT_EQ(zone.at<uint8_t>(85, 150), 0) << "region 2 stays out, though it touches the object's zone";
    EXPECT_EQ(zone.at<uint8_t>(H - 1, W - 1), 0) << "the last pixel belongs to region 2";
    EXPECT_EQ(dst[95 * W + 95], 1);
    EXPECT_EQ(dst[150 * W + 150], 1) << "the object";
    EXPECT_EQ(dst[85 * W + 150], 200);
    EXPECT_EQ(dst[(H - 1) * W + W - 1], 200);
    EXPECT_EQ(dst[302 * W + 402], 500) << "the small blob lies in region 2";
    cvReleaseImage(&small);
    cvReleaseImage(&full);
  }
}

// Regions with depth on more than 70 % of their pixels fill their holes with
// their average; growing takes the human regions into the ROI mask.
TEST_F(FillTest, RegionAveragesFillHolesAndGrowTheMask) {
  engine_.StripeRegions({10, 10, 10});
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, uint16_t(0));
  for (int k = 1; k <= 3; ++k) {
    REGION_Info_t& r = engine_.Region(k);
    r.depthNum = k == 1 ? r.pixelNum * 71 / 100 : r.pixelNum * 70 / 100;
    r.depthStat.sum = 300 + k;
  }
  engine_.RefineBackgroundDepthMapByRegionList(&engine_.m_regionList);
  EXPECT_EQ(depth[5 * W + 5], 301);
  EXPECT_EQ(depth[5 * W + 15], 0) << "70 % is not more than 70 %";
  EXPECT_EQ(depth[5 * W + 40], 0) << "region 0 and the rest";

  std::fill(engine_.m_imgFilterGray, engine_.m_imgFilterGray + W * H, 0);
  depth[6 * W + 25] = 777;
  engine_.Region(3).regionType = REGION_TYPE_HUMAN;
  engine_.Region(2).regionType = REGION_TYPE_BACKGROUND;
  engine_.GrowByRegionList();
  EXPECT_EQ(engine_.m_imgFilterGray[5 * W + 25], 255);
  EXPECT_EQ(depth[5 * W + 25], 303);
  EXPECT_EQ(depth[6 * W + 25], 777) << "a sample with depth keeps it";
  EXPECT_EQ(engine_.m_imgFilterGray[5 * W + 15], 0);
  EXPECT_EQ(depth[5 * W + 15], 0);
}

TEST_F(FillTest, SaveDataToBmpWritesADebugFile) {
  IplImage* image = cvCreateImage(cvSize(8, 4), IPL_DEPTH_8U, 1);
  cvSet(image, cvScalar(90));
  uint8_t name[] = "/data/preview/depth";
  SaveDataToBMP(image, name);
  cvReleaseImage(&image);
  struct stat st {};
  ASSERT_EQ(stat((root_.path() + "/data/preview/depth_.bmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_GT(st.st_size, 32);
}

// A 200 x 100 object at (300, 200): its band is the 5-pixel ring inside the
// outline. Region 1 holds `bandPixels` pixels of the top band, region 2 the
// core, region 3 everything else; all three share one colour.
void MattingScene(Engine& engine, int bandPixels, std::vector<uint8_t>& object) {
  object.assign(W * H, 0);
  cv::Mat(H, W, CV_8UC1, object.data())(cv::Rect(300, 200, 200, 100)).setTo(255);
  std::vector<int> labels(W * H, 3);
  for (int y = 205; y < 295; ++y)
    for (int x = 305; x < 495; ++x) labels[y * W + x] = 2;
  for (int k = 0; k < bandPixels; ++k) labels[(200 + k % 5) * W + 380 + k / 5] = 1;
  engine.StripeRegions({});
  engine.ReleaseRegionList(&engine.m_regionList);
  engine.m_regionList.regionInfo = new REGION_Info_t[4]();
  engine.m_regionList.regionNum = 4;
  for (int k = 0; k < 4; ++k) {
    engine.ResetRegionInfo(engine.Region(k));
    engine.Region(k).label = k;
    for (REGION_Stat_t& s : engine.Region(k).colorStat) s.sum = 120;
  }
  for (int i = 0; i < W * H; ++i) {
    engine.regionLabels()[i] = labels[i];
    engine.Region(labels[i]).pixels.push_back(cvPoint(i % W, i / W));
    engine.Region(labels[i]).pixelNum++;
  }
  engine.SetRegionNeighbor(&engine.m_regionList);
  std::fill(engine.m_raw_depth_SDE2, engine.m_raw_depth_SDE2 + W * H, 700);
  for (int y = 200; y < 300; ++y)
    for (int x = 300; x < 500; ++x) engine.m_raw_depth_SDE2[y * W + x] = 400;
}

TEST_F(FillTest, BoundaryMattingRecordsOfBandRegions) {
  std::vector<uint8_t> object, matting(6 * W * H + 4, 0), exclude(W * H, 0);
  engine_.m_mattingMask = matting.data();
  for (int band : {50, 51}) {
    MattingScene(engine_, band, object);
    std::vector<uint16_t> depth(engine_.workingDepth(), engine_.workingDepth() + W * H);
    engine_.BoundaryDepthMatting(object.data(), exclude.data(), depth.data());
    const uint32_t count = matting[0] | matting[1] << 8 | matting[2] << 16 | uint32_t(matting[3]) << 24;
    EXPECT_EQ(count, band == 51 ? 51u : 0u) << band;
    if (band != 51) continue;
    // Equal colours weigh 0.8 against 1.5; the floor makes it 0.25 / 0.75.
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* rec = matting.data() + 4 + 6 * k;
      const int x = rec[0] | rec[1] << 8, y = rec[2] | rec[3] << 8, raw = rec[4] | rec[5] << 8;
      const int i = y * W + x;
      EXPECT_EQ(raw, 1023 - static_cast<int>(depth[i] * 0.25 + engine_.workingDepth()[i] * 0.75)) << x << "," << y;
      EXPECT_EQ(engine_.regionLabels()[i], 1);
    }
  }
  // The core's label met first on a band pixel of the window (rows 200 to 204
  // come before the core's) counts for neither list: no foreground, no records.
  MattingScene(engine_, 51, object);
  for (int y = 200; y < 205; ++y)
    for (int x = 335; x < 380; ++x) engine_.regionLabels()[y * W + x] = 2;
  std::vector<uint16_t> firstMet(engine_.workingDepth(), engine_.workingDepth() + W * H);
  engine_.BoundaryDepthMatting(object.data(), exclude.data(), firstMet.data());
  EXPECT_EQ(matting[0] | matting[1] << 8, 0);

  // Without a matting buffer nothing changes, not even the depth handed in.
  engine_.m_mattingMask = nullptr;
  std::vector<uint16_t> depth(W * H, 5);
  engine_.BoundaryDepthMatting(object.data(), exclude.data(), depth.data());
  EXPECT_EQ(std::count(depth.begin(), depth.end(), 5), W * H);
}

TEST_F(FillTest, RoiHolesFilledThroughBorderLines) {
  uint8_t* roi = engine_.m_imgFilterGray;
  cv::Mat m(H, W, CV_8UC1, roi);
  // A U open towards the bottom edge, and a ring.
  auto drawU = [&] {
    m.setTo(0);
    m(cv::Rect(100, 300, 20, 180)).setTo(255);
    m(cv::Rect(200, 300, 20, 180)).setTo(255);
    m(cv::Rect(100, 300, 120, 20)).setTo(255);
    cv::circle(m, cv::Point(600, 200), 60, cv::Scalar(255), 15);
  };
  engine_.StripeRegions({});
  engine_.m_ROI.depthMaxCopy = 500;
  engine_.m_ROI.depthMinCopy = 200;
  engine_.m_ROI.depthStat.sum = 350;
  drawU();
  engine_.FillROIHoles(COMPLEMENT_NONE);
  EXPECT_EQ(m.at<uint8_t>(200, 600), 255) << "the ring's hole is enclosed by its own contour";
  EXPECT_EQ(m.at<uint8_t>(400, 160), 0) << "mode 0: the open U stays open";
  drawU();
  engine_.FillROIHoles(COMPLEMENT_BOTTOM_LEFT_RIGHT);
  EXPECT_EQ(m.at<uint8_t>(400, 160), 255) << "closed by the bottom line, then filled";
  EXPECT_EQ(m.at<uint8_t>(H - 1, 160), 255);
  EXPECT_EQ(m.at<uint8_t>(H - 1, 50), 0);
  EXPECT_EQ(m.at<uint8_t>(H - 1, 300), 0);
  // Two bars standing on the bottom edge: the line between them encloses
  // nothing, so it is taken away again.
  m.setTo(0);
  m(cv::Rect(400, 300, 10, 180)).setTo(255);
  m(cv::Rect(450, 300, 10, 180)).setTo(255);
  engine_.FillROIHoles(COMPLEMENT_BOTTOM_LEFT_RIGHT);
  EXPECT_EQ(m.at<uint8_t>(H - 1, 430), 0);
  EXPECT_EQ(m.at<uint8_t>(H - 1, 405), 255);

  // Depth for filled pixels without depth: the region's clamped into the ROI
  // range, or the ROI average; the face road keeps a larger second-map value.
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  IplImage* filled = cvCreateImage(cvSize(W + 2, H + 2), IPL_DEPTH_8U, 1);
  cvSet(filled, cvScalar(255));
  std::fill(depth, depth + W * H, 0);
  engine_.Region(1).bValidDepth = true;
  engine_.Region(1).depthStat.sum = 600;
  engine_.FillHoleByContour(filled, 500, 200, 350);
  EXPECT_EQ(depth[0], 500);
  engine_.Region(1).bValidDepth = false;
  std::fill(depth, depth + W * H, 0);
  engine_.FillHoleByContour(filled, 500, 200, 350);
  EXPECT_EQ(depth[0], 350);
  std::fill(depth, depth + W * H, 0);
  std::fill(engine_.m_ori_raw_depth_SDE2, engine_.m_ori_raw_depth_SDE2 + W * H, 700);
  engine_.m_faceHoleFill = true;
  engine_.FillHoleByContour(filled, 500, 200, 350);
  EXPECT_EQ(depth[0], 700);
  cvReleaseImage(&filled);
}

TEST_F(FillTest, NoiseBlobsBelowTheAreaLimitGo) {
  // 891 pixels of contour area at 856 x 480: a 90 x 11 blob (area 89 x 10 =
  // 890) is noise, an 82 x 12 blob (81 x 11 = 891) stays; a ring comes out filled.
  engine_.StripeRegions({});
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 400);
  cv::Mat m(H, W, CV_8UC1, engine_.m_imgFilterGray);
  m.setTo(0);
  m(cv::Rect(10, 10, 90, 11)).setTo(255);
  m(cv::Rect(10, 100, 82, 12)).setTo(255);
  cv::circle(m, cv::Point(500, 240), 80, cv::Scalar(255), 12);
  engine_.Region(1).pixelNum = W * H;
  engine_.RemoveNoise(600, 1);  // minDepth 1: no near-depth pass
  EXPECT_EQ(m.at<uint8_t>(15, 50), 0);
  EXPECT_EQ(depth[15 * W + 50], 400) << "refilled: its region keeps most of its depth";
  EXPECT_EQ(m.at<uint8_t>(105, 50), 255);
  EXPECT_EQ(m.at<uint8_t>(240, 500), 255) << "the ring's hole joins the mask";

  // A touched region left with depth on under 20 % of its pixels keeps its holes.
  engine_.StripeRegions({100});
  std::fill(depth, depth + W * H, 0);
  for (int x = 0; x < 100; ++x) depth[x] = 400;  // 100 of 48000 pixels of region 1
  m.setTo(0);
  m(cv::Rect(10, 10, 20, 20)).setTo(255);
  engine_.RemoveNoise(600, 1);
  EXPECT_EQ(engine_.Region(1).depthStat.sum, 0);
  EXPECT_FALSE(engine_.Region(1).bValidDepth);
  EXPECT_EQ(depth[15 * W + 15], 0);

  // The near-depth pass (minDepth above 1) removes a small blob of near depth.
  engine_.StripeRegions({});
  std::fill(depth, depth + W * H, 900);
  for (int y = 300; y < 310; ++y)
    for (int x = 300; x < 310; ++x) depth[y * W + x] = 100;
  m.setTo(0);
  engine_.Region(1).pixelNum = W * H;
  engine_.RemoveNoise(200, 1);
  EXPECT_EQ(depth[305 * W + 305], 100);
  engine_.RemoveNoise(200, 2);
  EXPECT_EQ(depth[305 * W + 305], 900) << "removed, then refilled from its region";
}

TEST_F(FillTest, RegionAndMaskHelpers) {
  IplImage* a = cvCreateImage(cvSize(W + 2, H + 2), IPL_DEPTH_8U, 1);
  IplImage* b = cvCreateImage(cvSize(W + 2, H + 2), IPL_DEPTH_8U, 1);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  for (int i = 0; i < W * H; ++i) depth[i] = static_cast<uint16_t>(i % 1024);
  cvZero(a);
  cvZero(b);
  engine_.MarkRange(a, 300, 200);
  engine_.MarkRange(b, 200, 300);
  EXPECT_EQ(cv::norm(cv::cvarrToMat(a), cv::cvarrToMat(b), cv::NORM_INF), 0);
  int inRange = 0;
  for (int i = 0; i < W * H; ++i) inRange += depth[i] >= 200 && depth[i] <= 300;
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(a)), inRange) << "both bounds included";
  EXPECT_EQ(CObjectSegment::ExcludeImage(a, b), 1);
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(a)), 0);
  IplImage* c3 = cvCreateImage(cvSize(W + 2, H + 2), IPL_DEPTH_8U, 3);
  EXPECT_EQ(CObjectSegment::ExcludeImage(a, c3), 0);
  cvReleaseImage(&a);
  cvReleaseImage(&b);
  cvReleaseImage(&c3);

  // Foreground regions pulled into the ROI range, unless beside background.
  engine_.StripeRegions({10, 10});
  engine_.m_ROI.depthStat.min = 200;
  engine_.m_ROI.depthStat.max = 500;
  engine_.Region(1).regionType = REGION_TYPE_HUMAN;
  engine_.Region(1).depthStat.sum = 300;
  engine_.Region(1).neighbors = {2};
  engine_.Region(2).regionType = REGION_TYPE_HUMAN;
  engine_.Region(2).depthStat.sum = 900;
  engine_.Region(2).neighbors = {1};
  engine_.Region(3).regionType = REGION_TYPE_HUMAN;
  engine_.Region(3).neighbors = {4};
  std::fill(depth, depth + W * H, 800);
  depth[5] = 250;
  depth[15] = 100;
  engine_.FilterExtremeDepthFG(&engine_.m_regionList, depth);
  EXPECT_EQ(depth[0], 300) << "average in range: outliers take it";
  EXPECT_EQ(depth[5], 250);
  EXPECT_EQ(depth[10], 500) << "average out of range: clamped";
  EXPECT_EQ(depth[15], 200);
  engine_.Region(1).neighbors = {3};
  engine_.Region(3).regionType = REGION_TYPE_BACKGROUND;
  std::fill(depth, depth + W * H, 800);
  engine_.FilterExtremeDepthFG(&engine_.m_regionList, depth);
  EXPECT_EQ(depth[0], 800) << "beside background: untouched";
}

// A region list is a caller's: points just before and just past the picture
// in it are skipped by every member that walks the lists, the points inside
// handled as ever. Region 1 is the stripe x < 10, region 2 the rest.
TEST_F(FillTest, RegionPointsOutsideThePictureAreSkipped) {
  engine_.StripeRegions({10});
  for (int k : {1, 2}) {
    engine_.Region(k).pixels.push_back(cvPoint(-1, 0));
    engine_.Region(k).pixels.push_back(cvPoint(0, H));
  }
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  const long stripe = 10L * H, rest = static_cast<long>(W - 10) * H;
  const auto count = [](const auto* first, size_t n, int value) {
    return static_cast<long>(std::count(first, first + n, value));
  };

  engine_.SetImgRegionIdx(&engine_.m_regionList);
  EXPECT_EQ(count(engine_.regionLabels(), W * H, 1), stripe);
  EXPECT_EQ(count(engine_.regionLabels(), W * H, 2), rest);

  std::fill(depth, depth + W * H, uint16_t(0));
  engine_.Region(1).depthNum = engine_.Region(1).pixelNum;
  engine_.Region(1).depthStat.sum = 444;
  engine_.RefineBackgroundDepthMapByRegionList(&engine_.m_regionList);
  EXPECT_EQ(count(depth, W * H, 444), stripe);

  std::fill(depth, depth + W * H, uint16_t(0));
  std::fill(engine_.m_imgFilterGray, engine_.m_imgFilterGray + W * H, 0);
  engine_.Region(1).regionType = REGION_TYPE_BACKGROUND;
  engine_.Region(2).regionType = REGION_TYPE_HUMAN;
  engine_.Region(2).depthStat.sum = 333;
  engine_.GrowByRegionList();
  EXPECT_EQ(count(depth, W * H, 333), rest);
  EXPECT_EQ(count(engine_.m_imgFilterGray, W * H, 255), rest);

  engine_.m_ROI.depthStat.min = 200;
  engine_.m_ROI.depthStat.max = 500;
  std::fill(depth, depth + W * H, uint16_t(800));
  engine_.FilterExtremeDepthFG(&engine_.m_regionList, depth);
  EXPECT_EQ(count(depth, W * H, 333), rest) << "the human region's outliers take its average";

  std::vector<uint8_t> split(W * H, 255);
  const std::vector<REGION_Info_t> parts =
      engine_.SplitWatersgedRegion(engine_.Region(1), engine_.m_imgRawColor, split.data());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].pixelNum, stripe);
}

}  // namespace

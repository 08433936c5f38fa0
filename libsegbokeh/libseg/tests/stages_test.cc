// The stages of the segmentation chain on small hand-made cases: raw hole
// filling, ROI depth from faces and regions, forced areas, region refinement,
// the final watershed and the Otsu ROI mask.
#include <gtest/gtest.h>
#include <platform/log_capture.h>
#include <platform/root_testing.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "prepared_engine.h"
#include "seg_scene.h"

namespace {

constexpr int W = segscene::kEngineWidth, H = segscene::kEngineHeight;

class Engine : public segscene::PreparedEngine {
 public:
  using PreparedEngine::PreparedEngine;
  using CObjectSegment::m_faces;
  using CObjectSegment::m_humanList;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_imgRawColor;
  using CObjectSegment::m_mattingMask;
  using CObjectSegment::m_ROI;

  // A list of `count` empty regions.
  void NewRegions(int count) {
    ReleaseRegionList(&m_regionList);
    m_regionList.regionInfo = new REGION_Info_t[count]();
    m_regionList.regionNum = count;
    for (int k = 0; k < count; ++k) {
      ResetRegionInfo(m_regionList.regionInfo[k]);
      m_regionList.regionInfo[k].label = k;
    }
  }
  void AddPixel(int region, int x, int y) {
    m_regionList.regionInfo[region].pixels.push_back(cvPoint(x, y));
    m_regionList.regionInfo[region].pixelNum++;
    regionLabels()[y * W + x] = region;
  }
};

// The median rule written out: the smallest d >= 1 whose cumulative count
// exceeds n / 2, 1023 when there is none.
int DirectMedian(std::vector<int> values) {
  std::vector<int> hist(1024, 0);
  for (int v : values) hist[v]++;
  const int n = static_cast<int>(values.size());
  int cumulative = 0;
  for (int d = 1; d < 1024; ++d) {
    cumulative += hist[d];
    if (cumulative > n / 2) return d;
  }
  return 1023;
}

class StagesTest : public ::testing::Test {
 protected:
  StagesTest() : scene_(segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360)), engine_(scene_) {}
  platform::ScopedRoot root_;
  segscene::Scene scene_;
  Engine engine_;
};

TEST(QuickMedianTest, Bins) {
  uint32_t hist[4] = {0, 3, 0, 4};
  EXPECT_EQ(CObjectSegment::QuickMedian(hist, 4, 7), 3u);
  uint32_t empty[10] = {};
  EXPECT_EQ(CObjectSegment::QuickMedian(empty, 10, 0), 9u) << "the last bin";
  EXPECT_EQ(CObjectSegment::QuickMedian(hist, 0, 7), 0xFFFFFFFFu);
}

TEST_F(StagesTest, BlockScanFillsHolesWithTheBlockMedian) {
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::mt19937 random(7);
  for (int i = 0; i < W * H; ++i) depth[i] = static_cast<uint16_t>(300 + random() % 400);
  std::vector<uint8_t> exclude(W * H, 0);
  // A lone hole in block (20, 10) of the first scale (10 x 5 blocks), and an
  // excluded pixel beside it that must count for nothing.
  depth[12 * W + 23] = 0;
  exclude[12 * W + 24] = 1;
  // Block (10, 5) all holes: left for the second scale's block (0, 0, 21, 10).
  for (int y = 5; y < 10; ++y)
    for (int x = 10; x < 20; ++x) depth[y * W + x] = 0;
  // The border block from x = 850 (6 wide): 10 samples are not enough
  // (10 is not above 20 % of 10 x 5), 11 are, in the rows below.
  for (int y = 100; y < 105; ++y)
    for (int x = 850; x < 856; ++x) depth[y * W + x] = (y - 100) * 6 + (x - 850) < 10 ? depth[y * W + x] : 0;
  for (int y = 105; y < 110; ++y)
    for (int x = 850; x < 856; ++x) depth[y * W + x] = (y - 105) * 6 + (x - 850) < 11 ? depth[y * W + x] : 0;
  std::vector<uint16_t> before(depth, depth + W * H);

  auto blockValues = [&](int x0, int y0, int bw, int bh) {
    std::vector<int> values;
    for (int y = y0; y < std::min(H, y0 + bh); ++y)
      for (int x = x0; x < std::min(W, x0 + bw); ++x)
        if (before[y * W + x] && !exclude[y * W + x]) values.push_back(before[y * W + x]);
    return values;
  };
  engine_.MultiScaledBlockScan(exclude.data(), depth);
  EXPECT_EQ(depth[12 * W + 23], DirectMedian(blockValues(20, 10, 10, 5)));
  EXPECT_EQ(depth[7 * W + 15], DirectMedian(blockValues(0, 0, 21, 10)));
  const int firstScale = DirectMedian(blockValues(850, 105, 10, 5));
  EXPECT_EQ(depth[109 * W + 855], firstScale) << "filled on the first scale";
  // The second scale sees the first scale's fills.
  for (int y = 105; y < 110; ++y)
    for (int x = 850; x < 856; ++x)
      if (!before[y * W + x]) before[y * W + x] = static_cast<uint16_t>(firstScale);
  EXPECT_EQ(depth[104 * W + 855], DirectMedian(blockValues(840, 100, 21, 10))) << "filled on the second scale";
  EXPECT_EQ(std::count(depth, depth + W * H, 0), 0);

  // A map without a usable sample: every hole takes the whole-map median 1023.
  std::fill(depth, depth + W * H, 0);
  engine_.MultiScaledBlockScan(nullptr, depth);
  EXPECT_EQ(std::count(depth, depth + W * H, 1023), W * H);
}

TEST_F(StagesTest, NeighbourSearchSkipsObjectRegionsAndItself) {
  engine_.NewRegions(5);
  // Region 1 (holes) touches 2 (object, with depth), which touches 3 (depth 700).
  REGION_Info_t* r = engine_.m_regionList.regionInfo;
  r[1].neighbors = {1, 2};
  r[2].neighbors = {1, 3};
  r[2].regionType = REGION_TYPE_HUMAN;
  r[3].neighbors = {2};
  r[4].neighbors = {};
  uint32_t table[5] = {0, 0, 500, 700, 0};
  engine_.AddPixel(1, 10, 10);
  engine_.AddPixel(1, 11, 10);
  engine_.AddPixel(4, 50, 50);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 400);
  depth[10 * W + 10] = depth[10 * W + 11] = depth[50 * W + 50] = 0;
  engine_.FinalHoleFill_NBsearch(nullptr, table, {cvPoint(10, 10), cvPoint(11, 10), cvPoint(50, 50)});
  EXPECT_EQ(depth[10 * W + 10], 700) << "past the object region to its neighbour";
  EXPECT_EQ(depth[10 * W + 11], 700);
  EXPECT_EQ(depth[50 * W + 50], 400) << "no neighbours and no own depth: the whole-map median";
}

TEST_F(StagesTest, RegionFillAndWriteBack) {
  engine_.NewRegions(3);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  engine_.AddPixel(1, 5, 5);
  engine_.AddPixel(2, 6, 5);
  engine_.m_regionList.regionInfo[1].bValidDepth = true;
  engine_.m_regionList.regionInfo[1].depthStat.sum = 321;
  engine_.m_regionList.regionInfo[2].depthStat.sum = 999;
  depth[5 * W + 5] = depth[5 * W + 6] = 0;
  engine_.RefineDepthMapByRegionList(&engine_.m_regionList);
  EXPECT_EQ(depth[5 * W + 5], 321);
  EXPECT_EQ(depth[5 * W + 6], 0) << "not a valid region";
  std::vector<uint8_t> raw(2 * W * H);
  engine_.FillHoleOnRawDepthMap(raw.data(), depth);
  EXPECT_EQ(raw[2 * (5 * W + 5)] | raw[2 * (5 * W + 5) + 1] << 8, 1023 - 321);
  EXPECT_EQ(raw[2 * (5 * W + 6)] | raw[2 * (5 * W + 6) + 1] << 8, 1023);

  // Holes grow by (kernel - 1) / 2 pixels.
  std::fill(depth, depth + W * H, 100);
  depth[200 * W + 200] = 0;
  engine_.ErodeRawDepthMap(depth, 5);
  EXPECT_EQ(depth[202 * W + 202], 0);
  EXPECT_EQ(depth[203 * W + 200], 100);
}

// The debug dump of a working map: the matting records go into the map
// first, each pixel takes row 1023 - v of the colour index, blended 0.4 / 0.6
// with the photo when asked; without the index only the records are applied.
TEST_F(StagesTest, DebugDumpColoursTheMapByTheIndex) {
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 1023 - 100);
  depth[2 * W + 3] = 0;  // a hole: raw 1023
  // Two records: (5, 4) raw 200, and one outside the map, left out.
  std::vector<uint8_t> matting(6 * W * H + 4, 0);
  const uint8_t records[] = {2, 0, 0, 0, 5, 0, 4, 0, 200, 0, 0x84, 0x03, 4, 0, 200, 0};  // x 900
  std::memcpy(matting.data(), records, sizeof records);
  engine_.m_mattingMask = matting.data();
  const std::string root = root_.path();
  const std::string path = "/data/preview/dm.png";

  {
    platform::LogCapture log;
    uint8_t name[] = "/data/preview/dm.png";
    engine_.SaveDebugDm(depth, name, false, false, false);
    EXPECT_TRUE(log.Contains("[Dual] load file failed!\n"));
  }
  EXPECT_EQ(depth[4 * W + 5], 1023 - 200) << "the records are applied before the colouring";
  EXPECT_FALSE(std::filesystem::exists(root + path));

  // Row v of the index coloured (v % 256, v / 4, 7).
  cv::Mat index(1024, 8, CV_8UC3);
  for (int v = 0; v < 1024; ++v) index.row(v).setTo(cv::Scalar(v % 256, v / 4, 7));
  ASSERT_TRUE(std::filesystem::create_directories(root + "/data"));
  ASSERT_TRUE(cv::imwrite(root + "/data/ColorIndex.bmp", index));
  uint8_t name[] = "/data/preview/dm.png";
  engine_.SaveDebugDm(depth, name, false, false, false);
  cv::Mat dump = cv::imread(root + path, cv::IMREAD_COLOR);
  ASSERT_EQ(dump.size(), cv::Size(W, H));
  EXPECT_EQ(dump.at<cv::Vec3b>(0, 0), cv::Vec3b(100, 25, 7));
  EXPECT_EQ(dump.at<cv::Vec3b>(2, 3), cv::Vec3b(1023 % 256, 255, 7));
  EXPECT_EQ(dump.at<cv::Vec3b>(4, 5), cv::Vec3b(200, 50, 7));

  // Blended: 0.4 x colour + 0.6 x the working photo, rounded.
  engine_.SaveDebugDm(depth, name, false, true, false);
  dump = cv::imread(root + path, cv::IMREAD_COLOR);
  const cv::Vec3b photo = cv::cvarrToMat(engine_.m_imgRawColor).at<cv::Vec3b>(0, 0);
  const int colour[3] = {100, 25, 7};
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(dump.at<cv::Vec3b>(0, 0)[c], 0.4 * colour[c] + 0.6 * photo[c], 0.5) << c;

  // A path without an extension names no format.
  platform::LogCapture log;
  uint8_t bare[] = "/data/preview/dm";
  engine_.SaveDebugDm(depth, bare, false, false, false);
  EXPECT_TRUE(log.Contains("[Dual] save debug depth failed\n"));
  EXPECT_FALSE(std::filesystem::exists(root + "/data/preview/dm"));
}

// A face whose ellipse covers the box (100..109, 100..109).
FACE_INFO_t BigFace() {
  FACE_INFO_t face{};
  CFaceUtil::InitFaceInfo(&face);
  for (int i : {38, 36}) face.contour[i] = fpf_point{60, 105, 1};
  for (int i : {39, 37}) face.contour[i] = fpf_point{150, 105, 1};
  face.contour[33] = fpf_point{105, 160, 1};
  face.contour[10] = fpf_point{105, 85, 1};
  face.rect[0] = face.rect[1] = 100;
  face.rect[2] = face.rect[3] = 10;
  return face;
}

TEST_F(StagesTest, FaceAndChestDepthGiveTheRoiRange) {
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 0);
  for (int k = 0; k < 100; ++k) depth[(100 + k / 10) * W + 100 + k % 10] = static_cast<uint16_t>(k + 1);
  engine_.m_faces.faceNum = 1;
  engine_.m_faces.faceInfo[0] = BigFace();
  CFaceMask masks[1];
  masks[0].BuildMask(W, H, engine_.m_faces.faceInfo[0], FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f, 1.2f);
  HUMAN_Info_t human{};
  human.humanIdx = 0;
  const int faceBox[4] = {100, 100, 10, 10}, chestBox[4] = {100, 130, 10, 10};
  std::copy_n(faceBox, 4, human.headRoi);
  std::copy_n(chestBox, 4, human.neckRoi);
  engine_.GetAveROIDepthByMaskOnRawDepth(depth, &human, masks);
  EXPECT_EQ(human.faceDepthMax, 93) << "the running count first exceeds 92 at bin 93";
  EXPECT_EQ(human.faceDepthMin, 8);
  EXPECT_EQ(human.faceDepthAvg, 50);
  EXPECT_EQ(human.chestDepthMax, 0) << "no chest depth";
  EXPECT_EQ(human.chestDepthMin, 1023);
  EXPECT_EQ(engine_.m_ROI.depthMaxCopy, 93);
  EXPECT_EQ(engine_.m_ROI.depthMinCopy, 8);
  EXPECT_EQ(engine_.m_ROI.depthAvgCopy, 25);
  int far = 0, near = 0;
  engine_.findZCutoffs(93, &far, &near);
  EXPECT_EQ(engine_.m_ROI.depthStat.max, far);

  // No face depth: the range comes from the chest box alone.
  for (int k = 0; k < 100; ++k) depth[(100 + k / 10) * W + 100 + k % 10] = 0;
  for (int k = 0; k < 100; ++k) depth[(130 + k / 10) * W + 100 + k % 10] = 400;
  engine_.GetAveROIDepthByMaskOnRawDepth(depth, &human, masks);
  EXPECT_EQ(human.faceDepthMax, 0);
  EXPECT_EQ(human.faceDepthMin, 65536);
  EXPECT_EQ(engine_.m_ROI.depthMaxCopy, 400);
  EXPECT_EQ(engine_.m_ROI.depthMinCopy, 400);
}

TEST_F(StagesTest, ForcedRoiAreas) {
  engine_.m_faces.faceNum = 1;
  engine_.m_faces.faceInfo[0] = BigFace();
  engine_.SetHumanInfo(nullptr);
  HUMAN_Info_t& human = engine_.m_humanList.humanInfo[0];
  std::vector<uint8_t> mask(W * H, 0);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  const int cx = human.headRoi[0] + human.headRoi[2] / 2, cy = human.headRoi[1] + human.headRoi[3] / 2;
  depth[cy * W + cx] = 505;
  depth[cy * W + cx + 1] = 506;
  engine_.m_ROI.depthStat.max = 500;
  engine_.m_ROI.depthStat.min = 0;
  engine_.ForceSetROIArea_By_FaceInfo(mask.data(), &human);
  EXPECT_EQ(mask[cy * W + cx], 255) << "505 is within 1.01 x 500";
  EXPECT_EQ(mask[cy * W + cx + 1], 0);

  std::fill(mask.begin(), mask.end(), 0);
  engine_.ForceSetROIArea(mask.data(), 1);
  EXPECT_EQ(mask[cy * W + cx], 255);
  const int* chest = human.neckRoi;
  EXPECT_EQ(mask[(chest[1] + 1) * W + chest[0] + 1], 255);
  std::fill(mask.begin(), mask.end(), 0);
  engine_.m_faces.faceNum = 0;
  engine_.ForceSetROIArea(mask.data(), 1);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 0) << "without faces nothing";

  engine_.m_ROI.rect[0] = 10, engine_.m_ROI.rect[1] = 20, engine_.m_ROI.rect[2] = 3, engine_.m_ROI.rect[3] = 2;
  engine_.ForceSetROIArea_By_Object(mask.data());
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 6);
}

// A human's boxes and the ROI box are the caller's: boxes from 10 pixels
// before the far corner with int's widest sides hold that 10 x 10 corner.
TEST_F(StagesTest, BoxesWithIntsWidestSidesHoldTheCorner) {
  const int corner[4] = {W - 10, H - 10, INT_MAX, INT_MAX};
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 400);
  engine_.m_faces.faceNum = 1;
  engine_.m_faces.faceInfo[0] = BigFace();
  CFaceMask masks[1];
  masks[0].BuildMask(W, H, engine_.m_faces.faceInfo[0], FACE_MASK_TYPE_ELLIPSE, MASK_ELLIPSE_FACE, nullptr, 1.2f, 1.2f);
  HUMAN_Info_t human{};
  human.humanIdx = 0;
  std::copy_n(corner, 4, human.headRoi);  // far from the face's ellipse
  std::copy_n(corner, 4, human.neckRoi);
  engine_.GetAveROIDepthByMaskOnRawDepth(depth, &human, masks);
  EXPECT_EQ(human.faceDepthAvg, 0) << "no corner pixel in the face";
  EXPECT_EQ(human.chestDepthAvg, 400);

  std::vector<uint8_t> mask(W * H, 0);
  engine_.ForceSetROIArea_By_HumanInfo(mask.data(), &human, true, true);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 100) << "the chest's corner";
  std::fill(mask.begin(), mask.end(), 0);
  engine_.m_ROI.depthStat.min = 0;
  engine_.m_ROI.depthStat.max = 500;
  engine_.ForceSetROIArea_By_FaceInfo(mask.data(), &human);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 0) << "the corner lies outside the face";
  std::copy_n(corner, 4, engine_.m_ROI.rect);
  engine_.ForceSetROIArea_By_Object(mask.data());
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 100);
  EXPECT_EQ(mask[(H - 1) * W + W - 1], 255);
}

TEST_F(StagesTest, TouchRoiSetUpAndNeighbourhood) {
  struct Case {
    int x, y;
    bool touch;
    int cx, cy;
  } cases[] = {{100, 50, true, 100, 50}, {0, 50, true, 428, 240}, {100, 480, true, 428, 240}, {100, 50, false, 428, 240}};
  for (const Case& c : cases) {
    engine_.SetTouchROIInfo(c.x, c.y, c.touch);
    EXPECT_EQ(engine_.m_ROI.center.x, c.cx);
    EXPECT_EQ(engine_.m_ROI.center.y, c.cy);
  }
  // A caller's point can be anywhere: the product never wraps, a result
  // beyond an int is held at its limit, and a point scaled from 856 wide is
  // never brought into the image by a wrap (856 x 5017487 passes 2^32).
  struct Scaled {
    int x, y, fromW, fromH, toW, toH;
    int sx, sy;
  } scaled[] = {
      {428, 240, 856, 480, 4160, 3120, 2080, 1560},
      {5017487, 240, 856, 480, 856, 480, 5017487, 240},
      {INT_MAX, INT_MIN, 1, 1, 856, 480, INT_MAX, INT_MIN},
      {-1, -1, 4160, 3120, 856, 480, 0, 0},
  };
  for (const Scaled& c : scaled) {
    int x = c.x, y = c.y;
    EXPECT_EQ(CObjectSegment::ScaleROI(&x, &y, c.fromW, c.fromH, c.toW, c.toH), c.sy) << c.x << "," << c.y;
    EXPECT_EQ(x, c.sx) << c.x << "," << c.y;
  }

  // Nmin 221 and Nmax 1335 at 856 x 480: a neighbour of exactly Nmax pixels
  // joins the walk but not the result.
  engine_.NewRegions(4);
  REGION_Info_t* r = engine_.m_regionList.regionInfo;
  r[1].neighbors = {2, 3};
  r[2].neighbors = {1};
  r[3].neighbors = {1};
  const int sizes[4] = {0, 500, 1335, 1334};
  for (int k = 1; k < 4; ++k) {
    r[k].pixelNum = sizes[k];
    r[k].depthNum = sizes[k];
  }
  std::unique_ptr<std::vector<int>> list(engine_.findNearbyNeighborRegionList(1, 3));
  EXPECT_EQ(*list, (std::vector<int>{1, 3}));
  // A neighbourhood without any depth: maximum 0 and minimum 0.
  for (int k = 1; k < 4; ++k) r[k].depthNum = 0;
  engine_.RefineNoFaceROIDepth(1);
  EXPECT_EQ(engine_.m_ROI.depthStat.max, 0);
  EXPECT_EQ(engine_.m_ROI.depthStat.min, 0);
}

// A touch on a region without depth: the best neighbour with depth takes the
// ROI (its centroid, box and depth) when it holds at least 300 pixels; one of
// 299 is no better, and the touched region keeps the ROI. (The upper bound,
// 3000 pixels, lies beyond what the neighbour list admits: below 1335 pixels
// at 856 x 480.)
TEST_F(StagesTest, TouchOnAPoorDepthRegionMovesToABetterNeighbour) {
  IplImage colour = cvIplImage(scene_.colour);
  for (int better : {300, 299}) {
    SCOPED_TRACE(better);
    engine_.NewRegions(4);
    uint16_t* depth = engine_.m_raw_depth_SDE2;
    std::fill(depth, depth + W * H, uint16_t(0));
    std::fill(engine_.regionLabels(), engine_.regionLabels() + W * H, 3);
    REGION_Info_t* r = engine_.m_regionList.regionInfo;
    auto add = [&](int region, int x, int y, uint16_t d) {
      depth[y * W + x] = d;
      engine_.regionLabels()[y * W + x] = region;
      engine_.UpdateRegionInfo(r[region], cvPoint(x, y), &colour);
    };
    for (int y = 220; y < 260; ++y)
      for (int x = 400; x < 440; ++x) add(1, x, y, 0);  // the touched region: no depth
    for (int i = 0; i < better; ++i) add(2, 440 + i % 20, 220 + i / 20, 600);
    for (int y = 0; y < H; y += 4)
      for (int x = 0; x < W; x += 4)
        if (engine_.regionLabels()[y * W + x] == 3) add(3, x, y, 200);  // the plane: too big to be a neighbour
    for (int k = 1; k < 4; ++k) engine_.CalculateRegionAveInfo(r[k]);
    ASSERT_EQ(r[2].pixelNum, better);

    engine_.SetTouchROIInfo(420, 240, true);
    platform::LogCapture log;
    engine_.GetAveTouchROIDepthOnRawDepth(depth);
    if (better == 300) {
      EXPECT_TRUE(log.Contains("[Dual]Better ROI region idx:2, total pt#:300"));
      EXPECT_EQ(engine_.m_ROI.center.x, r[2].center.x);
      EXPECT_EQ(engine_.m_ROI.center.y, r[2].center.y);
      EXPECT_EQ(engine_.m_ROI.rect[0], 440);
      EXPECT_EQ(engine_.m_ROI.rect[1], 220);
      EXPECT_EQ(engine_.m_ROI.depthMaxCopy, 600);
      EXPECT_EQ(engine_.m_ROI.depthMinCopy, 600);
      EXPECT_EQ(engine_.m_ROI.depthAvgCopy, 600);
    } else {
      EXPECT_TRUE(log.Contains("[Dual] Can not find a better ROI region"));
      EXPECT_EQ(engine_.m_ROI.center.x, 420);
      EXPECT_EQ(engine_.m_ROI.rect[0], 400);
      // Its own depth is none; the neighbourhood's is the small region's.
      EXPECT_EQ(engine_.m_ROI.depthMaxCopy, 600);
    }
  }
}

TEST_F(StagesTest, RegionRefinementDecidesWholeRegions) {
  engine_.NewRegions(3);
  for (int x = 0; x < 100; ++x) {
    engine_.AddPixel(1, 100 + x, 100);
    engine_.AddPixel(2, 100 + x, 300);
  }
  std::vector<uint8_t> mask(W * H, 0);
  for (int x = 0; x < 70; ++x) mask[100 * W + 100 + x] = 255;
  for (int x = 0; x < 71; ++x) mask[300 * W + 100 + x] = 255;
  engine_.RefineSDETWOByRegionList(mask.data(), nullptr, 0, false, true);
  EXPECT_EQ(mask[100 * W + 100], 0) << "70 % is background";
  EXPECT_EQ(mask[300 * W + 199], 255) << "71 %: the whole region";
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 100);

  // Only region 0: nothing stays.
  engine_.NewRegions(1);
  std::fill(mask.begin(), mask.end(), 255);
  engine_.RefineSDETWOByRegionList(mask.data(), nullptr, 0, false, false);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 0);

  // A label met twice in the ROI box is listed once.
  int* labels = engine_.regionLabels();
  std::fill(labels, labels + W * H, 0);
  labels[11 * W + 10] = 5, labels[11 * W + 11] = 6, labels[12 * W + 10] = 5;
  std::fill(mask.begin(), mask.end(), 0);
  engine_.m_ROI.rect[0] = 10, engine_.m_ROI.rect[1] = 11, engine_.m_ROI.rect[2] = 2, engine_.m_ROI.rect[3] = 2;
  EXPECT_EQ(engine_.GetRegionVecWithinROI_By_Object(mask.data()), (std::vector<int>{5, 6, 0}));
}

TEST_F(StagesTest, FinalWatershedMarksTheObjectBasin) {
  IplImage* markers = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  IplImage* out = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  cv::Mat m = cv::cvarrToMat(markers);
  m.setTo(0);
  cv::rectangle(m, cv::Rect(285, 120, 286, 240), cv::Scalar(255), 1);  // around the box
  cv::rectangle(m, cv::Rect(5, 5, W - 10, H - 10), cv::Scalar(255), 1);  // near the image border
  engine_.m_faces.faceNum = 0;
  engine_.m_ROI.center = cvPoint(428, 240);
  engine_.InnerOuterWatershed(markers, out, 0);
  cv::Mat o = cv::cvarrToMat(out);
  EXPECT_EQ(cv::countNonZero(o == 0) + cv::countNonZero(o == 255), W * H);
  EXPECT_EQ(o.at<uint8_t>(240, 428), 0);
  EXPECT_EQ(o.at<uint8_t>(20, 20), 255);
  // With a face, the basin holding most of its rectangle.
  engine_.m_faces.faceNum = 1;
  engine_.m_faces.faceInfo[0].rect[0] = 20, engine_.m_faces.faceInfo[0].rect[1] = 20;
  engine_.m_faces.faceInfo[0].rect[2] = 30, engine_.m_faces.faceInfo[0].rect[3] = 30;
  engine_.InnerOuterWatershed(markers, out, 1);
  EXPECT_EQ(o.at<uint8_t>(20, 20), 0);
  EXPECT_EQ(o.at<uint8_t>(240, 428), 255);
  cvReleaseImage(&markers);
  cvReleaseImage(&out);

  // Markers or an output of another size than the working one: nothing is written.
  IplImage* small = cvCreateImage(cvSize(W / 2, H), IPL_DEPTH_8U, 1);
  IplImage* full = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  cvSet(small, cvScalar(7));
  cvSet(full, cvScalar(7));
  engine_.InnerOuterWatershed(small, full, 0);
  engine_.InnerOuterWatershed(full, small, 0);
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(full) != 7), 0);
  EXPECT_EQ(cv::countNonZero(cv::cvarrToMat(small) != 7), 0);
  cvReleaseImage(&small);
  cvReleaseImage(&full);
}

TEST_F(StagesTest, OtsuMaskResetsACentreOffTheImage) {
  IplImage colour = cvIplImage(scene_.colour);
  engine_.BuildWatershedRegions(&colour);
  engine_.m_ROI.center = cvPoint(W, 100);
  platform::LogCapture log;
  std::vector<uint8_t> out(W * H, 7);
  engine_.SegROIByOtsuOnRawDepth(out.data(), 0, nullptr, 0, true, nullptr, 2047, 0, -2, -2, -2, -2, false);
  EXPECT_TRUE(log.Contains("[Dual] ROI center not correct before, set them to (428,240)"));
  EXPECT_EQ(std::count(out.begin(), out.end(), 0) + std::count(out.begin(), out.end(), 255), W * H);
}

// One depth everywhere but a hole: the Otsu search finds no threshold in the
// first pass, the passes stop, and the range is the whole upper scale (2047)
// down to the ROI's own minimum: every pixel with depth is marked, the hole
// is not.
TEST_F(StagesTest, OtsuWithoutAThresholdKeepsTheRoiRange) {
  IplImage colour = cvIplImage(scene_.colour);
  engine_.BuildWatershedRegions(&colour);
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  std::fill(depth, depth + W * H, 500);
  const cv::Rect hole(100, 100, 40, 30);
  for (int y = hole.y; y < hole.y + hole.height; ++y) std::fill_n(depth + y * W + hole.x, hole.width, 0);
  engine_.m_ROI.center = cvPoint(428, 240);
  platform::LogCapture log;
  std::vector<uint8_t> out(W * H, 7);
  engine_.SegROIByOtsuOnRawDepth(out.data(), 0, nullptr, 0, true, nullptr, 2047, 0, -2, -2, -2, -2, false);
  EXPECT_TRUE(log.Contains("[Dual] Otsu cannot find meaningful threshold, abort.\n"));
  EXPECT_EQ(engine_.m_ROI.rangeHigh, 2047);
  EXPECT_EQ(std::count(out.begin(), out.end(), 255), W * H - hole.area());
  EXPECT_EQ(out[(hole.y + 5) * W + hole.x + 5], 0);
  EXPECT_EQ(out[0], 255);
}

// The single-depth mask: valid pixels whose depth lies in [low, high], both
// ends included; the range is stored even when there is nothing to mark.
TEST_F(StagesTest, SingleDepthMaskTakesValidPixelsInsideTheRange) {
  struct Pixel {
    uint16_t depth;
    uint16_t valid;
    uint8_t marked;
  };
  const Pixel pixels[] = {{299, 1, 0}, {300, 1, 255}, {450, 1, 255}, {600, 1, 255},
                          {601, 1, 0}, {450, 0, 0},   {0, 1, 0},     {65535, 1, 0}};
  std::vector<uint16_t> depth(W * H, 0), valid(W * H, 0);
  for (size_t i = 0; i < std::size(pixels); ++i) {
    depth[i * 97] = pixels[i].depth;
    valid[i * 97] = pixels[i].valid;
  }
  std::vector<uint8_t> out(W * H, 7);
  engine_.SegmentROIBySingleDepthOnRawDepth(depth.data(), out.data(), 300, 600, valid.data());
  for (size_t i = 0; i < std::size(pixels); ++i) EXPECT_EQ(out[i * 97], pixels[i].marked) << "depth " << pixels[i].depth;
  EXPECT_EQ(std::count(out.begin(), out.end(), 255), 3) << "every other pixel is cleared";
  EXPECT_EQ(engine_.m_ROI.rangeLow, 300);
  EXPECT_EQ(engine_.m_ROI.rangeHigh, 600);

  engine_.SegmentROIBySingleDepthOnRawDepth(nullptr, nullptr, 10, 20, nullptr);
  EXPECT_EQ(engine_.m_ROI.rangeLow, 10);
  EXPECT_EQ(engine_.m_ROI.rangeHigh, 20);
}

}  // namespace

// The segmentation engine's work images when memory runs short: each making
// that cannot get its pixels answers with the engine's own log line and leaves
// nothing behind (OpenCV's own call throws past the check, losing the header).
#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "prepared_engine.h"
#include "seg_scene.h"

namespace {

constexpr int kW = 856, kH = 480;

class Engine : public CObjectSegment {
 public:
  explicit Engine(segscene::Scene& scene) : CObjectSegment(scene.colour.cols, scene.colour.rows, DM_MODE_640X360,
                                                           SEG_MODE_856X480, 0) {
    header_ = cvIplImage(scene.colour);
    input.srcImage = &header_;
    input.rawDepth = reinterpret_cast<unsigned short*>(scene.raw.data());
    input.touchX = input.touchY = -1;
  }
  using CObjectSegment::m_inited;
  seg_input_data_t input{};

 private:
  IplImage header_;
};

TEST(SegWorkImages, ProcessWithoutItsTwoImagesSaysSoAndLeavesTheMask) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  cv::Mat out(scene.colour.size(), CV_8UC1, cv::Scalar(77));
  IplImage outHeader = cvIplImage(out);
  platform::LogCapture log;
  {
    // Every pixel block of a working image (W x H bytes) or more is refused.
    const failalloc::ShortMemory shortMemory(static_cast<size_t>(kW) * kH, failalloc::kCAllocator);
    engine.SegmentationProcess(&outHeader, &engine.input, nullptr, nullptr);
  }
  EXPECT_TRUE(log.Contains("[Dual] allocate buffer failed\n"));
  EXPECT_FALSE(log.Contains("[Dual][seg]  Allocate buffer"));  // returned before init
  EXPECT_EQ(cv::countNonZero(out != 77), 0);
  failalloc::ExpectNothingLeft("SegmentationProcess");
}

TEST(SegWorkImages, InitThreadsWithoutTheirColourImagesSaySo) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  platform::LogCapture log;
  {
    // The face image (1280 x 720 x 3) and the working colour (W x H x 3).
    const failalloc::ShortMemory shortMemory(static_cast<size_t>(kW) * kH * 3, failalloc::kCAllocator);
    engine.init(&engine.input);
  }
  int refusedImages = 0;
  for (const platform::LogRecord& r : log.Records()) refusedImages += r.text == "[Dual] malloc m_imgRawColor failed!\n";
  EXPECT_EQ(refusedImages, 2);
  EXPECT_TRUE(log.Contains("[Dual] ERROR: thFuncInit() stops abnormally."));
  EXPECT_FALSE(engine.m_inited);
  failalloc::ExpectNothingLeft("init");
  // With the memory back the engine prepares.
  engine.init(&engine.input);
  EXPECT_TRUE(engine.m_inited);
}

class Prepared : public segscene::PreparedEngine {
 public:
  using PreparedEngine::PreparedEngine;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  // Two regions: the hole lies in region 1.
  void TwoRegions() {
    ReleaseRegionList(&m_regionList);
    m_regionList.regionInfo = new REGION_Info_t[2]();
    m_regionList.regionNum = 2;
    for (int k = 0; k < 2; ++k) ResetRegionInfo(m_regionList.regionInfo[k]);
    std::fill(regionLabels(), regionLabels() + kW * kH, 1);
  }
};

// The hole fills' work tables, each refused in turn: its own line, the map as
// far as it was filled (here untouched).
TEST(SegWorkImages, HoleFillTablesRefusedSayWhichAndLeaveTheMap) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  uint16_t* depth = engine.m_raw_depth_SDE2;
  std::fill(depth, depth + kW * kH, 300);
  depth[10 * kW + 10] = 0;
  const std::vector<uint16_t> before(depth, depth + kW * kH);
  engine.TwoRegions();
  std::vector<uint32_t> table(engine.m_regionList.regionNum, 0);
  struct Case {
    const char* step;
    long block;
    unsigned allocators;
    const char* line;
  } cases[] = {
      {"block scan", 0, failalloc::kOperatorNew, "[Dual] BackgroundHoleFill: rawdepthHist Allocate Memory Fail.\n"},
      {"block scan", 1, failalloc::kOperatorNew, "[Dual] BackgroundHoleFill: cell_mark Allocate Memory Fail\n"},
      // Block 0 of the search is the copy of its hole list, the caller's.
      {"neighbour search", 1, failalloc::kOperatorNew,
       "[Dual] BackgroundHoleFill: rawdepthHist Allocate Memory Fail.\n"},
      {"neighbour search", 2, failalloc::kOperatorNew,
       "[Dual] BackgroundHoleFill: nb_checkout_table Allocate Memory Fail!\n"},
      {"neighbour search", 3, failalloc::kOperatorNew,
       "[Dual] BackgroundHoleFill: root_region_checkout_table Allocate Memory Fail.\n"},
      {"neighbour search", 4, failalloc::kOperatorNew,
       "[Dual] BackgroundHoleFill: depth_fill_from_NBsearch_table Allocate Memory Fail.\n"},
      {"erosion", 0, failalloc::kCAllocator, "[Dual] allocate buffer failed!"},
  };
  for (const Case& c : cases) {
    const std::vector<CvPoint> holes = {cvPoint(10, 10)};
    platform::LogCapture log;
    failalloc::Refuse(c.block, failalloc::Mode::kOneBlock, c.allocators);
    if (std::strcmp(c.step, "block scan") == 0)
      engine.MultiScaledBlockScan(nullptr, depth);
    else if (std::strcmp(c.step, "neighbour search") == 0)
      engine.FinalHoleFill_NBsearch(nullptr, table.data(), holes);
    else
      engine.ErodeRawDepthMap(depth, 5);
    EXPECT_EQ(failalloc::Stop(), 1) << c.step << " " << c.block;
    EXPECT_TRUE(log.Contains(c.line)) << c.step << " " << c.block;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), depth)) << c.step << " " << c.block;
  }
  failalloc::ExpectNothingLeft("hole fill tables");
}

// The preparation thread's blocks (thread B, run here without threads) refused
// one at a time: each step that cannot get its buffer says so with its own
// line and answers -1, nothing is left behind, and every line is reached.
TEST(SegWorkImages, EachPreparationBufferRefusedSaysWhich) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  const std::vector<std::string> lines = {
      "[Dual] malloc m_imgRawColor failed!\n",          "[Dual] malloc m_imgFilterGray failed!\n",
      "[Dual] allocate buffer failed\n",                "[Dual] allocate m_raw_depth_SDE2 failed\n",
      "[Dual] allocate m_ori_raw_depth_SDE2 failed\n",  "[Dual] allocate m_imgRegionIdx_bkup failed\n",
      "[Dual] allocate m_imgFilterGraySDE2 failed\n",   "[Dual] allocate m_validDepthMask failed\n",
      "[Dual] malloc m_imgClose failed!\n",             "[Dual] malloc m_imgEdge failed!\n"};
  std::vector<int> seen(lines.size(), 0);
  for (long k = 0;; ++k) {
    platform::LogCapture log;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    const int answer = engine.initInnerRest(&engine.input);
    if (failalloc::Stop() == 0) {
      EXPECT_EQ(answer, 0);
      EXPECT_TRUE(engine.m_inited);
      break;
    }
    ASSERT_LT(k, 200) << "the preparation never completed";
    int said = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      if (log.Contains(lines[i])) ++seen[i], ++said;
    if (answer == -1) {
      EXPECT_EQ(said, 1) << "block " << k;
      EXPECT_FALSE(engine.m_inited) << "block " << k;
    } else {
      EXPECT_EQ(answer, 0) << "block " << k;  // a block of a step that goes on without it
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_GT(seen[i], 0) << lines[i];
  failalloc::ExpectNothingLeft("initInnerRest");
}

// Construction with its face or human array refused: the line, an engine that
// still works without them, nothing left behind.
TEST(SegWorkImages, ConstructionWithoutItsFaceArrays) {
  const std::string faceLine = "[Dual] allocate m_faces.faceInfo failed\n";
  const std::string humanLine = "[Dual] allocate m_humanList.humanInfo failed\n";
  bool faces = false, humans = false;
  for (long k = 0;; ++k) {
    platform::LogCapture log;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kCAllocator);
    {
      CObjectSegment engine(kW, kH, DM_MODE_640X360, SEG_MODE_856X480, 0);
      if (failalloc::Stop() == 0) break;
      ASSERT_LT(k, 50);
      faces |= log.Contains(faceLine);
      humans |= log.Contains(humanLine);
      EXPECT_FALSE(log.Contains(faceLine) && log.Contains(humanLine)) << "no human array tried without faces";
      engine.SetHumanInfo(nullptr);
      EXPECT_EQ(engine.CheckROInFaceReg(nullptr, 10, 10), 0);
    }
  }
  EXPECT_TRUE(faces);
  EXPECT_TRUE(humans);
  failalloc::ExpectNothingLeft("CObjectSegment");
}

// The object mask of a raw depth histogram whose image cannot be had: the
// answer is 0 (no mask), nothing left behind, and with the memory back it is made.
TEST(SegWorkImages, ObjectMaskWithoutItsImageAnswersNoMask) {
  CObjectSegment engine(kW, kH, DM_MODE_640X360, SEG_MODE_856X480, 0);
  depthfixtures::RawDepth raw =
      depthfixtures::TwoPlanes(depthfixtures::k360, 60, 400, depthfixtures::Rect{200, 100, 240, 160}, 5);
  {
    const failalloc::ShortMemory shortMemory(640 * 360, failalloc::kCAllocator);
    EXPECT_EQ(engine.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 0);
  }
  EXPECT_EQ(engine.objectMask(), nullptr);
  failalloc::ExpectNothingLeft("CreateObjMaskByRawDepthHistogram");
  EXPECT_EQ(engine.CreateObjMaskByRawDepthHistogram(raw.data(), 640, 360, nullptr), 1);
  ASSERT_NE(engine.objectMask(), nullptr);
}

}  // namespace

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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SegCommon.h"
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
  using CObjectSegment::m_imgFilterGray;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_regionList2;
  using CObjectSegment::m_ROI;
  using CObjectSegment::m_vecHoleInOriginalROI;
  // Two regions: the hole lies in region 1.
  void TwoRegions() {
    ReleaseRegionList(&m_regionList);
    m_regionList.regionInfo = new REGION_Info_t[2]();
    m_regionList.regionNum = 2;
    for (int k = 0; k < 2; ++k) ResetRegionInfo(m_regionList.regionInfo[k]);
    std::fill(regionLabels(), regionLabels() + kW * kH, 1);
  }
  // Region 1 is the box kBox, region 2 the rest (0 unused); the ROI box
  // (250, 150, 100, 100) lies inside region 1.
  static constexpr int kBoxX = 200, kBoxY = 100, kBoxSide = 200;
  void BoxRegions() {
    ReleaseRegionList(&m_regionList);
    m_regionList.regionInfo = new REGION_Info_t[3]();
    m_regionList.regionNum = 3;
    for (int k = 0; k < 3; ++k) ResetRegionInfo(m_regionList.regionInfo[k]);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inBox = x >= kBoxX && x < kBoxX + kBoxSide && y >= kBoxY && y < kBoxY + kBoxSide;
        m_regionList.regionInfo[inBox ? 1 : 2].pixels.push_back(cvPoint(x, y));
        m_regionList.regionInfo[inBox ? 1 : 2].pixelNum++;
        regionLabels()[y * kW + x] = inBox ? 1 : 2;
      }
    m_ROI.center = cvPoint(300, 200);
    m_ROI.rect[0] = 250, m_ROI.rect[1] = 150, m_ROI.rect[2] = 100, m_ROI.rect[3] = 100;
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

// The opening of the ROI mask without its memory: nothing is copied from a
// half-made opening; with the memory back the object's samples are.
TEST(SegWorkImages, RefusedOpeningCopiesNoDepth) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  std::fill(engine.m_raw_depth_SDE2, engine.m_raw_depth_SDE2 + kW * kH, 300);
  std::fill(engine.m_imgFilterGray, engine.m_imgFilterGray + kW * kH, 0);
  cv::Mat(kH, kW, CV_8UC1, engine.m_imgFilterGray)(cv::Rect(100, 100, 200, 200)).setTo(255);
  std::vector<uint8_t> buf(kW * kH);
  std::vector<uint16_t> dst(kW * kH);
  long refused = 1;
  for (long k = 0; refused > 0; ++k) {
    std::fill(buf.begin(), buf.end(), 255);  // what an earlier use left in it
    std::fill(dst.begin(), dst.end(), 0);
    platform::LogCapture log;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.AddHighConfidenceROIDepth(nullptr, buf.data(), dst.data(), 5);
    refused = failalloc::Stop();
    if (refused == 0) break;
    EXPECT_TRUE(log.Contains("[Dual] allocate buffer failed\n")) << k;
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), kW * kH) << k;
  }
  // The opened object (radius 5 both ways keeps a 200 x 200 square whole).
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 300), 200 * 200);
  EXPECT_EQ(dst[150 * kW + 150], 300);
  failalloc::ExpectNothingLeft("opening");
}

// Every step that labels components, with its k-th block refused (OpenCV's
// own blocks spared) until it completes: while the labelling is refused the
// step leaves its mask and markers as they were; complete, it did its work.
TEST(SegWorkImages, RefusedLabellingLeavesMasksAndMarkers) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  // Two objects; the ROI centre on the larger one.
  cv::Mat mask = cv::Mat::zeros(kH, kW, CV_8UC1);
  mask(cv::Rect(100, 100, 200, 200)).setTo(255);
  mask(cv::Rect(500, 100, 100, 100)).setTo(255);
  engine.m_ROI.center = cvPoint(150, 150);
  cv::Mat work, markers;
  IplImage workHeader, markersHeader;
  const auto fresh = [&] {
    work = mask.clone();
    markers = cv::Mat(kH, kW, CV_8UC1, cv::Scalar(9));
    workHeader = cvIplImage(work);
    markersHeader = cvIplImage(markers);
  };
  const auto untouched = [&] {
    return cv::countNonZero(work != mask) == 0 && cv::countNonZero(markers != 9) == 0;
  };
  struct Step {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"FilterROIContour", [&] { engine.FilterROIContour(work.data); }},
      {"FilterFaceContour", [&] { engine.FilterFaceContour(work.data, 500, 100, 50, 50); }},
      {"FindOuterContour", [&] { engine.FindOuterContour(work.data, nullptr, &markersHeader, 0); }},
      {"FindInnerContour", [&] { engine.FindInnerContour(&workHeader, &markersHeader); }},
  };
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  for (const Step& step : steps) {
    long refused = 1;
    for (long k = 0; refused > 0; ++k) {
      fresh();
      failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
      step.run();
      refused = failalloc::Stop();
      if (refused > 0) EXPECT_TRUE(untouched()) << step.name << " block " << k;
    }
    EXPECT_FALSE(untouched()) << step.name << " did nothing with its memory";
  }
  failalloc::SpareCallers(nullptr);
  failalloc::ExpectNothingLeft("labelling");
}

// The watershed steps: a refused labelling floods nothing, and the region
// list stays as it was (a refusal while the list is rebuilt empties it).
TEST(SegWorkImages, RefusedLabellingKeepsTheRegionLists) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  cv::Mat colour(kH, kW, CV_8UC3, cv::Scalar(40, 80, 120));
  colour(cv::Rect(200, 100, 300, 200)).setTo(cv::Scalar(200, 160, 120));
  cv::Mat edges = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::rectangle(edges, cv::Rect(200, 100, 300, 200), cv::Scalar(255));
  IplImage colourHeader = cvIplImage(colour), edgesHeader = cvIplImage(edges);
  cv::Mat out(kH, kW, CV_8UC1, cv::Scalar(9));
  IplImage outHeader = cvIplImage(out);
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  long refused = 1;
  for (long k = 0; refused > 0; ++k) {
    REGION_List_t list{0, nullptr};
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    const int n = engine.Watershed(&colourHeader, &edgesHeader, &list, false, false, false, nullptr);
    refused = failalloc::Stop();
    if (refused > 0) {
      EXPECT_EQ(list.regionNum, 0) << k;
    } else {
      EXPECT_EQ(n, 1) << "the edge rectangle is one component";
      EXPECT_EQ(list.regionNum, 2);
    }
    Prepared::ReleaseRegionList(&list);
  }
  refused = 1;
  for (long k = 0; refused > 0; ++k) {
    const int before = engine.m_regionList2.regionNum;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.InnerOuterWatershed(&edgesHeader, &outHeader, 0);
    refused = failalloc::Stop();
    if (refused > 0) EXPECT_EQ(engine.m_regionList2.regionNum, before) << k;
  }
  EXPECT_EQ(engine.m_regionList2.regionNum, 2) << "flooded from the one marker component";
  failalloc::SpareCallers(nullptr);
  failalloc::ExpectNothingLeft("watershed labelling");
}

// A face detection that cannot get its memory (the face room, the grey copy)
// leaves no faces: never the last photo's.
TEST(SegWorkImages, RefusedFaceDetectionLeavesNoStaleFaces) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  seg::InitArgs args{&engine, nullptr};
  for (long block : {0L, 1L}) {
    engine.faces().faceNum = 2;  // the last photo's
    failalloc::Refuse(block, failalloc::Mode::kOneBlock, failalloc::kOperatorNew);
    CObjectSegment::thFuncFaceDetection(&args);
    EXPECT_EQ(failalloc::Stop(), 1) << block;
    EXPECT_EQ(engine.faces().faceNum, 0) << block;
  }
  failalloc::ExpectNothingLeft("face detection");
}

}  // namespace

// The region refinement with splitting, its k-th block refused (OpenCV's own
// blocks spared) until it completes: no exception reaches the caller, and
// while refused the mask and the split mask stay as they were; complete, the
// regions decided the mask.
TEST(SegWorkImages, RefusedRegionRefinementLeavesBothMasks) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  engine.BoxRegions();
  // The incoming mask covers most of the box and a little of the rest.
  cv::Mat mask = cv::Mat::zeros(kH, kW, CV_8UC1);
  mask(cv::Rect(200, 100, 200, 180)).setTo(255);
  mask(cv::Rect(600, 400, 20, 20)).setTo(255);
  cv::Mat work, split;
  const auto untouched = [&] { return cv::countNonZero(work != mask) == 0 && cv::countNonZero(split != 9) == 0; };
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  long refused = 1;
  for (long k = 0; refused > 0; ++k) {
    work = mask.clone();
    split = cv::Mat(kH, kW, CV_8UC1, cv::Scalar(9));
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.RefineSDETWOByRegionList(work.data, split.data, 0, false, true);
    refused = failalloc::Stop();
    if (refused > 0) EXPECT_TRUE(untouched()) << "block " << k;
  }
  // Complete: the whole box (90 % of it in the mask), nothing of the rest.
  EXPECT_EQ(cv::countNonZero(work(cv::Rect(200, 100, 200, 200))), 200 * 200);
  EXPECT_EQ(cv::countNonZero(work), 200 * 200);
  failalloc::SpareCallers(nullptr);
  failalloc::ExpectNothingLeft("region refinement");
}

// The region refinement's parts, each with its k-th block refused (OpenCV's
// own blocks spared) until it completes: nothing is thrown, a refused list of
// regions or of parts is empty and a refused split paints nothing; complete,
// region 1 (the ROI's, unmasked) is listed and split whole, its 200 x 200
// pixels painted.
TEST(SegWorkImages, RefusedRegionPartsAnswerNothing) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  engine.BoxRegions();
  const cv::Rect box(Prepared::kBoxX, Prepared::kBoxY, Prepared::kBoxSide, Prepared::kBoxSide);
  cv::Mat split = cv::Mat::zeros(kH, kW, CV_8UC1);
  split(box).setTo(255);
  cv::Mat mask;
  size_t answered = 0;
  struct Step {
    const char* name;
    std::function<void()> run;
    size_t complete;  // what the step answers with its memory
  } steps[] = {
      {"GetRegionVecWithinROI", [&] { answered = engine.GetRegionVecWithinROI(mask.data, false, 0).size(); }, 1},
      {"GetRegionVecWithinROI_By_Object", [&] { answered = engine.GetRegionVecWithinROI_By_Object(mask.data).size(); },
       1},
      {"SplitWatersgedRegion",
       [&] {
         const auto parts = engine.SplitWatersgedRegion(engine.m_regionList.regionInfo[1], nullptr, split.data);
         answered = parts.empty() ? 0 : parts[0].pixels.size();
       },
       static_cast<size_t>(box.area())},
      {"SplitWatersgedRegionList",
       [&] {
         engine.SplitWatersgedRegionList(&engine.m_regionList, nullptr, mask.data, split.data, false, 0);
         answered = static_cast<size_t>(cv::countNonZero(mask));
       },
       static_cast<size_t>(box.area())},
  };
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  for (const Step& step : steps) {
    long refused = 1;
    for (long k = 0; refused > 0; ++k) {
      mask = cv::Mat::zeros(kH, kW, CV_8UC1);
      answered = 99;
      failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
      step.run();
      refused = failalloc::Stop();
      EXPECT_EQ(answered, refused > 0 ? 0 : step.complete) << step.name << " block " << k;
    }
  }
  failalloc::SpareCallers(nullptr);
  failalloc::ExpectNothingLeft("region parts");
}

// The depth refinement by regions and the list of the ROI's holes, with their
// k-th block refused until they complete: nothing is thrown; a refused hole
// list is empty; complete, the box region's 20 x 20 hole takes the region's
// depth (500) and the list holds the hole's 400 pixels.
TEST(SegWorkImages, RefusedHoleListsThrowNothing) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  engine.BoxRegions();
  engine.m_regionList.regionInfo[1].bHoleInROI = true;
  const cv::Rect box(Prepared::kBoxX, Prepared::kBoxY, Prepared::kBoxSide, Prepared::kBoxSide), hole(250, 150, 20, 20);
  cv::Mat roi(kH, kW, CV_8UC1, engine.m_imgFilterGray), working(kH, kW, CV_16UC1, engine.m_raw_depth_SDE2);
  roi.setTo(0);
  roi(box).setTo(255);
  working.setTo(0);
  cv::Mat depth;
  long refused = 1;
  for (long k = 0; refused > 0; ++k) {
    depth = cv::Mat(kH, kW, CV_16UC1, cv::Scalar(500));
    depth(hole).setTo(0);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.RefineDepthMapByRegionList(reinterpret_cast<uint16_t*>(depth.data), &engine.m_regionList);
    refused = failalloc::Stop();
  }
  EXPECT_EQ(cv::countNonZero(depth != 500), 0) << "the hole filled with the region's depth";
  refused = 1;
  for (long k = 0; refused > 0; ++k) {
    depth = cv::Mat(kH, kW, CV_16UC1, cv::Scalar(500));
    depth(hole).setTo(0);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.SetVecHoleInOriginalROI(reinterpret_cast<uint16_t*>(depth.data));
    refused = failalloc::Stop();
    EXPECT_EQ(engine.m_vecHoleInOriginalROI.size(), refused > 0 ? 0U : static_cast<size_t>(hole.area())) << k;
  }
  failalloc::ExpectNothingLeft("hole lists");
}

// The ROI's neighbour walk with its k-th block refused until it completes:
// nothing is thrown or leaked; refused, no better region is found and the
// ROI's depth range stays as it was; complete, regions 1 and 3 (region 2 of
// exactly Nmax = 1335 pixels at 856 x 480 joins the walk but not the list).
TEST(SegWorkImages, RefusedNeighbourWalkKeepsTheRoi) {
  segscene::Scene scene = segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360);
  Prepared engine(scene);
  engine.BoxRegions();
  Prepared::ReleaseRegionList(&engine.m_regionList);
  engine.m_regionList.regionInfo = new REGION_Info_t[4]();
  engine.m_regionList.regionNum = 4;
  REGION_Info_t* r = engine.m_regionList.regionInfo;
  for (int k = 0; k < 4; ++k) engine.ResetRegionInfo(r[k]);
  r[1].neighbors = {2, 3};
  r[2].neighbors = {1};
  r[3].neighbors = {1};
  const int sizes[4] = {0, 500, 1335, 1334};
  for (int k = 1; k < 4; ++k) r[k].pixelNum = r[k].depthNum = sizes[k];
  long refused = 1;
  for (long k = 0; refused > 0; ++k) {
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    std::unique_ptr<std::vector<int>> list(engine.findNearbyNeighborRegionList(1, 3));
    refused = failalloc::Stop();
    if (refused > 0) {
      EXPECT_TRUE(!list || list->empty()) << k;
    } else {
      ASSERT_TRUE(list);
      EXPECT_EQ(*list, (std::vector<int>{1, 3}));
    }
  }
  refused = 1;
  for (long k = 0; refused > 0; ++k) {
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    const int better = engine.findBetterROIRegion(1, 3);
    refused = failalloc::Stop();
    if (refused > 0) EXPECT_EQ(better, -1) << k;
  }
  refused = 1;
  for (long k = 0; refused > 0; ++k) {
    engine.m_ROI.depthStat.max = 7, engine.m_ROI.depthStat.min = 5, engine.m_ROI.depthStat.sum = 6;
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    engine.RefineNoFaceROIDepth(1);
    refused = failalloc::Stop();
    if (refused > 0) {
      EXPECT_EQ(engine.m_ROI.depthStat.max, 7) << k;
      EXPECT_EQ(engine.m_ROI.depthStat.min, 5) << k;
      EXPECT_EQ(engine.m_ROI.depthStat.sum, 6) << k;
    }
  }
  // The regions hold no points: no depth, maximum and minimum 0.
  EXPECT_EQ(engine.m_ROI.depthStat.max, 0);
  EXPECT_EQ(engine.m_ROI.depthStat.min, 0);
  failalloc::ExpectNothingLeft("neighbour walk");
}

// The face road's depth generation from valid samples, the head-side boundary
// cleaning and the aggressive blob and stick removal, on hand-made masks,
// regions and depth maps at the working size.
#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "prepared_engine.h"
#include "seg_scene.h"
#include "synthetic_face.h"

namespace {

constexpr int W = segscene::kEngineWidth, H = segscene::kEngineHeight;

class Engine : public segscene::PreparedEngine {
 public:
  using PreparedEngine::PreparedEngine;
  using CObjectSegment::m_bokehRoiX;
  using CObjectSegment::m_bokehRoiY;
  using CObjectSegment::m_faceAngle;
  using CObjectSegment::m_faces;
  using CObjectSegment::m_humanList;
  using CObjectSegment::m_imgClose;
  using CObjectSegment::m_imgFilterGray;
  using CObjectSegment::m_imgRawColor;
  using CObjectSegment::m_ori_raw_depth_SDE2;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_ROI;
  using CObjectSegment::m_validDepthMask;
  using CObjectSegment::m_vecHoleInOriginalROI;

  // Regions from a label picture (0 included), with their pixel lists.
  void SetRegions(const cv::Mat& labels) {
    double most = 0;
    cv::minMaxLoc(labels, nullptr, &most);
    const int n = static_cast<int>(most) + 1;
    ReleaseRegionList(&m_regionList);
    m_regionList.regionInfo = new REGION_Info_t[n]();
    m_regionList.regionNum = n;
    // Counted first, then written through plain pointers, row by row: pixel
    // by pixel through the containers' calls this was a tenth of the program
    // (test code is not optimised).
    std::vector<int> sizes(static_cast<size_t>(n));
    for (int y = 0; y < H; ++y) {
      const int* row = labels.ptr<int>(y);
      for (int x = 0; x < W; ++x) ++sizes[static_cast<size_t>(row[x])];
    }
    std::vector<CvPoint*> next(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      REGION_Info_t& region = m_regionList.regionInfo[k];
      ResetRegionInfo(region);
      region.label = k;
      region.pixels.resize(static_cast<size_t>(sizes[static_cast<size_t>(k)]));
      region.pixelNum = sizes[static_cast<size_t>(k)];
      next[static_cast<size_t>(k)] = region.pixels.data();
    }
    int* regions = regionLabels();
    for (int y = 0; y < H; ++y) {
      const int* row = labels.ptr<int>(y);
      for (int x = 0; x < W; ++x) {
        regions[y * W + x] = row[x];
        *next[static_cast<size_t>(row[x])]++ = cvPoint(x, y);
      }
    }
  }
  REGION_Info_t& Region(int k) { return m_regionList.regionInfo[k]; }
  cv::Mat Mask() { return cv::Mat(H, W, CV_8UC1, m_imgFilterGray); }
  cv::Mat Depth() { return cv::Mat(H, W, CV_16UC1, m_raw_depth_SDE2); }
  cv::Mat Original() { return cv::Mat(H, W, CV_16UC1, m_ori_raw_depth_SDE2); }
  cv::Mat Valid() { return cv::Mat(H, W, CV_8UC1, m_validDepthMask); }
  cv::Mat Colour() { return cv::cvarrToMat(m_imgRawColor); }

  // The work image that the given call (counted from 1 after the arming)
  // asks for is refused.
  void RefuseWorkImage(int call) { refuseAt_ = call, calls_ = 0; }

 protected:
  IplImage* CreateWorkImage(int width, int height) override {
    if (refuseAt_ > 0 && ++calls_ == refuseAt_) return nullptr;
    return CObjectSegment::CreateWorkImage(width, height);
  }

 private:
  int refuseAt_ = 0, calls_ = 0;
};

class CleaningTest : public ::testing::Test {
 protected:
  CleaningTest() : scene_(segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360)), engine_(scene_) {
    cvZero(engine_.edgeImage());
  }
  platform::ScopedRoot root_;
  segscene::Scene scene_;
  Engine engine_;
};

// ---------------------------------------------------------------------------
// Depth generation from valid depth.

// The object: a 200 x 200 square at (100, 100) at depth 300 in region 1 (the
// left half), the background at 700; every sample valid; ROI range 280..320
// (so the band test's bounds are 252 and 352).
const cv::Rect kObject(100, 100, 200, 200);

void ObjectScene(Engine& e) {
  cv::Mat labels(H, W, CV_32SC1, cv::Scalar(2));
  labels(cv::Rect(0, 0, W / 2, H)).setTo(1);
  labels.row(0).setTo(0);  // region 0 holds a row of its own
  e.SetRegions(labels);
  e.Mask().setTo(0);
  e.Mask()(kObject).setTo(255);
  e.Depth().setTo(700);
  e.Depth()(kObject).setTo(300);
  e.Depth().copyTo(e.Original());
  e.Valid().setTo(255);
  e.m_ROI.depthMinCopy = 280;
  e.m_ROI.depthMaxCopy = 320;
}

TEST_F(CleaningTest, UntrustedSamplesGoOnlyNearTheObjectAndInItsRange) {
  ObjectScene(engine_);
  const cv::Mat before = engine_.Depth().clone();
  engine_.GenDepthFromValidDepthMap();
  EXPECT_EQ(cv::norm(engine_.Depth(), before, cv::NORM_INF), 0) << "all samples usable: nothing changes";

  struct Case {
    const char* name;
    cv::Point at;
    int depth;  // the untrusted sample's depth
    int after;
  } cases[] = {
      {"band, object range: background depth grows in", {kObject.x - 6, 150}, 310, 700},
      {"band, at the far bound: kept", {kObject.x - 6, 160}, 352, 352},
      {"band, beyond the near bound: kept", {kObject.x - 6, 170}, 252, 252},
      {"outside the band: kept", {kObject.x - 60, 150}, 310, 310},
      {"object core: kept", {200, 200}, 310, 310},
  };
  for (const Case& c : cases) {
    ObjectScene(engine_);
    engine_.Depth().at<uint16_t>(c.at) = static_cast<uint16_t>(c.depth);
    engine_.Original().at<uint16_t>(c.at) = static_cast<uint16_t>(c.depth);
    engine_.Valid().at<uint8_t>(c.at) = 0;
    engine_.GenDepthFromValidDepthMap();
    EXPECT_EQ(engine_.Depth().at<uint16_t>(c.at), c.after) << c.name;
  }
}

TEST_F(CleaningTest, SparseBackgroundKeepsItsDepthAndSeedsNothing) {
  // Under 7 % usable background samples: the background keeps its depth,
  // the near band is never built, so no region is flagged.
  ObjectScene(engine_);
  engine_.Valid().setTo(0);
  engine_.Valid()(kObject).setTo(255);
  engine_.Depth().at<uint16_t>(150, kObject.x - 6) = 310;
  engine_.GenDepthFromValidDepthMap();
  EXPECT_EQ(engine_.Depth().at<uint16_t>(150, kObject.x - 6), 310);
  EXPECT_EQ(engine_.Depth().at<uint16_t>(10, 600), 700);
  for (int k = 0; k < engine_.m_regionList.regionNum; ++k) EXPECT_FALSE(engine_.Region(k).bHoleInROI) << k;
  // With the band the object's region is flagged.
  ObjectScene(engine_);
  engine_.GenDepthFromValidDepthMap();
  EXPECT_TRUE(engine_.Region(1).bHoleInROI);
  EXPECT_FALSE(engine_.Region(2).bHoleInROI);
}

TEST_F(CleaningTest, GrowthOnlyFromFlatWindowsOfOneRegionAndMaskSide) {
  // A seed at (50, 50) with depth 500, one hole left of it; the window's
  // other pixels at 500 except (51, 50).
  struct Case {
    const char* name;
    int neighbour;       // depth at (51, 50)
    int reference;       // the reference depth at the hole
    bool edge, otherRegion, maskEdge;
    int after;
  } cases[] = {
      {"spread 5 of 500", 505, 100, false, false, false, 500},
      {"spread 6 of 500", 506, 100, false, false, false, 0},
      {"an edge pixel in the window", 500, 100, true, false, false, 0},
      {"another region in the window", 500, 100, false, true, false, 0},
      {"a mask boundary in the window", 500, 100, false, false, true, 0},
      {"reference deeper than the average", 500, 600, false, false, false, 0},
      {"reference equal to the average", 500, 500, false, false, false, 500},
  };
  for (const Case& c : cases) {
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
    if (c.otherRegion) labels.at<int>(51, 51) = 2;
    engine_.SetRegions(labels);
    engine_.Mask().setTo(0);
    if (c.maskEdge) engine_.Mask().at<uint8_t>(51, 51) = 255;
    cvZero(engine_.edgeImage());
    if (c.edge) cv::cvarrToMat(engine_.edgeImage()).at<uint8_t>(51, 51) = 255;
    std::vector<uint16_t> work(W * H, 0);
    for (int y = 49; y <= 51; ++y)
      for (int x = 49; x <= 51; ++x) work[y * W + x] = 500;
    work[50 * W + 51] = static_cast<uint16_t>(c.neighbour);
    work[50 * W + 49] = 0;
    engine_.Original().setTo(650);
    engine_.Depth().setTo(0);
    engine_.Depth().at<uint16_t>(50, 49) = static_cast<uint16_t>(c.reference);
    engine_.GrowDepthFromValidDepth(work.data(), {cvPoint(50, 50)}, 1);
    EXPECT_EQ(work[50 * W + 49], c.after) << c.name;
  }
  // Inside the mask a hole takes the larger of the average and its reference.
  engine_.SetRegions(cv::Mat(H, W, CV_32SC1, cv::Scalar(1)));
  engine_.Mask().setTo(255);
  cvZero(engine_.edgeImage());
  std::vector<uint16_t> work(W * H, 0);
  work[50 * W + 50] = 500;
  engine_.Depth().setTo(0);
  engine_.Depth().at<uint16_t>(50, 49) = 520;
  engine_.GrowDepthFromValidDepth(work.data(), {cvPoint(50, 50)}, 1);
  EXPECT_EQ(work[50 * W + 49], 520);
  EXPECT_EQ(work[50 * W + 51], 500);
  EXPECT_EQ(work[0], 500) << "grown over the whole flat region";
}

// The window radius is the caller's: below 1 there is no window (the call
// does nothing), beyond the picture the window is the picture.
TEST_F(CleaningTest, GrowthRadiusBelowOneRefusedAndBeyondThePictureHeldToIt) {
  // One region, no edge, no mask; the work map flat at 500 but for a hole at
  // (49, 50) beside the seed (50, 50); reference depth 0, original 650.
  engine_.SetRegions(cv::Mat(H, W, CV_32SC1, cv::Scalar(1)));
  engine_.Mask().setTo(0);
  cvZero(engine_.edgeImage());
  engine_.Original().setTo(650);
  engine_.Depth().setTo(0);
  struct Case {
    int radius;
    int after;  // the hole's depth afterwards
  } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 500}, {W, 500}, {INT_MAX, 500}};
  for (const Case& c : cases) {
    std::vector<uint16_t> work(W * H, 500);
    work[50 * W + 49] = 0;
    engine_.GrowDepthFromValidDepth(work.data(), {cvPoint(50, 50)}, c.radius);
    EXPECT_EQ(work[50 * W + 49], c.after) << c.radius;
    EXPECT_EQ(std::count(work.begin(), work.end(), 500), W * H - 1 + (c.after == 500)) << c.radius;
  }
}

TEST_F(CleaningTest, RegionsAboveFortyPercentFillTheirRoiHoles) {
  // Region 1: a 10 x 100 stripe inside the mask, `valid` of its 1000 pixels
  // with depth 400.
  struct Case {
    int valid;
    bool filled;
  } cases[] = {{400, false}, {401, true}};
  for (const Case& c : cases) {
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(2));
    labels(cv::Rect(0, 0, 10, 100)).setTo(1);
    engine_.SetRegions(labels);
    engine_.Region(1).bHoleInROI = true;
    engine_.Mask().setTo(0);
    engine_.Mask()(cv::Rect(0, 0, 10, 100)).setTo(255);
    engine_.Depth().setTo(0);
    engine_.Depth().at<uint16_t>(99, 9) = 450;  // the reference at one hole
    std::vector<uint16_t> work(W * H, 0);
    for (int k = 0; k < c.valid; ++k) work[(k / 10) * W + k % 10] = 400;
    engine_.RefineDepthMapByRegionList(work.data(), &engine_.m_regionList);
    EXPECT_EQ(work[98 * W + 0], c.filled ? 400 : 0) << c.valid;
    EXPECT_EQ(work[99 * W + 9], c.filled ? 450 : 0) << c.valid;
    engine_.SetVecHoleInOriginalROI(work.data());
    EXPECT_EQ(engine_.m_vecHoleInOriginalROI.size(), c.filled ? 0u : 600u) << c.valid;
  }
}

TEST_F(CleaningTest, ClosedOutlineTakesTheEarlierDepthForItsHoles) {
  // A two-pixel notch in the object's side closes at half size; its holes
  // take the depth from before the road. Growth cannot reach them: every
  // window there crosses the mask boundary.
  ObjectScene(engine_);
  const cv::Rect notch(kObject.x, 190, 40, 2);
  engine_.Mask()(notch).setTo(0);
  engine_.Depth()(notch).setTo(0);
  engine_.Original()(notch).setTo(640);
  engine_.GenDepthFromValidDepthMap();
  EXPECT_EQ(engine_.Depth().at<uint16_t>(190, kObject.x + 20), 640);
  EXPECT_NE(cv::cvarrToMat(engine_.m_imgClose).at<uint8_t>(190, kObject.x + 20), 0);
}

TEST_F(CleaningTest, RefusedWorkImageLeavesTheDepthAlone) {
  for (int call = 1; call <= 4; ++call) {
    ObjectScene(engine_);
    engine_.Valid().at<uint8_t>(150, kObject.x - 6) = 0;
    engine_.Depth().at<uint16_t>(150, kObject.x - 6) = 310;
    const cv::Mat before = engine_.Depth().clone();
    engine_.RefuseWorkImage(call);
    engine_.GenDepthFromValidDepthMap();
    // Calls 1-3 are the stage's own images: nothing changes. Call 4 is the
    // closing's half image: only that step is left out.
    if (call < 4)
      EXPECT_EQ(cv::norm(engine_.Depth(), before, cv::NORM_INF), 0) << call;
    else
      EXPECT_EQ(engine_.Depth().at<uint16_t>(150, kObject.x - 6), 700);
  }
  engine_.RefuseWorkImage(0);
}

// ---------------------------------------------------------------------------
// Head-side boundary cleaning.

using segscene::SyntheticFace;

const cv::Rect kHead(388, 100, 80, 100);   // the face box
const cv::Rect kBody(350, 200, 156, 280);
const cv::Rect kWall(250, 120, 138, 80);   // background at the person's depth, stuck to the head
const cv::Rect kLoose(50, 50, 50, 50);     // a blob of the head area away from the face
const cv::Vec3b kBackground(200, 200, 200), kPerson(20, 20, 20);

// Body below the face (m_faceAngle 1): the head area is rows 0..199.
void HeadScene(Engine& e, cv::Vec3b wall, int faceWidth = 80) {
  e.m_faceAngle = 1;
  e.m_faces.faceNum = 1;
  e.m_faces.faceInfo[0] = SyntheticFace(kHead.x + kHead.width / 2, kHead.y + kHead.height / 2, kHead.width / 2,
                                        kHead.height / 2);
  e.m_faces.faceInfo[0].rect[2] = faceWidth;
  e.SetHumanInfo(nullptr);
  const int box[4] = {kHead.x, kHead.y, kHead.width, kHead.height};
  std::copy_n(box, 4, e.m_humanList.humanInfo[0].headRoi);
  cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
  labels(kHead).setTo(2);
  labels(kWall).setTo(3);
  labels(kBody).setTo(4);
  labels(kLoose).setTo(5);
  e.SetRegions(labels);
  e.Mask().setTo(0);
  for (const cv::Rect& r : {kHead, kWall, kBody, kLoose}) e.Mask()(r).setTo(255);
  e.Depth().setTo(700);
  for (const cv::Rect& r : {kHead, kWall, kBody, kLoose}) e.Depth()(r).setTo(300);
  e.Colour().setTo(kBackground);
  e.Colour()(kHead).setTo(kPerson);
  e.Colour()(kBody).setTo(kPerson);
  e.Colour()(kWall).setTo(wall);
  e.Colour()(kLoose).setTo(kBackground);
}

cv::Vec3b Minus(cv::Vec3b c, int a, int b, int d) {
  return cv::Vec3b(static_cast<uchar>(c[0] - a), static_cast<uchar>(c[1] - b), static_cast<uchar>(c[2] - d));
}

TEST_F(CleaningTest, WallStuckToTheHeadGoesByItsColourDistance) {
  // Colour distances to the background outside: 86² + 81² + 71² = 18998 (no
  // integer means give 18999) and 90² + 84² + 62² = 19000; the person's edge
  // is 3 · 180² away.
  struct Case {
    const char* name;
    cv::Vec3b wall;
    int faceWidth;
    bool removed;
  } cases[] = {
      {"dR 18998", Minus(kBackground, 86, 81, 71), 80, true},
      {"dR 19000", Minus(kBackground, 90, 84, 62), 80, false},
      {"face 60 wide", kBackground, 60, false},
      {"face 61 wide", kBackground, 61, true},
      {"face 240 wide", kBackground, 240, true},
      {"face 241 wide", kBackground, 241, false},
  };
  for (const Case& c : cases) {
    HeadScene(engine_, c.wall, c.faceWidth);
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(150, 300), c.removed ? 0 : 255) << c.name;
    EXPECT_EQ(engine_.Depth().at<uint16_t>(150, 300), c.removed ? 0 : 300) << c.name;
    EXPECT_EQ(engine_.Mask().at<uint8_t>(150, 420), 255) << c.name << ": the head stays";
    EXPECT_EQ(engine_.Mask().at<uint8_t>(75, 75), 255) << c.name << ": a blob away from the face stays";
    if (c.removed && c.faceWidth == 80)
      segscene::WritePng("seg_boundary_clean_wall", engine_.Mask());
  }
}

TEST_F(CleaningTest, HeadAreaFollowsTheBodyDirection) {
  // With the body to the right (angle 0) the head area is left of the face
  // box's right edge; a wall piece below the face box is then on the head side.
  const cv::Rect below(388, 200, 80, 60);
  for (int angle : {0, 1}) {
    HeadScene(engine_, kBackground);
    engine_.m_faceAngle = static_cast<uint8_t>(angle);
    // Move the wall under the face box; the body is out of the way.
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
    labels(kHead).setTo(2);
    labels(below).setTo(3);
    engine_.SetRegions(labels);
    engine_.Mask().setTo(0);
    engine_.Mask()(kHead).setTo(255);
    engine_.Mask()(below).setTo(255);
    engine_.Colour().setTo(kBackground);
    engine_.Colour()(kHead).setTo(kPerson);
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(240, 420), angle == 0 ? 0 : 255) << angle;
  }
}

// The face of HeadScene without its head and body: the test lays out its
// own regions, all in the head area (body below the face box).
void FaceOnly(Engine& e) {
  HeadScene(e, kBackground);
  e.Mask().setTo(0);
  e.Depth().setTo(700);
  e.Colour().setTo(kBackground);
}

TEST_F(CleaningTest, InnerRingOfNinetyNinePixelsKeepsTheCandidate) {
  // A wall piece left of the head over rows 95..106: the head gives 7
  // columns x 14 rows = 98 inner ring pixels; lone mask pixels above the
  // piece add one or two.
  const cv::Rect piece(250, 95, 138, 12);
  for (int lone : {1, 2}) {
    FaceOnly(engine_);
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
    labels(kHead).setTo(2);
    labels(piece).setTo(3);
    engine_.SetRegions(labels);
    engine_.Mask()(kHead).setTo(255);
    engine_.Mask()(piece).setTo(255);
    engine_.Colour()(kHead).setTo(kPerson);
    for (int k = 0; k < lone; ++k) engine_.Mask().at<uint8_t>(90, 300 + 2 * k) = 255;
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(100, 300), lone == 2 ? 0 : 255) << lone;
  }
}

TEST_F(CleaningTest, WhatNoLongerReachesTheFaceBoxGoesToo) {
  // Region 3 reaches the face box at its corner and is removed by colour;
  // region 4, the person-coloured strip beside the box, reached the box only
  // through it, so it is cleared as well. With region 3 kept, both stay.
  const cv::Rect left(250, 100, 130, 70), corner(380, 100, 20, 10), strip(380, 110, 8, 60);
  for (bool removable : {true, false}) {
    FaceOnly(engine_);
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
    labels(left).setTo(3);
    labels(corner).setTo(3);
    labels(strip).setTo(4);
    engine_.SetRegions(labels);
    for (const cv::Rect& r : {left, corner, strip}) engine_.Mask()(r).setTo(255);
    engine_.Colour()(strip).setTo(kPerson);
    if (!removable) {
      engine_.Colour()(left).setTo(kPerson);
      engine_.Colour()(corner).setTo(kPerson);
    }
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(140, 300), removable ? 0 : 255) << removable;
    EXPECT_EQ(engine_.Mask().at<uint8_t>(140, 384), removable ? 0 : 255) << removable;
  }
}

// A caller's face box at int's ends: one past the image's right edge holds no
// pixel, so no blob reaches the face and nothing goes; one as wide and high
// as int reaches (its far edges held to the image) takes the whole lower
// right of the picture as the face, and needs a candidate of more pixels than
// the picture holds, so again nothing goes.
TEST_F(CleaningTest, FaceBoxAtIntsEndsRemovesNothing) {
  const int boxes[][4] = {{INT_MAX - 10, kHead.y, 100, 100},
                          {kHead.x, INT_MAX - 10, 100, 100},
                          {kHead.x, kHead.y, INT_MAX, INT_MAX}};
  for (const auto& box : boxes) {
    HeadScene(engine_, kBackground);
    std::copy_n(box, 4, engine_.m_humanList.humanInfo[0].headRoi);
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(150, 300), 255) << box[0] << "," << box[1];
    EXPECT_EQ(engine_.Depth().at<uint16_t>(150, 300), 300) << box[0] << "," << box[1];
    EXPECT_EQ(engine_.Mask().at<uint8_t>(150, 420), 255) << box[0] << "," << box[1];
  }
}

TEST_F(CleaningTest, BoundaryCleaningWithARefusedImageChangesNothing) {
  for (int call = 1; call <= 4; ++call) {
    HeadScene(engine_, kBackground);
    engine_.RefuseWorkImage(call);
    engine_.CleanForegroundBoundary();
    EXPECT_EQ(engine_.Mask().at<uint8_t>(150, 300), 255) << call;
  }
  engine_.RefuseWorkImage(0);
}

// ---------------------------------------------------------------------------
// Aggressive blob and stick removal.

// The subject: a 400 x 300 blob over the image centre at depth 300, the
// rest of the map at 900; ROI range 250..350, body to the right (angle 0).
const cv::Rect kSubject(400, 100, 400, 300);

void BlobScene(Engine& e) {
  e.m_faceAngle = 0;
  e.m_faces.faceNum = 0;
  e.m_bokehRoiX = e.m_bokehRoiY = -1;
  cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
  labels(kSubject).setTo(2);
  e.SetRegions(labels);
  e.Depth().setTo(900);
  e.Depth()(kSubject).setTo(300);
  e.Mask().setTo(0);
  e.Mask()(kSubject).setTo(255);
}

void AddBlob(Engine& e, const cv::Rect& r, int depth = 300) {
  e.Depth()(r).setTo(depth);
  e.Mask()(r).setTo(255);
}

TEST_F(CleaningTest, SticksAndBlobsBeforeTheEdgeGo) {
  struct Case {
    const char* name;
    cv::Rect blob;
    bool touch;  // the touch point on the blob
    bool removed;
  } cases[] = {
      {"stick 8 x 64 above the subject", {600, 20, 8, 64}, false, true},
      {"stick 8 x 56 above the subject", {600, 20, 8, 56}, false, false},
      {"stick reaching the far edge", {W - 64, 20, 64, 8}, false, false},
      {"blob before the subject's edge", {10, 200, 50, 50}, false, true},
      {"touched blob before the edge", {10, 200, 50, 50}, true, false},
  };
  for (const Case& c : cases) {
    BlobScene(engine_);
    AddBlob(engine_, c.blob);
    if (c.touch) {
      engine_.m_bokehRoiX = (c.blob.x + c.blob.width / 2) * 856 / W;
      engine_.m_bokehRoiY = (c.blob.y + c.blob.height / 2) * 480 / H;
    }
    engine_.AggressiveRemoveNoise(nullptr, 350, 250);
    const cv::Point centre(c.blob.x + c.blob.width / 2, c.blob.y + c.blob.height / 2);
    EXPECT_EQ(engine_.Mask().at<uint8_t>(centre), c.removed ? 0 : 255) << c.name;
    EXPECT_EQ(engine_.Depth().at<uint16_t>(centre) == 300, !c.removed) << c.name;
    EXPECT_EQ(engine_.Mask().at<uint8_t>(240, 600), 255) << c.name << ": the subject stays";
  }
  // The caller's point far right of the photo is on no blob: scaling it
  // must not wrap it onto the blob (5017522 x 856 passes 2^32 by 36 x 856).
  BlobScene(engine_);
  AddBlob(engine_, {10, 200, 50, 50});
  engine_.m_bokehRoiX = 5017522;
  engine_.m_bokehRoiY = 225;
  engine_.AggressiveRemoveNoise(nullptr, 350, 250);
  EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 0);
  // A single blob is always kept, wherever it lies.
  BlobScene(engine_);
  engine_.Mask().setTo(0);
  engine_.Depth().setTo(900);
  AddBlob(engine_, {10, 200, 50, 50});
  engine_.m_faces.faceNum = 1;  // no touch point then
  engine_.m_faces.faceInfo[0].rect[2] = engine_.m_faces.faceInfo[0].rect[3] = 0;
  engine_.AggressiveRemoveNoise(nullptr, 350, 250);
  EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 255);
}

// Face rectangles, boxes and points are the caller's: any ints, clipped or
// clamped in 64 bits, never summed in int.
TEST_F(CleaningTest, CallerRectanglesAndPointsAnywhere) {
  // A single blob with a small face (scanned against the blob) at the foot
  // of int's range: the face covers no blob, and the blob is kept.
  BlobScene(engine_);
  engine_.Mask().setTo(0);
  engine_.Depth().setTo(900);
  AddBlob(engine_, {10, 200, 50, 50});
  engine_.m_faces.faceNum = 1;
  int* face = engine_.m_faces.faceInfo[0].rect;
  face[0] = 10;
  face[1] = INT_MAX - 5;
  face[2] = face[3] = 10;
  engine_.AggressiveRemoveNoise(nullptr, 350, 250);
  EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 255);

  // A stick whose far edge lies past int's end is not inside the picture.
  CvRect stick = cvRect(INT_MAX - 1, 0, 10, 1);
  EXPECT_FALSE(engine_.FloatingStick(stick, true));
  stick = cvRect(0, INT_MAX - 1, 1, 10);
  EXPECT_FALSE(engine_.FloatingStick(stick, false));

  // Label 3 everywhere but the corners: 4 at the top left, 5 at the bottom
  // right. A point at int's ends takes its nearest corner's label.
  cv::Mat labels(H, W, CV_32SC1, cv::Scalar(3));
  labels.at<int>(0, 0) = 4;
  labels.at<int>(H - 1, W - 1) = 5;
  engine_.SetRegions(labels);
  EXPECT_EQ(engine_.FindValidWatershedIdx(INT_MAX, INT_MAX), 5);
  EXPECT_EQ(engine_.FindValidWatershedIdx(INT_MIN, INT_MIN), 4);
  // An ROI box from 20 pixels before the far corner with int's widest sides:
  // the labels of that corner square, in scan order.
  std::vector<uint8_t> open(W * H, 0);
  const int box[4] = {W - 20, H - 20, INT_MAX, INT_MAX};
  std::copy(box, box + 4, engine_.m_ROI.rect);
  EXPECT_EQ(engine_.GetRegionVecWithinROI_By_Object(open.data()), (std::vector<int>{3, 5}));

  // Three components (400 and 400 pixels near the top left, 2500 further
  // on): a face box from (10, 10) with int's widest sides holds most of the
  // 2500, which is kept.
  std::vector<uint8_t> mask(W * H, 0);
  cv::Mat m(H, W, CV_8UC1, mask.data());
  m(cv::Rect(10, 10, 20, 20)).setTo(255);
  m(cv::Rect(30, 10, 20, 20)).setTo(128);
  m(cv::Rect(300, 300, 50, 50)).setTo(255);
  engine_.FilterFaceContour(mask.data(), 10, 10, INT_MAX, INT_MAX);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 255), 2500);
  EXPECT_EQ(mask[15 * W + 15], 0);

  // The final watershed from two markers, the chosen face's box the right
  // half with int's widest sides: the right marker's basin is the object (0).
  cv::Mat markers = cv::Mat::zeros(H, W, CV_8UC1);
  markers(cv::Rect(95, 235, 10, 10)).setTo(255);
  markers(cv::Rect(695, 235, 10, 10)).setTo(255);
  cv::Mat out(H, W, CV_8UC1, cv::Scalar(9));
  IplImage markersImage = cvIplImage(markers), outImage = cvIplImage(out);
  face[0] = W / 2;
  face[1] = 0;
  face[2] = face[3] = INT_MAX;
  engine_.InnerOuterWatershed(&markersImage, &outImage, 1);
  EXPECT_EQ(out.at<uint8_t>(240, 700), 0);
  EXPECT_EQ(out.at<uint8_t>(240, 100), 255);
}

TEST_F(CleaningTest, WalkFromTheFarSideStopsAtAThirdOfTheArea) {
  // Contour areas ((w - 1)(h - 1)): the biggest 300 over the centre, three
  // more blobs of 240, 240 and 160 to its left, and two sticks to the right,
  // S1 (largest x, 30 or 25) and S2 (20). The walk from the far side keeps
  // S1 and stops when 300 + S1 reaches 0.33 of the total: with 30 (exactly a
  // third) S2 stays unvisited and goes as a stick; with 25 it is kept.
  const cv::Rect biggest(420, 232, 21, 16), others[3] = {{100, 300, 16, 17}, {150, 300, 16, 17}, {200, 300, 17, 11}};
  const cv::Rect s2(650, 50, 2, 21);
  for (int s1Height : {31, 26}) {
    BlobScene(engine_);
    engine_.Mask().setTo(0);
    engine_.Depth().setTo(900);
    AddBlob(engine_, biggest);
    for (const cv::Rect& r : others) AddBlob(engine_, r);
    AddBlob(engine_, cv::Rect(700, 50, 2, s1Height));
    AddBlob(engine_, s2);
    // One pass: a second one would see only what the first one left.
    engine_.AggressiveRemoveNoise(nullptr, 350, 1);
    EXPECT_EQ(engine_.Mask().at<uint8_t>(60, 650), s1Height == 31 ? 0 : 255) << s1Height;
    EXPECT_EQ(engine_.Mask().at<uint8_t>(60, 700), 255) << s1Height << ": S1 is kept";
  }
}

TEST_F(CleaningTest, RegionsThatLoseABlobRefillOutsideTheBand) {
  // The removed blob shares region 3 with a patch inside the subject at
  // `restDepth`: the region's new average fills the blob's holes only when
  // it lies outside the band.
  const cv::Rect blob(10, 200, 50, 50), rest(450, 150, 50, 50);
  struct Case {
    int restDepth;
    int after;
  } cases[] = {{320, 0}, {600, 600}};
  for (const Case& c : cases) {
    BlobScene(engine_);
    cv::Mat labels(H, W, CV_32SC1, cv::Scalar(1));
    labels(kSubject).setTo(2);
    labels(blob).setTo(3);
    labels(rest).setTo(3);
    engine_.SetRegions(labels);
    AddBlob(engine_, blob);
    engine_.Depth()(rest).setTo(c.restDepth);
    engine_.AggressiveRemoveNoise(nullptr, 350, 250);
    EXPECT_EQ(engine_.Depth().at<uint16_t>(225, 35), c.after) << c.restDepth;
    EXPECT_EQ(engine_.Depth().at<uint16_t>(175, 475), c.restDepth) << c.restDepth;
    EXPECT_EQ(engine_.Region(3).depthStat.sum, c.restDepth) << c.restDepth;
    EXPECT_TRUE(engine_.Region(3).bValidDepth);
  }
}

TEST_F(CleaningTest, NearBlobsGoInTheSecondPass) {
  // A near blob (depth 100) before the subject's edge lies outside the band
  // 250..350: the pass over 1..350 removes it.
  BlobScene(engine_);
  AddBlob(engine_, {10, 200, 50, 50}, 100);
  engine_.AggressiveRemoveNoise(nullptr, 350, 250);
  EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 0);
  EXPECT_EQ(engine_.Depth().at<uint16_t>(225, 35), 900) << "refilled: its region's average lies outside the band";
  EXPECT_EQ(engine_.Depth().at<uint16_t>(240, 600), 300);
}

TEST_F(CleaningTest, AggressiveRemovalWithARefusedImageKeepsTheMask) {
  for (int call = 1; call <= 3; ++call) {
    BlobScene(engine_);
    AddBlob(engine_, {10, 200, 50, 50});
    engine_.RefuseWorkImage(call);
    engine_.AggressiveRemoveNoise(nullptr, 350, 250);
    EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 255) << call;
    EXPECT_EQ(engine_.Depth().at<uint16_t>(225, 35), 300) << call;
  }
  // A refused image of the contour choice (the dilated view, the touch
  // fill) removes nothing in that pass; minimum 1 runs one pass only.
  for (int call : {4, 5}) {
    BlobScene(engine_);
    AddBlob(engine_, {10, 200, 50, 50});
    engine_.RefuseWorkImage(call);
    engine_.AggressiveRemoveNoise(nullptr, 350, 1);
    EXPECT_EQ(engine_.Mask().at<uint8_t>(225, 35), 255) << call;
  }
  engine_.RefuseWorkImage(0);
}

}  // namespace

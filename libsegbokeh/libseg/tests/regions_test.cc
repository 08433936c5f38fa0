// Edges, marker repair, region records with depth, components, contour
// markers, the watershed flooding and region typing.
#include <gtest/gtest.h>
#include <platform/root_testing.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>
#include <set>
#include <vector>

#include "libseg/CObjectSegment.h"
#include "prepared_engine.h"
#include "seg_scene.h"

namespace {

// Masks, labels and depth below are unpadded row-major arrays of W x H elements, so pixel (x, y)
// is element y * W + x.
constexpr int W = segscene::kEngineWidth, H = segscene::kEngineHeight;

// An engine prepared on a scene, with its protected state at hand.
class Engine : public segscene::PreparedEngine {
 public:
  using PreparedEngine::PreparedEngine;
  using CObjectSegment::m_raw_depth_SDE2;
  using CObjectSegment::m_regionList;
  using CObjectSegment::m_ROI;
};

// Every test gets a new scene and engine, so the labels, depth and ROI that one test overwrites
// cannot reach the next.
class RegionsTest : public ::testing::Test {
 protected:
  RegionsTest() : scene_(segscene::TwoPlaneScene(depthfixtures::k480, depthfixtures::k360)), engine_(scene_) {}
  // Must stay declared before engine_: members are built in declaration order, and the engine is
  // constructed from this scene.
  segscene::Scene scene_;
  Engine engine_;
};

TEST_F(RegionsTest, MarkerRepairTakesTheFirstPositiveNeighbour) {
  IplImage* markers = cvCreateImage(cvSize(W, H), IPL_DEPTH_32S, 1);
  cv::Mat m = cv::cvarrToMat(markers);
  m.setTo(3);
  m(cv::Rect(100, 100, 3, 3)).setTo(-1);   // the centre's neighbours are all boundary
  m.at<int>(200, 201) = -1;                 // a lone boundary pixel
  // at<int> takes the row first, so this is x 200, y 199, the upper-left neighbour of (201, 200).
  // The others still hold 3, so a result of 5 shows that the search meets this corner before them.
  m.at<int>(199, 200) = 5;                  // ... whose first positive neighbour is above it
  m.at<int>(199, 199) = 0;
  engine_.UpdateWatershedMarkers(markers, 6);
  const int* labels = engine_.regionLabels();
  // The corner (100, 100) is repaired to 3, yet the centre stays -1. The repair therefore reads
  // neighbours from the incoming markers, not from labels it has just written.
  EXPECT_EQ(labels[101 * W + 101], -1) << "the last neighbour's label as it is";
  EXPECT_EQ(labels[100 * W + 100], 3);
  EXPECT_EQ(labels[200 * W + 201], 5);
  engine_.UpdateWatershedMarkers(markers, 0);  // no labels: nothing changes
  // The markers can go now, because the lookups below work on the engine's own label map.
  cvReleaseImage(&markers);
  EXPECT_EQ(engine_.FindValidWatershedIdx(101, 101), 3) << "its neighbours were repaired";
  EXPECT_EQ(engine_.FindValidWatershedIdx(0, 0), 3) << "coordinates clamped";
  int* map = engine_.regionLabels();
  for (int y = 299; y <= 301; ++y)
    for (int x = 499; x <= 501; ++x) map[y * W + x] = 0;
  // (501, 301) is the south-east neighbour of (500, 300). With zeros everywhere else around the
  // point, getting -1 back shows which neighbour is the fallback.
  map[301 * W + 501] = -1;
  EXPECT_EQ(engine_.FindValidWatershedIdx(500, 300), -1) << "no positive neighbour: the south-east one as it is";
  // One positive neighbour, here the eastern one, is enough to win over the -1 that is still in
  // the south-east.
  map[300 * W + 501] = 4;
  EXPECT_EQ(engine_.FindValidWatershedIdx(500, 300), 4);
}

TEST_F(RegionsTest, RegionRecordsCarryDepth) {
  int* labels = engine_.regionLabels();
  std::fill(labels, labels + W * H, 1);
  // Region 2: 10 x 10 pixels, 20 with depth (valid); region 3: 10 pixels, 1 with depth.
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) labels[y * W + x] = 2;
  for (int x = 30; x < 40; ++x) labels[50 * W + x] = 3;
  labels[5 * W + 5] = -1;  // outside the list: skipped
  uint16_t* depth = engine_.m_raw_depth_SDE2;
  // The running index counts along the rows of the block, so 0 to 19 are its first two rows: 20 of
  // 100 pixels get depth 500.
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) depth[y * W + x] = (y - 10) * 10 + (x - 10) < 20 ? 500 : 0;
  for (int x = 30; x < 40; ++x) depth[50 * W + x] = x == 30 ? 300 : 0;
  // The count includes label 0, so 4 gives records 0 to 3. No pixel carries label 0 here, and its
  // record stays empty.
  engine_.LabelingFromWatershed(4, &engine_.regions());
  const REGION_Info_t* r = engine_.regions().regionInfo;
  ASSERT_EQ(engine_.regions().regionNum, 4);
  EXPECT_EQ(r[0].pixelNum, 0);
  EXPECT_EQ(r[2].pixelNum, 100);
  EXPECT_EQ(r[2].depthNum, 20);
  EXPECT_TRUE(r[2].bValidDepth) << "exactly 20 % is valid";
  // After labeling, depthStat.sum holds the average over the pixels with depth: 20 x 500 / 20 =
  // 500.
  EXPECT_EQ(r[2].depthStat.sum, 500);
  EXPECT_EQ(r[2].rect[2], 10);
  // The columns 10 to 19 average 14.5, and the centre is cut down to a whole pixel.
  EXPECT_EQ(r[2].center.x, 14);
  EXPECT_FALSE(r[3].bValidDepth) << "10 % is not";
  // Below the 20 % limit the average is left at 0, while the extremes still record the single
  // depth of 300.
  EXPECT_EQ(r[3].depthStat.sum, 0);
  EXPECT_EQ(r[3].depthStat.max, 300);
  // 111 is the 100 pixels of region 2, the 10 of region 3 and the one skipped pixel.
  EXPECT_EQ(r[1].pixelNum, W * H - 111) << "row and column 0 repaired from their neighbours, -1 skipped";

  // The record is copied with its pixel list, so recalculating it leaves the engine's own list as
  // it was.
  REGION_Info_t copy = r[2];
  std::fill(depth, depth + W * H, 0);
  engine_.ReCalculateRegionAveInfo(&copy);
  EXPECT_FALSE(copy.bValidDepth);
  EXPECT_EQ(copy.depthStat.sum, 0);
  EXPECT_EQ(copy.depthStat.max, 500) << "extremes are not recomputed";
  // 20 of the region's 100 pixels with a depth: valid, their average; 19: not.
  for (int n : {20, 19}) {
    // The pass with 19 follows the one with 20 on the same record, so the count, the valid flag
    // and the average must all be reset by the recalculation and not carried over.
    std::fill(depth, depth + W * H, 0);
    for (int k = 0; k < n; ++k) {
      const CvPoint p = copy.pixels[k];
      depth[p.y * W + p.x] = static_cast<uint16_t>(k < 10 ? 300 : 500);
    }
    engine_.ReCalculateRegionAveInfo(&copy);
    EXPECT_EQ(copy.depthNum, n);
    EXPECT_EQ(copy.bValidDepth, n == 20) << n;
    // With 20 depths the average is (10 x 300 + 10 x 500) / 20 = 400.
    EXPECT_EQ(copy.depthStat.sum, n == 20 ? 400 : 0) << n;
  }
}

TEST_F(RegionsTest, ComponentLabelingAndFilters) {
  std::vector<uint8_t> mask(W * H, 0);
  std::vector<int32_t> labels(W * H);
  int32_t count = 0;
  // An empty mask returns 1 and still reports a count of 1, so the count alone does not prove that
  // there is a component. The filled mask below returns 0.
  EXPECT_EQ(engine_.ComponentLabeling(mask.data(), labels.data(), &count, W, H), 1);
  EXPECT_EQ(count, 1);
  // Two touching groups of different values are two components; a far one a third.
  cv::Mat m(H, W, CV_8UC1, mask.data());
  // m shares the memory of mask. This group covers columns 10 to 29 and the next one starts at
  // column 30, so they touch and differ only in value.
  m(cv::Rect(10, 10, 20, 20)).setTo(255);
  m(cv::Rect(30, 10, 20, 20)).setTo(128);
  m(cv::Rect(300, 300, 50, 50)).setTo(255);
  EXPECT_EQ(engine_.ComponentLabeling(mask.data(), labels.data(), &count, W, H), 0);
  EXPECT_EQ(count, 3);
  EXPECT_NE(labels[15 * W + 15], labels[15 * W + 35]);

  // The filters write their result into the mask they are given, so each check starts from a new
  // copy.
  std::vector<uint8_t> roi = mask;
  // The centre lies in the 50 x 50 group, so just its 2500 pixels remain.
  engine_.m_ROI.center = cvPoint(320, 320);
  engine_.FilterROIContour(roi.data());
  EXPECT_EQ(std::count(roi.begin(), roi.end(), 255), 2500);
  roi = mask;
  engine_.m_ROI.center = cvPoint(600, 50);  // on a 0 pixel: the background is kept
  engine_.FilterROIContour(roi.data());
  EXPECT_EQ(std::count(roi.begin(), roi.end(), 255), W * H - 400 - 400 - 2500);
  roi = mask;
  // The box holds all of group one but only columns 30 to 39 of group two. The component with more
  // pixels inside the box is kept and the other is cleared.
  engine_.FilterFaceContour(roi.data(), 0, 0, 40, 40);  // 400 of group one, 100 of group two
  EXPECT_EQ(roi[15 * W + 15], 255);
  EXPECT_EQ(roi[15 * W + 35], 0);
  roi = mask;
  // With no component in the box the result is inverted: the background becomes 255 and the groups
  // 0.
  engine_.FilterFaceContour(roi.data(), 600, 10, 40, 40);  // no component pixel: background
  EXPECT_EQ(roi[0], 255);
  EXPECT_EQ(roi[15 * W + 15], 0);
}

TEST_F(RegionsTest, OuterContourFillsHolesAndLeavesTheBorder) {
  std::vector<uint8_t> ring(W * H, 0);
  cv::Mat r(H, W, CV_8UC1, ring.data());
  cv::circle(r, cv::Point(400, 240), 100, cv::Scalar(255), 20);
  // This point is on the ring's stroke, 100 rows above the circle's centre. The hole holds 0, and
  // FilterROIContour takes a centre on 0 for the background.
  engine_.m_ROI.center = cvPoint(400, 140);
  IplImage* markers = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  engine_.FindOuterContour(ring.data(), nullptr, markers, 0);
  cv::Mat m = cv::cvarrToMat(markers);
  // One closed contour around the dilated ring (radius about 110 + 15), none inside.
  EXPECT_EQ(m.at<uint8_t>(240, 400), 0);
  // After dilation by 15 the hole's edge would lie at radius 90 - 15 = 75 and cross this square.
  // The square's corners are 99 from the centre, well inside the outer contour at about 125.
  EXPECT_EQ(cv::countNonZero(m(cv::Rect(330, 170, 140, 140))), 0) << "the ring's hole was filled";
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(m.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  EXPECT_EQ(contours.size(), 1u);
  const cv::Rect box = cv::boundingRect(contours[0]);
  EXPECT_NEAR(box.width, 2 * (110 + 15) + 1, 4);

  // A mask touching the border: no marker within two pixels of it.
  std::vector<uint8_t> edge(W * H, 0);
  cv::Mat e(H, W, CV_8UC1, edge.data());
  e(cv::Rect(0, 100, 200, 200)).setTo(255);
  engine_.m_ROI.center = cvPoint(50, 200);
  engine_.FindOuterContour(edge.data(), nullptr, markers, 0);
  // The end of colRange is exclusive, so these are columns 0 and 1.
  EXPECT_EQ(cv::countNonZero(m.colRange(0, 2)), 0);
  EXPECT_GT(cv::countNonZero(m.colRange(2, W)), 0);

  IplImage* inner = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  cv::Mat in = cv::cvarrToMat(inner);
  in.setTo(0);
  in(cv::Rect(300, 100, 200, 200)).setTo(255);
  // Erosion by 15 on each side would still leave 10 x 10 of this square, so it is its smaller size
  // that removes it, not the erosion.
  in(cv::Rect(600, 100, 40, 40)).setTo(255);  // smaller: dropped after the erosion
  // Cleared so that the count at the end covers just what FindInnerContour adds to the markers.
  m.setTo(0);
  engine_.FindInnerContour(inner, markers);
  std::vector<std::vector<cv::Point>> innerContours;
  cv::findContours(in.clone(), innerContours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  ASSERT_EQ(innerContours.size(), 1u);
  // 15 pixels go from each side: 300 + 15 = 315, 100 + 15 = 115 and 200 - 30 = 170.
  EXPECT_EQ(cv::boundingRect(innerContours[0]), cv::Rect(315, 115, 170, 170));
  EXPECT_EQ(cv::countNonZero(m), cv::countNonZero(in));
  cvReleaseImage(&inner);
  cvReleaseImage(&markers);
}

TEST_F(RegionsTest, FloodingWithoutEdgesGivesOneMarker) {
  IplImage* edges = cvCreateImage(cvSize(W, H), IPL_DEPTH_8U, 1);
  cvZero(edges);
  // This is a header over the scene's pixels, not a copy, so scene_ has to outlive it.
  IplImage colour = cvIplImage(scene_.colour);
  EXPECT_EQ(engine_.Watershed(&colour, edges, &engine_.regions(), true, false, false, nullptr), 1);
  // One marker gives two records, because record 0 is counted as well.
  EXPECT_EQ(engine_.regions().regionNum, 2);
  EXPECT_EQ(engine_.Watershed(&colour, edges, &engine_.regions(), true, true, false, nullptr), 0)
      << "double size needs images of twice the working size";
  cvReleaseImage(&edges);
}

TEST_F(RegionsTest, RegionTypingAndRobustness) {
  // Region k owns the first 100 pixels of row k, so the mask rows filled below set each region's
  // share directly.
  REGION_Info_t regions[3] = {};
  REGION_List_t list{3, regions};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 100; ++i) regions[k].pixels.push_back(cvPoint(i, k));
  for (REGION_Info_t& r : regions) r.pixelNum = 100;
  std::vector<uint8_t> mask(W * H, 0);
  for (int i = 0; i < 70; ++i) mask[1 * W + i] = 1;
  for (int i = 0; i < 71; ++i) mask[2 * W + i] = 1;
  // A marker value: typing has to leave region 0 alone, so the 7 must survive both calls.
  regions[0].regionType = 7;
  engine_.SetRegionType(&list, mask.data(), static_cast<SET_REGION_TYPE_METHOD_t>(2), 0, 0.7f, nullptr);
  EXPECT_EQ(regions[1].regionType, REGION_TYPE_UNSET) << "only method 3 types";
  engine_.SetRegionType(&list, mask.data(), SET_REGION_TYPE_BY_RATIO, 0, 0.7f, nullptr);
  EXPECT_EQ(regions[0].regionType, 7);
  EXPECT_EQ(regions[1].regionType, REGION_TYPE_BACKGROUND) << "70 of 100 is not above 70 %";
  EXPECT_EQ(regions[2].regionType, REGION_TYPE_HUMAN);
  // The records are a local array that the list does not own, so the list lets go of them here.
  list.regionInfo = nullptr;

  // The arguments run minimum then maximum, but REGION_Stat_t is filled with average, maximum,
  // minimum.
  auto region = [](int pixels, int withDepth, int minDepth, int maxDepth, int avg) {
    REGION_Info_t r = {};
    r.pixelNum = pixels;
    r.depthNum = withDepth;
    r.depthStat = REGION_Stat_t{avg, maxDepth, minDepth, 0};
    return r;
  };
  // Level 0 accepts a region without depth. Level 1 needs depth on 75 % of the pixels (750 of 1000
  // passes, 749 fails), a minimum other than 0xFFFF and a maximum other than 0. From level 2 the
  // size counts too: 3001 and 299 pixels fail, while 3000 pass even at level 3.
  struct Case {
    REGION_Info_t r;
    int level;
    bool robust;
  } cases[] = {
      {region(3001, 3001, 100, 200, 150), 2, false}, {region(3001, 3001, 100, 200, 150), 1, true},
      {region(3000, 3000, 100, 200, 150), 3, true},  {region(299, 299, 100, 200, 150), 2, false},
      {region(1000, 749, 100, 200, 150), 1, false},  {region(1000, 750, 100, 200, 150), 1, true},
      {region(1000, 1000, 0xFFFF, 200, 150), 1, false}, {region(1000, 1000, 100, 0, 150), 1, false},
      {region(10, 0, 0, 0, 0), 0, true},
  };
  for (Case& c : cases) EXPECT_EQ(engine_.checkRegionRobustness(&c.r, c.level), c.robust) << c.r.pixelNum;
}

TEST(PersonSceneRegions, WatershedRegionsSeparatePersonFromBackground) {
  platform::ScopedRoot root;
  segscene::Scene scene = segscene::PersonScene(depthfixtures::k480, depthfixtures::k360);
  Engine engine(scene);
  engine.BuildWatershedRegions(nullptr);
  const REGION_List_t& list = engine.regions();
  ASSERT_GT(list.regionNum, 10);
  // Every pixel belongs to a region.
  long covered = 0;
  for (int k = 0; k < list.regionNum; ++k) covered += list.regionInfo[k].pixelNum;
  EXPECT_EQ(covered, static_cast<long>(W) * H);
  // Typed by the person's truth, the regions give the person back.
  engine.SetRegionType(&engine.regions(), scene.truth.data, SET_REGION_TYPE_BY_RATIO, 0, 0.5f, nullptr);
  cv::Mat typed(H, W, CV_8UC1, cv::Scalar(0));
  // Starts at 1 because SetRegionType does not type region 0.
  for (int k = 1; k < list.regionNum; ++k)
    if (list.regionInfo[k].regionType == REGION_TYPE_HUMAN)
      for (const CvPoint& p : list.regionInfo[k].pixels) typed.at<uint8_t>(p.y, p.x) = 255;
  // Intersection over union, so both missed person pixels and wall pixels taken for the person
  // lower it.
  const double overlap = cv::countNonZero(typed & scene.truth) / static_cast<double>(cv::countNonZero(typed | scene.truth));
  EXPECT_GT(overlap, 0.9);
  // Regions on the person carry its depth, those on the wall the wall's.
  const int* labels = engine.regionLabels();
  const REGION_Info_t& suit = list.regionInfo[labels[470 * W + 428]];
  const REGION_Info_t& wall = list.regionInfo[labels[20 * W + 20]];
  EXPECT_EQ(suit.regionType, REGION_TYPE_HUMAN);
  // The engine keeps depth as 1023 - raw: the person's raw 400 becomes 623 and the wall's 60
  // becomes 963, so nearer means smaller here.
  EXPECT_NEAR(suit.depthStat.sum, 1023 - segscene::kNearRaw, 15);
  EXPECT_EQ(wall.regionType, REGION_TYPE_BACKGROUND);
  EXPECT_NEAR(wall.depthStat.sum, 1023 - segscene::kFarRaw, 15);

  cv::Mat picture = scene.colour.clone();
  // The outermost pixels are left out, which keeps the reads at x + 1 and y + 1 inside the label
  // map.
  for (int y = 1; y < H - 1; ++y)
    for (int x = 1; x < W - 1; ++x)
      if (labels[y * W + x] != labels[y * W + x + 1] || labels[y * W + x] != labels[(y + 1) * W + x])
        picture.at<cv::Vec3b>(y, x) = cv::Vec3b(255, 255, 255);
  // In BGR order this paints red where wall was taken for the person; the next line paints blue
  // where the person was missed.
  picture.setTo(cv::Scalar(0, 0, 255), typed & ~scene.truth);
  picture.setTo(cv::Scalar(255, 0, 0), ~typed & scene.truth);
  cv::Mat edges = cv::cvarrToMat(engine.edgeImage()), edgesBgr, both;
  // hconcat needs the same type and height on both sides, so the grey edges become BGR first.
  cv::cvtColor(edges, edgesBgr, cv::COLOR_GRAY2BGR);
  cv::hconcat(picture, edgesBgr, both);
  segscene::WritePng("seg_watershed_regions_person", both);
}

}  // namespace

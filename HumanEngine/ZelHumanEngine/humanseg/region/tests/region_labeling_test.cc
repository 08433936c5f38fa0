// Label images to region lists: extents, centroids, pixel lists, colour
// statistics, the border repair, neighbours and mask typing.
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <zellog/zellog.h>

#include <limits>

#include "humanseg/region/RegionToolkit.h"
#include "platform/log_capture.h"
#include "region_fixture.h"

namespace {

// BGR image whose pixel (x, y) is (blue x, green y, red 7 + x + y).
IplImage* CoordinateImage(int width, int height) {
  // The caller releases the image. Coordinates must stay small for the channels to hold them: red
  // fits a byte while x + y is at most 248.
  IplImage* image = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = reinterpret_cast<unsigned char*>(image->imageData) + y * image->widthStep + 3 * x;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = static_cast<unsigned char>(7 + x + y);
    }
  return image;
}

// Owns the coordinate image for the length of a test. Colour statistics can then be worked out by
// hand from pixel positions.
struct Image {
  IplImage* p;
  Image(int w, int h) : p(CoordinateImage(w, h)) {}
  ~Image() { cvReleaseImage(&p); }
};

TEST(RegionLabeling, OneLabelEverywhere) {
  const int w = 6, h = 4;
  TestToolkit toolkit(std::vector<std::string>(h, std::string(w, '1')));
  Image image(w, h);
  // A count of 2 makes records for labels 0 and 1; label 0 has no pixels here and shows what an
  // empty record looks like.
  toolkit.LabelingFromWatershed(2, &toolkit.list(), image.p);
  ASSERT_EQ(toolkit.list().regionNum, 2);

  const REGION_Info_t& empty = toolkit.list().regionInfo[0];
  EXPECT_EQ(empty.label, 0);
  EXPECT_EQ(empty.pixelNum, 0);
  EXPECT_EQ(empty.center.x, 0);
  EXPECT_EQ(empty.center.y, 0);
  EXPECT_EQ(empty.depthStat.sum, 0);
  EXPECT_EQ(empty.depthStat.max, 0);
  EXPECT_EQ(empty.depthStat.min, 0);
  // An empty region keeps the reset extent {7, 5, -1, -1}, and turning its maxima into sizes gives
  // -1 - 7 + 1 = -7 and -1 - 5 + 1 = -5. Callers must therefore check pixelNum before using rect.
  EXPECT_EQ((std::vector<int>(empty.rect, empty.rect + 4)), (std::vector<int>{w + 1, h + 1, -w - 1, -h - 1}));

  const REGION_Info_t& all = toolkit.list().regionInfo[1];
  EXPECT_EQ(all.label, 1);
  EXPECT_EQ((std::vector<int>(all.rect, all.rect + 4)), (std::vector<int>{0, 0, w, h}));
  EXPECT_EQ(all.pixelNum, w * h);
  EXPECT_EQ(all.center.x, (0 + 1 + 2 + 3 + 4 + 5) * h / (w * h));  // 15 * 4 / 24 = 2
  EXPECT_EQ(all.center.y, (0 + 1 + 2 + 3) * w / (w * h));          // 6 * 6 / 24 = 1
  EXPECT_EQ(all.colorStat[REGION_BLUE].sum, 2);                     // mean of x, truncated
  EXPECT_EQ(all.colorStat[REGION_GREEN].sum, 1);                    // mean of y
  // The sum is divided once, after adding: 168 + 60 + 36 = 264, and 264 / 24 = 11. Adding the
  // truncated means 7 + 2 + 1 would give 10.
  EXPECT_EQ(all.colorStat[REGION_RED].sum, (7 * 24 + 60 + 36) / 24);
  EXPECT_EQ(all.colorStat[REGION_RED].max, 7 + 5 + 3);
  EXPECT_EQ(all.colorStat[REGION_RED].min, 7);
  EXPECT_EQ(all.colorStat[REGION_BLUE].max, 5);
  EXPECT_EQ(all.colorStat[REGION_GREEN].min, 0);
  // The pixel list follows the row-major scan, so entry w is the first pixel of the second row.
  ASSERT_EQ(all.pixels.size(), static_cast<size_t>(w * h));
  EXPECT_EQ(all.pixels[0].x, 0);
  EXPECT_EQ(all.pixels[1].x, 1);
  EXPECT_EQ(all.pixels[w].y, 1);
}

TEST(RegionLabeling, BorderRepairThenRegionsByLabel) {
  // The outer ring is overwritten from the inner neighbours before counting:
  // the -1 and 9 on the border vanish, the -1 and 9 inside are counted nowhere.
  TestToolkit toolkit({
      "-9-----",
      "1122333",
      "11-2933",
      "-442333",
      "-------",
  });
  Image image(7, 5);
  toolkit.LabelingFromWatershed(5, &toolkit.list(), image.p);
  // The repair changes the label image itself, not just the counts. The corner (0, 4) ends up as
  // 4, the label of its diagonal inner neighbour (1, 3).
  EXPECT_EQ(toolkit.Labels(), (std::vector<std::string>{
                                  "1122333",
                                  "1122333",
                                  "11-2933",
                                  "4442333",
                                  "4442333",
                              }));
  const REGION_Info_t* r = toolkit.list().regionInfo;
  ASSERT_EQ(toolkit.list().regionNum, 5);
  // The five counts are 0, 6, 7, 14 and 6, which make 33 of the 35 pixels. The two left out are
  // the -1 at (2, 2) and the 9 at (4, 2), which is not below the count of 5.
  EXPECT_EQ(r[0].pixelNum, 0);
  EXPECT_EQ(r[1].pixelNum, 6);
  EXPECT_EQ((std::vector<int>(r[1].rect, r[1].rect + 4)), (std::vector<int>{0, 0, 2, 3}));
  EXPECT_EQ(r[2].pixelNum, 7);
  // rect holds left, top, width and height. Label 2 covers columns 2 to 3 and rows 0 to 4, hence
  // {2, 0, 2, 5}, even though it misses some pixels inside that box.
  EXPECT_EQ((std::vector<int>(r[2].rect, r[2].rect + 4)), (std::vector<int>{2, 0, 2, 5}));
  // Centres are truncated means: 19 / 7 gives 2 here and 11 / 7 gives 1 for y.
  EXPECT_EQ(r[2].center.x, (2 + 3 + 2 + 3 + 3 + 3 + 3) / 7);
  EXPECT_EQ(r[2].center.y, (0 + 0 + 1 + 1 + 2 + 3 + 4) / 7);
  EXPECT_EQ(r[3].pixelNum, 14);
  EXPECT_EQ((std::vector<int>(r[3].rect, r[3].rect + 4)), (std::vector<int>{4, 0, 3, 5}));
  EXPECT_EQ(r[4].pixelNum, 6);
  EXPECT_EQ((std::vector<int>(r[4].rect, r[4].rect + 4)), (std::vector<int>{0, 3, 3, 2}));
  EXPECT_EQ(r[4].colorStat[REGION_GREEN].min, 3);
  EXPECT_EQ(r[4].colorStat[REGION_GREEN].max, 4);
  EXPECT_EQ(r[4].colorStat[REGION_BLUE].sum, (0 + 1 + 2) * 2 / 6);
}

// The neighbour toolkit's search: the first positive label among the eight
// neighbours in the order upper-left, upper, upper-right, left, right,
// lower-left, lower, lower-right, every coordinate clamped into the image;
// else the lower-right neighbour's label. The pixel's own label is not read.
TEST(RegionLabeling, ValidWatershedIndexIsTheFirstPositiveNeighbourWithCoordinatesClamped) {
  cv::Mat markers = (cv::Mat_<int>(3, 4) << 6, 2, 0, 0,  //
                     0, 9, 3, 0,                          //
                     0, 0, 0, 4);
  // The header shares the matrix's pixels, so markers must stay alive while m is used.
  IplImage m = cvIplImage(markers);
  TestToolkit toolkit(4, 3);
  // At these extremes, adding or subtracting 1 for a neighbour before clamping would overflow int.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    int x, y, label;
    const char* why;
  } cases[] = {
      {1, 1, 6, "own label 9 not read: upper-left 6"},
      {2, 1, 2, "upper-left 2"},
      {3, 1, 3, "upper-left, upper, upper-right 0: left 3"},
      {2, 2, 9, "upper-left 9"},
      {0, 2, 9, "upper-left 0, upper 0, upper-right 9"},
      {-3, -3, 6, "every neighbour clamped to (0, 0)"},
      {10, 10, 4, "every neighbour clamped to (3, 2)"},
      {kMax, kMax, 4, "clamped without overflow"},
      {kMin, 1, 6, "x clamped to 0: upper-left is (0, 0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(toolkit.FindValidWatershedIdx(&m, c.x, c.y), c.label) << c.why;

  cv::Mat none = (cv::Mat_<int>(2, 2) << 0, -1, 0, -7);
  IplImage n = cvIplImage(none);
  // Around (0, 0) the clamped neighbours are 0 or -1 apart from the lower-right one, so the search
  // finds nothing positive and falls back to -7.
  EXPECT_EQ(toolkit.FindValidWatershedIdx(&n, 0, 0), -7) << "no positive: the lower-right label as it is";
  EXPECT_EQ(toolkit.FindValidWatershedIdx(nullptr, 0, 0), -1);
}

TEST(RegionLabeling, RelabellingReplacesTheListAndBadCallsLeaveItAlone) {
  TestToolkit toolkit(std::vector<std::string>(4, "1122"));
  Image image(4, 4);
  toolkit.LabelingFromWatershed(3, &toolkit.list(), image.p);
  ASSERT_EQ(toolkit.list().regionNum, 3);
  toolkit.SetRegionNeighbor(&toolkit.list());
  // Columns 1 and 2 hold different labels, so region 1 gets region 2 as its single neighbour. This
  // gives the next labelling something to clear.
  EXPECT_EQ(toolkit.list().regionInfo[1].neighbors, std::vector<int>{2});

  toolkit.LabelingFromWatershed(3, &toolkit.list(), image.p);
  EXPECT_TRUE(toolkit.list().regionInfo[1].neighbors.empty());
  // Still 8, not 16: the records are rebuilt and do not add up over calls.
  EXPECT_EQ(toolkit.list().regionInfo[1].pixelNum, 8);

  platform::LogCapture logs;
  Image small(3, 4);
  toolkit.LabelingFromWatershed(2, &toolkit.list(), small.p);  // image of another size
  // Besides not matching the image, 5 x 4 would read 20 labels from a buffer of 16.
  toolkit.LabelingFromWatershed_V2(2, &toolkit.list(), 5, 4, image.p);  // more labels than the image holds
  // A count of 0 is refused too and does not empty the list.
  toolkit.LabelingFromWatershed(0, &toolkit.list(), image.p);
  // The list from the last good call survives the three refused ones.
  EXPECT_EQ(toolkit.list().regionNum, 3);
  EXPECT_TRUE(logs.Contains("labeling refused"));
}

TEST(RegionLabeling, SecondVersionReadsTheLabelsAtTheGivenWidth) {
  TestToolkit toolkit(6, 4);
  // A 4 x 4 label image packed at the start of the 6 x 4 buffer.
  const int packed[] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
  // Fills 16 of the buffer's 24 labels. Row y of the small image starts at index 4 * y, not at 6 *
  // y as the working size would have it.
  std::copy(std::begin(packed), std::end(packed), toolkit.labels());
  Image image(4, 4);
  toolkit.LabelingFromWatershed_V2(4, &toolkit.list(), 4, 4, image.p);
  ASSERT_EQ(toolkit.list().regionNum, 4);
  const REGION_Info_t* r = toolkit.list().regionInfo;
  EXPECT_EQ(r[1].pixelNum, 4);
  EXPECT_EQ(r[2].pixelNum, 4);
  EXPECT_EQ(r[3].pixelNum, 8);
  // Label 3 fills rows 2 and 3 completely. Reading six labels a row would have placed it
  // elsewhere.
  EXPECT_EQ((std::vector<int>(r[3].rect, r[3].rect + 4)), (std::vector<int>{0, 2, 4, 2}));
}

TEST(RegionLabeling, ResetValues) {
  TestToolkit toolkit(10, 8);
  // Gives the record old content first, to tell the fields that a reset clears from those it
  // leaves alone.
  REGION_Info_t region{};
  region.pixels.push_back(cvPoint(1, 1));
  region.neighbors.push_back(3);
  region.reserved2[0] = 42;
  region.depthStat.spare = 17;
  toolkit.ResetRegionInfo(region);
  EXPECT_EQ(region.label, -1);
  // Minima start one past the 10 x 8 size and maxima at -1, so the first pixel added replaces all
  // four.
  EXPECT_EQ((std::vector<int>(region.rect, region.rect + 4)), (std::vector<int>{11, 9, -1, -1}));
  EXPECT_EQ((std::vector<int>(region.reserved0, region.reserved0 + 3)), (std::vector<int>{-1, -1, -1}));
  EXPECT_TRUE(region.pixels.empty());
  EXPECT_TRUE(region.neighbors.empty());
  // reserved2 and the spare field of a statistic are outside the reset and keep their values.
  EXPECT_EQ(region.reserved2[0], 42);
  EXPECT_EQ(region.depthStat.sum, 0);
  EXPECT_EQ(region.depthStat.max, -1);
  EXPECT_EQ(region.depthStat.min, 1023);
  EXPECT_EQ(region.depthStat.spare, 17);
  for (const REGION_Stat_t& stat : region.colorStat) {
    EXPECT_EQ(stat.max, -1);
    // 256 lies above every byte value, so the first colour sample becomes the minimum.
    EXPECT_EQ(stat.min, 256);
  }

  ROI_Info_t roi{};
  roi.rect[0] = 5;
  toolkit.ResetROIInfo(roi);
  // For a ROI just the statistics are reset; its rectangle stays as the caller set it.
  EXPECT_EQ(roi.rect[0], 5);
  EXPECT_EQ(roi.depthStat.min, 1023);
  EXPECT_EQ(roi.colorStat[REGION_BLUE].min, 256);

  REGION_Info_t withDepth{};
  toolkit.ResetRegionInfo(withDepth);
  withDepth.depthNum = 3;
  // The sum 10 over 3 depth samples becomes the mean 10 / 3 = 3, stored in sum itself, while the
  // maximum stays 9.
  withDepth.depthStat = {10, 9, 1, 0};
  toolkit.CalculateRegionAveInfo(withDepth);
  EXPECT_EQ(withDepth.depthStat.sum, 3);
  EXPECT_EQ(withDepth.depthStat.max, 9);
  toolkit.ReCalculateRegionAveInfo(&withDepth);
  EXPECT_EQ(withDepth.depthNum, 0);
  // The recalculation clears depthNum but must leave the finished mean alone; dividing by 3 again
  // would give 1.
  EXPECT_EQ(withDepth.depthStat.sum, 3);
}

TEST(RegionNeighbors, EachAdjacentLabelOnceInOrderOfFirstContact) {
  // The border already equals its inner neighbours, so the repair keeps it.
  // The unlabelled pixel (-1) and label 0 are never neighbours.
  TestToolkit toolkit({
      "112233",
      "112233",
      "442233",
      "44-033",
      "445555",
      "445555",
  });
  Image image(6, 6);
  toolkit.LabelingFromWatershed(6, &toolkit.list(), image.p);
  toolkit.SetRegionNeighbor(&toolkit.list());
  const REGION_Info_t* r = toolkit.list().regionInfo;
  // Label 0 has a pixel at (3, 3), but the search starts at region 1, so record 0 stays empty.
  EXPECT_TRUE(r[0].neighbors.empty());
  EXPECT_EQ(r[1].neighbors, (std::vector<int>{2, 4}));
  EXPECT_EQ(r[2].neighbors, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(r[3].neighbors, (std::vector<int>{2, 5}));
  EXPECT_EQ(r[4].neighbors, (std::vector<int>{1, 2, 5}));
  // Contact order, not sorted order: region 5's first pixel (2, 4) touches 4, and label 3 is met
  // only further right.
  EXPECT_EQ(r[5].neighbors, (std::vector<int>{4, 3}));
}

TEST(RegionType, RatioAndBlendRatioAgainstTheMask) {
  // Region 1: 10 pixels in the left two columns; region 2: the rest.
  TestToolkit toolkit(std::vector<std::string>(5, "1122"));
  Image image(4, 5);
  toolkit.LabelingFromWatershed(3, &toolkit.list(), image.p);
  ASSERT_EQ(toolkit.list().regionInfo[1].pixelNum, 10);

  struct Case {
    int hits;       // region-1 pixels with mask value 200
    int expected;   // type of region 1 at ratio 0.5
  };
  // The share must be above the ratio: 5 hits equal 10 * 0.5 and give background, 6 exceed it.
  for (const Case c : {Case{5, REGION_TYPE_BACKGROUND}, Case{6, REGION_TYPE_HUMAN}}) {
    std::vector<unsigned char> mask(20, 150);  // 150 is not above 150
    int set = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 2; ++x)
        if (set < c.hits) mask[y * 4 + x] = 200, ++set;
    toolkit.SetRegionType(&toolkit.list(), mask.data(), SET_REGION_TYPE_BY_RATIO, 0.5f);
    EXPECT_EQ(toolkit.list().regionInfo[1].maskHitNum, c.hits);
    EXPECT_EQ(toolkit.list().regionInfo[1].regionType, c.expected) << c.hits;
    // Region 2's mask stays at 150 throughout, so it has no hits.
    EXPECT_EQ(toolkit.list().regionInfo[2].regionType, REGION_TYPE_BACKGROUND);
  }

  // Blend ratio: region 1's mask sum 10 * 128 = 1280 > 10 * 0.5 * 255 = 1275.
  std::vector<unsigned char> soft(20, 0);
  for (int y = 0; y < 5; ++y) soft[y * 4] = soft[y * 4 + 1] = 128;
  // A marker value: typing by blend ratio works from the mask sum and must not write maskHitNum.
  toolkit.list().regionInfo[1].maskHitNum = 77;
  toolkit.SetRegionType(&toolkit.list(), soft.data(), SET_REGION_TYPE_BY_BLEND_RATIO, 0.5f);
  EXPECT_EQ(toolkit.list().regionInfo[1].regionType, REGION_TYPE_HUMAN);
  EXPECT_EQ(toolkit.list().regionInfo[1].maskHitNum, 77);
  EXPECT_EQ(toolkit.list().regionInfo[2].regionType, REGION_TYPE_BACKGROUND);
  // Lowers one of region 1's two columns: 5 * 127 + 5 * 128 = 1275, exactly the limit.
  for (int y = 0; y < 5; ++y) soft[y * 4] = 127;  // sum 1275: not above
  toolkit.SetRegionType(&toolkit.list(), soft.data(), SET_REGION_TYPE_BY_BLEND_RATIO, 0.5f);
  EXPECT_EQ(toolkit.list().regionInfo[1].regionType, REGION_TYPE_BACKGROUND);

  // Other methods change nothing.
  toolkit.list().regionInfo[1].regionType = REGION_TYPE_UNSET;
  // With ratio 0 and a mask sum of 1275, region 1 would turn human if one of these methods did
  // act.
  for (int method : {0, 1, 2, 4, 9, 11})
    toolkit.SetRegionType(&toolkit.list(), soft.data(), static_cast<SET_REGION_TYPE_METHOD_t>(method), 0.0f);
  EXPECT_EQ(toolkit.list().regionInfo[1].regionType, REGION_TYPE_UNSET);
}

TEST(RegionType, EmptyRegionIsBackgroundAndShortListsAreLeftAlone) {
  TestToolkit toolkit(std::vector<std::string>(3, "111"));
  Image image(3, 3);
  std::vector<unsigned char> mask(9, 255);
  toolkit.LabelingFromWatershed(3, &toolkit.list(), image.p);  // label 2 never occurs
  toolkit.SetRegionType(&toolkit.list(), mask.data(), SET_REGION_TYPE_BY_BLEND_RATIO, 0.0f);
  EXPECT_EQ(toolkit.list().regionInfo[1].regionType, REGION_TYPE_HUMAN);
  // With no pixels both sides of the test are 0, and 0 is not above 0, so even a ratio of 0 gives
  // background.
  EXPECT_EQ(toolkit.list().regionInfo[2].regionType, REGION_TYPE_BACKGROUND);

  toolkit.LabelingFromWatershed(1, &toolkit.list(), image.p);
  toolkit.SetRegionType(&toolkit.list(), mask.data(), SET_REGION_TYPE_BY_RATIO, 0.0f);
  // A count of 1 leaves only record 0, and typing starts at region 1, so the fresh record stays
  // unset.
  EXPECT_EQ(toolkit.list().regionInfo[0].regionType, REGION_TYPE_UNSET);
}

}  // namespace

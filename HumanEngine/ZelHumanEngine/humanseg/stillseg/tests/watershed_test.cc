/*
 * Checks the watershed at three levels. The flooding itself is compared pixel for pixel with
 * cv::watershed, on random scenes and on pictures built so that one channel decides. The drivers
 * turn a seed picture into a region list and a label map, and the boundary repair replaces the -1
 * lines that flooding leaves. The flooding writes its result into the marker matrix it is given,
 * so each comparison starts from separate clones of the same markers.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

// A smooth colour picture with a few regions and some noise, and markers
// dropped at random places.
void MakeScene(int w, int h, unsigned seed, cv::Mat* image, cv::Mat* markers) {
  // A fixed seed repeats the same scene on each run, so a reported seed can be replayed.
  std::mt19937 rng(seed);
  *image = cv::Mat(h, w, CV_8UC3);
  std::uniform_int_distribution<int> noise(-6, 6);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      cv::Vec3b& p = image->at<cv::Vec3b>(y, x);
      // Four flat areas result: 60 or 180 by half, plus 40 in the top third. Blue takes the base
      // and green 255 minus it, so with noise of 6 the values stay between 29 and 226 and nothing
      // saturates.
      int base = (x < w / 2 ? 60 : 180) + (y < h / 3 ? 40 : 0);
      p = cv::Vec3b(cv::saturate_cast<uchar>(base + noise(rng)), cv::saturate_cast<uchar>(255 - base + noise(rng)),
                    cv::saturate_cast<uchar>((x * 255) / w));
    }
  }
  *markers = cv::Mat::zeros(h, w, CV_32S);
  // The centres keep off the outermost pixels, which flooding overwrites with -1.
  std::uniform_int_distribution<int> px(1, w - 2), py(1, h - 2);
  // Discs may overlap; the higher label is drawn later and wins there.
  for (int label = 1; label <= 6; ++label) {
    cv::circle(*markers, cv::Point(px(rng), py(rng)), 2, cv::Scalar(label), cv::FILLED);
  }
}

TEST(WatershedFlood, ThreeChannelsEqualsTheLibraryWatershed) {
  for (unsigned seed : {1u, 2u, 3u}) {
    cv::Mat image, markers;
    MakeScene(80, 60, seed, &image, &markers);
    cv::Mat expected = markers.clone();
    cv::watershed(image, expected);
    // These headers share the matrices' pixels, so the labels land in markers itself.
    CvMat img = cvMat(image), mk = cvMat(markers);
    CStillHumanSegment::cvWatershed_3ch(&img, &mk);
    EXPECT_EQ(0, cv::countNonZero(expected != markers)) << "seed " << seed;
  }
}

TEST(WatershedFlood, FourChannelsTakeTheLargestOfFourDifferences) {
  cv::Mat image, markers;
  MakeScene(80, 60, 5, &image, &markers);
  // With a constant fourth channel the flooding is the three-channel one.
  cv::Mat four;
  cv::cvtColor(image, four, cv::COLOR_BGR2BGRA);
  // The conversion fills the fourth channel with 255. Any constant would do, because its
  // difference between neighbours is zero and never the largest.
  four.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 77; });
  cv::Mat expected = markers.clone();
  cv::watershed(image, expected);
  cv::Mat ours = markers.clone();
  CvMat img4 = cvMat(four), mk = cvMat(ours);
  CStillHumanSegment::cvWatershed_4ch(&img4, &mk);
  EXPECT_EQ(0, cv::countNonZero(expected != ours));

  // When only the fourth channel varies, it alone steers the flooding.
  cv::Mat alpha(60, 80, CV_8UC1);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) alpha.at<uchar>(y, x) = static_cast<uchar>(x < 37 ? 20 : 220);
  // The first three planes are flat and differ by 0 everywhere, which leaves the step of 200 in
  // the fourth as the only edge.
  std::vector<cv::Mat> planes = {cv::Mat(60, 80, CV_8UC1, cv::Scalar(9)), cv::Mat(60, 80, CV_8UC1, cv::Scalar(9)),
                                 cv::Mat(60, 80, CV_8UC1, cv::Scalar(9)), alpha};
  cv::merge(planes, four);
  cv::Mat grey3;
  // The reference carries the same plane in three channels, so its largest difference equals that
  // of the four-channel picture.
  cv::merge(std::vector<cv::Mat>{alpha, alpha, alpha}, grey3);
  cv::Mat seeds = cv::Mat::zeros(60, 80, CV_32S);
  seeds.at<int>(30, 10) = 1;
  seeds.at<int>(30, 70) = 2;
  expected = seeds.clone();
  cv::watershed(grey3, expected);
  ours = seeds.clone();
  // The clone above has its own pixels, so the header must be made again; the old one still points
  // at the previous result.
  mk = cvMat(ours);
  img4 = cvMat(four);
  CStillHumanSegment::cvWatershed_4ch(&img4, &mk);
  EXPECT_EQ(0, cv::countNonZero(expected != ours));
  // The step lies between columns 36 and 37. Columns 35 and 39 are far enough from it to miss the
  // -1 line.
  EXPECT_EQ(1, ours.at<int>(30, 35));
  EXPECT_EQ(2, ours.at<int>(30, 39));
}

TEST(WatershedFlood, NoMarkerLeavesOnlyTheFrame) {
  cv::Mat image(10, 12, CV_8UC3, cv::Scalar(1, 2, 3));
  cv::Mat markers = cv::Mat::zeros(10, 12, CV_32S);
  CvMat img = cvMat(image), mk = cvMat(markers);
  CStillHumanSegment::cvWatershed_3ch(&img, &mk);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      // With no marker there is nothing to grow from: the outer frame becomes -1 and the inside
      // keeps its 0.
      bool frame = x == 0 || y == 0 || x == 11 || y == 9;
      EXPECT_EQ(frame ? -1 : 0, markers.at<int>(y, x)) << x << "," << y;
    }
}

TEST(WatershedFlood, MismatchedInputsAreLeftAlone) {
  cv::Mat image(10, 12, CV_8UC3, cv::Scalar(0));
  // One row short of the image. A flooding that ran anyway would write its -1 frame, so all zeros
  // prove that the matrix was not touched.
  cv::Mat small = cv::Mat::zeros(9, 12, CV_32S);
  cv::Mat wrongType = cv::Mat::zeros(10, 12, CV_8UC1);
  CvMat img = cvMat(image), mk = cvMat(small), wt = cvMat(wrongType);
  CStillHumanSegment::cvWatershed_3ch(&img, &mk);
  EXPECT_EQ(0, cv::countNonZero(small));
  CStillHumanSegment::cvWatershed_4ch(&img, &mk);
  CStillHumanSegment::cvWatershed_3ch(&img, &wt);
  EXPECT_EQ(0, cv::countNonZero(wrongType));
  // A null image has to return quietly as well.
  CStillHumanSegment::cvWatershed_3ch(nullptr, &mk);
}

TEST(WatershedFlood, NodesFillOneStorageBlockAsAFreeList) {
  CvMemStorage* storage = cvCreateMemStorage(4096);
  // The nodes come back chained through next with a null at the end, which the count relies on.
  CvWSNode* head = CStillHumanSegment::icvAllocWSNodes(storage);
  int count = 0;
  for (CvWSNode* n = head; n; n = n->next) ++count;
  // One node's room is left to the block header.
  int room = (4096 - static_cast<int>(sizeof(CvMemBlock))) / static_cast<int>(sizeof(CvWSNode));
  EXPECT_EQ(room - 1, count);
  // The nodes live inside the storage and go with it; none is freed alone.
  cvReleaseMemStorage(&storage);
}

// Gives each driver test a segmenter with a working size of 40 by 30 and an empty region list. The
// list is released in TearDown, which also runs when an ASSERT ends a test early.
class WatershedDriver : public ::testing::Test {
 protected:
  static constexpr int kW = 40, kH = 30;
  CStillHumanSegment seg{kW, kH};
  REGION_List_t list{0, nullptr};
  void TearDown() override { CRegionToolkit::ReleaseRegionList(&list); }
};

TEST_F(WatershedDriver, TwoSeedsSplitAtTheColourEdge) {
  cv::Mat color(kH, kW, CV_8UC3, cv::Scalar(20, 20, 20));
  color(cv::Rect(25, 0, kW - 25, kH)).setTo(cv::Scalar(200, 180, 160));
  cv::Mat seeds = cv::Mat::zeros(kH, kW, CV_8UC1);
  cv::line(seeds, cv::Point(5, 5), cv::Point(5, 25), cv::Scalar(255));
  cv::line(seeds, cv::Point(35, 5), cv::Point(35, 25), cv::Scalar(255));
  IplImage c = cvIplImage(color), s = cvIplImage(seeds);
  // The result counts the seeds, while the list has one entry more: entry 0 stays empty so that a
  // label can serve directly as an index.
  EXPECT_EQ(2, seg.Watershed(&c, &s, &list, false, false, false, nullptr));
  ASSERT_EQ(3, list.regionNum);
  EXPECT_EQ(0, list.regionInfo[0].pixelNum);
  // Every pixel carries a label after the repair; the split follows the edge.
  EXPECT_EQ(kW * kH, list.regionInfo[1].pixelNum + list.regionInfo[2].pixelNum);
  for (int y = 2; y < kH - 2; ++y) {
    // The label map is row-major. Columns 20 and 28 lie on either side of the colour edge at 25,
    // and the two outermost rows at top and bottom are left out.
    EXPECT_EQ(1, seg.regionIdx()[y * kW + 20]);
    EXPECT_EQ(2, seg.regionIdx()[y * kW + 28]);
  }
}

TEST_F(WatershedDriver, NoSeedGivesTwoRegions) {
  cv::Mat color(kH, kW, CV_8UC3, cv::Scalar(5, 6, 7));
  cv::Mat seeds = cv::Mat::zeros(kH, kW, CV_8UC1);
  IplImage c = cvIplImage(color), s = cvIplImage(seeds);
  // Even without a seed the list is one longer than the result.
  EXPECT_EQ(1, seg.Watershed(&c, &s, &list, false, false, false, nullptr));
  EXPECT_EQ(2, list.regionNum);
}

TEST_F(WatershedDriver, V2WorksAtHalfSizeAndRefusesLargerImages) {
  cv::Mat color(kH / 2, kW / 2, CV_8UC3, cv::Scalar(0, 0, 0));
  color(cv::Rect(10, 0, 10, kH / 2)).setTo(cv::Scalar(250, 250, 250));
  cv::Mat seeds = cv::Mat::zeros(kH / 2, kW / 2, CV_8UC1);
  seeds.at<uchar>(7, 3) = 255;
  seeds.at<uchar>(7, 16) = 255;
  IplImage c = cvIplImage(color), s = cvIplImage(seeds);
  // 20 by 15 is smaller than the working size, which this driver accepts.
  EXPECT_EQ(2, seg.Watershed_V2(&c, &s, &list, false, false, false, nullptr));
  EXPECT_EQ(3, list.regionNum);

  cv::Mat big(kH + 2, kW, CV_8UC3, cv::Scalar(0));
  cv::Mat bigSeeds = cv::Mat::zeros(kH + 2, kW, CV_8UC1);
  IplImage b = cvIplImage(big), bs = cvIplImage(bigSeeds);
  // 32 rows exceed the working 30. This refusal comes before the list is touched, unlike a run
  // that fails for want of memory, which empties it.
  EXPECT_EQ(0, seg.Watershed_V2(&b, &bs, &list, false, false, false, nullptr));
  EXPECT_EQ(3, list.regionNum) << "the list stays as it was";
  // This driver takes the exact working size only, so the half-size pair that V2 accepted is
  // refused.
  EXPECT_EQ(0, seg.Watershed(&c, &s, &list, false, false, false, nullptr)) << "not the working size";
}

TEST_F(WatershedDriver, BoundaryRepairTakesTheFirstPositiveNeighbour) {
  // -1 pixels: one beside labels 4 (west) and 5 (east), one among -1 and 0
  // only, which takes its south-east neighbour whatever it is.
  cv::Mat markers = (cv::Mat_<int>(3, 4) << 0, -1, 0, 0,  //
                     4, -1, 5, 0,                          //
                     0, 0, -1, 0);
  // The top right corner becomes a boundary pixel too, one with neighbours on two sides only.
  markers.at<int>(0, 3) = -1;
  IplImage m = cvIplImage(markers);
  // The arguments are column, then row, the reverse of at(). West is looked at before east, so 4
  // wins over 5.
  EXPECT_EQ(4, seg.FindValidWatershedIdx(&m, 1, 1));
  EXPECT_EQ(4, seg.FindValidWatershedIdx(&m, 1, 0));
  EXPECT_EQ(5, seg.FindValidWatershedIdx(&m, 2, 2));
  EXPECT_EQ(5, seg.FindValidWatershedIdx(&m, 3, 0)) << "south-west neighbour";
  EXPECT_EQ(0, seg.FindValidWatershedIdx(&m, 2, 1)) << "its own 5 is not read; no positive neighbour: lower-right 0";
  // Only the -1 pixels are replaced and zeros stay. The labels are packed by the picture's own
  // width of 4, not by the working width, so twelve entries hold all three rows.
  seg.UpdateWatershedMarkers(&m, 6);
  EXPECT_EQ((std::vector<int>{0, 4, 0, 5, 4, 4, 5, 0, 0, 0, 5, 0}),
            std::vector<int>(seg.regionIdx(), seg.regionIdx() + 12));

  cv::Mat isolated = (cv::Mat_<int>(3, 3) << -1, 0, 0, 0, -1, 0, 0, 0, 7);
  IplImage i = cvIplImage(isolated);
  EXPECT_EQ(7, seg.FindValidWatershedIdx(&i, 1, 1)) << "first positive: the south-east one";
  isolated.at<int>(2, 2) = -1;
  EXPECT_EQ(-1, seg.FindValidWatershedIdx(&i, 1, 1)) << "no positive: the south-east value as it is";
  // In the corner the south-east neighbour is the centre, itself -1, so the answer can still be a
  // boundary value.
  EXPECT_EQ(-1, seg.FindValidWatershedIdx(&i, 0, 0));
}

}  // namespace

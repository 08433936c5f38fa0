// The watershed drivers and the flooding with memory refused block by block
// (one block, and every block from it on): a failed run answers 0 with no
// regions left in its list, nothing is thrown, no caller reads the regions
// of an earlier run of another size, and nothing is left behind.
#include <gtest/gtest.h>

#include <failalloc/failalloc.h>
#include <failalloc/sweep.h>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "humanseg/stillseg/CStillHumanSegment.h"

namespace {

constexpr int kSegW = 96;
constexpr int kSegH = 64;

// Two colour halves with a graded band, and three seed discs.
struct SeededScene {
  SeededScene(int w, int h) : color(h, w, CV_8UC3), seeds(cv::Mat::zeros(h, w, CV_8UC1)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        color.at<cv::Vec3b>(y, x) = x < w / 2 ? cv::Vec3b(40, 90, static_cast<uchar>(100 + y))
                                              : cv::Vec3b(210, 170, static_cast<uchar>(30 + x));
    for (cv::Point c : {cv::Point(w / 4, h / 2), cv::Point(3 * w / 4, h / 2), cv::Point(w / 2, h / 4)})
      cv::circle(seeds, c, 1, cv::Scalar(255), cv::FILLED);
    colorImage = cvIplImage(color);
    seedImage = cvIplImage(seeds);
  }
  cv::Mat color, seeds;
  IplImage colorImage, seedImage;
};

bool RegionsInside(const REGION_List_t& list, int w, int h) {
  for (int k = 0; k < list.regionNum; ++k)
    for (const CvPoint& p : list.regionInfo[k].pixels)
      if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return false;
  return true;
}

const failalloc::Mode kModes[] = {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn};

// Each attempt follows a run at the working size, so that the list holds
// regions reaching past the quarter-size picture the attempt labels.
TEST(WatershedUnderMemoryFailure, AFailedRunLeavesNoRegionsAndThrowsNothing) {
  CStillHumanSegment seg(kSegW, kSegH);
  SeededScene full(kSegW, kSegH), small(kSegW / 4, kSegH / 4);
  REGION_List_t list{};
  for (failalloc::Mode mode : kModes) {
    long failed = 0;
    for (long k = 0;; ++k) {
      ASSERT_GT(seg.Watershed_V2(&full.colorImage, &full.seedImage, &list, false, false, false, nullptr), 0);
      ASSERT_FALSE(RegionsInside(list, kSegW / 4, kSegH / 4));
      int n = -1;
      bool thrown = false;
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      try {
        n = seg.Watershed_V2(&small.colorImage, &small.seedImage, &list, false, false, false, nullptr);
      } catch (...) {
        thrown = true;
      }
      const long refused = failalloc::Stop();
      ASSERT_FALSE(thrown) << "block " << k << " refused (" << failalloc::ModeName(mode) << ")";
      if (n > 0) {
        EXPECT_EQ(list.regionNum, n + 1) << k;
        EXPECT_TRUE(RegionsInside(list, kSegW / 4, kSegH / 4)) << k;
      } else {
        ++failed;
        EXPECT_EQ(list.regionNum, 0) << k;
        EXPECT_EQ(list.regionInfo, nullptr) << k;
      }
      if (refused == 0) {
        EXPECT_GT(n, 0) << "with all its memory";
        break;
      }
    }
    EXPECT_GT(failed, 0) << failalloc::ModeName(mode);
  }
  CRegionToolkit::ReleaseRegionList(&list);
  failalloc::ExpectNothingLeft("Watershed_V2");
}

// The refinement labels an eighth-size picture after the list held regions
// of the working size: a labelling that failed must not hand those on. The
// blocks OpenCV asks for itself are spared (a refused one there loses its
// matrix's pixels inside OpenCV); the watershed's own are refused in turn.
TEST(WatershedUnderMemoryFailure, TheRefinementNeverMarksRegionsOfAnEarlierRun) {
  failalloc::SpareCallers(failalloc::CalledFromOpenCV);
  CStillHumanSegment seg(kSegW, kSegH);
  SeededScene full(kSegW, kSegH);
  std::vector<unsigned char> mask(kSegW * kSegH, 0);
  for (int y = 16; y < 56; ++y) std::fill_n(mask.begin() + y * kSegW + 24, 48, 255);
  for (long k = 0;; ++k) {
    seg.GenWatershedRegionByTwoPhase(false, &full.colorImage, false, nullptr);
    ASSERT_GT(seg.regionList().regionNum, 1);
    failalloc::Refuse(k, failalloc::Mode::kOneBlock, failalloc::kEveryAllocator);
    seg.DownScaleAndGenWatershedRegionByTwoPhase(mask.data(), kSegW, kSegH, &full.colorImage, nullptr);
    if (failalloc::Stop() == 0) break;
  }
  failalloc::SpareCallers(nullptr);
  EXPECT_TRUE(RegionsInside(seg.regionList(), kSegW / 8, kSegH / 8));
  failalloc::ExpectNothingLeft("the refinement");
}

TEST(WatershedUnderMemoryFailure, TheFloodingKeepsNoStorage) {
  SeededScene scene(kSegW, kSegH);
  cv::Mat four;
  cv::cvtColor(scene.color, four, cv::COLOR_BGR2BGRA);
  cv::Mat markers = cv::Mat::zeros(kSegH, kSegW, CV_32S);
  for (int label = 1; label <= 3; ++label) cv::circle(markers, cv::Point(20 * label, 10 * label), 2, cv::Scalar(label), -1);
  for (failalloc::Mode mode : kModes) {
    for (const cv::Mat* image : {&scene.color, &four}) {
      long refusals = 0;
      for (long k = 0;; ++k) {
        cv::Mat flooded = markers.clone();
        CvMat img = cvMat(*image), mk = cvMat(flooded);
        failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
        if (image->channels() == 3)
          CStillHumanSegment::cvWatershed_3ch(&img, &mk);
        else
          CStillHumanSegment::cvWatershed_4ch(&img, &mk);
        const long refused = failalloc::Stop();
        if (refused == 0) break;
        ++refusals;
      }
      EXPECT_GT(refusals, 1) << "the storage and its second block";
    }
  }
  failalloc::ExpectNothingLeft("watershed flooding");
}

}  // namespace

// The stages of the quadtree seamless colour blending and its end result on
// a scene whose expected colours follow from the rule.
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "align_fixture.h"
#include "humanseg/align/CImageAlign.h"

namespace {

// A CImageAlign whose placement-size buffers are those of a w x h placement.
struct Placed {
  Placed(int w, int h, int px = 0, int py = 0)
      : scene(w, h, (w + px + 5) & ~1, h + py + 4, (w + px + 5) & ~1, h + py + 4) {
    scene.placement = {px, py, w, h};
    scene.fullPlacement = scene.placement;
    scene.MaskRect(0, 0, w, h);
    EXPECT_TRUE(align.SetImageAlignInfo(&scene.in));
  }
  unsigned char* mask() { return const_cast<unsigned char*>(align.alphaMergeMask()); }
  AlignScene scene;
  CImageAlign align;
};

TEST(KeepMaximumContour, KeepsTheLargestBlobAndDropsAreaLessOnes) {
  Placed p(40, 30);
  unsigned char* m = p.mask();
  std::fill(m, m + 40 * 30, 0);
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 20; ++x) m[y * 40 + x] = 255;
  for (int y = 24; y < 28; ++y)
    for (int x = 30; x < 36; ++x) m[y * 40 + x] = 128;
  m[5 * 40 + 5] = 0;  // a hole stays a hole
  std::vector<unsigned char> before(m, m + 40 * 30);
  p.align.KeepMaximumContour(m);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool small_blob = y >= 24 && x >= 30;
      EXPECT_EQ(m[y * 40 + x], small_blob ? 0 : before[y * 40 + x]) << x << "," << y;
    }

  std::fill(m, m + 40 * 30, 0);
  m[3 * 40 + 3] = 255;
  for (int x = 10; x < 30; ++x) m[15 * 40 + x] = 255;  // a one-pixel line has no area
  p.align.KeepMaximumContour(m);
  EXPECT_EQ(std::count(m, m + 40 * 30, 0), 40 * 30);
}

TEST(OrderingBoundary, TracesAClosedEightConnectedLoopFromTheLowestLeftPixel) {
  Placed p(30, 20, 5, 7);
  unsigned char* m = p.mask();
  std::fill(m, m + 30 * 20, 0);
  // A disc touching the right border.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if ((x - 22) * (x - 22) + (y - 10) * (y - 10) <= 64 || (x >= 24 && y >= 6 && y <= 14)) m[y * 30 + x] = 255;
  std::vector<CvPoint> b;
  p.align.SetOrderingBoundaryPixels(m, &b);
  ASSERT_GT(b.size(), 10u);
  // Leftmost column 14 holds the single pixel (14, 10).
  EXPECT_EQ(b.front().x, 14 + 5);
  EXPECT_EQ(b.front().y, 10 + 7);
  EXPECT_EQ(b.back().x, b.front().x);
  EXPECT_EQ(b.back().y, b.front().y);
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < b.size(); ++i) {
    const int x = b[i].x - 5, y = b[i].y - 7;
    ASSERT_TRUE(x >= 0 && y >= 0 && x < 30 && y < 20);
    ASSERT_NE(m[y * 30 + x], 0);
    if (i) {
      EXPECT_LE(std::max(std::abs(b[i].x - b[i - 1].x), std::abs(b[i].y - b[i - 1].y)), 1);
    }
    seen.insert({x, y});
  }
  // Every pixel that touches the background side-on, and every pixel of the
  // border column, is on the traced outline.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      if (!m[y * 30 + x]) continue;
      bool outer = x == 29;
      for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < 30 && ny < 20 && !m[ny * 30 + nx]) outer = true;
      }
      if (outer) {
        EXPECT_TRUE(seen.count({x, y})) << x << "," << y;
      }
    }

  std::fill(m, m + 30 * 20, 0);
  p.align.SetOrderingBoundaryPixels(m, &b);
  EXPECT_TRUE(b.empty());
}

TEST(Quadtree, NumbersEveryMaskPixelWithANodeOrItsSmallestCell) {
  Placed p(64, 40);
  unsigned char* m = p.mask();
  std::fill(m, m + 64 * 40, 0);
  for (int y = 5; y < 35; ++y)
    for (int x = 10; x < 50; ++x) m[y * 64 + x] = 255;
  std::vector<inter_weight_t> cells;
  const int nodes = p.align.GetQuadtreePt(nullptr, {}, &cells);
  ASSERT_GT(nodes, 4);
  const int* map = p.align.quadtreeMap();
  // The root is numbered first: corners 1..4 in the order TL, TR, BL, BR.
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[63], 2);
  EXPECT_EQ(map[39 * 64], 3);
  EXPECT_EQ(map[39 * 64 + 63], 4);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const int v = map[y * 64 + x];
      ASSERT_NE(v, 0) << "the root covers the whole placement";
      ASSERT_LE(v, nodes);
      if (v < 0) {
        ASSERT_LE(-v, static_cast<int>(cells.size()));
      }
      if (v > 0) continue;
      const inter_weight_t& cell = cells[-v - 1];
      int xs[4], ys[4];
      for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 64 * 40; ++i)
          if (map[i] == cell.corners[k]) {
            xs[k] = i % 64;
            ys[k] = i / 64;
          }
      }
      EXPECT_TRUE(x >= xs[0] && x <= xs[1] && y >= ys[0] && y <= ys[2]) << "pixel inside its cell";
      EXPECT_EQ(xs[0], xs[2]);
      EXPECT_EQ(ys[0], ys[1]);
      // Inside the mask cells are split down to spans of at most 16.
      if (m[y * 64 + x]) {
        EXPECT_LE(xs[1] - xs[0], 16);
        EXPECT_LE(ys[2] - ys[0], 16);
      }
    }
}

// A full 16 x 16 mask, counted by hand: the root's corners are nodes 1-4;
// of its quarters only the lower right spans more than 7 both ways, adding
// (7, 7), (15, 7) and (7, 15) as 5-7 and sharing (15, 15); its own quarters
// span 4, so they are not split. Two cells: the root's and the lower right
// quarter's. Every call numbers the map anew, also after a full blending.
TEST(Quadtree, EveryCallNumbersTheMapAfresh) {
  Placed p(16, 16);
  for (int round = 0; round < 2; ++round) {
    std::vector<inter_weight_t> cells;
    ASSERT_EQ(p.align.GetQuadtreePt(nullptr, {}, &cells), 7) << round;
    const int* map = p.align.quadtreeMap();
    const std::pair<int, int> nodes[7] = {{0, 0}, {15, 0}, {0, 15}, {15, 15}, {7, 7}, {15, 7}, {7, 15}};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(map[nodes[n].second * 16 + nodes[n].first], n + 1) << round << " " << n;
    EXPECT_EQ(cells.size(), 2u) << round << ": the root's and the lower right quarter's";
    p.align.processImageBlending_Speedup();
  }
}

// The blending run twice on one set-up starts each time from the lit front
// and the same mask, so it gives the same picture. Half the mask is soft, so
// that the main photo's difference shows there.
TEST(SeamlessBlending, ASecondRunOnTheSameSetUpGivesTheSamePicture) {
  Placed p(40, 30, 6, 4);
  p.scene.FillMainLuma(170);
  for (int y = 0; y < 30; ++y) std::fill(p.mask() + y * 40, p.mask() + y * 40 + 20, 128);
  std::vector<cv::Mat> results;
  for (int round = 0; round < 2; ++round) {
    p.align.processImageBlending_Speedup();
    results.push_back(cv::cvarrToMat(p.align.mergeFront()).clone());
  }
  EXPECT_EQ(cv::norm(results[0], results[1], cv::NORM_INF), 0);
  EXPECT_GT(cv::norm(results[0], cv::NORM_INF), 0) << "the main photo's difference was added";
}

TEST(DistanceWeights, AreNormalisedInverseTruncatedDistances) {
  CImageAlign align;
  std::vector<double> w;
  align.boundary_distance_weight({cvPoint(3, 0), cvPoint(0, 4), cvPoint(1, 1)}, cvPoint(0, 0), w);
  ASSERT_EQ(w.size(), 3u);
  const double raw[3] = {1.0 / 3, 1.0 / 4, 1.0 / 1};  // sqrt(2) truncates to 1
  const double sum = raw[0] + raw[1] + raw[2];
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(w[i], raw[i] / sum);
  w.clear();
  align.boundary_distance_weight({cvPoint(5, 5), cvPoint(9, 5)}, cvPoint(5, 5), w);
  EXPECT_NEAR(w[0], 1.0, 1e-9);
  std::vector<CvPoint> in(120), out;
  for (int i = 0; i < 120; ++i) in[i] = cvPoint(i, 0);
  align.SubSampleCp(&in, &out);
  EXPECT_EQ(out.size(), 60u);  // step trunc(2.4) = 2
  in.resize(30);
  align.SubSampleCp(&in, &out);
  EXPECT_EQ(out.size(), 30u);  // step 0 reads as every point
}

// A uniform front placed on a uniform main photo: every control point sees
// the same difference, so every masked pixel moves by it (within the rounding
// of the weight sums and the colour conversions), weighted by the mask value;
// a face of brightness 0 gives both ratios 1. The front here is the black
// lighting image that SetImageAlignInfo leaves before any conversion.
TEST(SeamlessBlending, MovesEveryMaskedPixelByTheUniformDifference) {
  const int w = 48, h = 38;  // not a multiple of 4: the last band ends at h
  AlignScene scene(w, h, 80, 60, 80, 60);
  scene.placement = {10, 8, w, h};
  scene.fullPlacement = scene.placement;
  for (int y = 4; y < 34; ++y)
    for (int x = 6; x < 42; ++x) scene.mask[y * w + x] = (y < 8 || x < 10) ? 128 : 255;
  scene.SetFace(0, 0, 8, 8);
  scene.FillFrontLuma(0);
  scene.FillMainLuma(150);
  for (size_t i = 80 * 60; i < scene.mainNV21.size(); i += 2) {
    scene.mainNV21[i] = 140;      // V (Cr)
    scene.mainNV21[i + 1] = 110;  // U (Cb)
  }
  CImageAlign align;
  ASSERT_TRUE(align.SetImageAlignInfo(&scene.in));
  align.processImageBlending_Speedup();
  cv::Mat result = cv::cvarrToMat(align.mergeFront());

  cv::Mat black(1, 1, CV_8UC3, cv::Scalar(0, 0, 0)), black_ycc;
  cv::cvtColor(black, black_ycc, cv::COLOR_BGR2YCrCb);
  const cv::Vec3b k = black_ycc.at<cv::Vec3b>(0, 0);
  const int main_ycc[3] = {150, 140, 110};
  int moved_pixels = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = align.alphaMergeMask()[y * w + x];
      cv::Mat expected_ycc(1, 1, CV_8UC3), expected_bgr;
      for (int c = 0; c < 3; ++c) {
        const float t = a / 255.0f;
        expected_ycc.at<cv::Vec3b>(0, 0)[c] =
            a ? static_cast<unsigned char>(static_cast<float>(k[c] * t) + main_ycc[c] * (1.0 - t)) : k[c];
      }
      cv::cvtColor(expected_ycc, expected_bgr, cv::COLOR_YCrCb2BGR);
      const cv::Vec3b e = expected_bgr.at<cv::Vec3b>(0, 0), r = result.at<cv::Vec3b>(y, x);
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(r[c], e[c], 3) << x << "," << y << " channel " << c;
      if (a && a < 255) ++moved_pixels;
    }
  EXPECT_GT(moved_pixels, 100);
}

}  // namespace

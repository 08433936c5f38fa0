#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "HairMaskGenerator.h"

namespace {

using facedetection::HairMaskGenerator;
using facedetection::HeadROI;

// A head: a skin ellipse under a dark hair cap on a warm light wall, with the
// kit's 40 points (eyes, nose, mouth, brows, jaw and sides) placed on it.
struct Head {
  cv::Mat bgr;
  std::vector<int> points;  // 40 (x, y) pairs
  cv::Mat hairBand;         // 255 where hair was drawn and the skin does not cover it
};

constexpr float kRoles[40][2] = {
    {-0.40f, -0.15f}, {-0.22f, -0.15f}, {-0.58f, -0.15f}, {-0.40f, -0.22f}, {-0.40f, -0.08f},
    {0.40f, -0.15f},  {0.22f, -0.15f},  {0.58f, -0.15f},  {0.40f, -0.22f},  {0.40f, -0.08f},
    {0.00f, -0.30f},  {0.00f, 0.20f},   {0.00f, -0.05f},  {-0.08f, 0.18f},  {0.08f, 0.18f},
    {-0.16f, 0.14f},  {0.16f, 0.14f},   {-0.10f, -0.05f}, {0.10f, -0.05f},  {-0.30f, 0.45f},
    {0.30f, 0.45f},   {0.00f, 0.38f},   {0.00f, 0.55f},   {0.00f, 0.44f},   {0.00f, 0.48f},
    {-0.40f, -0.38f}, {-0.40f, -0.30f}, {-0.15f, -0.32f}, {-0.68f, -0.30f}, {0.40f, -0.38f},
    {0.40f, -0.30f},  {0.15f, -0.32f},  {0.68f, -0.30f},  {0.00f, 0.95f},   {-0.45f, 0.80f},
    {0.45f, 0.80f},   {-0.85f, 0.20f},  {0.85f, 0.20f},   {-0.98f, -0.15f}, {0.98f, -0.15f}};

Head MakeHead(int width, int height, int centreX, int centreY, int halfWidth, int halfHeight) {
  Head head;
  head.bgr = cv::Mat(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) head.bgr.at<cv::Vec3b>(y, x) = cv::Vec3b(150 + x % 5, 200 + y % 5, 230);
  const cv::Point centre(centreX, centreY);
  cv::Mat hair(height, width, CV_8UC1, cv::Scalar(0));
  cv::ellipse(hair, cv::Point(centreX, centreY - halfHeight / 3), cv::Size(halfWidth * 11 / 10, halfHeight * 9 / 10), 0,
              0, 360, cv::Scalar(255), cv::FILLED);
  head.bgr.setTo(cv::Scalar(25, 30, 40), hair);
  cv::Mat skin(height, width, CV_8UC1, cv::Scalar(0));
  cv::ellipse(skin, centre, cv::Size(halfWidth, halfHeight), 0, 0, 360, cv::Scalar(255), cv::FILLED);
  head.bgr.setTo(cv::Scalar(140, 170, 220), skin);
  head.hairBand = hair & ~skin;
  for (const auto& role : kRoles) {
    head.points.push_back(centreX + static_cast<int>(role[0] * halfWidth));
    head.points.push_back(centreY + static_cast<int>(role[1] * halfHeight));
  }
  for (int eye : {0, 5})
    cv::ellipse(head.bgr, cv::Point(head.points[2 * eye], head.points[2 * eye + 1]),
                cv::Size(halfWidth / 7, halfHeight / 16), 0, 0, 360, cv::Scalar(40, 40, 40), cv::FILLED);
  cv::ellipse(head.bgr, cv::Point(centreX, centreY + halfHeight * 46 / 100), cv::Size(halfWidth / 4, halfHeight / 12),
              0, 0, 360, cv::Scalar(60, 50, 170), cv::FILLED);
  return head;
}

std::vector<uint8_t> HairMaskOf(const Head& head) {
  std::vector<uint8_t> mask(head.bgr.total(), 0);
  uint8_t* out = mask.data();
  EXPECT_TRUE(HairMaskGenerator().generateHairMask(&out, head.bgr.data, head.bgr.cols, head.bgr.rows,
                                                   head.points.data()));
  return mask;
}

// Whether a pixel lies in the face polygon 2, 19, 22, 20, 7, 8, 3, more
// than two and a half pixels from its edge: the fill decides by whole
// columns where an edge crosses a row, and the widening adds one pixel.
bool InFacePolygon(const std::vector<int>& p, int x, int y) {
  std::vector<cv::Point> polygon;
  for (int k : {2, 19, 22, 20, 7, 8, 3}) polygon.emplace_back(p[2 * k], p[2 * k + 1]);
  return cv::pointPolygonTest(polygon, cv::Point2f(static_cast<float>(x), static_cast<float>(y)), true) > 2.5;
}

std::string OutputPath(const std::string& name) { return std::string(FACEDETECTION_TEST_OUTPUT_DIR) + "/" + name; }

TEST(HairMask, CoversTheHairBandAndNothingInsideTheFace) {
  const Head head = MakeHead(320, 360, 160, 200, 80, 104);
  const std::vector<uint8_t> mask = HairMaskOf(head);
  const cv::Mat shown(head.bgr.rows, head.bgr.cols, CV_8UC1, const_cast<uint8_t*>(mask.data()));
  cv::Mat picture = head.bgr.clone();
  picture.setTo(cv::Scalar(0, 255, 0), shown);
  ASSERT_TRUE(cv::imwrite(OutputPath("hairmask_head.png"), picture));

  // The band inside the head region: rows from the region's top, columns within it.
  HeadROI roi;
  ASSERT_TRUE(HairMaskGenerator::headROIGeneration(head.points.data(), 320, 360, &roi));
  int band = 0, covered = 0, inFace = 0, maskedInFace = 0;
  for (int y = roi.top; y <= roi.bottom; ++y) {
    for (int x = roi.left; x <= roi.right; ++x) {
      const size_t i = size_t(y) * 320 + x;
      if (head.hairBand.data[i]) {
        ++band;
        covered += mask[i] != 0;
      }
    }
  }
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!InFacePolygon(head.points, x, y)) continue;
      ++inFace;
      maskedInFace += mask[size_t(y) * 320 + x] != 0;
    }
  }
  ASSERT_GT(band, 2000);
  EXPECT_GT(covered, band * 9 / 10) << covered << " of " << band << " hair band pixels";
  EXPECT_GT(inFace, 3000);
  EXPECT_EQ(0, maskedInFace) << "mask pixels inside the face polygon";
  int outside = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 320; ++x)
      if (mask[size_t(y) * 320 + x] && (y < roi.top - 1 || y > roi.bottom + 1 || x < roi.left - 1 || x > roi.right + 1))
        ++outside;
  EXPECT_EQ(0, outside) << "mask pixels beyond the head region and its one-pixel widening";
}

TEST(HairMask, HeadRegionAtTheTopStartsAtRowZero) {
  // The same head placed so high that the hair share reaches above the picture.
  const Head head = MakeHead(320, 300, 160, 90, 80, 104);
  HeadROI roi;
  ASSERT_TRUE(HairMaskGenerator::headROIGeneration(head.points.data(), 320, 300, &roi));
  EXPECT_EQ(0, roi.top);
  EXPECT_EQ(head.points[2 * 33 + 1], roi.bottom) << "the chin";
  int xmin = 320, xmax = 0;
  for (size_t k = 0; k < head.points.size(); k += 2) {
    xmin = std::min(xmin, head.points[k]);
    xmax = std::max(xmax, head.points[k]);
  }
  const float margin = 0.06f * static_cast<float>(xmax - xmin);
  EXPECT_EQ(static_cast<int>(static_cast<float>(xmin) - margin), roi.left);
  EXPECT_EQ(static_cast<int>(static_cast<float>(xmax) + margin), roi.right);
  HairMaskOf(head);  // and the whole generator works on it

  // Points beyond the right and bottom edges: the region ends at the last column and row.
  std::vector<int> points = head.points;
  for (size_t k = 0; k < points.size(); k += 2) points[k] += 200;
  ASSERT_TRUE(HairMaskGenerator::headROIGeneration(points.data(), 320, 300, &roi));
  EXPECT_EQ(319, roi.right);
  // Points far outside the picture still give a region inside it, and the
  // generator reads nothing beyond the picture.
  for (size_t k = 0; k < points.size(); k += 2) {
    points[k] -= 1000;
    points[k + 1] += 900;
  }
  ASSERT_TRUE(HairMaskGenerator::headROIGeneration(points.data(), 320, 300, &roi));
  EXPECT_TRUE(roi.left >= 0 && roi.right < 320 && roi.top >= 0 && roi.bottom < 300);
  HairMaskOf(Head{head.bgr, points, head.hairBand});
}

// Points at the ends of int are taken a picture's size off the picture: the
// mask is the one of points placed there.
TEST(HairMask, PointsAtTheEndsOfIntAreHeldNearThePicture) {
  const Head head = MakeHead(320, 300, 160, 150, 80, 104);
  struct Case {
    int x, y;           // the caller's first point
    int heldX, heldY;   // where it counts
  };
  for (const Case c : {Case{INT_MIN, INT_MIN, -320, -300}, Case{INT_MAX, INT_MAX, 640, 600},
                       Case{INT_MIN, INT_MAX, -320, 600}}) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Head far = head, held = head;
    far.points[0] = c.x;
    far.points[1] = c.y;
    held.points[0] = c.heldX;
    held.points[1] = c.heldY;
    EXPECT_EQ(HairMaskOf(held), HairMaskOf(far));
  }
}

// Points that leave nothing of the head region inside the picture give no
// mask: all of them on the row just below the picture make ymin = ymax = 300,
// so top = 300 - 0.55 x 0 = 300 lies below bottom = 299, and the call answers false.
TEST(HairMask, AHeadRegionOutsideThePictureGivesNoMask) {
  Head head = MakeHead(320, 300, 160, 150, 80, 104);
  for (size_t k = 0; k < head.points.size(); k += 2) head.points[k + 1] = 300;
  std::vector<uint8_t> mask(head.bgr.total(), 0);
  uint8_t* out = mask.data();
  EXPECT_FALSE(HairMaskGenerator().generateHairMask(&out, head.bgr.data, head.bgr.cols, head.bgr.rows,
                                                    head.points.data()));
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), std::ptrdiff_t(mask.size()));
}

TEST(HairMask, UniformRegionGivesNoThreshold) {
  const std::vector<uint8_t> plane(400, 93);
  EXPECT_EQ(0, HairMaskGenerator::getThreshValOtsu(plane));
  const std::vector<uint8_t> dark = HairMaskGenerator::thresholding(plane, 0, true);
  const std::vector<uint8_t> chroma = HairMaskGenerator::thresholding(plane, 0, false);
  EXPECT_EQ(std::vector<uint8_t>(400, 0), dark);
  EXPECT_EQ(std::vector<uint8_t>(400, 255), chroma);
  // Two levels split between them; the first maximum wins.
  std::vector<uint8_t> two(400, 40);
  std::fill(two.begin() + 100, two.end(), 200);
  EXPECT_EQ(40, HairMaskGenerator::getThreshValOtsu(two));
  int histogram[256] = {};
  histogram[3] = 2;
  histogram[9] = 3;
  EXPECT_EQ(9, HairMaskGenerator::quickMedian(histogram, 256, 5));
  EXPECT_EQ(255, HairMaskGenerator::quickMedian(histogram, 256, 20));
}

TEST(HairMask, DilationStampsThreeByThreeExceptOnTheBorder) {
  const int w = 6, h = 5;
  struct Case {
    int x, y;
    int stamped;
  } cases[] = {{2, 2, 9}, {1, 1, 9}, {0, 2, 0}, {5, 2, 0}, {3, 0, 0}, {3, 4, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> source(w * h, 0), out(w * h, 0);
    source[size_t(c.y) * w + c.x] = 255;
    HairMaskGenerator::dilation(source.data(), out.data(), w, h, 1);
    EXPECT_EQ(c.stamped, std::count(out.begin(), out.end(), 255)) << c.x << "," << c.y;
    if (c.stamped) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(255, out[size_t(c.y + dy) * w + c.x + dx]);
    }
  }
  // Pixels no stamp covers keep what the output held.
  std::vector<uint8_t> source(w * h, 0), out(w * h, 9);
  HairMaskGenerator::dilation(source.data(), out.data(), w, h, 1);
  EXPECT_EQ(std::vector<uint8_t>(w * h, 9), out);
}

TEST(HairMask, PolygonEdgeCrossings) {
  // Horizontal edges never cross; vertical edges cross on their own column.
  struct Case {
    int x, y, x1, y1, x2, y2;
    bool crosses;
  } cases[] = {
      {5, 3, 0, 3, 10, 3, false},   // horizontal, on its row
      {5, 3, 10, 3, 0, 3, false},
      {4, 2, 4, 0, 4, 9, true},     // vertical, its column
      {3, 2, 4, 0, 4, 9, false},
      {4, 10, 4, 0, 4, 9, false},   // beyond its rows
      {1, 2, 0, 0, 10, 10, true},   // the diagonal passes between columns 1 and 2 on row 2
      {2, 2, 0, 0, 10, 10, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.crosses, HairMaskGenerator::checkIntersect(c.x, c.y, c.x1, c.y1, c.x2, c.y2))
        << c.x << "," << c.y << " on " << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }

  // A rectangle whose sides are vertical and top and bottom horizontal fills
  // exactly its inside rows, between its sides.
  int points[80] = {};
  auto set = [&](int k, int x, int y) {
    points[2 * k] = x;
    points[2 * k + 1] = y;
  };
  set(2, 2, 2);   // top left
  set(19, 2, 8);  // bottom left
  set(22, 5, 8);
  set(20, 9, 8);  // bottom right
  set(7, 9, 2);   // top right
  set(8, 6, 2);
  set(3, 4, 2);
  std::vector<uint8_t> mask(12 * 11, 255);
  HairMaskGenerator::faceWindFill(mask.data(), 12, 11, points, 0);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool filled = y > 2 && y < 8 && x >= 2 && x < 9;
      EXPECT_EQ(filled ? 0 : 255, mask[size_t(y) * 12 + x]) << x << "," << y;
    }
  }
}

}  // namespace

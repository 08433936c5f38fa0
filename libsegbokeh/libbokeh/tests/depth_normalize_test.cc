// Raw disparity to the distance scale, the processed depth image and the
// strength curve.
#include <gtest/gtest.h>

#include <cmath>

#include "depthfixtures/DepthFixtures.h"
#include "BokehCommon.h"
#include "libbokeh/CObjectBokeh.h"

namespace {

using depthfixtures::RawDepth;

int Pixel(const IplImage* image, int x, int y) {
  return reinterpret_cast<const unsigned char*>(image->imageData)[y * image->widthStep + x];
}

TEST(DistanceScale, TableEndsAndInterpolation) {
  CObjectBokeh engine;
  struct Case {
    int raw;
    int z;
  } cases[] = {{1023, 0},   {1022, 143},  {1017, 143}, {1016, 143}, {1008, 144},
               {64, 2274},  {8, 18190},   {7, 18190},  {0, 18190},
               // halfway between 1016 (143) and 1008 (144.36 -> 144): 143 + 0.5 * 1, truncated
               {1012, 143}, {12, 13642}};
  for (const Case& c : cases) EXPECT_EQ(engine.findZValue(c.raw), c.z) << c.raw;
  // Nearer raw values are never farther.
  for (int raw = 1; raw < 1023; ++raw) EXPECT_LE(engine.findZValue(raw), engine.findZValue(raw - 1)) << raw;
}

TEST(DistanceScale, TransformRawDepth) {
  CObjectBokeh engine;
  EXPECT_EQ(engine.TransformRawDepth(1020, 255, 0), 2);  // 2.004673
  EXPECT_EQ(engine.TransformRawDepth(7, 255, 0), 255);
  EXPECT_EQ(engine.TransformRawDepth(1023, 255, 0), 0);
  EXPECT_EQ(engine.TransformRawDepth(64, 255, 0), static_cast<int>(2274 * 255.0f / 18190));
  EXPECT_EQ(engine.TransformRawDepth(64, 100, 20), 37);  // (31.88 - 20) * 255 / 80
  EXPECT_EQ(engine.TransformRawDepth(300, 40, 40), 0);
}

TEST(DistanceScale, FarClipShareAtFifteenPercent) {
  CObjectBokeh engine;
  int hist[256] = {};
  hist[31] = 15;
  hist[5] = 85;
  EXPECT_FLOAT_EQ(engine.DecideFilterValue(100, hist), 0.05f);
  hist[200] = 1;
  hist[5] = 84;
  EXPECT_FLOAT_EQ(engine.DecideFilterValue(100, hist), 0.15f);
}

struct Planes {
  RawDepth depth;
  depthfixtures::Rect object;
};

// The processed depth of two and three planes: nearer raw values give smaller
// levels, the near object sits at the near end and holes take the far fill.
TEST(ProcessDepthMap, PlanesAreOrderedAndHolesGoFar) {
  const depthfixtures::Rect object{200, 90, 200, 180};
  RawDepth three = depthfixtures::ThreePlanes(depthfixtures::k360, 150, 330, 300, 600, object);
  for (int x = 0; x < 40; ++x) three.Set(x, 10, depthfixtures::kHole);  // a row of holes in the far plane
  CObjectBokeh engine;
  IplImage* out = cvCreateImage(cvSize(640, 360), IPL_DEPTH_8U, 1);
  int longest = -1;
  int nearest = -1;
  engine.ProcessDepthMap(three.data(), 640, 360, out, &longest, &nearest);
  const int nearLevel = Pixel(out, 300, 180);
  const int middleLevel = Pixel(out, 50, 330);
  const int farLevel = Pixel(out, 50, 50);
  EXPECT_LT(nearLevel, middleLevel);
  EXPECT_LT(middleLevel, farLevel);
  EXPECT_LT(nearLevel, 16);
  EXPECT_GT(farLevel, 230);
  // A hole takes the largest level present at or below the far bound.
  ASSERT_GT(longest, nearest);
  EXPECT_EQ(Pixel(out, 5, 10), (longest - 1 - nearest) * 255 / (longest - nearest));
  cvReleaseImage(&out);
}

TEST(ProcessDepthMap, ResizesIntoTheOutputImage) {
  RawDepth two = depthfixtures::TwoPlanes(depthfixtures::k480, 200, 600, {300, 120, 256, 240});
  CObjectBokeh engine;
  IplImage* out = cvCreateImage(cvSize(640, 360), IPL_DEPTH_8U, 1);
  int longest;
  int nearest;
  engine.ProcessDepthMap(two.data(), 856, 480, out, &longest, &nearest);
  EXPECT_LT(Pixel(out, 320, 180), 16);
  EXPECT_GT(Pixel(out, 20, 20), 220);
  cvReleaseImage(&out);
}

TEST(ProcessDepthMap, AllHolesGiveZero) {
  RawDepth holes(depthfixtures::k360, depthfixtures::kHole);
  CObjectBokeh engine;
  IplImage* out = cvCreateImage(cvSize(640, 360), IPL_DEPTH_8U, 1);
  cvSet(out, cvScalarAll(7));
  int longest;
  int nearest;
  engine.ProcessDepthMap(holes.data(), 640, 360, out, &longest, &nearest);
  EXPECT_EQ(longest, 1);
  EXPECT_EQ(nearest, 0);
  EXPECT_EQ(cvCountNonZero(out), 0);
  cvReleaseImage(&out);
}

// 92 % holes with the valid samples at two levels: the far bound lands below
// the near one; the division is guarded and the map is all near.
TEST(ProcessDepthMap, CrossedBoundsAreGuarded) {
  RawDepth depth(depthfixtures::k360, [](int x, int y) {
    const int i = (y * 640 + x) % 100;
    return i < 4 ? 40 : i < 8 ? 900 : depthfixtures::kHole;
  });
  CObjectBokeh engine;
  IplImage* out = cvCreateImage(cvSize(640, 360), IPL_DEPTH_8U, 1);
  int longest;
  int nearest;
  EXPECT_EQ(engine.ProcessDepthMap(depth.data(), 640, 360, out, &longest, &nearest), 0);
  EXPECT_LT(longest, nearest);
  EXPECT_EQ(cvCountNonZero(out), 0);
  cvReleaseImage(&out);
}

TEST(StrengthCurve, SharpInsideTheRangeAndGrowingBehind) {
  CObjectBokeh engine;
  engine.mDetectedBokehType = 8;
  IplImage* depth = cvCreateImage(cvSize(8, 1), IPL_DEPTH_8U, 1);
  const unsigned char levels[8] = {60, 118, 128, 133, 138, 200, 230, 255};
  for (int i = 0; i < 8; ++i) depth->imageData[i] = static_cast<char>(levels[i]);
  int type = 8;
  int strongest = -1;
  engine.TuneStrengthSlope(depth, 128, 10, 100, type, &strongest);
  const auto* s = reinterpret_cast<const unsigned char*>(depth->imageData);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 0);
  EXPECT_GT(s[5], 0);
  EXPECT_GT(s[6], s[5]);
  EXPECT_GT(s[7], s[6]);
  EXPECT_GT(s[0], 0);  // in front, beyond the range
  EXPECT_EQ(strongest, s[7]);
  cvReleaseImage(&depth);
}

TEST(StrengthCurve, InvalidRequestedTypeTakesTheDetectedOne) {
  CObjectBokeh engine;
  IplImage* depth = cvCreateImage(cvSize(4, 4), IPL_DEPTH_8U, 1);
  for (int requested : {0, 11}) {
    engine.mDetectedBokehType = 7;
    int type = requested;
    cvSet(depth, cvScalarAll(200));
    engine.TuneStrengthSlope(depth, 100, 5, 100, type, nullptr);
    EXPECT_EQ(type, 7) << requested;
  }
  engine.mDetectedBokehType = 42;
  int type = 0;
  engine.TuneStrengthSlope(depth, 100, 5, 100, type, nullptr);
  EXPECT_EQ(type, 10);
  EXPECT_EQ(engine.mDetectedCurveType, 0);
  cvReleaseImage(&depth);
}

TEST(SmallDepthFunctions, ObjectDepthCentreAndMask) {
  CObjectBokeh engine;
  IplImage* image = cvCreateImage(cvSize(100, 80), IPL_DEPTH_8U, 1);
  cvSet(image, cvScalarAll(90));
  EXPECT_EQ(engine.GetObjectDepth(nullptr, image, 50, 40), 90);
  EXPECT_EQ(engine.GetObjectDepth(nullptr, image, 0, 0), 90);     // the part inside
  EXPECT_EQ(engine.GetObjectDepth(nullptr, image, 500, 500), -1);  // no pixel: no depth
  int x = -1;
  int y = -1;
  engine.GetObjectCenter(image, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  cvSetImageROI(image, cvRect(10, 20, 11, 5));
  cvSetZero(image);
  cvResetImageROI(image);
  engine.GetObjectCenter(image, &x, &y);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 22);
  engine.GetMaskByRange(image, 80, 10);  // |90 - 80| - 10 >= 0: 255; |0 - 80| - 10: 255
  EXPECT_EQ(cvCountNonZero(image), 100 * 80);
  cvReleaseImage(&image);
}

// The sharp band's half range from the object's far and near levels: far
// itself for an object at level 0 (far not 0), 255 - near at level 255, else
// half the gap; raised to the smallest half range of the raw lower bound
// (above 140: 3, 110: 7, 95: 11, 80: 18, 60: 20, 40: 35, else 40); widened by
// 10 for a mask result of 0 or 2.
TEST(SharpBand, HalfRangeByLevelRawBoundAndMask) {
  struct Case {
    int objectDepth, far, near, rawMin, mask;
    int expected;
  };
  const Case cases[] = {
      {0, 30, 0, 200, 1, 30},    {0, 0, 0, 200, 1, 3},      {255, 255, 200, 200, 1, 55},
      {100, 140, 60, 200, 1, 40}, {100, 140, 60, 200, 0, 50}, {100, 140, 60, 200, 2, 50},
      {100, 140, 60, 200, -1, 40},
      // A band of 0 takes the smallest half range of each raw bound.
      {100, 100, 100, 141, 1, 3}, {100, 100, 100, 140, 1, 7},  {100, 100, 100, 111, 1, 7},
      {100, 100, 100, 110, 1, 11}, {100, 100, 100, 96, 1, 11}, {100, 100, 100, 95, 1, 18},
      {100, 100, 100, 81, 1, 18}, {100, 100, 100, 80, 1, 20},  {100, 100, 100, 61, 1, 20},
      {100, 100, 100, 60, 1, 35}, {100, 100, 100, 41, 1, 35},  {100, 100, 100, 40, 1, 40},
      {100, 100, 100, 0, 1, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bokeh::SharpBandHalfRange(c.objectDepth, c.far, c.near, c.rawMin, c.mask), c.expected)
        << c.objectDepth << " " << c.far << " " << c.near << " " << c.rawMin << " " << c.mask;
}

}  // namespace

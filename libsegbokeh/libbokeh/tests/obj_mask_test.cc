// The object mask on generated scenes and on the walk's edge cases.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/core.hpp>

#include <string>

#include "depthfixtures/DepthFixtures.h"
#include "libbokeh/CObjectBokeh.h"
#include "platform/log_capture.h"

namespace {

using depthfixtures::RawDepth;
using depthfixtures::Rect;

int MaskCount(const IplImage* mask, const std::function<bool(int, int, int)>& counts) {
  int n = 0;
  for (int y = 0; y < mask->height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(mask->imageData) + y * mask->widthStep;
    for (int x = 0; x < mask->width; ++x) n += counts(x, y, row[x]) ? 1 : 0;
  }
  return n;
}

void SaveForReview(const IplImage* mask, const std::string& name) {
  cv::imwrite(std::string(HANDSET_TEST_OUTPUT_DIR) + "/" + name + ".png", cv::cvarrToMat(mask));
}

struct SceneCase {
  const char* name;
  depthfixtures::Size size;
  bool threePlanes;
};

class ObjectMaskScenes : public testing::TestWithParam<SceneCase> {};

// A near object (a sixth of the frame, with a nearer disc at its centre that
// holds the top 1 % of the samples) before one or two planes.
RawDepth NearObjectScene(const SceneCase& scene, const Rect& object) {
  const int h = scene.size.height;
  RawDepth depth = scene.threePlanes ? depthfixtures::ThreePlanes(scene.size, 150, 330, h * 3 / 4, 600, object)
                                     : depthfixtures::TwoPlanes(scene.size, 200, 600, object);
  depthfixtures::FillDisc(depth, object.x + object.width / 2, object.y + object.height / 2, h * 85 / 1000, 612);
  return depth;
}

// The mask covers the near object and nothing of the planes behind it. The
// nearest 1 % (the disc) is trimmed from the range and filled back in as a
// hole of the object's region, so the mask matches the object exactly.
TEST_P(ObjectMaskScenes, CoversTheNearObjectOnly) {
  const SceneCase& scene = GetParam();
  const int w = scene.size.width;
  const int h = scene.size.height;
  const Rect object{w / 3, h / 4, w / 3, h / 2};
  RawDepth depth = NearObjectScene(scene, object);
  CObjectBokeh engine;
  face_rect_data_t noFaces{0, nullptr};
  ASSERT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), w, h, &noFaces, nullptr), 1);
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  SaveForReview(engine.mObjMaskImg, std::string("bokeh_objmask_") + scene.name);

  const int inside = MaskCount(engine.mObjMaskImg, [&](int x, int y, int v) { return v == 255 && object.Contains(x, y); });
  const int outside = MaskCount(engine.mObjMaskImg, [&](int x, int y, int v) { return v != 0 && !object.Contains(x, y); });
  EXPECT_EQ(inside, object.width * object.height);
  EXPECT_EQ(outside, 0);
  // The raw range holds the near plane and none of the planes behind it.
  EXPECT_GT(engine.m1stHillLeftIdx, scene.threePlanes ? 330 : 200);
  EXPECT_LE(engine.m1stHillLeftIdx, 600);
  EXPECT_EQ(engine.m1stHillRightIdx, 612);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectMaskScenes,
                         testing::Values(SceneCase{"two_planes_360", depthfixtures::k360, false},
                                         SceneCase{"two_planes_480", depthfixtures::k480, false},
                                         SceneCase{"three_planes_360", depthfixtures::k360, true},
                                         SceneCase{"three_planes_720", depthfixtures::k720, true}),
                         [](const testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

TEST(ObjectMask, HolesOnlyFailsWithoutAMask) {
  RawDepth depth(depthfixtures::k360, depthfixtures::kHole);
  CObjectBokeh engine;
  EXPECT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), 640, 360, nullptr, nullptr), 0);
  EXPECT_EQ(engine.mObjMaskImg, nullptr);
}

TEST(ObjectMask, OneValueGivesAnEmptyMask) {
  RawDepth depth(depthfixtures::k360, 400);
  CObjectBokeh engine;
  ASSERT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), 640, 360, nullptr, nullptr), 1);
  EXPECT_EQ(engine.mDepthMinIdx, 400);
  EXPECT_EQ(engine.mDepthMaxIdx, 400);
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  EXPECT_EQ(cvCountNonZero(engine.mObjMaskImg), 0);
}

// Values above 1023 are read by their low 10 bits.
TEST(ObjectMask, ReadsTheLowTenBits) {
  const depthfixtures::Size size = depthfixtures::k360;
  const Rect object{200, 100, 160, 120};
  RawDepth plain = depthfixtures::TwoPlanes(size, 200, 600, object, 8);
  RawDepth flagged(size, [&](int x, int y) { return plain.At(x, y) | 0xFC00; });
  CObjectBokeh a;
  CObjectBokeh b;
  ASSERT_EQ(a.CreateObjMaskByRawDepthHistogram(plain.data(), 640, 360, nullptr, nullptr), 1);
  ASSERT_EQ(b.CreateObjMaskByRawDepthHistogram(flagged.data(), 640, 360, nullptr, nullptr), 1);
  EXPECT_EQ(a.m1stHillLeftIdx, b.m1stHillLeftIdx);
  EXPECT_EQ(a.m1stHillRightIdx, b.m1stHillRightIdx);
}

// Upper bound extension: the 99 % bound at 500 and the nearest raw value.
struct ExtensionCase {
  int rawMax;
  int low;  // the far plane: max - min = 500 - low
  int expectedMax;
};

class UpperBoundExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(UpperBoundExtension, FollowsTheRange) {
  const ExtensionCase& c = GetParam();
  // 10000 samples: 7600 at `low`, 2350 at 500 and 50 (0.5 %) at rawMax, so
  // the 99 % bounds are exactly low and 500, and 24 % is not macro.
  RawDepth depth({100, 100}, [&](int x, int y) {
    const int i = y * 100 + x;
    return i < 7600 ? c.low : i < 9950 ? 500 : c.rawMax;
  });
  CObjectBokeh engine;
  engine.CreateObjMaskByRawDepthHistogram(depth.data(), 100, 100, nullptr, nullptr);
  EXPECT_EQ(engine.mDepthMinIdx, c.low);
  EXPECT_EQ(engine.mDepthMaxIdx, c.expectedMax);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpperBoundExtension,
                         testing::Values(ExtensionCase{600, 350, 520}, ExtensionCase{600, 349, 510},
                                         ExtensionCase{519, 350, 500}));

// A 1 x n buffer from per-value counts.
RawDepth FromCounts(const std::vector<std::pair<int, int>>& counts) {
  int total = 0;
  for (const auto& c : counts) total += c.second;
  std::vector<int> values;
  for (const auto& c : counts) values.insert(values.end(), c.second, c.first);
  return RawDepth({total, 1}, [&](int x, int) { return values[x]; });
}

// Adds `total` samples in a triangle of half width `half` around `center`.
void AddHill(std::vector<std::pair<int, int>>& counts, int center, int half, int total) {
  int weights = 0;
  for (int v = center - half; v <= center + half; ++v) weights += half + 1 - std::abs(v - center);
  int placed = 0;
  for (int v = center - half; v <= center + half; ++v) {
    const int n = total * (half + 1 - std::abs(v - center)) / weights;
    counts.push_back({v, n});
    placed += n;
  }
  counts.push_back({center, total - placed});
}

// A first hill of exactly 40 % of the valid depths (two valleys, not macro)
// stays whole; one sample more and it is split at a new valley inside it.
// The near hill has two humps 12 bins apart, so the lower one is pruned as
// too close and found again by the split.
TEST(ObjectMask, FortyPercentHillSplitsOnlyAboveTheLimit) {
  for (int extra : {0, 1}) {
    std::vector<std::pair<int, int>> counts;
    AddHill(counts, 150, 4, 3000);
    AddHill(counts, 250, 4, 2850 - extra);
    AddHill(counts, 380, 4, 3000 + extra);
    AddHill(counts, 392, 3, 1000);
    counts.push_back({420, 150});  // the trimmed top 1.5 %: the window ends at 420
    RawDepth depth = FromCounts(counts);
    ASSERT_EQ(depth.width(), 10000);
    CObjectBokeh engine;
    platform::LogCapture log;
    ASSERT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), depth.width(), 1, nullptr, nullptr), 1);
    EXPECT_EQ(engine.mDepthMaxIdx, 420);
    EXPECT_EQ(log.Contains("to reduce size from"), extra == 1) << "extra " << extra;
    EXPECT_EQ(engine.m1stHillLeftIdx > 380, extra == 1) << "extra " << extra;
  }
}

TEST(ObjectMask, TooBigFirstHillMakesNoMask) {
  // 90 % of the samples in one hill, the rest far behind it.
  RawDepth depth(depthfixtures::k360, [](int x, int y) {
    return (y * 640 + x) % 100 < 90 ? depthfixtures::Spread(400, 10, x, y) : depthfixtures::Spread(200, 10, x, y);
  });
  CObjectBokeh engine;
  platform::LogCapture log;
  EXPECT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), 640, 360, nullptr, nullptr), 1);
  EXPECT_EQ(engine.mObjMaskImg, nullptr);
  EXPECT_TRUE(log.Contains("[Dual][Mask]TOO BIG! 1stHill depths:"));
}

// Macro thresholds: 0.9 and 1.4 times the macro ratio, the upper one capped
// at the ratio itself once 1.4 times it reaches 1.
TEST(ObjectMask, MacroThresholdsFollowTheMacroRatio) {
  struct Case {
    double nearShare;
    const char* line;
  } cases[] = {{0.5, "thresholds: (45.0/70.0)%"}, {0.8, "thresholds: (72.0/80.0)%"}};
  for (const Case& c : cases) {
    RawDepth depth = depthfixtures::MacroScene({400, 300}, 700, 200, c.nearShare);
    // Three hills so the branch with two or more valleys runs.
    for (int x = 0; x < 400; ++x) {
      for (int y = 0; y < 300; ++y) {
        if (depth.At(x, y) == 700) depth.Set(x, y, depthfixtures::Spread(x < 200 ? 650 : 750, 6, x, y));
        else depth.Set(x, y, depthfixtures::Spread(200, 6, x, y));
      }
    }
    CObjectBokeh engine;
    platform::LogCapture log;
    engine.CreateObjMaskByRawDepthHistogram(depth.data(), 400, 300, nullptr, nullptr);
    EXPECT_NEAR(engine.mMacroRatio, c.nearShare, 0.01);
    EXPECT_TRUE(log.Contains(std::string("[Dual][Mask]Macro mode found! Set 1st obj lower/upper ") + c.line))
        << c.line;
    EXPECT_EQ(engine.mDetectedBokehType, 10);
    EXPECT_EQ(engine.mDetectedCurveType, 7);
  }
}

TEST(ObjectMask, LabelsTheSizeByWidth) {
  for (int w : {640, 856}) {
    RawDepth depth = depthfixtures::TwoPlanes({w, 200}, 200, 600, {w / 3, 50, w / 4, 80}, 8);
    CObjectBokeh engine;
    platform::LogCapture log;
    engine.CreateObjMaskByRawDepthHistogram(depth.data(), w, 200, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(w == 640 ? "[Dual][Mask]360P:" : "[Dual][Mask]480P:")) << w;
  }
}

// Small near hills whose first last chance stops at 14.5 % of the depths:
// the second last chance runs only when the faces record lists no face.
TEST(ObjectMask, SecondLastChanceOnlyWithoutFaces) {
  std::vector<std::pair<int, int>> counts;
  AddHill(counts, 200, 30, 16600);
  AddHill(counts, 330, 4, 500);
  AddHill(counts, 370, 4, 1100);
  AddHill(counts, 410, 4, 800);
  AddHill(counts, 700, 4, 1000);
  RawDepth depth = FromCounts(counts);
  face_rect_t face{10, 10, 40, 40, 600};
  face_rect_data_t oneFace{1, &face};
  face_rect_data_t noFaces{0, nullptr};
  for (face_rect_data_t* faces : {&oneFace, &noFaces}) {
    CObjectBokeh engine;
    platform::LogCapture log;
    engine.CreateObjMaskByRawDepthHistogram(depth.data(), depth.width(), 1, faces, nullptr);
    EXPECT_TRUE(log.Contains("[Dual][Mask]+13) Last chance!")) << faces->count;
    EXPECT_EQ(log.Contains("2nd Last chance"), faces == &noFaces) << faces->count;
  }
}

// The focus range widened to the first object's raw range (here 300..620)
// when its average lies strictly inside it, and left alone otherwise or
// without an object mask.
TEST(ObjectMask, RangeByHistogramWidensToTheFirstObject) {
  struct Case {
    int avg, max, min, mask;         // in
    int wantMax, wantMin, wantMask;  // out
  };
  const Case cases[] = {
      {400, 500, 350, 0, 620, 300, 2},  // inside: both ends widened
      {400, 700, 200, 0, 700, 200, 2},  // inside, already wider: kept, marked
      {301, 310, 305, 1, 620, 300, 2},  // just inside the left end
      {300, 500, 350, 1, 500, 350, 1},  // on the left end: not strictly inside
      {620, 500, 350, 1, 500, 350, 1},  // on the right end
      {100, 150, 50, 0, 150, 50, 0},    // outside
  };
  const Rect object{640 / 3, 360 / 4, 640 / 3, 360 / 2};
  RawDepth depth = depthfixtures::TwoPlanes(depthfixtures::k360, 200, 600, object);
  CObjectBokeh engine;
  face_rect_data_t noFaces{0, nullptr};
  ASSERT_EQ(engine.CreateObjMaskByRawDepthHistogram(depth.data(), 640, 360, &noFaces, nullptr), 1);
  ASSERT_NE(engine.mObjMaskImg, nullptr);
  engine.m1stHillLeftIdx = 300;
  engine.m1stHillRightIdx = 620;
  CObjectBokeh withoutMask;
  for (const Case& c : cases) {
    int avg = c.avg, max = c.max, min = c.min, mask = c.mask;
    engine.GetDepthRangeByHistogram(avg, max, min, mask);
    EXPECT_EQ(avg, c.avg);
    EXPECT_EQ(max, c.wantMax) << "avg " << c.avg;
    EXPECT_EQ(min, c.wantMin) << "avg " << c.avg;
    EXPECT_EQ(mask, c.wantMask) << "avg " << c.avg;
    avg = c.avg, max = c.max, min = c.min, mask = c.mask;
    withoutMask.GetDepthRangeByHistogram(avg, max, min, mask);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(mask, c.mask);
  }
}

}  // namespace

// Equalisation of working depth, the z-table cut-offs and the Otsu search.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <random>
#include <vector>

#include "libbokeh/CObjectBokeh.h"
#include "libseg/CObjectSegment.h"
#include "seg_scene.h"

namespace {

class Engine : public CObjectSegment {
 public:
  explicit Engine(DM_MODE_t dm = DM_MODE_1280X720) : CObjectSegment(856, 480, dm, SEG_MODE_856X480, 0) {}
  using CObjectSegment::m_raw_depth_SDE2;
};

// A caller's face rectangles may lie anywhere: their depth is the average of
// the non-zero working samples inside the image (0 without any). Samples: 40
// over the 4 x 4 corner at the origin, 80 at the last pixel, 0 elsewhere.
TEST(SegFaceDepth, RectanglesAnywhere) {
  Engine engine;
  std::vector<uint16_t> working(856 * 480, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) working[y * 856 + x] = 40;
  working.back() = 80;
  engine.m_raw_depth_SDE2 = working.data();
  struct Case {
    face_rect_t rect;
    int depth;
  };
  const Case cases[] = {
      {{0, 0, INT_MAX, INT_MAX, 0}, (16 * 40 + 80) / 17},
      {{-5, -5, 7, 7, 0}, 40},
      {{850, 470, INT_MAX, INT_MAX, 0}, 80},
      {{INT_MAX - 1, 0, 10, 10, 0}, 0},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0}, 0},
      // Negative sides hold no pixels: their far edges lie before the image
      // (summed, past int's least value).
      {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0}, 0},
      {{-2, -2, INT_MIN, INT_MIN, 0}, 0},
  };
  for (const Case& c : cases) {
    face_rect_t rect = c.rect;
    face_rect_data_t rects{1, &rect};
    engine.GetFaceDepth(&rects);
    EXPECT_EQ(rect.depth, c.depth) << c.rect.x << "," << c.rect.y;
  }
  engine.m_raw_depth_SDE2 = nullptr;  // the test's buffer, not the engine's
}

TEST(SegEqualisation, CountedSamplesAndTheirMapping) {
  Engine engine;
  std::vector<uint16_t> working(856 * 480, 0);
  engine.m_raw_depth_SDE2 = working.data();
  std::vector<uint16_t> depth = {100, 500, 500, 700, 30, 0};
  working[0] = working[1] = working[2] = working[3] = working[4] = 9;  // sample 5 is a working hole
  std::vector<int> map(2048, -5);
  int a = 500, b = 499;

  // Every sample outside [low, high]: nothing changes.
  std::vector<uint16_t> same = depth;
  engine.Equalization_C1_FillHole(same.data(), map.data(), 6, 1, 0, 20, 10, a, b);
  EXPECT_EQ(same, depth);
  EXPECT_EQ(map[0], -5);
  EXPECT_EQ(a, 500);

  // Only the two samples of 500 are counted: 500 and above map to 2047, below to 0.
  same = depth;
  engine.Equalization_C1_FillHole(same.data(), map.data(), 6, 1, 0, 600, 400, a, b);
  EXPECT_EQ(same, (std::vector<uint16_t>{0, 2047, 2047, 2047, 0, 0}));
  EXPECT_EQ(a, 2047);
  EXPECT_EQ(b, 0);

  // The strided form counts a sample by its own value (0 never), row by row.
  std::vector<uint16_t> strided = {100, 300, 77, 0, 500, 77};  // 2 x 2 samples, stride 3
  a = 300;
  b = 100;
  engine.Equalization_C1(strided.data(), 2, 2, 3, 1023, 1, a, b);
  EXPECT_EQ(strided, (std::vector<uint16_t>{682, 1364, 77, 0, 2047, 77}));
  EXPECT_EQ(a, 1364);
  EXPECT_EQ(b, 682);
  engine.m_raw_depth_SDE2 = nullptr;
}

TEST(SegZCutoffs, TableRowsAndWorkedExamples) {
  Engine engine;
  int far = -1, near = -1;
  engine.findZCutoffs(1016, &far, &near);
  EXPECT_EQ(far, 1016);
  EXPECT_EQ(near, 1016);
  platform::LogCapture log;
  engine.findZCutoffs(512, &far, &near);
  EXPECT_EQ(far, 721);
  EXPECT_EQ(near, 8);
  EXPECT_TRUE(log.Contains("z index = 62, disp = 520, 1080P = 420, 720P = 280"));
  EXPECT_TRUE(log.Contains("z input  = 512, z lower = 721, z upper = 8"));

  // A 640 x 360 raw map doubles the disparity: 1020 is still beyond the table.
  Engine small(DM_MODE_640X360);
  small.findZCutoffs(1020, &far, &near);
  EXPECT_EQ(far, 1020);
  small.findZCutoffs(768, &far, &near);  // disparity 512 as above, halved back
  EXPECT_EQ(far, 1024 - 303 / 2);
  EXPECT_EQ(near, 1024 - 1016 / 2);
}

TEST(SegOtsu, SearchAndComparators) {
  std::vector<int> hist(2048, 0);
  hist[100] = 50;
  hist[900] = 50;
  const int t = CObjectSegment::OtsuThresholdSearch(hist.data(), 100, 0, 2047, 1);
  EXPECT_GE(t, 100);
  EXPECT_LT(t, 900);
  // The bokeh engine's search is the same search behind its argument checks.
  CObjectBokeh bokeh;
  EXPECT_EQ(bokeh.OtsuAlgorithm_4_OnRawDepth(hist.data(), 100, 0, 2047, 1), t);
  EXPECT_EQ(CObjectSegment::OtsuThresholdSearch(hist.data(), 100, 901, 2047, 1), -1) << "no split with two sides";
  EXPECT_EQ(CObjectSegment::OtsuThresholdSearch(hist.data(), 100, 0, 4000, 0), t) << "window clipped, step 1";

  std::vector<int> v = {3, 1, 3, 2};
  EXPECT_FALSE(CObjectSegment::integer_comp(3, 3));
  std::sort(v.begin(), v.end(), CObjectSegment::integer_comp);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 3}));
}

// The within-class sums written out over every bin, as the search is defined.
int DirectOtsuSearch(const std::vector<int>& hist, int pixels, int start, int end, int step) {
  const int bins = static_cast<int>(hist.size());
  std::vector<float> p(bins), weight(bins), mean(bins);
  for (int i = 0; i < bins; ++i) p[i] = static_cast<float>(hist[i]) / static_cast<float>(pixels);
  for (int i = 1; i < bins; ++i) {
    weight[i] = weight[i - 1] + p[i];
    mean[i] = mean[i - 1] + static_cast<float>(i) * p[i];
  }
  float bestScore = FLT_MAX;
  int best = -1;
  for (int t = start; t <= end; t += step) {
    const float w0 = weight[t], w1 = 1.0f - w0;
    if (w0 == 0.0f || w1 == 0.0f) continue;
    const float mu0 = mean[t] / w0, mu1 = (mean[bins - 1] - mean[t]) / w1;
    float q0 = 0, q1 = 0;
    for (int i = 1; i <= t; ++i) q0 += (i - mu0) * (i - mu0) * p[i];
    for (int i = t + 1; i < bins; ++i) q1 += (i - mu1) * (i - mu1) * p[i];
    const float score = w1 * (q1 / w1) + w0 * (q0 / w0);
    if (score < bestScore) {
      bestScore = score;
      best = t;
    }
  }
  return best;
}

TEST(SegOtsu, SameThresholdAsTheDirectWithinClassSearch) {
  std::mt19937 random(7);
  for (int round = 0; round < 12; ++round) {
    std::vector<int> hist(2048, 0);
    // Sparse rounds hold a few depths, dense ones a spread of them.
    const int occupied = round % 2 ? 6 : 900;
    int pixels = 0;
    for (int k = 0; k < occupied; ++k) {
      const int count = 1 + static_cast<int>(random() % 40);
      hist[random() % 2048] += count;
      pixels += count;
    }
    const int start = static_cast<int>(random() % 200), step = 1 + round % 3;
    EXPECT_EQ(CObjectSegment::OtsuThresholdSearch(hist.data(), pixels, start, 2047, step),
              DirectOtsuSearch(hist, pixels, start, 2047, step))
        << "round " << round;
  }
}

// The overlap measure is one routine under both engines' names.
TEST(SegOverlap, SameAnswersAsTheBokehEngine) {
  cv::Mat mask(40, 50, CV_8U, cv::Scalar(255));
  mask(cv::Rect(10, 10, 5, 20)).setTo(0);
  IplImage m = cvIplImage(mask);
  Engine engine;
  CObjectBokeh bokeh;
  struct Case {
    CvRect a, b;
    float expected;
  };
  const Case cases[] = {
      {cvRect(5, 5, 10, 10), cvRect(5, 5, 10, 10), 75.0f / 100.0f},  // a hole of 5 x 5 in the walked rectangle
      {cvRect(20, 20, 10, 10), cvRect(20, 20, 10, 10), 1.0f},
      {cvRect(0, 0, 5, 5), cvRect(20, 20, 5, 5), 0.0f},   // disjoint
      {cvRect(0, 0, 0, 5), cvRect(0, 0, 5, 5), 0.0f},     // a without area
      {cvRect(20, 0, 20, 20), cvRect(30, 0, 4, 4), 0.04f},  // b walked, over a's area
      {cvRect(20, 0, 4, 4), cvRect(16, 0, 4, 4), 0.25f},  // b's right edge (column 20) counts
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(c.a, c.b, &m), c.expected) << c.a.x << "," << c.a.y;
    EXPECT_FLOAT_EQ(bokeh.CheckOverlapByRect(c.a, c.b, &m), c.expected) << c.a.x << "," << c.a.y;
  }
  EXPECT_FLOAT_EQ(engine.CheckOverlapByRect(cvRect(0, 0, 5, 5), cvRect(0, 0, 5, 5), nullptr), 0.0f);
}

}  // namespace

namespace {

TEST(SegDepthConversions, ReverseZValueAndBokehLevels) {
  struct Z {
    int z, raw;
  } zs[] = {{143, 1022}, {144, 1008}, {145, 1004}, {2274, 64}, {9095, 16}, {18189, 9}, {18190, 0}};
  for (const Z& c : zs) EXPECT_EQ(CObjectSegment::ReverseZValue(c.z), c.raw) << c.z;
  struct Level {
    int level, raw;
  } levels[] = {{0, 1022}, {1, 99}, {128, 20}, {254, 12}, {255, 0}, {-5, 1022}, {300, 0}};
  for (const Level& c : levels) EXPECT_EQ(CObjectSegment::TransformBokehDepth(c.level, 200, 20), c.raw) << c.level;
  for (int level : {0, 77, 255}) EXPECT_EQ(CObjectSegment::TransformBokehDepth(level, 100, 100), 22);
}

// Bounds are levels 0 .. 256: a caller's bounds beyond them are held there
// before any arithmetic (raw 64 lies at distance 2274, level 31.88).
TEST(SegDepthConversions, BoundsHeldToTheLevelScale) {
  Engine engine;
  struct Raw {
    int raw, longest, nearest, level;
  } raws[] = {
      {64, INT_MAX, INT_MIN, 31},  // 31.88 * 255 / 256
      {64, 100, INT_MIN, 81},      // 31.88 * 255 / 100
      {64, INT_MAX, INT_MAX, 0},   // bounds that meet
      {64, INT_MIN, -7, 0},
  };
  for (const Raw& c : raws)
    EXPECT_EQ(engine.TransformRawDepth(c.raw, c.longest, c.nearest), c.level) << c.longest << " " << c.nearest;
  struct Level {
    int level, longest, nearest, raw;
  } levels[] = {
      {0, INT_MAX, INT_MIN, 1022},   // level 2 at least: distance 142, the nearest raw
      {255, INT_MAX, INT_MIN, 0},    // the far bound itself
      {77, INT_MAX, INT_MAX, 0},     // level 256: beyond the table
      {77, INT_MIN, INT_MIN, 1022},  // level 0
  };
  for (const Level& c : levels)
    EXPECT_EQ(CObjectSegment::TransformBokehDepth(c.level, c.longest, c.nearest), c.raw)
        << c.level << " " << c.longest << " " << c.nearest;
}

TEST(SegDepthConversions, BoundsOfARawMapAndTheBokehTwins) {
  Engine engine;
  CObjectBokeh bokeh;
  // Every sample without depth: far 1, near 0, and no division by equal bounds.
  depthfixtures::RawDepth holes(depthfixtures::Size{64, 36}, 1023);
  int far = -1, near = -1;
  EXPECT_EQ(engine.ProcessDepthMap(holes.data(), 64, 36, &far, &near), 255);
  EXPECT_EQ(far, 1);
  EXPECT_EQ(near, 0);
  // 70 samples on level 2 (raw 1016), 70 on level 3 (raw 582), the rest holes:
  // the far bound (3) meets the near bound (3).
  depthfixtures::RawDepth sparse(depthfixtures::Size{64, 36}, [](int x, int y) {
    const int i = y * 64 + x;
    return i < 70 ? 1016 : i < 140 ? 582 : 1023;
  });
  EXPECT_EQ(engine.ProcessDepthMap(sparse.data(), 64, 36, &far, &near), 0) << "bounds that meet";
  EXPECT_EQ(far, 3);
  EXPECT_EQ(near, 3);
  EXPECT_EQ(engine.TransformRawDepth(500, far, near), 0);
  // The same share, table and conversions as the bokeh engine; only the log line differs.
  int hist[256] = {};
  hist[40] = 20;
  hist[5] = 80;
  platform::LogCapture log;
  EXPECT_EQ(engine.DecideFilterValue(100, hist), bokeh.DecideFilterValue(100, hist));
  EXPECT_TRUE(log.Contains("[Dual] filterout =0.150000"));
  for (int raw : {0, 7, 8, 300, 1016, 1020, 1023}) {
    EXPECT_EQ(engine.findZValue(raw), bokeh.findZValue(raw)) << raw;
    EXPECT_EQ(engine.TransformRawDepth(raw, 200, 20), bokeh.TransformRawDepth(raw, 200, 20)) << raw;
  }
}

}  // namespace

// Equalisation of working depth, the z-table cut-offs and the Otsu search.
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <algorithm>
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

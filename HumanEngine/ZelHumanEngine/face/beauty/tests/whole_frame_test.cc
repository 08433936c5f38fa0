// Whole-frame lightening and smoothing of the luma plane, and the exposure
// curves they share.
#include <gtest/gtest.h>

#include <android/log.h>
#include <platform/log_capture.h>

#include <algorithm>
#include <random>
#include <vector>

#include "face/beauty/CBilateralFilter.h"
#include "face/beauty/CFaceBeauty.h"
#include "face/beauty/ForkJoin.h"

namespace {

// Builds luma that gives an edge-keeping filter something to work on: a ramp from left to right,
// noise, and a step of 50 towards the lower right. The chroma stays at 128.
std::vector<unsigned char> TexturedFrame(int w, int h, unsigned seed) {
  std::vector<unsigned char> f(size_t(w) * h * 3 / 2, 128);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The ramp runs from 70 to at most 169. With noise and step the values stay within 58 to
      // 231, so the clamp flattens none of the texture.
      int v = 70 + 100 * x / w + noise(rng);
      if (x > w / 2 && y > h / 3) v += 50;
      f[size_t(y) * w + x] = static_cast<unsigned char>(std::clamp(v, 0, 255));
    }
  }
  return f;
}

// The filtered plane the smoothing blends with, straight from the bilateral
// filter over a point-sampled grid.
std::vector<unsigned char> Filtered(const std::vector<unsigned char>& frame, int w, int h, int ds,
                                    BEAUTYSHOT_EXEC_MODE_t mode) {
  // QC rounds the grid up, so a part cell at the right or bottom edge has a sample of its own; the
  // other modes drop it. A width of 642 at step 8 gives QC 81 columns, the last sampled at x =
  // 640; at step 4 the others get 160, and columns 640 and 641 have no cell.
  const bool ceilGrid = mode == BEAUTYSHOT_EXEC_MODE_QC;
  const int gw = ceilGrid ? (w + ds - 1) / ds : w / ds, gh = ceilGrid ? (h + ds - 1) / ds : h / ds;
  std::vector<unsigned> grid(size_t(gw) * gh);
  std::vector<unsigned*> gridRows;
  for (int i = 0; i < gh; ++i) {
    for (int j = 0; j < gw; ++j) grid[size_t(i) * gw + j] = frame[size_t(i * ds) * w + j * ds];
    gridRows.push_back(grid.data() + size_t(i) * gw);
  }
  // Starts as the frame's luma, so a pixel the filter does not write has F equal to Y and blends
  // back to itself whatever k is.
  std::vector<unsigned char> out(frame.begin(), frame.begin() + size_t(w) * h);
  std::vector<unsigned char*> rows;
  for (int y = 0; y < h; ++y) rows.push_back(out.data() + size_t(y) * w);
  CBilateralFilter filter;
  // The grid goes in as rows then columns, the frame as width then height; a swapped pair would
  // still compile.
  EXPECT_EQ(0, filter.Init(gh, gw, w, w, h, 0, 0, 8, mode));
  EXPECT_EQ(0, filter.PerformFilter(rows.data(), const_cast<unsigned char*>(frame.data()), gridRows.data(),
                                    0.03f, 0.06f, ds));
  return out;
}

// Y' = F + ((k (Y - F)) >> 8), clamped.
std::vector<unsigned char> Blend(const std::vector<unsigned char>& frame, const std::vector<unsigned char>& F,
                                 int k) {
  // k is the frame's share in 256ths: 0 gives the filtered plane, 256 the frame. The shift rounds
  // down for negative differences too: with F = 100 and k = 179, Y = 110 gives 106 and Y = 90
  // gives 93. F holds luma only, so the chroma stays as copied.
  std::vector<unsigned char> out(frame);
  for (size_t i = 0; i < F.size(); ++i) {
    out[i] = static_cast<unsigned char>(std::clamp(F[i] + ((k * (frame[i] - F[i])) >> 8), 0, 255));
  }
  return out;
}

// Calls the variant directly, so no earlier entry call has to store the mode. Any mode but Normal
// and QE lands on QC.
int Smooth(CFaceBeauty& beauty, std::vector<unsigned char>& frame, int w, int h, int strength,
           BEAUTYSHOT_EXEC_MODE_t mode) {
  switch (mode) {
    case BEAUTYSHOT_EXEC_MODE_NORMAL:
      return beauty.DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal(frame.data(), w, h, nullptr, strength, 15,
                                                                  FACE_SMOOTH_MODE_BILATERAL);
    case BEAUTYSHOT_EXEC_MODE_QE:
      return beauty.DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE(frame.data(), w, h, nullptr, strength, 15,
                                                              FACE_SMOOTH_MODE_BILATERAL);
    default:
      return beauty.DoFaceSmoothing_YUV_BF_TEST_WholeImage_QC(frame.data(), w, h, nullptr, strength, 15,
                                                              FACE_SMOOTH_MODE_BILATERAL);
  }
}

TEST(ExposureCurves, RoundTripAndEnds) {
  CFaceBeauty beauty(64, 48);
  EXPECT_EQ(-651, beauty.Logit100Table()[0]);
  EXPECT_EQ(651, beauty.Logit100Table()[255]);
  EXPECT_EQ(beauty.LogitTable()[1], beauty.LogitTable()[0]);
  EXPECT_EQ(beauty.LogitTable()[254], beauty.LogitTable()[255]);
  const int* sig = beauty.SigmoidTable();
  const int c = beauty.SigmoidCentre();
  for (int v = 0; v < 256; ++v) {
    // The sigmoid table is indexed from its centre because the logits run from -651 to 651. The
    // round trip is not exact: 128 to 254 come back one lower, and the ends share their
    // neighbours' results, 0 giving 1 like 1, and 255 giving 253 like 254.
    const int expected = v == 0 ? 1 : v <= 127 ? v : v <= 254 ? v - 1 : 253;
    EXPECT_EQ(expected, sig[c + beauty.Logit100Table()[v]]) << v;
  }
}

// On a plane of hundreds the lift is a fifth of the strength: 100 adds 20 here, and 50 adds 10 in
// the next test.
TEST(Lightening, StrengthHundredLiftsAPlaneOfHundredsToHundredTwenty) {
  std::vector<unsigned char> plane(64 * 48, 100);
  CFaceBeauty beauty(64, 48);
  ASSERT_EQ(0, beauty.DoLightening_WholeImage_Normal(plane.data(), 64, 48, 100));
  EXPECT_TRUE(std::all_of(plane.begin(), plane.end(), [](unsigned char v) { return v == 120; }));
}

// Strength 50 on a plane whose sampled mean is 100: add 10.
TEST(Lightening, EveryVariantMapsValuesThroughTheSameCurve) {
  const int w = 100, h = 40;  // samples every 2nd row and column
  const unsigned char values[] = {0, 50, 100, 150, 200, 250, 255};
  // The gain fades away from the middle: 100 gains 10, 50 gains 7, 200 gains 6 and 250 nothing.
  // The ends land on 1 and 254, as the curve does not reach 0 or 255.
  const unsigned char expected[] = {1, 57, 110, 159, 206, 250, 254};
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    std::vector<unsigned char> plane(size_t(w) * h, 100);
    // Keeping the probes out of the samples holds the mean at exactly 100, so the gain does not
    // depend on the planted values.
    for (int i = 0; i < 7; ++i) plane[size_t(2 * i + 1) * w + 1] = values[i];  // odd rows: not sampled
    CFaceBeauty beauty(w, h);
    const int rc = mode == BEAUTYSHOT_EXEC_MODE_NORMAL ? beauty.DoLightening_WholeImage_Normal(plane.data(), w, h, 50)
                   : mode == BEAUTYSHOT_EXEC_MODE_QE   ? beauty.DoLightening_WholeImage_QE(plane.data(), w, h, 50)
                                                       : beauty.DoLightening_WholeImage_QC(plane.data(), w, h, 50);
    ASSERT_EQ(0, rc);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(expected[i], plane[size_t(2 * i + 1) * w + 1]) << mode << " " << i;
    EXPECT_EQ(110, plane[0]);
    EXPECT_EQ(110, plane[size_t(h - 1) * w + w - 1]);  // the bottom-right quarter too
  }
}

TEST(Lightening, NoGainLeavesThePlaneAndSaysSo) {
  struct Case {
    int fill, strength;
  } cases[] = {{100, 4}, {255, 100}};
  // Two ways to gain nothing: a fifth of strength 4 is 0.8, less than one level, and a plane at
  // 255 has no room above it. Strength 5, tried after the loop, is the first to reach a whole
  // level.
  for (const auto& c : cases) {
    std::vector<unsigned char> plane(64 * 48, static_cast<unsigned char>(c.fill));
    const auto before = plane;
    CFaceBeauty beauty(64, 48);
    platform::LogCapture log;
    ASSERT_EQ(0, beauty.DoLightening_WholeImage_Normal(plane.data(), 64, 48, c.strength));
    EXPECT_EQ(before, plane);
    EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "ZEL_FaceProcess", "nDiffY<=0"));
  }
  std::vector<unsigned char> plane(64 * 48, 100);
  CFaceBeauty beauty(64, 48);
  ASSERT_EQ(0, beauty.DoLightening_WholeImage_Normal(plane.data(), 64, 48, 5));  // add 1
  EXPECT_GT(plane[0], 100);
}

TEST(Lightening, DispatcherHalvesTheStrength) {
  std::vector<unsigned char> a(64 * 48, 100), b(64 * 48, 100);
  CFaceBeauty beauty(64, 48);
  ASSERT_EQ(0, beauty.DoLightening_WholeImage(a.data(), 64, 48, 100));
  ASSERT_EQ(0, beauty.DoLightening_WholeImage_Normal(b.data(), 64, 48, 50));
  EXPECT_EQ(b, a);
  // The planes would also be equal if neither call did anything; this rules that out.
  EXPECT_NE(100, a[0]);
}

// The whole-frame dispatchers follow the execution mode the last smoothing
// entry left: Normal, QE and QC by their log lines, any other mode nothing.
TEST(Lightening, DispatchersFollowTheExecutionModeTheEntryLeft) {
  struct Case {
    BEAUTYSHOT_EXEC_MODE_t mode;
    const char* lightening;  // null: nothing runs
    const char* smoothing;   // QC logs nothing of its own
  } cases[] = {
      {BEAUTYSHOT_EXEC_MODE_NORMAL, "DoLightening_WholeImage_Normal", "DoFaceSmoothing_YUV_BF_TEST_WholeImage_Normal"},
      {BEAUTYSHOT_EXEC_MODE_QE, "DoLightening_WholeImage_QE", "DoFaceSmoothing_YUV_BF_TEST_WholeImage_QE"},
      {BEAUTYSHOT_EXEC_MODE_QC, "DoLightening_WholeImage_QC", nullptr},
      {BEAUTYSHOT_EXEC_MODE_t(3), nullptr, nullptr},
  };
  std::vector<unsigned char> grain(64 * 48 * 3 / 2, 128);
  // Luma from 90 to 112 in a repeating pattern, because smoothing a flat plane could not be told
  // from not running at all.
  for (size_t i = 0; i < 64 * 48; ++i) grain[i] = static_cast<unsigned char>(90 + (i * 7 % 23));
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    CFaceBeauty beauty(64, 48);
    std::vector<unsigned char> frame(64 * 48 * 3 / 2, 128);
    // Strength 0: the entry stores the mode and changes nothing.
    ASSERT_EQ(0, beauty.DoFaceSmoothing(frame.data(), 64, 48, nullptr, BEAUTYSHOT_EFFECT_FRAME_SMOOTHING, 0, 15,
                                        FACE_SMOOTH_MODE_BILATERAL, 1, c.mode));
    std::vector<unsigned char> plane(64 * 48, 100);
    platform::LogCapture log;
    ASSERT_EQ(0, beauty.DoLightening_WholeImage(plane.data(), 64, 48, 200));  // halved: 100
    // A mode outside the three still returns 0, but the plane stays at 100.
    EXPECT_EQ(plane, std::vector<unsigned char>(plane.size(), c.lightening ? 120 : 100));
    if (c.lightening) EXPECT_TRUE(log.Contains(c.lightening));
    std::vector<unsigned char> smoothed = grain;
    ASSERT_EQ(0, beauty.DoFaceSmoothing_YUV_BF_TEST_WholeImage(smoothed.data(), 64, 48, nullptr, 50, 15,
                                                               FACE_SMOOTH_MODE_BILATERAL));
    EXPECT_EQ(smoothed != grain, c.mode <= BEAUTYSHOT_EXEC_MODE_QC);
    if (c.smoothing) EXPECT_TRUE(log.Contains(c.smoothing));
  }
}

TEST(WholeFrameSmoothing, BlendsTheFilteredPlaneByStrength) {
  const int w = 160, h = 120;
  const auto frame = TexturedFrame(w, h, 1);
  // k is (1 - strength / 100) * 256 cut to an integer: strength 30 gives 179.2, so 179. QC applies
  // only 0.9 of the strength: 0.27 gives 186.88, so 186, and at strength 100 a tenth of the frame
  // remains, 25.6 cut to 25.
  struct Case {
    BEAUTYSHOT_EXEC_MODE_t mode;
    int strength;
    int k;
  } cases[] = {
      {BEAUTYSHOT_EXEC_MODE_NORMAL, 100, 0}, {BEAUTYSHOT_EXEC_MODE_QE, 100, 0}, {BEAUTYSHOT_EXEC_MODE_QC, 100, 25},
      {BEAUTYSHOT_EXEC_MODE_NORMAL, 30, 179}, {BEAUTYSHOT_EXEC_MODE_QE, 30, 179}, {BEAUTYSHOT_EXEC_MODE_QC, 30, 186},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> out(frame);
    CFaceBeauty beauty(w, h);
    ASSERT_EQ(0, Smooth(beauty, out, w, h, c.strength, c.mode));
    // A frame this small is not down-sampled, so the grid has one entry per pixel.
    EXPECT_EQ(Blend(frame, Filtered(frame, w, h, 1, c.mode), c.k), out) << c.mode << " " << c.strength;
  }
}

TEST(WholeFrameSmoothing, ThreadedBlendEqualsInlineBlend) {
  const int w = 322, h = 242;  // quarters of odd widths exercise the scalar tail
  const auto frame = TexturedFrame(w, h, 2);
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_QE, BEAUTYSHOT_EXEC_MODE_QC}) {
    std::vector<unsigned char> threaded(frame), single(frame);
    CFaceBeauty a(w, h), b(w, h);
    ASSERT_EQ(0, Smooth(a, threaded, w, h, 60, mode));
    beauty::SetForkJoinInline(true);
    ASSERT_EQ(0, Smooth(b, single, w, h, 60, mode));
    // The switch belongs to no filter object. Left on, it would make the next mode's threaded run
    // inline too, and the test would compare inline with inline.
    beauty::SetForkJoinInline(false);
    EXPECT_EQ(single, threaded);
    EXPECT_NE(frame, threaded);
  }
}

// Strengths above 100 extrapolate past the frame; bytes saturate instead of
// wrapping.
TEST(WholeFrameSmoothing, StrengthAboveHundredSaturates) {
  const int w = 64, h = 48;
  std::vector<unsigned char> frame(size_t(w) * h * 3 / 2, 128);
  // Squares of 4 x 4 pixels near both ends of the range, so that overshoot can pass 0 as well as
  // 255.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame[size_t(y) * w + x] = (x / 4 + y / 4) % 2 ? 250 : 5;
  for (auto mode : {BEAUTYSHOT_EXEC_MODE_NORMAL, BEAUTYSHOT_EXEC_MODE_QE}) {
    std::vector<unsigned char> out(frame);
    CFaceBeauty beauty(w, h);
    ASSERT_EQ(0, Smooth(beauty, out, w, h, 400, mode));
    // Strength 400 gives (1 - 4) * 256 = -768, which pushes the result past F by three times its
    // distance from the frame. A 5 filtered to 100 would become 385 and is held at 255; a 250
    // filtered to 100 would become -350 and is held at 0.
    EXPECT_EQ(Blend(frame, Filtered(frame, w, h, 1, mode), -768), out) << mode;
  }
}

// The cases sit on either side of the changes in grid step: 642 is the next even width after 640,
// strengths 79 and 80 separate steps 12 and 8 at 1920 x 1080, and eight more rows bring step 12
// back at strength 80.
TEST(WholeFrameSmoothing, DownSamplingFollowsTheFrameSize) {
  struct Case {
    int w, h, strength;
    BEAUTYSHOT_EXEC_MODE_t mode;
    int ds;
  } cases[] = {
      {640, 480, 50, BEAUTYSHOT_EXEC_MODE_NORMAL, 1},
      {642, 480, 50, BEAUTYSHOT_EXEC_MODE_QE, 4},
      {642, 480, 50, BEAUTYSHOT_EXEC_MODE_QC, 8},
      {1920, 1080, 79, BEAUTYSHOT_EXEC_MODE_QC, 12},
      {1920, 1080, 80, BEAUTYSHOT_EXEC_MODE_QC, 8},
      {1920, 1088, 80, BEAUTYSHOT_EXEC_MODE_QC, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " strength " << c.strength);
    const auto frame = TexturedFrame(c.w, c.h, 3);
    std::vector<unsigned char> out(frame);
    CFaceBeauty beauty(c.w, c.h);
    platform::LogCapture log;
    ASSERT_EQ(0, Smooth(beauty, out, c.w, c.h, c.strength, c.mode));
    // The share is worked out in double and narrowed to float, and k is then cut, not rounded:
    // strength 79 in QC gives 0.711, then 73.98, so k = 73.
    const float share = c.mode == BEAUTYSHOT_EXEC_MODE_QC ? float(c.strength / 100.0 * 0.9) : float(c.strength / 100.0);
    EXPECT_EQ(Blend(frame, Filtered(frame, c.w, c.h, c.ds, c.mode), int((1 - share) * 256)), out);
    if (c.mode != BEAUTYSHOT_EXEC_MODE_QC) {
      // The logged grid is the rounded-down one: 642 x 480 at step 4 must read nW=160 nH=120. The
      // two spaces before nDS_Size are part of the match.
      const std::string line = "nW=" + std::to_string(c.w / c.ds) + " nH=" + std::to_string(c.h / c.ds) +
                               "  nDS_Size=" + std::to_string(c.ds);
      EXPECT_TRUE(log.Contains(ANDROID_LOG_DEBUG, "ZEL_FaceProcess", line)) << line;
    }
    // Columns beyond the last whole grid cell keep their luma; chroma is never touched.
    if (c.mode != BEAUTYSHOT_EXEC_MODE_QC) {
      for (int y = 0; y < c.h; ++y) {
        // At width 642 and step 4 these are columns 640 and 641; at step 1 the loop is empty. QC
        // is left out because its rounded-up grid has a cell there.
        for (int x = c.w / c.ds * c.ds; x < c.w; ++x) ASSERT_EQ(frame[size_t(y) * c.w + x], out[size_t(y) * c.w + x]);
      }
    }
    EXPECT_TRUE(std::equal(frame.begin() + size_t(c.w) * c.h, frame.end(), out.begin() + size_t(c.w) * c.h));
  }
}

TEST(WholeFrameSmoothing, RefusesOddFramesAndIgnoresZeroStrength) {
  // The buffer is at least as large as each size claimed below, so one buffer serves all the
  // calls.
  auto frame = TexturedFrame(642, 480, 4);
  const auto before = frame;
  CFaceBeauty beauty(641, 480);
  platform::LogCapture log;
  EXPECT_EQ(-1, Smooth(beauty, frame, 641, 480, 50, BEAUTYSHOT_EXEC_MODE_QC));
  EXPECT_TRUE(log.Contains("refused frame"));
  EXPECT_EQ(-1, beauty.DoLightening_WholeImage_QE(frame.data(), 641, 480, 50));
  EXPECT_EQ(-1, Smooth(beauty, frame, 642, 0, 50, BEAUTYSHOT_EXEC_MODE_NORMAL));
  // Zero strength is a valid request with nothing to do, so it returns 0 and not -1. The
  // comparison after it covers the refused calls as well.
  EXPECT_EQ(0, Smooth(beauty, frame, 642, 480, 0, BEAUTYSHOT_EXEC_MODE_QE));
  EXPECT_EQ(before, frame);
}

}  // namespace

#include <android/log.h>
#include <gtest/gtest.h>
#include <platform/log_capture.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "face/util/CFaceUtil.h"
#include "face_fixtures.h"

namespace {

using namespace facetest;

// An NV21 frame whose every byte is known: luma (x + 10y) & 0xFF, chroma
// pair of block (bx, by) = (V, U) = (100 + bx, 50 + by).
struct Nv21 {
  int w, h;
  std::vector<unsigned char> bytes;
  Nv21(int w_, int h_) : w(w_), h(h_), bytes(static_cast<size_t>(w_) * h_ + (h_ / 2) * w_) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Y(x, y) = static_cast<unsigned char>((x + 10 * y) & 0xFF);
    for (int by = 0; by < h / 2; ++by)
      for (int bx = 0; bx < w / 2; ++bx) {
        V(2 * bx, 2 * by) = static_cast<unsigned char>(100 + bx);
        U(2 * bx, 2 * by) = static_cast<unsigned char>(50 + by);
      }
  }
  void Fill(unsigned char y, unsigned char u, unsigned char v) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        Y(i, j) = y;
        U(i, j) = u;
        V(i, j) = v;
      }
  }
  unsigned char& Y(int x, int y) { return bytes[static_cast<size_t>(y) * w + x]; }
  unsigned char& V(int x, int y) { return bytes[static_cast<size_t>(w) * h + (y / 2) * w + (x / 2) * 2]; }
  unsigned char& U(int x, int y) { return bytes[static_cast<size_t>(w) * h + (y / 2) * w + (x / 2) * 2 + 1]; }
  unsigned char* data() { return bytes.data(); }
};

TEST(FaceUtilPixels, GetYUVReadsLumaAndTheNv21ChromaPair) {
  Nv21 f(8, 6);
  CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
  for (fpf_point p : {Pt(0, 0), Pt(7, 5), Pt(3, 2), Pt(4, 1)}) {
    yuv_point out{0, 0, 0};
    u.GetYUV(f.data(), p, &out);
    EXPECT_EQ(out.y, f.Y(p.x, p.y));
    EXPECT_EQ(out.v, 100 + p.x / 2);
    EXPECT_EQ(out.u, 50 + p.y / 2);
  }
  yuv_point untouched{1, 2, 3};
  u.GetYUV(f.data(), Pt(8, 0), &untouched);
  u.GetYUV(f.data(), Pt(0, -1), &untouched);
  EXPECT_EQ(untouched.y, 1);
  EXPECT_EQ(untouched.u, 2);
}

TEST(FaceUtilPixels, OddFrameWidthsAreRefused) {
  platform::LogCapture logs;
  std::vector<unsigned char> frame(7 * 6 * 2, 9);
  CFaceUtil u = UtilFor(7, 6, FACE_INFO_EXTRACT_BY_RECT);
  yuv_point out{1, 2, 3};
  u.GetYUV(frame.data(), Pt(2, 2), &out);
  EXPECT_EQ(out.y, 1);
  u.FillRectYUV(frame.data(), Rect(0, 0, 7, 6), yuv_point{0, 0, 0});
  EXPECT_EQ(frame[0], 9);
  EXPECT_TRUE(logs.Contains(ANDROID_LOG_ERROR, "ZEL_FaceProcess", "odd frame width 7"));
}

TEST(FaceUtilPixels, SkinPixelRanges) {
  Nv21 f(8, 6);
  CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
  struct {
    int u, v;
    bool skin;
  } cases[] = {{77, 133, true},  {76, 133, false}, {128, 133, false}, {127, 173, true},
               {100, 132, false}, {100, 174, false}};
  for (const auto& c : cases) {
    f.Fill(100, static_cast<unsigned char>(c.u), static_cast<unsigned char>(c.v));
    EXPECT_EQ(u.SkinPixel(f.data(), Pt(1, 1), 0), c.skin) << c.u << "," << c.v;
  }
  f.Fill(100, 100, 150);
  EXPECT_TRUE(u.SkinPixel(f.data(), Pt(1, 1), 114));
  EXPECT_TRUE(u.SkinPixel(f.data(), Pt(1, 1), 86));
  EXPECT_FALSE(u.SkinPixel(f.data(), Pt(1, 1), 115));
  EXPECT_FALSE(u.SkinPixel(f.data(), Pt(4, 1), 0));  // outside the 4 × 3 chroma plane
  EXPECT_FALSE(u.SkinPixel(f.data(), Pt(1, 3), 0));
}

TEST(FaceUtilPixels, QuickMedianFindsTheHalfwayIndex) {
  const int hist[] = {1, 1, 1, 1};
  EXPECT_EQ(CFaceUtil::QuickMedian(hist, 4, 4), 2);
  EXPECT_EQ(CFaceUtil::QuickMedian(hist, 4, 1), 0);
  EXPECT_EQ(CFaceUtil::QuickMedian(hist, 4, 100), 3);  // none exceeds: n - 1
  EXPECT_EQ(CFaceUtil::QuickMedian(hist, 0, 4), -1);
  EXPECT_EQ(CFaceUtil::QuickMedian(nullptr, 4, 4), -1);
}

TEST(FaceUtilPixels, SampleRectYUVTakesTheMedianOfTheGrid) {
  Nv21 f(40, 40);
  f.Fill(50, 110, 150);
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) f.Y(x, y) = 200;
  CFaceUtil u = UtilFor(40, 40, FACE_INFO_EXTRACT_BY_RECT);
  // Step 4, columns 2, 6, ..., 38: five dark, five bright; the count of 50
  // only reaches half of the samples, so the median is 200.
  yuv_point out{0, 0, 0};
  u.SampleRectYUV(f.data(), Rect(0, 0, 40, 40), &out);
  EXPECT_EQ(out.y, 200);
  EXPECT_EQ(out.u, 110);
  EXPECT_EQ(out.v, 150);
  // Step 2 from column 1: every sample of a 20-wide rectangle at the left is dark.
  u.SampleRectYUV(f.data(), Rect(0, 0, 20, 20), &out);
  EXPECT_EQ(out.y, 50);
  // Reaching past the frame: only the samples inside count.
  out = yuv_point{0, 0, 0};
  u.SampleRectYUV(f.data(), Rect(30, 30, 40, 40), &out);
  EXPECT_EQ(out.y, 200);
  yuv_point untouched{1, 2, 3};
  u.SampleRectYUV(f.data(), Rect(40, 0, 10, 10), &untouched);
  EXPECT_EQ(untouched.y, 1);
}

TEST(FaceUtilPixels, ColourDifferencesAndConversion) {
  EXPECT_EQ(CFaceUtil::ColorDiff(yuv_point{10, 20, 30}, yuv_point{15, 5, 31}), 15);
  EXPECT_EQ(CFaceUtil::UVDiff(yuv_point{10, 20, 30}, yuv_point{200, 25, 20}), 10);
  struct {
    yuv_point in;
    rgb_point out;
  } cases[] = {
      // U' = 0.5 / 292.9 × 255 = 0.435, V' = 0.5 / 207.086 × 255 = 0.616.
      {{128, 128, 128}, {129, 127, 129}},
      {{0, 0, 0}, {0, 135, 0}},  // U' = -111.0, V' = -157.0: r and b clamp at 0
      {{255, 255, 255}, {255, 120, 255}},
      {{100, 128, 200}, {202, 48, 101}},
  };
  for (const auto& c : cases) {
    rgb_point out{0, 0, 0};
    CFaceUtil::YUV2RGB(c.in, &out);
    EXPECT_EQ(out.r, c.out.r) << int(c.in.y) << "," << int(c.in.u) << "," << int(c.in.v);
    EXPECT_EQ(out.g, c.out.g) << int(c.in.y) << "," << int(c.in.u) << "," << int(c.in.v);
    EXPECT_EQ(out.b, c.out.b) << int(c.in.y) << "," << int(c.in.u) << "," << int(c.in.v);
  }
}

TEST(FaceUtilPixels, TrimRectClipsToTheFrame) {
  CFaceUtil u = UtilFor(100, 80, FACE_INFO_EXTRACT_BY_RECT);
  struct {
    fpf_rect in, out;
  } cases[] = {
      {Rect(-10, 5, 50, 20), Rect(0, 5, 40, 20)},
      {Rect(90, 0, 20, 10), Rect(90, 0, 10, 10)},
      {Rect(120, 0, 10, 10), Rect(100, 0, 0, 10)},
      {Rect(-10, -10, 200, 200), Rect(0, 0, 100, 80)},
      {Rect(10, 70, 10, 20), Rect(10, 70, 10, 10)},
  };
  for (const auto& c : cases) {
    fpf_rect r = c.in;
    u.trimRect(&r);
    EXPECT_EQ(r.x, c.out.x);
    EXPECT_EQ(r.y, c.out.y);
    EXPECT_EQ(r.width, c.out.width) << c.in.x << "," << c.in.width;
    EXPECT_EQ(r.height, c.out.height) << c.in.y << "," << c.in.height;
  }
}

// Reference: which luma pixels a drawing call should have changed.
std::vector<bool> Changed(const Nv21& before, const Nv21& after) {
  std::vector<bool> v(static_cast<size_t>(before.w) * before.h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = before.bytes[i] != after.bytes[i];
  return v;
}

TEST(FaceUtilPixels, FillRectWritesLumaAndChromaClippedToTheFrame) {
  CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
  Nv21 f(8, 6);
  const yuv_point c{255, 1, 2};
  u.FillRectYUV(f.data(), Rect(-2, 3, 5, 10), c);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x < 3 && y >= 3;
      EXPECT_EQ(f.Y(x, y) == 255, inside) << x << "," << y;
      if (inside) {
        EXPECT_EQ(f.U(x, y), 1);
        EXPECT_EQ(f.V(x, y), 2);
      }
    }
  EXPECT_EQ(f.V(6, 4), 103);  // a chroma pair no covered pixel uses
}

TEST(FaceUtilPixels, LinesAndRectanglesTouchTheExpectedPixels) {
  CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
  const yuv_point c{255, 0, 0};
  Nv21 before(8, 6);
  before.Fill(0, 128, 128);

  Nv21 diag = before;
  u.DrawLineYUV(diag.data(), Pt(4, 4), Pt(0, 0), c, 0);
  std::vector<bool> changed = Changed(before, diag);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(changed[y * 8 + x], x == y && x <= 4) << x << "," << y;

  Nv21 rect = before;
  u.DrawRectYUV(rect.data(), Rect(1, 1, 5, 4), c, 0);
  changed = Changed(before, rect);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The edges run from a corner to, but not including, the far corner.
      const bool top_or_bottom = (y == 1 || y == 4) && x >= 1 && x < 5;
      const bool sides = (x == 1 || x == 5) && y >= 1 && y < 4;
      EXPECT_EQ(changed[y * 8 + x], top_or_bottom || sides) << x << "," << y;
    }

  Nv21 dot = before;
  u.DrawPointYUV(dot.data(), Pt(0, 0), c, 1);
  changed = Changed(before, dot);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(changed[y * 8 + x], x <= 1 && y <= 1) << x << "," << y;
}

// A line steeper than 45 degrees steps along y from the smaller y, x taken
// from the slope and truncated: (0, 0) to (2, 5) has slope 0.4, so x is 0, 0,
// 0, 1, 1, 2 on rows 0 to 5, whichever end comes first.
TEST(FaceUtilPixels, SteepLineStepsAlongY) {
  CFaceUtil u = UtilFor(8, 6, FACE_INFO_EXTRACT_BY_RECT);
  const yuv_point c{255, 0, 0};
  Nv21 before(8, 6);
  before.Fill(0, 128, 128);
  const int column[6] = {0, 0, 0, 1, 1, 2};
  for (bool reversed : {false, true}) {
    Nv21 steep = before;
    if (reversed)
      u.DrawLineYUV(steep.data(), Pt(2, 5), Pt(0, 0), c, 0);
    else
      u.DrawLineYUV(steep.data(), Pt(0, 0), Pt(2, 5), c, 0);
    const std::vector<bool> changed = Changed(before, steep);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(changed[y * 8 + x], x == column[y]) << x << "," << y << " " << reversed;
  }
  // With a thickness of 1 each step fills the 3 x 3 square around it, clipped.
  Nv21 thick = before;
  u.DrawLineYUV(thick.data(), Pt(0, 0), Pt(2, 5), c, 1);
  const std::vector<bool> changed = Changed(before, thick);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      bool covered = false;
      for (int row = 0; row < 6; ++row) covered = covered || (std::abs(x - column[row]) <= 1 && std::abs(y - row) <= 1);
      EXPECT_EQ(changed[y * 8 + x], covered) << x << "," << y;
    }
}

// A vertical edge, 10 left of column 3 and 50 from it on. At (2, 2) the
// neighbours are TL = L = BL = T = B = 10 and TR = R = BR = 50, so with
// centre weight k: gx = (1 + k + 1) x 40, gy = 0, direction 0.
TEST(FaceUtilLuma, EdgeScoresOfAVerticalEdge) {
  CFaceUtil u = UtilFor(6, 5, FACE_INFO_EXTRACT_BY_RECT);
  std::vector<unsigned char> luma(6 * 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) luma[y * 6 + x] = x < 3 ? 10 : 50;
  float gx = -1, gy = -1;
  EXPECT_EQ(160, u.GetEdgeScore(luma.data(), Pt(2, 2), 1, 0.0f, &gx, &gy, 2));  // Sobel
  EXPECT_EQ(160.0f, gx);
  EXPECT_EQ(0.0f, gy);
  EXPECT_EQ(120, u.GetEdgeScore(luma.data(), Pt(2, 2), 2, 0.0f, &gx, &gy, 2));  // Prewitt, k ignored
  EXPECT_EQ(120.0f, gx);
  EXPECT_EQ(160, u.GetEdgeScore(luma.data(), Pt(2, 2), 3, 4.9f, nullptr, nullptr, 2));  // direction within 5
  EXPECT_EQ(48, u.GetEdgeScore(luma.data(), Pt(2, 2), 3, 5.0f, nullptr, nullptr, 2));   // not: 0.3 x 160
  EXPECT_EQ(0, u.GetEdgeScore(luma.data(), Pt(2, 2), 4, 0.0f, nullptr, nullptr, 2));
  // Outside the frame's inner rectangle: no score, no gradient.
  EXPECT_EQ(0, u.GetEdgeScore(luma.data(), Pt(0, 2), 1, 0.0f, &gx, &gy, 2));
  EXPECT_EQ(0.0f, gx);
  EXPECT_EQ(0.0f, gy);
  EXPECT_EQ(0, u.GetEdgeScore(luma.data(), Pt(5, 2), 1, 0.0f, &gx, &gy, 2));
}

// Sum of absolute differences over the 15 x 15 block around p, cut by the frame.
TEST(FaceUtilLuma, BlockDifferenceOverTheBlockInsideTheFrame) {
  CFaceUtil u = UtilFor(20, 20, FACE_INFO_EXTRACT_BY_RECT);
  const std::vector<unsigned char> a(20 * 20, 7), b(20 * 20, 10);
  EXPECT_EQ(15 * 15 * 3, u.GetBlockDifference(a.data(), b.data(), Pt(10, 10)));
  EXPECT_EQ(8 * 8 * 3, u.GetBlockDifference(a.data(), b.data(), Pt(0, 0)));
  EXPECT_EQ(8 * 15 * 3, u.GetBlockDifference(b.data(), a.data(), Pt(19, 9)));
  EXPECT_EQ(0, u.GetBlockDifference(a.data(), a.data(), Pt(10, 10)));
  EXPECT_EQ(0x7FFFFFFF, u.GetBlockDifference(nullptr, b.data(), Pt(10, 10)));
  EXPECT_EQ(0x7FFFFFFF, u.GetBlockDifference(a.data(), nullptr, Pt(10, 10)));
}

TEST(FaceUtilPixels, ResizeMapsAroundTheAnchors) {
  const unsigned char src[] = {1, 2, 3, 4};  // 2 × 2
  unsigned char dst[16];
  std::fill(dst, dst + 16, 0);
  CFaceUtil::Resize(dst, 4, 4, Pt(0, 0), 0.5f, src, 2, 2, Pt(0, 0));
  const unsigned char expected[] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
  std::fill(dst, dst + 16, 9);
  CFaceUtil::Resize(dst, 4, 4, Pt(2, 2), 1.0f, src, 2, 2, Pt(0, 0));
  EXPECT_EQ(dst[0], 9);            // maps to (-2, -2): untouched
  EXPECT_EQ(dst[2 * 4 + 2], 1);    // the anchors meet
  EXPECT_EQ(dst[3 * 4 + 3], 4);
}

}  // namespace

namespace {

// The outline of DrawRect_v1 as the face utility describes it: rows y-1..y+1
// and y+h-1..y+h+1 over columns x..x+w-1, columns x-1..x+1 and x+w-1..x+w+1
// over rows y..y+h-1, and the interior when filled.
std::vector<unsigned char> Outline(int width, int height, fpf_rect r, unsigned char value, bool fill) {
  std::vector<unsigned char> plane(size_t(width) * height, 0);
  auto set = [&](int x, int y) { plane[size_t(y) * width + x] = value; };
  for (int x = r.x; x < r.x + r.width; ++x)
    for (int y : {r.y - 1, r.y, r.y + 1, r.y + r.height - 1, r.y + r.height, r.y + r.height + 1}) set(x, y);
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x : {r.x - 1, r.x, r.x + 1, r.x + r.width - 1, r.x + r.width, r.x + r.width + 1}) set(x, y);
  if (fill)
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) set(x, y);
  return plane;
}

TEST(FaceUtilDebugDrawing, RectanglesPointsAndMasks) {
  constexpr int w = 40, h = 30;
  CFaceUtil util;
  util.SetImageSize(w, h);
  struct Case {
    fpf_rect r;
    unsigned char value;
    bool fill, drawn;
  } cases[] = {
      {{5, 5, 6, 4, 0.0f}, 200, false, true}, {{5, 5, 6, 4, 0.0f}, 90, true, true},
      {{1, 1, 37, 27, 0.0f}, 60, false, true},
      {{0, 5, 6, 4, 0.0f}, 200, false, false},  // touches the left edge
      {{5, 5, 34, 4, 0.0f}, 200, false, false},  // x + w = width - 1
      {{5, 5, 6, 24, 0.0f}, 200, false, false},  // y + h = height - 1
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> plane(size_t(w) * h, 0);
    util.DrawRect_v1(plane.data(), c.r, c.value, c.fill);
    EXPECT_TRUE(plane == (c.drawn ? Outline(w, h, c.r, c.value, c.fill) : std::vector<unsigned char>(plane.size(), 0)))
        << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height;
  }
  {
    std::vector<unsigned char> plane(size_t(w) * h, 0);
    platform::LogCapture log;
    util.DrawRect(plane.data(), fpf_rect{5, 5, 6, 4, 0.0f});
    EXPECT_TRUE(plane == Outline(w, h, fpf_rect{5, 5, 6, 4, 0.0f}, 128, false));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_FaceProcess", "QEV_FACE + "));
    EXPECT_TRUE(log.Contains(ANDROID_LOG_ERROR, "ZEL_FaceProcess", "QEV_FACE - "));
  }
  // DrawPoint: x' = x + 3 (7 below 5), the box (x' - 6, y' - 6) of 6 x 6.
  struct Point {
    fpf_point p;
    fpf_rect box;  // width 0: nothing drawn
  } points[] = {
      {{10, 10, 0.0f}, {7, 7, 6, 6, 0.0f}},
      {{2, 3, 0.0f}, {1, 1, 6, 6, 0.0f}},
      {{-1, 10, 0.0f}, {0, 0, 0, 0, 0.0f}},
      {{10, 30, 0.0f}, {0, 0, 0, 0, 0.0f}},
  };
  for (const Point& c : points) {
    std::vector<unsigned char> plane(size_t(w) * h, 0);
    util.DrawPoint(plane.data(), c.p);
    EXPECT_TRUE(plane == (c.box.width ? Outline(w, h, c.box, 128, false) : std::vector<unsigned char>(plane.size(), 0)))
        << c.p.x << "," << c.p.y;
  }
  // ShowDebugBigFace: masked bytes become 255; a null mask changes nothing.
  std::vector<unsigned char> plane(size_t(w) * h, 7);
  std::unique_ptr<bool[]> mask(new bool[size_t(w) * h]());
  mask[3] = mask[w * h - 1] = true;
  util.ShowDebugBigFace(plane.data(), mask.get());
  util.ShowDebugBigFace(plane.data(), nullptr);
  for (size_t i = 0; i < plane.size(); ++i) EXPECT_EQ(plane[i], (i == 3 || i == plane.size() - 1) ? 255 : 7) << i;
}

}  // namespace

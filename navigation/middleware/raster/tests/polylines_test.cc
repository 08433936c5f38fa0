// Polylines of wide lines: results and their order, the shadow colour and
// offsets, and the dash patterns with their state in the line point
// buffer's header.
#include "gtest/gtest.h"
#include "line_buffer.h"
#include "raster_canvas.h"
#include "wide_lines.h"

namespace {

using rastertest::Canvas24;
using rastertest::Canvas565;

constexpr uint32_t kLine = 0xFF8040;
constexpr uint32_t kSecond = 0x2040FF;

using Polylines = rastertest::LineBufferTest;

// Columns of row y that differ from the background.
std::vector<int32_t> DrawnColumns(const Canvas565& c, int32_t y) {
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < c.width(); ++x) {
    if (c.At(x, y) != 0) columns.push_back(x);
  }
  return columns;
}

std::vector<int32_t> DrawnColumns(const Canvas24& c, int32_t y) {
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < c.width(); ++x) {
    if (c.Bytes(x, y) != 0) columns.push_back(x);
  }
  return columns;
}

std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t x = from; x <= to; ++x) v.push_back(x);
  return v;
}

std::vector<int32_t> Join(std::vector<std::vector<int32_t>> parts) {
  std::vector<int32_t> v;
  for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST_F(Polylines, ResultsInTheirOrder) {
  Canvas565 canvas(20, 20);
  const MidRasterPoint points[] = {{1, 1}, {10, 10}, {15, 3}};
  const int32_t* size = canvas.size();
  const int32_t stride = canvas.stride();
  EXPECT_EQ(MidRaster_DrawWidePolyline(nullptr, size, stride, 0, 0, points, 3, 3, kLine), -1);
  EXPECT_EQ(MidRaster_DrawWidePolyline(canvas.pixels(), size, stride, 0, 0, points, 1, 3, kLine), 0);
  EXPECT_EQ(MidRaster_DrawPolylineShadow24(canvas.pixels(), size, stride, 0, 0, points, 0, 3, kLine), 0);
  EXPECT_EQ(MidRaster_DrawThickPolyline(nullptr, size, stride, 0, 0, points, 1, 30, kLine), -1);
  EXPECT_EQ(MidRaster_DrawThickPolyline24(canvas.pixels(), size, stride, 0, 0, points, 1, 30, kLine), 0);
  EXPECT_EQ(canvas.CountNot(0), 0);

  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  buffer->dashPhase = 4;
  buffer->twoTonePhase = 7;
  Canvas24 wide(20, 20);
  EXPECT_EQ(MidRaster_DrawThickPolyline24(wide.pixels(), wide.size(), wide.stride(), 0, 0, points, 3, 10, kLine), -2);
  EXPECT_EQ(MidRaster_DrawThickPolylineEx(canvas.pixels(), size, stride, 0, 0, 0, points, 3, 10, kLine, kSecond), -2);
  EXPECT_EQ(buffer->dashPhase, 4);  // refused before the state is touched
  EXPECT_EQ(buffer->twoTonePhase, 7);
  EXPECT_EQ(canvas.CountNot(0), 0);
  // Every segment outside still gives 1.
  const MidRasterPoint outside[] = {{-50, -50}, {-30, -40}};
  EXPECT_EQ(MidRaster_DrawWidePolyline(canvas.pixels(), size, stride, 0, 0, outside, 2, 3, kLine), 1);
}

TEST_F(Polylines, PlainPolylineIsItsSegments) {
  const MidRasterPoint points[] = {{5, 40}, {30, 8}, {60, 30}, {58, 55}};
  Canvas565 polyline(70, 64);
  Canvas565 segments(70, 64);
  EXPECT_EQ(MidRaster_DrawWidePolyline(polyline.pixels(), polyline.size(), polyline.stride(), 0, 1, points, 4, 9,
                                       kLine),
            1);
  for (int i = 0; i < 3; ++i) {
    MidRaster_DrawWideLine(segments.pixels(), segments.size(), segments.stride(), 0, 1, points[i].x, points[i].y,
                           points[i + 1].x, points[i + 1].y, 9, kLine);
  }
  EXPECT_EQ(polyline.bytes(), segments.bytes());
  polyline.SavePng(rastertest::FrameName());
}

TEST(RasterShadow, ColourLowersEachChannelBy50) {
  EXPECT_EQ(midraster::ShadowColour(0x00FF8040), 0x00CD4E0Eu);
  EXPECT_EQ(midraster::ShadowColour(0x00302010), 0x00000000u);
  EXPECT_EQ(midraster::ShadowColour(0x80604020), 0x802E0E00u);  // the top byte passes
  EXPECT_EQ(midraster::ShadowColour(0x00323232), 0x00000000u);
}

TEST_F(Polylines, ShadowOffsetsAndWidths) {
  struct Case {
    int32_t width;
    bool widened;
    int32_t offset;
    int32_t drawnWidth;
  };
  const Case cases[] = {{3, false, 2, 3}, {5, false, 3, 5}, {6, false, 4, 6}, {1, true, 2, 2},
                        {0, true, 2, 2},  {3, true, 2, 3},  {4, true, 3, 5}};
  const MidRasterPoint points[] = {{8, 30}, {40, 10}, {60, 34}};
  for (const Case& c : cases) {
    Canvas565 shadow(72, 48);
    auto draw = c.widened ? MidRaster_DrawPolylineShadowWidened : MidRaster_DrawPolylineShadow;
    EXPECT_EQ(draw(shadow.pixels(), shadow.size(), shadow.stride(), 0, 1, points, 3, c.width, kLine), 1);
    Canvas565 expected(72, 48);
    MidRasterPoint moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = {points[i].x + c.offset, points[i].y + c.offset};
    MidRaster_DrawWidePolyline(expected.pixels(), expected.size(), expected.stride(), 0, 1, moved, 3, c.drawnWidth,
                               midraster::ShadowColour(kLine));
    EXPECT_EQ(shadow.bytes(), expected.bytes()) << c.width << (c.widened ? " widened" : "");
    if (!c.widened) continue;
    // The 24-bit widened shadow: the same offset and width.
    Canvas24 shadow24(72, 48), expected24(72, 48);
    EXPECT_EQ(MidRaster_DrawPolylineShadowWidened24(shadow24.pixels(), shadow24.size(), shadow24.stride(), 0, 1,
                                                    points, 3, c.width, kLine),
              1);
    MidRaster_DrawWidePolyline24(expected24.pixels(), expected24.size(), expected24.stride(), 0, 1, moved, 3,
                                 c.drawnWidth, midraster::ShadowColour(kLine));
    EXPECT_GT(expected24.CountNot(0), 0);
    EXPECT_EQ(shadow24.bytes(), expected24.bytes()) << c.width << " widened, 24-bit";
  }
}

// (0, 10), (25, 10), (40, 10) with dashes of 10 centre points: x 0-9 and
// 20-25, then 25-28 finishing that dash, a gap to 38, and 39-40.
TEST_F(Polylines, OneColourDashesRunOnAcrossSegments) {
  Canvas565 canvas(48, 20);
  const MidRasterPoint points[] = {{0, 10}, {25, 10}, {40, 10}};
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  buffer->dashPhase = 7;  // every call starts a fresh dash
  buffer->dashState = 1;
  EXPECT_EQ(MidRaster_DrawThickPolyline(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, points, 3, 1, kLine),
            1);
  EXPECT_EQ(DrawnColumns(canvas, 10), Join({Range(0, 9), Range(20, 28), Range(39, 40)}));
  EXPECT_EQ(buffer->dashPhase, 2);
  EXPECT_EQ(buffer->dashState, 0);
  canvas.SavePng(rastertest::FrameName());
}

// A segment that ends exactly with a full run flips the state and leaves
// phase 0: the next segment (whose first point repeats the joint) starts a
// new dash.
TEST_F(Polylines, SegmentEndingWithAFullRun) {
  Canvas565 canvas(40, 20);
  const MidRasterPoint points[] = {{0, 10}, {19, 10}, {30, 10}};
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  EXPECT_EQ(MidRaster_DrawThickPolyline(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, points, 3, 1, kLine),
            1);
  EXPECT_EQ(DrawnColumns(canvas, 10), Join({Range(0, 9), Range(19, 28)}));
  EXPECT_EQ(buffer->dashPhase, 2);
  EXPECT_EQ(buffer->dashState, 1);
}

TEST_F(Polylines, DashedSegmentsForwardAndReverse) {
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  Canvas565 forward(30, 20);
  EXPECT_EQ(MidRaster_DrawDashedSegment(forward.pixels(), forward.size(), forward.stride(), 0, 1, 0, 10, 25, 10, 1,
                                        kLine),
            1);
  EXPECT_EQ(DrawnColumns(forward, 10), Join({Range(0, 9), Range(20, 25)}));
  EXPECT_EQ(buffer->dashPhase, 6);
  EXPECT_EQ(buffer->dashState, 0);

  buffer->dashPhase = 0;
  Canvas565 reverse(30, 20);
  EXPECT_EQ(MidRaster_DrawDashedSegmentReverse(reverse.pixels(), reverse.size(), reverse.stride(), 0, 1, 25, 10, 0,
                                               10, 1, kLine),
            1);
  EXPECT_EQ(DrawnColumns(reverse, 10), Join({Range(0, 5), Range(16, 25)}));
  // The 24-bit reverse dashes the same columns.
  buffer->dashPhase = 0;
  buffer->dashState = 0;
  Canvas24 reverse24(30, 20);
  EXPECT_EQ(MidRaster_DrawDashedSegmentReverse24(reverse24.pixels(), reverse24.size(), reverse24.stride(), 0, 1, 25,
                                                 10, 0, 10, 1, kLine),
            1);
  EXPECT_EQ(DrawnColumns(reverse24, 10), Join({Range(0, 5), Range(16, 25)}));

  // A segment wholly outside leaves the pattern where it was.
  buffer->dashPhase = 3;
  buffer->dashState = 1;
  EXPECT_EQ(MidRaster_DrawDashedSegment(reverse.pixels(), reverse.size(), reverse.stride(), 0, 1, 40, 10, 60, 10, 1,
                                        kLine),
            -1);
  EXPECT_EQ(buffer->dashPhase, 3);
  EXPECT_EQ(buffer->dashState, 1);

  // RGB565 one-colour dashes pass width 0 on: nothing drawn, the pattern
  // advances; the 24-bit ones draw it as width 1.
  Canvas565 zero(30, 20);
  buffer->dashPhase = 0;
  buffer->dashState = 0;
  EXPECT_EQ(MidRaster_DrawDashedSegment(zero.pixels(), zero.size(), zero.stride(), 0, 1, 0, 10, 25, 10, 0, kLine), 1);
  EXPECT_EQ(zero.CountNot(0), 0);
  EXPECT_EQ(buffer->dashPhase, 6);
  Canvas24 zero24(30, 20);
  EXPECT_EQ(MidRaster_DrawDashedSegment24(zero24.pixels(), zero24.size(), zero24.stride(), 0, 1, 0, 10, 25, 10, 0,
                                          kLine),
            1);
  EXPECT_GT(zero24.CountNot(0), 0);
}

// Two-tone runs of 15: (0, 10)-(14, 10) in the first colour, (15, 10)-(25,
// 10) in the second, leaving phase 11 and state 1; a continuing call
// finishes that run with 4 points in the second colour.
TEST_F(Polylines, TwoToneRunsAndTheContinueFlag) {
  Canvas24 canvas(48, 20);
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  const MidRasterPoint first[] = {{0, 10}, {25, 10}};
  EXPECT_EQ(MidRaster_DrawThickPolylineEx24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 0, first, 2, 2,
                                            kLine, kSecond),
            1);
  EXPECT_EQ(buffer->twoTonePhase, 11);
  EXPECT_EQ(buffer->twoToneState, 1);
  EXPECT_EQ(canvas.Bytes(5, 10), kLine);
  EXPECT_EQ(canvas.Bytes(14, 10), kLine);
  EXPECT_EQ(canvas.Bytes(16, 10), kSecond);
  const MidRasterPoint next[] = {{30, 10}, {45, 10}};
  EXPECT_EQ(MidRaster_DrawThickPolylineEx24(canvas.pixels(), canvas.size(), canvas.stride(), 0, 0, 1, next, 2, 2,
                                            kLine, kSecond),
            1);
  EXPECT_EQ(canvas.Bytes(31, 10), kSecond);  // 30-33 finish the second colour's run
  EXPECT_EQ(canvas.Bytes(36, 10), kLine);
  EXPECT_EQ(buffer->twoTonePhase, 12);
  EXPECT_EQ(buffer->twoToneState, 0);
  canvas.SavePng(rastertest::FrameName());

  // Width 0 is drawn as width 1.
  Canvas565 zero(30, 20);
  Canvas565 one(30, 20);
  MidRaster_DrawThickPolylineEx(zero.pixels(), zero.size(), zero.stride(), 0, 1, 0, first, 2, 0, kLine, kSecond);
  MidRaster_DrawThickPolylineEx(one.pixels(), one.size(), one.stride(), 0, 1, 0, first, 2, 1, kLine, kSecond);
  EXPECT_GT(zero.CountNot(0), 0);
  EXPECT_EQ(zero.bytes(), one.bytes());
}

// Polylines of short segments, walked forward and backward, against their
// runs drawn by hand as wide lines: runs are counted over the centre points
// in drawing order (a joint counts in both of its segments); within a
// segment, the points of one run form one piece; one-colour dashes draw the
// even runs of 10 points, two-tone dashes every run of 15, the even ones in
// the first colour. Short segments only extend the current run; backward
// segments go through the reverse routines.
void DrawRunsByHand(Canvas565& canvas, const std::vector<MidRasterPoint>& points, int64_t run, bool twoTone,
                    int32_t width) {
  int64_t count = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const int32_t step = points[i + 1].x > points[i].x ? 1 : -1;
    int32_t pieceStart = points[i].x;
    for (int32_t x = points[i].x;; x += step) {
      const int64_t runNumber = count++ / run;
      const bool last = x == points[i + 1].x;
      if (!last && count / run == runNumber) continue;
      if (twoTone || runNumber % 2 == 0) {
        MidRaster_DrawWideLine(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, pieceStart, 10, x, 10, width,
                               twoTone && runNumber % 2 == 1 ? kSecond : kLine);
      }
      pieceStart = x + step;
      if (last) break;
    }
  }
}

TEST_F(Polylines, ShortAndBackwardSegmentsKeepTheRunsGoing) {
  for (bool backward : {false, true}) {
    SCOPED_TRACE(backward ? "backward" : "forward");
    std::vector<MidRasterPoint> points;
    for (int32_t x = 2; x <= 56; x += 3) points.push_back({backward ? 58 - x : x, 10});
    const auto n = static_cast<uint32_t>(points.size());
    Canvas565 dashes(64, 20), toned(64, 20), expectedDashes(64, 20), expectedToned(64, 20);
    ASSERT_EQ(MidRaster_DrawThickPolyline(dashes.pixels(), dashes.size(), dashes.stride(), 0, 1, points.data(), n, 1,
                                          kLine),
              1);
    ASSERT_EQ(MidRaster_DrawThickPolylineEx(toned.pixels(), toned.size(), toned.stride(), 0, 1, 0, points.data(), n,
                                            2, kLine, kSecond),
              1);
    DrawRunsByHand(expectedDashes, points, kMidRasterDashRun, false, 1);
    DrawRunsByHand(expectedToned, points, kMidRasterTwoToneRun, true, 2);
    EXPECT_GT(dashes.CountNot(0), 0);
    EXPECT_LT(dashes.CountNot(0), toned.CountNot(0));  // gaps left out
    EXPECT_EQ(dashes.bytes(), expectedDashes.bytes());
    EXPECT_EQ(toned.bytes(), expectedToned.bytes());
  }
}

// The reverse two-tone segment from (25, 10) to (0, 10): the first colour on
// x 25-11, the second on x 10-0, leaving phase 11 and state 1; its 24-bit
// twin draws the same runs (width 2 runs are solid; their ends overlap by a
// column, so the columns next to the change are left out).
TEST_F(Polylines, ReverseTwoToneSegmentsInBothFormats) {
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  Canvas565 canvas(30, 20);
  EXPECT_EQ(MidRaster_DrawTwoToneSegmentReverse(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, 25, 10, 0, 10,
                                                2, kLine, kSecond),
            1);
  EXPECT_EQ(buffer->twoTonePhase, 11);
  EXPECT_EQ(buffer->twoToneState, 1);
  for (int32_t x = 1; x <= 24; ++x) {
    if (x < 10 || x > 11) {
      EXPECT_EQ(canvas.At(x, 10), rastertest::Rgb565(x > 11 ? kLine : kSecond)) << x;
    }
  }
  buffer->twoTonePhase = 0;
  buffer->twoToneState = 0;
  Canvas24 canvas24(30, 20);
  EXPECT_EQ(MidRaster_DrawTwoToneSegmentReverse24(canvas24.pixels(), canvas24.size(), canvas24.stride(), 0, 0, 25, 10,
                                                  0, 10, 2, kLine, kSecond),
            1);
  for (int32_t x = 1; x <= 24; ++x) {
    if (x < 10 || x > 11) {
      EXPECT_EQ(canvas24.Bytes(x, 10), x > 11 ? kLine : kSecond) << x;
    }
  }
  EXPECT_EQ(MidRaster_DrawTwoToneSegmentReverse(nullptr, canvas.size(), canvas.stride(), 0, 1, 25, 10, 0, 10, 1,
                                                kLine, kSecond),
            0);
}

// The frame painters' value is the header's first word: it leaves the dash
// patterns alone, and without a buffer it reads 0 and is not kept.
TEST(RasterLineBufferValue, FirstHeaderWordWhileTheBufferExists) {
  EXPECT_EQ(MidRaster_GetLineBufferValue(), 0);
  EXPECT_EQ(MidRaster_SetLineBufferValue(41), 41);
  EXPECT_EQ(MidRaster_GetLineBufferValue(), 0);
  ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
  MidRasterLineBuffer* buffer = midraster::LineBuffer();
  buffer->dashPhase = 3;
  buffer->twoTonePhase = 7;
  EXPECT_EQ(MidRaster_SetLineBufferValue(-123456), -123456);
  EXPECT_EQ(MidRaster_GetLineBufferValue(), -123456);
  EXPECT_EQ(buffer->value, -123456);
  EXPECT_EQ(buffer->dashPhase, 3);
  EXPECT_EQ(buffer->twoTonePhase, 7);
  // A dashed polyline restarts its own pattern and leaves the value.
  Canvas565 canvas(30, 20);
  const MidRasterPoint points[] = {{0, 10}, {25, 10}};
  MidRaster_DrawThickPolyline(canvas.pixels(), canvas.size(), canvas.stride(), 0, 1, points, 2, 1, kLine);
  EXPECT_EQ(MidRaster_GetLineBufferValue(), -123456);
  MidRaster_FreeLineBuffer();
  EXPECT_EQ(MidRaster_GetLineBufferValue(), 0);
}

}  // namespace

// The plain road style on an 800 x 480 RGB565 frame against cairo strokes
// of the same screen polylines on RGB16_565: cairo's round strokes a little
// narrower lie inside the painted roads, a little wider hold them, and the
// painted area is cairo's stroke area within the anti-aliased edges. The
// raster's wide line spans its width class on either side of its centre
// pixel, W + 1 pixels: widths round up to an even W and 6, 12, 16 and 20
// take the next class (8, 14, 18, 22).
// The palette and the frame bitmap are the test's own (the view's link
// seam, paint_seams.h): class c has width 2c - 14 and a colour of its own.
#include <cairo.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cairo_reference.h"
#include "frametest/road_records.h"
#include "gtest/gtest.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midpaint_roads.h"
#include "paint_seams.h"
#include "raster_canvas.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
bool g_white = false;  // every class white, for the coverage sums

int32_t RoadWidth(int32_t roadClass) { return 2 * roadClass - 14; }
uint16_t RoadColour(int32_t roadClass) { return uint16_t(0x8410 + 0x0841 * (roadClass - 9)); }

uint16_t Colour(int32_t themeClass, int32_t slot) {
  if (g_white) return 0xFFFF;
  return slot == 0 ? RoadColour(themeClass) : uint16_t(0xF800);
}
int32_t Width(int32_t themeClass, int32_t slot) { return slot == 0 ? RoadWidth(themeClass) : 1; }

}  // namespace

namespace {

using rastertest::Canvas565;
using rastertest::Filled;

using frametest::MakeRoad;
using frametest::Records;
using frametest::Road;

// A road on a draw layer of its own.
Road OnLayer(int8_t layer, Road road) {
  road.record.value = uint8_t(layer);
  return road;
}

// Winding roads of classes 10-14 across the frame and a serpentine of 148
// points 20 pixels apart (longer than one piece of the painter).
std::vector<Road> CityRoads() {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Road> roads;
  for (int32_t k = 0; k < 40; ++k) {
    std::vector<int32_t> points;
    double x = 40 + unit(random) * (kWidth - 80);
    double y = 40 + unit(random) * (kHeight - 80);
    double heading = unit(random) * 2 * M_PI;
    for (int32_t i = 0; i < 6; ++i) {
      points.insert(points.end(), {int32_t(x), int32_t(y)});
      heading += (unit(random) - 0.5) * 0.8;
      x += std::cos(heading) * 45;
      y += std::sin(heading) * 45;
    }
    roads.push_back(MakeRoad(10 + k % 5, points));
  }
  std::vector<int32_t> serpentine;
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t i = 0; i < 37; ++i) {
      serpentine.insert(serpentine.end(), {row % 2 == 0 ? 40 + 20 * i : 760 - 20 * i, 60 + 110 * row + i % 2 * 7});
    }
  }
  roads.push_back(MakeRoad(10, serpentine));
  return roads;
}

// The pixels a wide line of width w covers across its centre line.
int32_t DrawnWidth(int32_t w) {
  const int32_t even = w + w % 2;
  return (even == 6 || even == 12 || even == 16 || even == 20 ? even + 2 : even) + 1;
}

// cairo's round stroke of every road in white, `grow` pixels wider than the
// road's drawn width, aliased or anti-aliased.
Canvas565 CairoRoads(const std::vector<Road>& roads, int32_t grow, bool smooth = false) {
  return rastertest::CairoDraw(kWidth, kHeight, [&](cairo_t* cr) {
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const Road& road : roads) {
      cairo_set_line_width(cr, DrawnWidth(RoadWidth(road.record.roadClass)) + grow);
      for (size_t i = 0; i < road.points.size(); i += 2) {
        cairo_line_to(cr, road.points[i] + 0.5, road.points[i + 1] + 0.5);
      }
      cairo_stroke(cr);
    }
  });
}

// The summed coverage of a white picture: green channels over their full value.
double Coverage(const Canvas565& c) {
  double sum = 0;
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) sum += ((c.At(x, y) >> 5) & 63) / 63.0;
  }
  return sum;
}

class RoadsSimple : public rastertest::LineBufferTest {
 protected:
  void SetUp() override {
    LineBufferTest::SetUp();
    bitmap_.width = kWidth;
    bitmap_.height = kHeight;
    bitmap_.bytesPerPixel = 2;
    bitmap_.bitsPerPixel = 16;
    bitmap_.stride = frame_.stride();
    bitmap_.pixels = frame_.pixels();
    painttest::View() = {&bitmap_, nullptr, 0, Colour, Width};
  }
  void TearDown() override {
    painttest::View() = {};
    g_white = false;
    LineBufferTest::TearDown();
  }
  void Paint(std::vector<Road>& roads, int32_t layer = 0, int32_t filter = 0) {
    const std::vector<tagMEKLINEOBJECT> records = Records(roads);
    MidPaint_RoadsSimple(records.data(), int32_t(records.size()), layer, filter);
  }

  Canvas565 frame_{kWidth, kHeight, rastertest::CairoStride(kWidth)};
  MidBitmap bitmap_{};
};

TEST_F(RoadsSimple, RoadLayerAgainstCairoStrokesOfTheSamePolylines) {
  g_white = true;
  std::vector<Road> roads = CityRoads();
  Paint(roads);
  // The edge lines, shifted along the line, may leave a corner pixel of a
  // segment's end open, and a line is capped at its last centre point inside
  // the frame: the interior is two pixels narrower on each side than the
  // class, and the frame's margin is left out.
  constexpr int32_t kMargin = 12;
  const Canvas565 inner = CairoRoads(roads, -5);
  const Canvas565 outer = CairoRoads(roads, 4);
  int32_t uncovered = 0;
  int32_t spilled = 0;
  for (int32_t y = kMargin; y < kHeight - kMargin; ++y) {
    for (int32_t x = kMargin; x < kWidth - kMargin; ++x) {
      uncovered += Filled(inner, x, y) && !Filled(frame_, x, y);
      spilled += Filled(frame_, x, y) && !Filled(outer, x, y);
    }
  }
  EXPECT_EQ(uncovered, 0) << "the interiors are painted";
  EXPECT_EQ(spilled, 0) << "nothing beyond the roads";
  const Canvas565 smooth = CairoRoads(roads, 0, true);
  const double ours = Coverage(frame_);
  const double theirs = Coverage(smooth);
  // The raster caps every segment's ends with full discs where cairo joins
  // them, and its anti-aliased edges run a little wide on diagonals.
  EXPECT_NEAR(ours / theirs, 1.0, 0.07) << ours << " pixels of coverage against cairo's " << theirs;
  RecordProperty("coverage_ratio", std::to_string(ours / theirs));
  frame_.SavePng(rastertest::FrameName("_ours"));
  rastertest::SaveDifference(frame_, CairoRoads(roads, 0), rastertest::FrameName("_against_cairo"));
}

// Each class in its own colour on its centre line; classes outside 10-14
// and records of one point are not drawn; a filter keeps one draw layer.
TEST_F(RoadsSimple, ClassesColoursAndLayers) {
  std::vector<Road> roads;
  for (int32_t c = 9; c <= 15; ++c) roads.push_back(MakeRoad(c, {40, 40 + 60 * (c - 9), 300, 40 + 60 * (c - 9)}));
  roads.push_back(MakeRoad(12, {400, 40}));
  roads.push_back(OnLayer(3, MakeRoad(12, {400, 100, 700, 100})));
  roads.push_back(OnLayer(-2, MakeRoad(12, {400, 160, 700, 160})));
  Paint(roads);
  for (int32_t c = 9; c <= 15; ++c) {
    const uint16_t want = c >= 10 && c <= 14 ? RoadColour(c) : 0;
    EXPECT_EQ(frame_.At(170, 40 + 60 * (c - 9)), want) << "class " << c;
  }
  EXPECT_EQ(frame_.At(400, 40), 0) << "a single point";
  EXPECT_EQ(frame_.At(550, 100), RoadColour(12));

  frame_.bytes().assign(frame_.bytes().size(), 0);
  Paint(roads, 3, 1);
  EXPECT_EQ(frame_.At(550, 100), RoadColour(12)) << "layer 3";
  EXPECT_EQ(frame_.At(550, 160), 0) << "layer -2";
  EXPECT_EQ(frame_.At(170, 100), 0) << "layer 0";
  Paint(roads, -2, 1);
  EXPECT_EQ(frame_.At(550, 160), RoadColour(12)) << "a negative layer";
}

TEST_F(RoadsSimple, NothingWithoutRecordsOrFrame) {
  std::vector<Road> roads = {MakeRoad(12, {10, 10, 200, 10})};
  const std::vector<tagMEKLINEOBJECT> records = Records(roads);
  MidPaint_RoadsSimple(nullptr, 1, 0, 0);
  MidPaint_RoadsSimple(records.data(), 0, 0, 0);
  painttest::View().frame = nullptr;
  MidPaint_RoadsSimple(records.data(), 1, 0, 0);
  bitmap_.pixels = nullptr;
  painttest::View().frame = &bitmap_;
  MidPaint_RoadsSimple(records.data(), 1, 0, 0);
  EXPECT_EQ(frame_.CountNot(0), 0);
}

}  // namespace

// Coarse checks against cairo on CAIRO_FORMAT_RGB16_565. cairo samples
// pixel centres, the scanline fill the rows' top edges and the columns after
// the left edge, so outlines may differ by a column: fills are compared by
// their interiors and areas, anti-aliased lines by their summed intensity.
#include <cairo.h>

#include <cmath>
#include <random>

#include "gtest/gtest.h"
#include "cairo_reference.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using rastertest::Filled;
using rastertest::SaveDifference;
using rastertest::StarShape;

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 180;

using CairoCompare = rastertest::LineBufferTest;

int32_t CairoStride() { return rastertest::CairoStride(kWidth); }

template <typename Paint>
Canvas565 CairoDraw(Paint paint) {
  return rastertest::CairoDraw(kWidth, kHeight, paint);
}

TEST_F(CairoCompare, FillInteriorsAndAreas) {
  std::mt19937 random(11);
  std::vector<std::vector<MidRasterPoint>> outlines = {
      {{20, 20}, {200, 30}, {220, 160}, {10, 150}},
      {{120, 5}, {230, 170}, {5, 170}},
  };
  for (int32_t n : {5, 12, 40, 120}) outlines.push_back(StarShape(random, n));
  for (size_t k = 0; k < outlines.size(); ++k) {
    const auto& outline = outlines[k];
    Canvas565 ours(kWidth, kHeight, CairoStride());
    MidRaster_ScanFillPolygon(ours.pixels(), ours.size(), ours.stride(), 0, 1, kMidRasterFormat565, outline.data(),
                              int32_t(outline.size()), 0xFFFFFF);
    const Canvas565 theirs = rastertest::CairoFill(kWidth, kHeight, outline);
    const rastertest::FillDifference d = rastertest::CompareFills(ours, theirs);
    const int32_t ourArea = d.ourArea;
    const int32_t theirArea = d.theirArea;
    // Thin near-horizontal spikes move by half a row between the two
    // samplings, which shifts them by half their slope in columns.
    EXPECT_LE(d.interiorMissed, theirArea / 200) << "outline " << k;
    EXPECT_LE(d.exteriorFilled, theirArea / 200) << "outline " << k;
    // Per row the two differ by about a column at each crossing.
    EXPECT_NEAR(ourArea, theirArea, 2 * kHeight + theirArea / 50) << "outline " << k;
    SaveDifference(ours, theirs, rastertest::FrameName("_" + std::to_string(k)));
  }
}

// The rings of a wide line fill its body without holes: on a frame of
// road-like polylines of every width from 5 to 22, every pixel of cairo's
// aliased round stroke two pixels narrower on each side is drawn (the edge
// lines, shifted along the line, may leave a corner pixel of a segment's
// end open; a line is capped at its last visible centre point, so a margin
// of the frame is left out).
TEST_F(CairoCompare, WidePolylinesCoverTheStrokeInterior) {
  constexpr int32_t kMargin = 12;
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0, 1);
  Canvas565 ours(kWidth, kHeight, CairoStride());
  std::vector<std::pair<std::vector<MidRasterPoint>, int32_t>> roads;
  for (int32_t width = 5; width <= 22; ++width) {
    std::vector<MidRasterPoint> road;
    double x = unit(random) * kWidth;
    double y = unit(random) * kHeight;
    double heading = unit(random) * 2 * M_PI;
    for (int k = 0; k < 5; ++k) {
      road.push_back({int32_t(x), int32_t(y)});
      heading += (unit(random) - 0.5) * 1.2;
      x += std::cos(heading) * 40;
      y += std::sin(heading) * 40;
    }
    EXPECT_EQ(MidRaster_DrawWidePolyline(ours.pixels(), ours.size(), ours.stride(), 0, 1, road.data(),
                                         uint32_t(road.size()), width, 0x707070 + 0x040404 * uint32_t(width)),
              1);
    roads.push_back({road, width});
  }
  const Canvas565 theirs = CairoDraw([&](cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const auto& road : roads) {
      cairo_set_line_width(cr, road.second - 4);
      cairo_move_to(cr, road.first[0].x + 0.5, road.first[0].y + 0.5);
      for (const MidRasterPoint& p : road.first) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
      cairo_stroke(cr);
    }
  });
  int32_t uncovered = 0;
  for (int32_t y = kMargin; y < kHeight - kMargin; ++y) {
    for (int32_t x = kMargin; x < kWidth - kMargin; ++x) uncovered += Filled(theirs, x, y) && !Filled(ours, x, y);
  }
  EXPECT_EQ(uncovered, 0);
  EXPECT_GT(theirs.CountNot(0), 5000);
  ours.SavePng(rastertest::FrameName("_ours"));
  SaveDifference(ours, theirs, rastertest::FrameName("_against_cairo"));
}

uint64_t GreenSum(const Canvas565& c) {
  uint64_t sum = 0;
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) sum += (c.At(x, y) >> 5) & 63;
  }
  return sum;
}

// The anti-aliased line spreads one pixel's weight over two pixels per
// major step, so it is compared with a cairo line one pixel thick across
// its major axis (width 1 / sqrt(1 + slope^2)), drawn through the centres.
TEST_F(CairoCompare, AntiAliasedLineIntensity) {
  const MidRasterPoint lines[][2] = {{{10, 10}, {230, 10}},  {{10, 20}, {230, 90}}, {{10, 170}, {200, 30}},
                                     {{30, 10}, {70, 170}},   {{220, 5}, {100, 175}}, {{20, 20}, {160, 160}}};
  for (size_t k = 0; k < sizeof lines / sizeof lines[0]; ++k) {
    const MidRasterPoint a = lines[k][0];
    const MidRasterPoint b = lines[k][1];
    Canvas565 ours(kWidth, kHeight, CairoStride());
    MidRaster_DrawAALine565(ours.pixels(), ours.size(), ours.stride(), 0, 0, a.x, a.y, b.x, b.y, 0xFFFFFF);
    const double dx = std::abs(b.x - a.x);
    const double dy = std::abs(b.y - a.y);
    const double major = std::max(dx, dy);
    const double length = std::hypot(dx, dy);
    const Canvas565 theirs = CairoDraw([&](cairo_t* cr) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, major / length);
      cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
      cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
      cairo_stroke(cr);
    });
    const double ourSum = double(GreenSum(ours));
    const double theirSum = double(GreenSum(theirs));
    EXPECT_NEAR(ourSum / theirSum, 1.0, 0.08) << "line " << k << ": " << ourSum << " vs " << theirSum;
    ours.SavePng(rastertest::FrameName("_" + std::to_string(k) + "_ours"));
    theirs.SavePng(rastertest::FrameName("_" + std::to_string(k) + "_cairo"));
  }
}

}  // namespace

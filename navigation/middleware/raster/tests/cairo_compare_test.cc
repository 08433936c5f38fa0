// Coarse checks against cairo on CAIRO_FORMAT_RGB16_565. cairo samples
// pixel centres, the scanline fill the rows' top edges and the columns after
// the left edge, so outlines may differ by a column: fills are compared by
// their interiors and areas, anti-aliased lines by their summed intensity.
#include <cairo.h>

#include <cmath>
#include <random>

#include "gtest/gtest.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 180;

using CairoCompare = rastertest::LineBufferTest;

int32_t CairoStride() { return cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, kWidth); }

// A canvas cairo draws into through `paint`.
template <typename Paint>
Canvas565 CairoDraw(Paint paint) {
  Canvas565 canvas(kWidth, kHeight, CairoStride());
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(canvas.pixels(), CAIRO_FORMAT_RGB16_565, kWidth, kHeight, CairoStride());
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return canvas;
}

bool Filled(const Canvas565& c, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < c.width() && y < c.height() && c.At(x, y) != 0;
}

// Filled with its eight neighbours: not on cairo's outline.
bool Deep(const Canvas565& c, int32_t x, int32_t y, bool filled) {
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (Filled(c, x + dx, y + dy) != filled) return false;
    }
  }
  return true;
}

// White where both filled, red where only ours, green where only cairo's.
void SaveDifference(const Canvas565& ours, const Canvas565& theirs, const std::string& name) {
  Canvas565 difference(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool a = Filled(ours, x, y);
      const bool b = Filled(theirs, x, y);
      difference.Set(x, y, a && b ? 0xFFFF : (a ? 0xF800 : (b ? 0x07E0 : 0)));
    }
  }
  difference.SavePng(name);
}

// A simple star-shaped outline of n corners around a centre.
std::vector<MidRasterPoint> StarShape(std::mt19937& random, int32_t n) {
  std::uniform_real_distribution<double> radius(45, 80);
  std::vector<MidRasterPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = radius(random);
    points.push_back({int32_t(120 + r * std::cos(a)), int32_t(90 + r * std::sin(a))});
  }
  return points;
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
    const Canvas565 theirs = CairoDraw([&](cairo_t* cr) {
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_move_to(cr, outline[0].x, outline[0].y);
      for (const MidRasterPoint& p : outline) cairo_line_to(cr, p.x, p.y);
      cairo_close_path(cr);
      cairo_fill(cr);
    });
    int32_t interiorMissed = 0;
    int32_t exteriorFilled = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        interiorMissed += Deep(theirs, x, y, true) && !Filled(ours, x, y);
        exteriorFilled += Deep(theirs, x, y, false) && Filled(ours, x, y);
      }
    }
    const int32_t ourArea = ours.CountNot(0);
    const int32_t theirArea = theirs.CountNot(0);
    // Thin near-horizontal spikes move by half a row between the two
    // samplings, which shifts them by half their slope in columns.
    EXPECT_LE(interiorMissed, theirArea / 200) << "outline " << k;
    EXPECT_LE(exteriorFilled, theirArea / 200) << "outline " << k;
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

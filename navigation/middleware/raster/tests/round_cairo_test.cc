// The rounded polylines against cairo's round-capped, round-joined stroke on
// CAIRO_FORMAT_RGB16_565. On a 40-row bitmap every row takes the width of row
// 20, where the neutral profile's factor is 1, so a road keeps its nominal
// width along its whole length and one cairo stroke of that width is the
// reference. The body pass fills every pixel deep inside cairo's aliased
// stroke two pixels narrower, draws nothing outside its stroke three pixels
// wider, and its summed intensity is that of cairo's anti-aliased stroke.
#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

#include "gtest/gtest.h"
#include "cairo_reference.h"
#include "guidemid/midraster_round.h"
#include "raster_canvas.h"

namespace {

using rastertest::Canvas565;
using rastertest::Filled;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 40;
constexpr int32_t kNeutral = 5;

struct Road {
  std::vector<MidRasterPoint> points;
  int32_t width;
};

std::vector<Road> StripRoads(int32_t count) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Road> roads;
  for (int32_t i = 0; i < count; ++i) {
    Road road;
    road.width = 3 + 2 * (i % 7);  // 3 to 15
    double x = 20 + unit(random) * 40;
    double y = 12 + unit(random) * 16;
    double heading = (unit(random) - 0.5) * 1.5;
    for (int k = 0; k < 6; ++k) {
      road.points.push_back({int32_t(x), int32_t(y)});
      heading += (unit(random) - 0.5) * 1.6;
      x += std::cos(heading) * 45;
      y = std::clamp(y + std::sin(heading) * 45, 8.0, 32.0);
    }
    roads.push_back(road);
  }
  return roads;
}

Canvas565 CairoStroke(const Road& road, double width, bool antialias) {
  return rastertest::CairoDraw(kWidth, kHeight, [&](cairo_t* cr) {
    if (!antialias) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, width);
    for (const MidRasterPoint& p : road.points) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
    cairo_stroke(cr);
  });
}

double GreenSum(const Canvas565& c) {
  double sum = 0;
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) sum += (c.At(x, y) >> 5) & 63;
  }
  return sum;
}

using RoundCairo = rastertest::LineBufferTest;

TEST_F(RoundCairo, BodyPassMatchesTheRoundStroke) {
  MidRasterState* state = MidRaster_NewState();
  ASSERT_NE(state, nullptr);
  const std::vector<Road> roads = StripRoads(28);
  for (size_t k = 0; k < roads.size(); ++k) {
    const Road& road = roads[k];
    Canvas565 ours(kWidth, kHeight, rastertest::CairoStride(kWidth));
    MidBitmap bitmap{0, kWidth, kHeight, 2, ours.stride(), 16, 0, ours.pixels(), 0};
    MidRaster_InitContext(state, &bitmap, nullptr, 0, 0, kWidth - 1, kHeight - 1);
    MidRaster_DrawRoundPolylineFilled(state, ours.pixels(), road.points.data(), int32_t(road.points.size()), 0xFFFF,
                                      road.width, kWidth, kHeight, kNeutral);
    const Canvas565 inner = CairoStroke(road, road.width - 2, false);
    const Canvas565 outer = CairoStroke(road, road.width + 3, false);
    int32_t missed = 0;
    int32_t outside = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        missed += rastertest::Deep(inner, x, y, true) && ours.At(x, y) != 0xFFFF;
        outside += Filled(ours, x, y) && !Filled(outer, x, y);
      }
    }
    EXPECT_EQ(missed, 0) << "road " << k << " width " << road.width;
    EXPECT_EQ(outside, 0) << "road " << k << " width " << road.width;
    const double ourSum = GreenSum(ours);
    const double theirSum = GreenSum(CairoStroke(road, road.width, true));
    // The thinnest roads lose most to the rows their edge lines leave light.
    EXPECT_NEAR(ourSum / theirSum, 1.0, road.width <= 5 ? 0.1 : 0.05) << "road " << k << " width " << road.width;
    if (k < 4) {
      ours.SavePng(rastertest::FrameName("_" + std::to_string(k) + "_ours"));
      rastertest::SaveDifference(ours, CairoStroke(road, road.width, false),
                                 rastertest::FrameName("_" + std::to_string(k) + "_against_cairo"));
    }
  }
  MidRaster_FreeState(&state);
}

}  // namespace

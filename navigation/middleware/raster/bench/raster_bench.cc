// The raster library against cairo on an 800 x 480 RGB565 frame, called as
// the software frame calls them: 2,000 road-like polylines of widths 1-22
// (MidRaster_DrawWidePolyline against cairo's round-capped, round-joined
// stroke; the rounded perspective polylines, border and body pass as the
// frame draws a map line, against two cairo strokes, the border two pixels
// wider), polygons (MidRaster_ScanFillPolygon and the raster context's
// MidRaster_FillPolygon, each against cairo's aliased even-odd fill): 500
// map-like areas of 10-500 edges (argument 0) and 20 outlines of 2,048
// edges (argument 1), a point a billion pixels off the frame through each
// walking routine (time only), and 1M one-pixel blends through the raster context against
// memcpy of the same bytes.
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midraster_round.h"
#include "guidemid/midrgb565.h"

namespace {

constexpr int32_t kFrameWidth = 800;
constexpr int32_t kFrameHeight = 480;
constexpr int32_t kRoads = 2000;
constexpr int32_t kMapAreas = 500;
constexpr int32_t kLargeOutlines = 20;
// Outlines must stay within kMidRasterFillEdges (3000) non-horizontal edges, or
// MidRaster_ScanFillPolygon draws nothing and its time means nothing.
constexpr int32_t kLargeOutlineEdges = 2048;
// About 2.6 passes over the 384,000 pixels of the frame, and 2,000,000 bytes for the memcpy.
constexpr int32_t kBlends = 1000000;

struct Road {
  std::vector<MidRasterPoint> points;
  int32_t width;
  uint32_t colour;
};

// Built once, on the first call, from a fixed seed, so the raster library and cairo draw the same
// roads in the same order.
const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = [] {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Road> out;
    for (int32_t i = 0; i < kRoads; ++i) {
      Road road;
      road.width = 1 + i % 22;
      // Each channel of the masked product is at most 0x3F, so adding 0x80 never carries into the
      // next channel; road 1 gets 0x818385.
      road.colour = 0x808080u + (uint32_t(i) * 0x010305u & 0x3F3F3Fu);
      double x = unit(random) * kFrameWidth;
      double y = unit(random) * kFrameHeight;
      double heading = unit(random) * 2 * M_PI;
      // The random value stays below 1, so a road has 3 to 12 points.
      const int32_t points = 3 + int32_t(unit(random) * 10);
      for (int32_t k = 0; k < points; ++k) {
        road.points.push_back({int32_t(x), int32_t(y)});
        heading += (unit(random) - 0.5) * 0.8;
        const double step = 15 + unit(random) * 60;
        // Points may lie up to 40 pixels outside the frame, so the routines also have to clip.
        x = std::clamp(x + std::cos(heading) * step, -40.0, kFrameWidth + 40.0);
        y = std::clamp(y + std::sin(heading) * step, -40.0, kFrameHeight + 40.0);
      }
      out.push_back(road);
    }
    return out;
  }();
  return roads;
}

using Outline = std::vector<MidRasterPoint>;

// Star-shaped outlines around random centres, edges counted from minEdges
// to maxEdges.
std::vector<Outline> MakeAreas(uint32_t seed, int32_t count, int32_t minEdges, int32_t maxEdges, double maxRadius) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Outline> out;
  for (int32_t i = 0; i < count; ++i) {
    // The + 1 makes maxEdges reachable, since the conversion truncates: for 10 to 500, 0.999 x 491
    // gives 490 and so 500 edges. Equal limits give exactly that count.
    const int32_t edges = minEdges + int32_t(unit(random) * (maxEdges - minEdges + 1));
    const double cx = unit(random) * kFrameWidth;
    const double cy = unit(random) * kFrameHeight;
    const double radius = 20 + unit(random) * (maxRadius - 20);
    Outline outline;
    for (int32_t k = 0; k < edges; ++k) {
      // The angle only grows and the radius stays between 0.7 and 1 of the full one, so the
      // outline goes round its centre once without crossing itself, apart from the truncation to
      // whole pixels.
      const double a = 2 * M_PI * k / edges;
      const double r = radius * (0.7 + 0.3 * unit(random));
      outline.push_back({int32_t(cx + r * std::cos(a)), int32_t(cy + r * std::sin(a))});
    }
    out.push_back(outline);
  }
  return out;
}

// Set 0 is the map-like areas, any other value the large outlines; the benchmark argument is
// passed straight in.
const std::vector<Outline>& Areas(int64_t set) {
  static const std::vector<Outline> map = MakeAreas(9, kMapAreas, 10, 500, 150);
  static const std::vector<Outline> large =
      MakeAreas(11, kLargeOutlines, kLargeOutlineEdges, kLargeOutlineEdges, 300);
  return set == 0 ? map : large;
}

// Members initialise in declaration order: pixels is sized from stride, so stride has to stay
// above it. The stride is cairo's, 1600 bytes here, so both sides write the same layout.
struct Frame {
  int32_t size[2] = {kFrameWidth, kFrameHeight};
  int32_t stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, kFrameWidth);
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(stride) * kFrameHeight);
};

// cairo on the frame, as the software frame's canvas holds it.
struct CairoFrame {
  // The surface draws straight into frame.pixels without owning it, so the vector must not be
  // resized meanwhile. The destructor body runs before the members go, so cairo lets go of the
  // buffer before it is freed.
  Frame frame;
  cairo_surface_t* surface;
  cairo_t* cr;
  CairoFrame() {
    surface = cairo_image_surface_create_for_data(frame.pixels.data(), CAIRO_FORMAT_RGB16_565, kFrameWidth,
                                                  kFrameHeight, frame.stride);
    cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  }
  ~CairoFrame() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Needs at least one point. It adds to the current path and relies on cairo_stroke and
  // cairo_fill clearing that path after each shape.
  void Path(const std::vector<MidRasterPoint>& points) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  }
};

void SetSource(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0, (colour & 255) / 255.0);
}

void BM_MidWidePolylines(benchmark::State& state) {
  Frame frame;
  // Without the line point buffer the polylines return -1 and draw nothing, so it is allocated
  // before the timed loop.
  MidRaster_AllocLineBuffer();
  for (auto _ : state) {
    for (const Road& road : Roads()) {
      MidRaster_DrawWidePolyline(frame.pixels.data(), frame.size, frame.stride, 0, 1, road.points.data(),
                                 uint32_t(road.points.size()), road.width, road.colour);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_FreeLineBuffer();
}

void BM_CairoStrokePolylines(benchmark::State& state) {
  CairoFrame canvas;
  for (auto _ : state) {
    for (const Road& road : Roads()) {
      SetSource(canvas.cr, road.colour);
      cairo_set_line_width(canvas.cr, road.width);
      canvas.Path(road.points);
      cairo_stroke(canvas.cr);
    }
    cairo_surface_flush(canvas.surface);
    benchmark::DoNotOptimize(canvas.frame.pixels.data());
  }
}

// The software frame's map lines: the view's state over the frame bitmap,
// the border pass then the body pass of each road (neutral profile).
void BM_MidRoundPolylines(benchmark::State& state) {
  Frame frame;
  MidRaster_AllocLineBuffer();
  MidBitmap bitmap{0, kFrameWidth, kFrameHeight, 2, frame.stride, 16, 0, frame.pixels.data(), 0};
  MidRasterState* round = MidRaster_NewState();
  // The bounds here are the last column and row, 799 and 479, while MidRaster_SetTargetParams
  // below is given 800 and 480.
  MidRaster_InitContext(round, &bitmap, nullptr, 0, 0, kFrameWidth - 1, kFrameHeight - 1);
  for (auto _ : state) {
    for (const Road& road : Roads()) {
      const int32_t count = int32_t(road.points.size());
      const uint16_t body = MidRgb565_Pack(road.colour);
      // Halves the three RGB565 fields for the border: the shift moves the low bit of red into
      // green and that of green into blue, and 0x7BEF clears those bits; 0xFFFF becomes 0x7BEF.
      MidRaster_DrawRoundPolyline(round, frame.pixels.data(), road.points.data(), count, uint16_t(body >> 1 & 0x7BEF),
                                  road.width, kFrameWidth, kFrameHeight, 5);
      // Has to come second, so that the body covers the middle of the border pass.
      MidRaster_DrawRoundPolylineFilled(round, frame.pixels.data(), road.points.data(), count, body, road.width,
                                        kFrameWidth, kFrameHeight, 5);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_FreeState(&round);
  MidRaster_FreeLineBuffer();
}

void BM_CairoRoundStrokes(benchmark::State& state) {
  CairoFrame canvas;
  for (auto _ : state) {
    for (const Road& road : Roads()) {
      // The same halving on 8-bit channels: 0x818385 shifts to 0x40C1C2, and the mask leaves
      // 0x404142.
      SetSource(canvas.cr, road.colour >> 1 & 0x7F7F7F);
      cairo_set_line_width(canvas.cr, road.width + 2);
      canvas.Path(road.points);
      cairo_stroke(canvas.cr);
      SetSource(canvas.cr, road.colour);
      cairo_set_line_width(canvas.cr, road.width);
      // cairo_stroke cleared the path, so the second stroke needs it built again.
      canvas.Path(road.points);
      cairo_stroke(canvas.cr);
    }
    cairo_surface_flush(canvas.surface);
    benchmark::DoNotOptimize(canvas.frame.pixels.data());
  }
}

void BM_MidScanFill(benchmark::State& state) {
  Frame frame;
  MidRaster_AllocLineBuffer();
  for (auto _ : state) {
    // Restarted every iteration, so each one paints the same colours; the first area gets
    // 0x234567, here and in BM_CairoFill.
    uint32_t colour = 0x204060;
    for (const auto& area : Areas(state.range(0))) {
      MidRaster_ScanFillPolygon(frame.pixels.data(), frame.size, frame.stride, 0, 1, kMidRasterFormat565,
                                area.data(), int32_t(area.size()), colour += 0x030507);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_FreeLineBuffer();
}

// The software frame's way: a context bound to the frame bitmap, polygons
// in RGB565 colours.
void BM_MidContextFill(benchmark::State& state) {
  Frame frame;
  MidBitmap bitmap{0, kFrameWidth, kFrameHeight, 2, frame.stride, 16, 0, frame.pixels.data(), 0};
  MidRasterContext* context = MidRaster_CreateContext();
  MidRaster_SetTargetParams(context, &bitmap, 0, 0, kFrameWidth, kFrameHeight);
  for (auto _ : state) {
    uint16_t colour = 0x2104;
    for (const auto& area : Areas(state.range(0))) {
      // The step adds 1 to red, 2 to green and 1 to blue, and the 16-bit value wraps on the way
      // through the 500 areas.
      MidRaster_FillPolygon(context, area.data(), int32_t(area.size()), colour += 0x0841);
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_DestroyContext(&context);
}

void BM_CairoFill(benchmark::State& state) {
  CairoFrame canvas;
  // Hard edges and the even-odd rule match the scanline fill, so cairo is not charged for
  // smoothing.
  cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(canvas.cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : state) {
    uint32_t colour = 0x204060;
    for (const auto& area : Areas(state.range(0))) {
      SetSource(canvas.cr, colour += 0x030507);
      canvas.Path(area);
      cairo_close_path(canvas.cr);
      cairo_fill(canvas.cr);
    }
    cairo_surface_flush(canvas.surface);
    benchmark::DoNotOptimize(canvas.frame.pixels.data());
  }
}

// One polyline out to a point a billion pixels off the frame and back, and
// one from there, through each drawing routine that walks its segments:
// 0 MidRaster_DrawAAPolyline, 1 MidRaster_DrawAAPatternPolyline,
// 2 MidRaster_DrawWidePolylineQuads, 3 MidRaster_DrawPatternPolyline,
// 4 MidRaster_DrawPolylineMarks. No reference: the figure is the time.
void BM_MidFarOffPoint(benchmark::State& state) {
  Frame frame;
  MidBitmap bitmap{0, kFrameWidth, kFrameHeight, 2, frame.stride, 16, 0, frame.pixels.data(), 0};
  MidRasterContext* context = MidRaster_CreateContext();
  MidRaster_SetTargetParams(context, &bitmap, 0, 0, kFrameWidth, kFrameHeight);
  // MidRaster_DrawAAPolyline takes no colour argument, so the colour is set in the context.
  context->colour = 0xFFE0;
  // Twelve values for the 3 and 4 passed with the pattern; the sizes and the array have to change
  // together.
  const uint16_t pattern[12] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666,
                                0x7777, 0x8888, 0x9999, 0xAAAA, 0xBBBB, 0xCCCC};
  // The coordinates and their differences, at most 1,000,000,400, still fit 32 bits, though
  // products of them need not. A routine that stepped through every pixel of such a segment would
  // take about a billion steps, which the time would show.
  const MidRasterPoint out[] = {{100, 200}, {1000000000, 500000200}, {100, 200}};
  const MidRasterPoint in[] = {{-1000000000, 300}, {400, 300}};
  for (auto _ : state) {
    // std::pair stores the array as a pointer, so the point counts 3 and 2 are given by hand.
    for (const auto& [points, count] : {std::pair{out, 3}, std::pair{in, 2}}) {
      switch (state.range(0)) {
        case 0: MidRaster_DrawAAPolyline(context, points, count); break;
        case 1: MidRaster_DrawAAPatternPolyline(context, points, count, 3, 4, pattern); break;
        case 2: MidRaster_DrawWidePolylineQuads(context, points, count, 0xF800, 4, 0, 0); break;
        case 3: MidRaster_DrawPatternPolyline(context, &bitmap, points, count, 4, 0, 0, 3, 4, pattern); break;
        default: MidRaster_DrawPolylineMarks(context, nullptr, points, count, 12, 7, 3, 0x07E0); break;
      }
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_DestroyContext(&context);
}

void BM_MidBlendPixels(benchmark::State& state) {
  Frame frame;
  MidBitmap bitmap{0, kFrameWidth, kFrameHeight, 2, frame.stride, 16, 0, frame.pixels.data(), 0};
  MidRasterContext* context = MidRaster_CreateContext();
  MidRaster_SetTargetParams(context, &bitmap, 0, 0, kFrameWidth, kFrameHeight);
  for (auto _ : state) {
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < kBlends; ++i) {
      // The low 16 bits of i serve as the colour and its low five as the weight, so all weights
      // from 0 to 31 come round.
      MidRaster_BlendPixel(context, x, y, uint16_t(i), i & 31);
      // Walks row by row and returns to the top left after (799, 479), so no blend falls outside
      // the frame.
      if (++x == kFrameWidth) {
        x = 0;
        if (++y == kFrameHeight) y = 0;
      }
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  MidRaster_DestroyContext(&context);
}

void BM_MemcpyPixels(benchmark::State& state) {
  Frame frame;
  std::vector<uint8_t> source(size_t(kBlends) * 2, 0x5A);
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler assume the copied bytes are read, so it cannot drop the copy.
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_MidWidePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoStrokePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidRoundPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRoundStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidScanFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidContextFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends: five runs, one for each routine in the switch.
BENCHMARK(BM_MidFarOffPoint)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MidBlendPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPixels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names a benchmark and its reference as registered above, so a rename has to be made
  // here too. BM_CairoFill serves both fills; BM_MidFarOffPoint has no pair.
  return benchratio::Main(argc, argv,
                          {{"BM_MidWidePolylines", "BM_CairoStrokePolylines"},
                           {"BM_MidRoundPolylines", "BM_CairoRoundStrokes"},
                           {"BM_MidScanFill", "BM_CairoFill"},
                           {"BM_MidContextFill", "BM_CairoFill"},
                           {"BM_MidBlendPixels", "BM_MemcpyPixels"}});
}

// One 800 x 480 software frame of 5,000 road polylines and 500 one-line
// point names, drawn the way the frame draws them: the line pass of the main
// map (kind 0, the full road style: anti-aliased outlines of width 10, then
// inner lines of width 6) and the point labels through the drawing engine's
// FreeType text; against plain cairo stroking the same polylines with the
// same widths (outlines anti-aliased, inner lines not) and showing the same
// names in the same font and size on an RGB16_565 surface. Every frame gets
// fresh polylines and names (made outside the timing), as a caller's frame
// gets the engine's new objects.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchratio/benchratio.h"
#include "draw3d/qre.h"
#include "frametest/frame_world.h"
#include "guidemid/midframe_line_pass.h"
#include "guidemid/midparam.h"
#include "guidemid/midpaint_points.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "mapwriter/data_root.h"
#include "mapwriter/gbk_table.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;
constexpr int32_t kLines = 5000;
constexpr int32_t kLabels = 500;
constexpr int32_t kInner = 6;
constexpr int32_t kOuter = 10;
constexpr int32_t kGlyph = 14;
constexpr int32_t kLabelType = 12;   // a point type whose names the label class colours
constexpr int32_t kLabelClass = 100;
constexpr int32_t kLabelSizeByte = 3;
constexpr uint32_t kBackground = 0xF8F8F8;
constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t InnerRgb(int32_t roadClass) { return 0x2060F8u + uint32_t(roadClass) * 0x101000u; }
constexpr uint32_t kOuterRgb = 0x404040;
constexpr uint32_t kLabelRgb = 0x802000;

// One frame's objects: polylines of classes 10-14 wandering over and a little
// past the frame, and names of 6-9 characters at random points.
struct FrameObjects {
  std::vector<std::vector<int32_t>> points;
  std::vector<tagMEKLINEOBJECT> lines;
  std::vector<tagMEKLABELOBJECT> labels;
};

void MakeObjects(std::mt19937* random, FrameObjects* objects) {
  std::uniform_real_distribution<double> unit(0, 1);
  objects->points.assign(kLines, {});
  objects->lines.assign(kLines, tagMEKLINEOBJECT{});
  for (int32_t i = 0; i < kLines; ++i) {
    std::vector<int32_t>& p = objects->points[size_t(i)];
    double x = unit(*random) * kWidth, y = unit(*random) * kHeight, heading = unit(*random) * 2 * M_PI;
    const int32_t count = 2 + int32_t(unit(*random) * 8);
    for (int32_t k = 0; k < count; ++k) {
      p.push_back(int32_t(x));
      p.push_back(int32_t(y));
      heading += (unit(*random) - 0.5) * 0.8;
      const double step = 10 + unit(*random) * 40;
      x = std::clamp(x + std::cos(heading) * step, -30.0, kWidth + 30.0);
      y = std::clamp(y + std::sin(heading) * step, -30.0, kHeight + 30.0);
    }
    tagMEKLINEOBJECT& line = objects->lines[size_t(i)];
    line.roadClass = uint8_t(10 + i % 5);
    line.pointCount = count;
    line.points = p.data();
  }
  objects->labels.assign(kLabels, tagMEKLABELOBJECT{});
  for (tagMEKLABELOBJECT& label : objects->labels) {
    label.type = kLabelType;
    label.anchorX = 40 + int32_t(unit(*random) * (kWidth - 80));
    label.anchorY = 20 + int32_t(unit(*random) * (kHeight - 40));
    label.textY = label.anchorY;
    std::snprintf(label.text, sizeof label.text, "Rd %d", int(unit(*random) * 100000));
  }
}

// The frame's painters over their own palette and frame bitmap, the
// drawing engine's FreeType text on DejaVu Sans.
struct FrameWorld {
  mapwriter::DataRoot root;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0);
  frametest::Palette palette;
  frametest::FrameWorld world;
  MidViewState* view = nullptr;

  FrameWorld() {
    root.Write("gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kFont, root / "font.ttf");
    DrawInitInfo info{};
    const std::string font = root / "font.ttf";
    font.copy(info.FontPath, sizeof info.FontPath - 1);
    QRE_InitAQRE(&info);
    QRE_InitFont();
    MidView_InitSettings();
    view = MidView_Open();
    view->scaleLevel = 8;
    for (int32_t c = 10; c <= 14; ++c) palette.SetClass(c, InnerRgb(c), kOuterRgb, kInner, kOuter);
    palette.SetClass(kLabelClass, kLabelRgb, kBackground, 0, 0);
    palette.SetByte(kLabelClass, kLabelSizeByte, int8_t(kGlyph));
    palette.Install(view);
    world.Open(view, reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 2);
    MidView_SetSetting(40, 1);  // the full road style
    const int32_t level = 8;
    MidParam_Set(0x403, &level);
  }
};

FrameWorld& World() {
  static FrameWorld world;
  return world;
}

void Clear(std::vector<uint16_t>* pixels) { std::fill(pixels->begin(), pixels->end(), uint16_t(0xFFDF)); }

void BM_FramePainters(benchmark::State& state) {
  FrameWorld& w = World();
  std::mt19937 random(7);
  FrameObjects objects;
  for (auto _ : state) {
    state.PauseTiming();
    MakeObjects(&random, &objects);
    Clear(&w.pixels);
    w.view->lineObjects = objects.lines.data();
    w.view->lineCount = kLines;
    state.ResumeTiming();
    MidFrame_DrawLinePass(nullptr, &w.world.bitmap(), 0, 0);
    MidPaint_PointLabels(&w.world.bitmap(), objects.labels.data(), kLabels);
    benchmark::DoNotOptimize(w.pixels.data());
  }
  w.view->lineObjects = nullptr;
  w.view->lineCount = 0;
}

void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
}

void StrokeAll(cairo_t* cr, const FrameObjects& objects, int32_t width, bool inner) {
  cairo_set_line_width(cr, width);
  cairo_set_antialias(cr, inner ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
  for (const tagMEKLINEOBJECT& line : objects.lines) {
    SetRgb(cr, inner ? InnerRgb(line.roadClass) : kOuterRgb);
    cairo_move_to(cr, line.points[0], line.points[1]);
    for (int32_t k = 1; k < line.pointCount; ++k) cairo_line_to(cr, line.points[2 * k], line.points[2 * k + 1]);
    cairo_stroke(cr);
  }
}

void BM_CairoFrame(benchmark::State& state) {
  std::vector<uint16_t> pixels(size_t(kWidth) * kHeight, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_RGB16_565, kWidth, kHeight, kWidth * 2);
  std::mt19937 random(7);
  FrameObjects objects;
  for (auto _ : state) {
    state.PauseTiming();
    MakeObjects(&random, &objects);
    Clear(&pixels);
    cairo_surface_mark_dirty(surface);
    state.ResumeTiming();
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StrokeAll(cr, objects, kOuter, false);
    StrokeAll(cr, objects, kInner, true);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kGlyph);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    SetRgb(cr, kLabelRgb);
    for (const tagMEKLABELOBJECT& label : objects.labels) {
      const int32_t length = int32_t(std::strlen(label.text));
      cairo_move_to(cr, label.anchorX - kGlyph * length / 2, label.textY + kGlyph);
      cairo_show_text(cr, label.text);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  cairo_surface_destroy(surface);
}

BENCHMARK(BM_FramePainters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_FramePainters", "BM_CairoFrame"}});
}

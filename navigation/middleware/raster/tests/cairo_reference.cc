/*
 * Draws reference pictures with cairo and measures how another fill differs from them. CairoFill
 * passes its path to CairoDraw, which lets cairo render straight into a canvas's pixels.
 * CompareFills and SaveDifference then read two canvases through Filled, so any non-zero pixel
 * counts as drawn, whatever its colour.
 */
#include "cairo_reference.h"

#include <cmath>

namespace rastertest {

// Cairo aligns rows to 4 bytes: 5 pixels of 2 bytes take 12 bytes, not 10.
int32_t CairoStride(int32_t width) { return cairo_format_stride_for_width(CAIRO_FORMAT_RGB16_565, width); }

Canvas565 CairoDraw(int32_t width, int32_t height, const std::function<void(cairo_t*)>& paint) {
  Canvas565 canvas(width, height, CairoStride(width));
  cairo_surface_t* surface = cairo_image_surface_create_for_data(canvas.pixels(), CAIRO_FORMAT_RGB16_565, width,
                                                                 height, CairoStride(width));
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  // The surface only borrows the canvas's pixels, so pending drawing is flushed and the surface
  // released before the canvas is returned.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return canvas;
}

Canvas565 CairoFill(int32_t width, int32_t height, const std::vector<MidRasterPoint>& outline) {
  return CairoDraw(width, height, [&](cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Reads the first point unconditionally, so the outline must not be empty.
    cairo_move_to(cr, outline[0].x, outline[0].y);
    for (const MidRasterPoint& p : outline) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
}

// Coordinates off the canvas count as empty, so Deep can probe past the border: a filled border
// pixel is never deep.
bool Filled(const Canvas565& c, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < c.width() && y < c.height() && c.At(x, y) != 0;
}

bool Deep(const Canvas565& c, int32_t x, int32_t y, bool filled) {
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (Filled(c, x + dx, y + dy) != filled) return false;
    }
  }
  return true;
}

FillDifference CompareFills(const Canvas565& ours, const Canvas565& theirs) {
  FillDifference d{0, 0, ours.CountNot(0), theirs.CountNot(0)};
  for (int32_t y = 0; y < theirs.height(); ++y) {
    for (int32_t x = 0; x < theirs.width(); ++x) {
      // Pixels near cairo's outline are deep in neither sense and count only towards the areas.
      d.interiorMissed += Deep(theirs, x, y, true) && !Filled(ours, x, y);
      d.exteriorFilled += Deep(theirs, x, y, false) && Filled(ours, x, y);
    }
  }
  return d;
}

void SaveDifference(const Canvas565& ours, const Canvas565& theirs, const std::string& name) {
  Canvas565 difference(theirs.width(), theirs.height());
  for (int32_t y = 0; y < theirs.height(); ++y) {
    for (int32_t x = 0; x < theirs.width(); ++x) {
      const bool a = Filled(ours, x, y);
      const bool b = Filled(theirs, x, y);
      difference.Set(x, y, a && b ? 0xFFFF : (a ? 0xF800 : (b ? 0x07E0 : 0)));
    }
  }
  difference.SavePng(name);
}

std::vector<MidRasterPoint> StarShape(std::mt19937& random, int32_t n, int32_t cx, int32_t cy) {
  std::uniform_real_distribution<double> radius(45, 80);
  std::vector<MidRasterPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = radius(random);
    // Angles rise with i, which keeps the corners in order around the centre. With the default
    // centre, x stays within 40-200 and y within 10-170.
    points.push_back({int32_t(cx + r * std::cos(a)), int32_t(cy + r * std::sin(a))});
  }
  return points;
}

}  // namespace rastertest

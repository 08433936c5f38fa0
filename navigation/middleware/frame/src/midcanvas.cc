// The canvas over cairo: see guidemid/midcanvas.h.
#include "guidemid/midcanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "guidemid/midraster.h"
#include "guidemid/midsys.h"

namespace {

// The state the map start-up allocates zero-filled. The canvas owns the
// surface and the context, never the pixels (the view's frame bitmap).
struct MidCanvas {
  cairo_surface_t* surface;
  cairo_t* context;
  int32_t width;
  int32_t height;
  int32_t format;  // always CAIRO_FORMAT_RGB16_565
  int32_t stride;
  int32_t reserved[2];
  uint8_t* pixels;
};

MidCanvas* g_canvas = nullptr;

void ReleaseCairo(MidCanvas& canvas) {
  if (canvas.surface != nullptr) cairo_surface_destroy(canvas.surface);
  if (canvas.context != nullptr) cairo_destroy(canvas.context);
  canvas.surface = nullptr;
  canvas.context = nullptr;
  canvas.width = 0;
  canvas.height = 0;
  canvas.stride = 0;
  canvas.pixels = nullptr;
}

cairo_t* Context() { return g_canvas != nullptr ? g_canvas->context : nullptr; }


void CopyRows(const uint8_t* from, int32_t fromStride, uint8_t* to, int32_t toStride, int32_t width, int32_t height) {
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(to + size_t(row) * size_t(toStride), from + size_t(row) * size_t(fromStride), size_t(width) * 2);
  }
}

// Runs a drawing call on pixels the raster code may have written since the
// last one, and leaves them flushed for it. A bitmap cairo cannot take in
// place is drawn on the canvas's scratch surface: its rows are copied in
// before the call and back after it.
template <typename Draw>
void DrawOnPixels(Draw draw) {
  cairo_t* context = Context();
  if (context == nullptr) return;
  MidCanvas& canvas = *g_canvas;
  uint8_t* surfacePixels = cairo_image_surface_get_data(canvas.surface);
  const int32_t surfaceStride = cairo_image_surface_get_stride(canvas.surface);
  const bool scratch = surfacePixels != canvas.pixels;
  if (scratch) CopyRows(canvas.pixels, canvas.stride, surfacePixels, surfaceStride, canvas.width, canvas.height);
  cairo_surface_mark_dirty(canvas.surface);
  draw(context);
  cairo_surface_flush(canvas.surface);
  if (scratch) CopyRows(surfacePixels, surfaceStride, canvas.pixels, canvas.stride, canvas.width, canvas.height);
}

// cairo takes RGB565 rows only at strides of whole 4-byte words, which a
// frame of odd width (rows of 2 x width bytes) does not have: such a bitmap
// gets a scratch surface of cairo's own, the same size.
cairo_surface_t* SurfaceFor(uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (stride % 4 == 0) return cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB16_565, width, height, stride);
  return cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, width, height);
}

// cairo keeps path coordinates in 24.8 fixed point, which wraps past about
// 8.4 million pixels (a far point lands on the wrong side of the bitmap),
// and its rasterizer drops a slanted edge that runs far above the surface
// (at 45 degrees from about 140,000 pixels). Paths are cut to a box this far
// around the bitmap (sides up to 32,767), where no cut can show; paths
// inside it reach cairo unchanged.
constexpr double kCairoReach = 1 << 15;

struct PathPoint {
  double x;
  double y;
};

struct ReachBox {
  double low[2];
  double high[2];
};

ReachBox CanvasReach() {
  return {{-kCairoReach, -kCairoReach}, {g_canvas->width + kCairoReach, g_canvas->height + kCairoReach}};
}

double Axis(const PathPoint& p, int axis) { return axis == 0 ? p.x : p.y; }

bool WithinReach(const ReachBox& box, const PathPoint& p) {
  return p.x >= box.low[0] && p.x <= box.high[0] && p.y >= box.low[1] && p.y <= box.high[1];
}

// Cuts the segment a-b to the box (Liang-Barsky); false when none of it lies
// inside. An end inside the box is kept as it is.
bool CutToReach(const ReachBox& box, PathPoint* a, PathPoint* b) {
  const PathPoint from = *a;
  const double delta[2] = {b->x - from.x, b->y - from.y};
  double enter = 0.0;
  double leave = 1.0;
  for (int axis = 0; axis < 2; ++axis) {
    const double start = Axis(from, axis);
    if (delta[axis] == 0.0) {
      if (start < box.low[axis] || start > box.high[axis]) return false;
      continue;
    }
    double t0 = (box.low[axis] - start) / delta[axis];
    double t1 = (box.high[axis] - start) / delta[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  if (enter > leave) return false;
  if (enter > 0.0) *a = {from.x + enter * delta[0], from.y + enter * delta[1]};
  if (leave < 1.0) *b = {from.x + leave * delta[0], from.y + leave * delta[1]};
  return true;
}

// Each segment cut to the box; a cut end starts a new sub-path.
void TracePolyline(cairo_t* context, const MidRasterPoint* points, int32_t count) {
  const ReachBox box = CanvasReach();
  bool joined = false;  // the current point is the start of the next segment
  for (int32_t i = 1; i < count; ++i) {
    PathPoint a{double(points[i - 1].x), double(points[i - 1].y)};
    PathPoint b{double(points[i].x), double(points[i].y)};
    const bool startInside = WithinReach(box, a);
    const bool endInside = WithinReach(box, b);
    if (!CutToReach(box, &a, &b)) {
      joined = false;
      continue;
    }
    if (!joined || !startInside) cairo_move_to(context, a.x, a.y);
    cairo_line_to(context, b.x, b.y);
    joined = endInside;
  }
}

// The closed outline cut to the box side by side (Sutherland-Hodgman).
std::vector<PathPoint> CutOutlineToReach(const MidRasterPoint* points, int32_t count) {
  const ReachBox box = CanvasReach();
  std::vector<PathPoint> outline;
  outline.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) outline.push_back({double(points[i].x), double(points[i].y)});
  std::vector<PathPoint> cut;
  for (int side = 0; side < 4; ++side) {
    const int axis = side / 2;
    const bool high = side % 2 == 1;
    const double limit = high ? box.high[axis] : box.low[axis];
    auto inside = [&](const PathPoint& p) { return high ? Axis(p, axis) <= limit : Axis(p, axis) >= limit; };
    cut.clear();
    for (size_t i = 0; i < outline.size(); ++i) {
      const PathPoint& previous = outline[i == 0 ? outline.size() - 1 : i - 1];
      const PathPoint& point = outline[i];
      if (inside(point) != inside(previous)) {
        const double t = (limit - Axis(previous, axis)) / (Axis(point, axis) - Axis(previous, axis));
        const PathPoint crossing{previous.x + t * (point.x - previous.x), previous.y + t * (point.y - previous.y)};
        cut.push_back(axis == 0 ? PathPoint{limit, crossing.y} : PathPoint{crossing.x, limit});
      }
      if (inside(point)) cut.push_back(point);
    }
    outline.swap(cut);
  }
  return outline;
}

}  // namespace

extern "C" {

int32_t MidCanvas_Create(void) {
  MidCanvas_Destroy();
  g_canvas = static_cast<MidCanvas*>(MidSys_Calloc(1, int32_t(sizeof(MidCanvas))));
  return g_canvas != nullptr ? 1 : 0;
}

void MidCanvas_Destroy(void) {
  if (g_canvas == nullptr) return;
  if (g_canvas->context != nullptr) cairo_destroy(g_canvas->context);
  if (g_canvas->surface != nullptr) cairo_surface_destroy(g_canvas->surface);
  MidSys_Free(g_canvas);
  g_canvas = nullptr;
}

int32_t MidCanvas_Bind(int32_t width, int32_t height, int32_t stride, uint8_t* pixels) {
  if (g_canvas == nullptr) return 0;
  MidCanvas& canvas = *g_canvas;
  if (canvas.context != nullptr && width == canvas.width && height == canvas.height && pixels == canvas.pixels &&
      stride == canvas.stride) {
    return 1;
  }
  // A refused bitmap leaves the canvas unbound: the old surface may point at
  // pixels the view has just freed.
  ReleaseCairo(canvas);
  // Rows below a row's size or off 2-byte pixels are refused; cairo refuses
  // sides over 32,767 with INVALID_SIZE; it would take null pixels.
  if (pixels == nullptr || width < 1 || height < 1 || stride % 2 != 0 || stride / 2 < width) return 0;
  cairo_surface_t* surface = SurfaceFor(pixels, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return 0;
  }
  cairo_t* context = cairo_create(surface);
  if (cairo_status(context) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return 0;
  }
  cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
  canvas.surface = surface;
  canvas.context = context;
  canvas.width = width;
  canvas.height = height;
  canvas.format = CAIRO_FORMAT_RGB16_565;
  canvas.stride = stride;
  canvas.pixels = pixels;
  return 1;
}

void MidCanvas_Save(void) {
  if (cairo_t* context = Context()) cairo_save(context);
}

void MidCanvas_Restore(void) {
  if (cairo_t* context = Context()) cairo_restore(context);
}

void MidCanvas_SetDash(const double* dashes, int32_t count, double offset) {
  if (dashes == nullptr || count < 0) return;
  if (cairo_t* context = Context()) cairo_set_dash(context, dashes, count, offset);
}

// Caps and joins outside cairo's three are ignored (cairo would store them
// unchecked).
void MidCanvas_SetLineCap(int32_t cap) {
  if (cap < CAIRO_LINE_CAP_BUTT || cap > CAIRO_LINE_CAP_SQUARE) return;
  if (cairo_t* context = Context()) cairo_set_line_cap(context, static_cast<cairo_line_cap_t>(cap));
}

void MidCanvas_SetLineJoin(int32_t join) {
  if (join < CAIRO_LINE_JOIN_MITER || join > CAIRO_LINE_JOIN_BEVEL) return;
  if (cairo_t* context = Context()) cairo_set_line_join(context, static_cast<cairo_line_join_t>(join));
}

void MidCanvas_SetLineWidth(int32_t width) {
  if (cairo_t* context = Context()) cairo_set_line_width(context, width);
}

void MidCanvas_SetRgba(float red, float green, float blue, float alpha) {
  if (cairo_t* context = Context()) cairo_set_source_rgba(context, red, green, blue, alpha);
}

void MidCanvas_SetRgb(float red, float green, float blue) {
  if (cairo_t* context = Context()) cairo_set_source_rgb(context, red, green, blue);
}

void MidCanvas_Stroke(void) {
  DrawOnPixels([](cairo_t* context) { cairo_stroke(context); });
}

void MidCanvas_Fill(void) {
  DrawOnPixels([](cairo_t* context) { cairo_fill(context); });
}

void MidCanvas_StrokePolyline(const MidRasterPoint* points, int32_t count) {
  if (points == nullptr || count < 2) return;
  DrawOnPixels([&](cairo_t* context) {
    TracePolyline(context, points, count);
    cairo_stroke(context);
  });
}

void MidCanvas_FillPath(const MidRasterPoint* points, int32_t count) {
  if (points == nullptr || count < 2) return;
  DrawOnPixels([&](cairo_t* context) {
    const ReachBox box = CanvasReach();
    bool withinReach = true;
    for (int32_t i = 0; i < count && withinReach; ++i) {
      withinReach = WithinReach(box, {double(points[i].x), double(points[i].y)});
    }
    cairo_save(context);
    if (withinReach) {
      cairo_move_to(context, points[0].x, points[0].y);
      for (int32_t i = 1; i < count; ++i) cairo_line_to(context, points[i].x, points[i].y);
    } else {
      try {
        for (const PathPoint& p : CutOutlineToReach(points, count)) cairo_line_to(context, p.x, p.y);
      } catch (const std::bad_alloc&) {
        // An outline too large for memory is not filled.
      }
    }
    cairo_fill(context);
    cairo_restore(context);
  });
}

int32_t MidCanvas_SetJointFlag(int32_t value) { return MidRaster_SetLineBufferValue(value); }

int32_t MidCanvas_GetJointFlag(void) { return MidRaster_GetLineBufferValue(); }

}  // extern "C"

// The painters' shared calls: see paint_common.h.
#include "paint_common.h"

#include <cmath>

#include "guidemid/midraster.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_utils.h"

namespace {

// Gives the painters one way to reach the view's state, its raster objects and a target bitmap's
// pixels. The frame-state readers fall back to 0 when there is no frame state. Lines go straight
// to the target's pixels with their RGB565 colour widened first, while fills and rounded lines use
// a context or state held by the view and pointed at the target on demand. The arrow head uses
// both ways: a polygon through the context, then edges through the line wrapper.
constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

namespace midpaint {

int32_t Param(MidParamId id) { return MidView_ParamWord(id); }
int32_t MultiRoute() {
  const MidViewFrameState* frame = MidView_FrameState();
  return frame != nullptr ? frame->multiRoute : 0;
}

int32_t CurrentRouteId() {
  const MidViewFrameState* frame = MidView_FrameState();
  return frame != nullptr ? frame->currentRouteId : 0;
}

int32_t ZoomViewDrawing() {
  const MidViewFrameState* frame = MidView_FrameState();
  return frame != nullptr ? frame->zoomViewDrawing : 0;
}

// The bytes arrive blue first, so index 2 is red and moves up to bits 16 to 23. The fourth byte is
// dropped, which leaves the top byte of the word zero.
uint32_t RasterColour(uint16_t rgb565) {
  uint8_t bgra[4];
  MidRaster_Rgb565ToBgra(rgb565, bgra);
  return uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
}

void WideLine(MidBitmap* target, const int32_t* points, int32_t count, int32_t width, uint16_t colour) {
  // Fewer than two points make no segment, and the test also stops a negative count before it is
  // cast to unsigned below.
  if (target == nullptr || points == nullptr || count < 2) return;
  MidRaster_DrawWidePolyline(target->pixels, &target->width, target->stride, midpaint::kRowFlip,
                             midpaint::kChannelOrder, AsPoints(points),
                             uint32_t(count), width, RasterColour(colour));
}

void AALineBlend(MidBitmap* target, const int32_t* points, int32_t count, int32_t width, uint16_t colour,
                 int32_t capMode) {
  if (target == nullptr || points == nullptr || count < 2) return;
  const uint32_t word = RasterColour(colour);
  MidRaster_DrawAAWidePolylineBlend(target->pixels, &target->width, target->stride, kRowFlip, kChannelOrder,
                                    AsPoints(points), uint32_t(count), width, word, word, capMode);
}

MidRasterContext* ContextOn(MidBitmap* target) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || target == nullptr || view->rasterContext == nullptr) return nullptr;
  auto* context = static_cast<MidRasterContext*>(view->rasterContext);
  if (context->target != target) MidRaster_SetTargetParams(context, target, 0, 0, target->width, target->height);
  return context;
}

MidRasterState* RoundStateOn(MidBitmap* target) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || target == nullptr || view->rasterState == nullptr) return nullptr;
  auto* state = static_cast<MidRasterState*>(view->rasterState);
  // Set up again only when the target changes. The bounds here are the last column and row, width
  // - 1 and height - 1, whereas ContextOn passes the full width and height.
  if (state->target != target) {
    MidRaster_InitContext(state, target, static_cast<MidRasterContext*>(view->rasterContext), 0, 0, target->width - 1,
                          target->height - 1);
  }
  return state;
}

MidRasterPoint AtAngle(int32_t x, int32_t y, double radius, double degrees) {
  const double radians = degrees * kRadiansPerDegree;
  return MidRasterPoint{int32_t(x + radius * std::cos(radians)), int32_t(y + radius * std::sin(radians))};
}

void DrawArrowHead(MidBitmap* target, int32_t x, int32_t y, int32_t angle, ArrowHeadSize size, uint16_t fill,
                   uint16_t edge) {
  // With angle 90 at (100, 50) and sizes a 6, b 10, c 3, theta is -90: the tip lands on (100, 40),
  // the wings on (106, 50) and (94, 50), the necks on (103, 50) and (97, 50).
  const double theta = -double(angle);
  const MidRasterPoint head[7] = {AtAngle(x, y, size.b, theta),       AtAngle(x, y, size.a, theta + 90),
                                  AtAngle(x, y, size.c, theta + 90),  MidRasterPoint{x, y},
                                  AtAngle(x, y, size.c, theta + 270), AtAngle(x, y, size.a, theta + 270),
                                  AtAngle(x, y, size.b, theta)};
  if (MidRasterContext* context = ContextOn(target)) MidRaster_FillPolygon(context, head, 7, fill);
  // The pairs leave out 2-3 and 3-4, which meet at (x, y) on the base between the necks. Without a
  // context the fill is skipped but these edges are still drawn.
  const int32_t edges[4][2] = {{0, 1}, {1, 2}, {4, 5}, {5, 6}};
  for (const auto& e : edges) {
    const MidRasterPoint line[2] = {head[e[0]], head[e[1]]};
    WideLine(target, &line[0].x, 2, 1, edge);
  }
}

}  // namespace midpaint

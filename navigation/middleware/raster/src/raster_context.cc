// The raster context: creation, target and clip box, the one-pixel blend,
// segment set-up and the anti-aliased polylines drawn through the plotter
// table.
#include <stddef.h>

#include <algorithm>
#include <cstring>

#include "clamp/clamp.h"
#include "context_bitmap.h"
#include "guidemid/midraster_context.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midsys.h"

namespace {

// Sets up a drawing context, aims it at a bitmap with a clip box and turns polylines into blended
// pixels. Creation fills the plotter table, solid plotters at the octant's index and pattern
// plotters kMidRasterOctants slots later. Each segment passes through MidRaster_SetupLine, which
// leaves deltas, endpoints and octant in the context; the plotter picked by that octant reads them
// back and sends its pixels to MidRaster_BlendPixel. A target has to be set before drawing, since
// with a null one the blend returns without a store.
template <int32_t... Octants>
void FillPlotterTable(MidRasterContext* context, std::integer_sequence<int32_t, Octants...>) {
  ((context->plotters[Octants] = &MidRaster_PlotSolidOctant<Octants>), ...);
  ((context->plotters[kMidRasterOctants + Octants] = &MidRaster_PlotPatternOctant<Octants>), ...);
}

// The numbering must match the order of kOctantWalks: 0 to 3 are x-major, 4 to 7 y-major, plus 2
// when the major delta is negative and plus 1 when the minor one is. For example (-3, 5) is
// y-major with dy positive and dx negative, so 4 + 1 = 5. A tie counts as x-major.
int32_t OctantOf(int64_t dx, int64_t dy) {
  const int64_t ax = dx < 0 ? -dx : dx;
  const int64_t ay = dy < 0 ? -dy : dy;
  if (ax >= ay) return (dx >= 0 ? 0 : 2) + (dy >= 0 ? 0 : 1);
  return (dy >= 0 ? 4 : 6) + (dx >= 0 ? 0 : 1);
}

void DrawPolylineWith(MidRasterContext* context, const MidRasterPoint* points, int32_t count, int32_t slotBase,
                      int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern) {
  if (context == nullptr || points == nullptr || count < 2) return;
  context->octant = kMidRasterNoOctant;
  context->dx = context->dy = context->absDx = context->absDy = 0;
  // Plotters include both endpoints, so an inner vertex is normally blended by both segments that
  // share it.
  for (int32_t i = 0; i + 1 < count; ++i) {
    // A zero-length segment returns 0 and is skipped, because the octant then still holds its
    // earlier value, kMidRasterNoOctant at the start, which must not index the table.
    if (MidRaster_SetupLine(context, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y) == 1) {
      context->plotters[slotBase + context->octant](context, patternWidth, patternHeight, pattern);
    }
  }
}

}  // namespace

extern "C" {

MidRasterContext* MidRaster_CreateContext() {
  auto* context = static_cast<MidRasterContext*>(MidSys_Malloc(static_cast<int32_t>(sizeof(MidRasterContext))));
  if (context == nullptr) return nullptr;
  // Clearing comes before the table and state are filled in, as it would wipe them afterwards. It
  // also leaves the target null and the clip box empty.
  MidSys_Memset(context, 0, sizeof(MidRasterContext));
  FillPlotterTable(context, std::make_integer_sequence<int32_t, kMidRasterOctants>{});
  context->state = MidRaster_NewState();
  if (context->state == nullptr) {
    MidSys_Free(context);
    return nullptr;
  }
  return context;
}

void MidRaster_DestroyContext(MidRasterContext** holder) {
  if (holder == nullptr || *holder == nullptr) return;
  // The state goes first because its pointer lives inside the context. The target bitmap is not
  // freed here.
  MidRaster_FreeState(&(*holder)->state);
  MidSys_Free(*holder);
  *holder = nullptr;
}

MidRasterState* MidRaster_NewState() {
  auto* state = static_cast<MidRasterState*>(MidSys_Malloc(static_cast<int32_t>(sizeof(MidRasterState))));
  if (state != nullptr) MidSys_Memset(state, 0, sizeof(MidRasterState));
  return state;
}

void MidRaster_FreeState(MidRasterState** holder) {
  if (holder == nullptr || *holder == nullptr) return;
  MidSys_Free(*holder);
  *holder = nullptr;
}

// This box belongs to the state, and its right and bottom are limited to the last column and row:
// on a bitmap 480 wide, right = 480 becomes 479. A right of -1 with left 0 makes it empty. Without
// a bitmap the rectangle is stored unclamped.
void MidRaster_InitContext(MidRasterState* state, MidBitmap* bitmap, MidRasterContext* context, int32_t left,
                           int32_t top, int32_t right, int32_t bottom) {
  if (state == nullptr) return;
  state->target = bitmap;
  state->context = context;
  if (bitmap != nullptr) {  // the rectangle comes from a setting: keep it on the bitmap
    left = std::clamp(left, 0, std::max(bitmap->width - 1, 0));
    top = std::clamp(top, 0, std::max(bitmap->height - 1, 0));
    right = std::clamp(right, -1, bitmap->width - 1);
    bottom = std::clamp(bottom, -1, bitmap->height - 1);
  }
  state->clipLeft = left;
  state->clipTop = top;
  state->clipRight = right;
  state->clipBottom = bottom;
}

// Here right and bottom are exclusive, so they may equal the width and height. This is the box the
// plotters and MidRaster_BlendPixel test. A null bitmap counts as 0 x 0, which collapses the box
// to nothing.
void MidRaster_SetTargetParams(MidRasterContext* context, MidBitmap* bitmap, int32_t left, int32_t top,
                               int32_t right, int32_t bottom) {
  if (context == nullptr) return;
  context->target = bitmap;
  const int32_t width = bitmap != nullptr ? std::max(bitmap->width, 0) : 0;
  const int32_t height = bitmap != nullptr ? std::max(bitmap->height, 0) : 0;
  context->clipLeft = std::clamp(left, 0, width);
  context->clipTop = std::clamp(top, 0, height);
  context->clipRight = std::clamp(right, 0, width);
  context->clipBottom = std::clamp(bottom, 0, height);
}

// Fills the whole bitmap, ignoring clip box and origin, and returns 1 even when there is nothing
// to fill.
int32_t MidRaster_FillBitmap16(MidRasterContext* context, uint16_t colour) {
  if (context == nullptr || context->target == nullptr || context->target->pixels == nullptr) return 1;
  const MidBitmap& bitmap = *context->target;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    uint8_t* row = bitmap.pixels + static_cast<ptrdiff_t>(y) * bitmap.stride;
    for (int32_t x = 0; x < bitmap.width; ++x) std::memcpy(row + 2 * x, &colour, sizeof colour);
  }
  return 1;
}

void MidRaster_BlendPixel(MidRasterContext* context, int32_t x, int32_t y, uint16_t colour, int32_t alpha) {
  if (context == nullptr) return;
  const MidBitmap* bitmap = context->target;
  if (bitmap == nullptr || bitmap->pixels == nullptr) return;
  // Summed in 64 bits so that a coordinate near the int32 limit plus the origin cannot wrap back
  // into the box.
  const int64_t px = int64_t{x} + context->originX;
  const int64_t py = int64_t{y} + context->originY;
  if (px < context->clipLeft || px >= context->clipRight || py < context->clipTop || py >= context->clipBottom) return;
  if (px < 0 || px >= bitmap->width || py < 0 || py >= bitmap->height) return;  // a clip box set by hand
  uint8_t* pixel = bitmap->pixels + static_cast<ptrdiff_t>(bitmap->stride) * py + 2 * px;
  uint16_t old;
  std::memcpy(&old, pixel, sizeof old);
  // Clamped while still signed; a negative alpha converted first would become a huge weight.
  const uint32_t weight = static_cast<uint32_t>(std::clamp<int32_t>(alpha, 0, kMidRgb565FullWeight));
  const uint16_t blended = MidRgb565_Blend(colour, old, weight);
  std::memcpy(pixel, &blended, sizeof blended);
}

// The context must not be null. Deltas are 64-bit because two int32 endpoints can lie almost 2^32
// apart. On a return of 0 only the deltas are updated; endpoints and octant stay those of the
// previous segment.
int32_t MidRaster_SetupLine(MidRasterContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  context->dx = int64_t{x1} - x0;
  context->dy = int64_t{y1} - y0;
  context->absDx = context->dx < 0 ? -context->dx : context->dx;
  context->absDy = context->dy < 0 ? -context->dy : context->dy;
  if (context->dx == 0 && context->dy == 0) return 0;
  context->x0 = x0;
  context->y0 = y0;
  context->x1 = x1;
  context->y1 = y1;
  context->octant = OctantOf(context->dx, context->dy);
  return 1;
}

void MidRaster_DrawAAPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count) {
  DrawPolylineWith(context, points, count, 0, 0, 0, nullptr);
}

void MidRaster_DrawAAPatternPolyline(MidRasterContext* context, const MidRasterPoint* points, int32_t count,
                                     int32_t patternWidth, int32_t patternHeight, const uint16_t* pattern) {
  DrawPolylineWith(context, points, count, kMidRasterOctants, patternWidth, patternHeight, pattern);
}

// Orders edges by top, then x, then slope. The difference is saturated to keep its sign: tops of
// -2000000000 and 2000000000 differ by -4000000000, which plain narrowing would turn into the
// positive 294967296.
int32_t MidRaster_CompareEdges(const void* a, const void* b) {
  const auto* ea = static_cast<const MidRasterEdge*>(a);
  const auto* eb = static_cast<const MidRasterEdge*>(b);
  if (ea->top != eb->top) return clamp::Saturate<int32_t>(int64_t{ea->top} - eb->top);
  if (ea->x != eb->x) return clamp::Saturate<int32_t>(ea->x - eb->x);
  return clamp::Saturate<int32_t>(ea->slope - eb->slope);
}

}  // extern "C"

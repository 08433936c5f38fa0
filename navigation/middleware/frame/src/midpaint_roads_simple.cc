// The plain road style: see guidemid/midpaint_roads.h.
#include "guidemid/midbitmap.h"
#include "guidemid/midpaint_roads.h"
#include "guidemid/midraster.h"
#include "guidemid/midrgb565.h"
#include "guidemid/midview_palette_services.h"
#include "paint_target.h"

namespace {

constexpr int32_t kFirstPlainClass = 10;
constexpr int32_t kLastPlainClass = 14;
constexpr int32_t kInnerSlot = 0;
using midpaint::kChannelOrder;
using midpaint::kRowFlip;

// The engine's points come as x, y pairs of 32-bit words; the wide
// polyline draws one wide line per segment, so a long line goes over in
// pieces that share their end points.
constexpr int32_t kPiecePoints = 64;

void DrawWide(MidBitmap* frame, const int32_t* points, int32_t count, int32_t width, uint32_t colour) {
  const int32_t size[2] = {frame->width, frame->height};
  MidRasterPoint piece[kPiecePoints];
  for (int32_t first = 0; first < count - 1; first += kPiecePoints - 1) {
    const int32_t n = count - first < kPiecePoints ? count - first : kPiecePoints;
    for (int32_t k = 0; k < n; ++k) piece[k] = {points[2 * (first + k)], points[2 * (first + k) + 1]};
    MidRaster_DrawWidePolyline(frame->pixels, size, frame->stride, kRowFlip, kChannelOrder, piece, uint32_t(n), width,
                               colour);
  }
}

bool Painted(const tagMEKLINEOBJECT& line, int32_t layer, int32_t filter) {
  if (line.roadClass < kFirstPlainClass || line.roadClass > kLastPlainClass) return false;
  if (line.points == nullptr || line.pointCount < 2) return false;
  return filter == 0 || static_cast<int8_t>(line.value) == layer;
}

}  // namespace

extern "C" {

void MidPaint_RoadsSimple(const tagMEKLINEOBJECT* lines, int32_t count, int32_t layer, int32_t filter) {
  MidBitmap* frame = MidView_GetFrameBitmap();
  if (lines == nullptr || count <= 0 || frame == nullptr || frame->pixels == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKLINEOBJECT& line = lines[i];
    if (!Painted(line, layer, filter)) continue;
    DrawWide(frame, line.points, line.pointCount, MidView_GetWidth(line.roadClass, kInnerSlot),
             MidRgb565_Unpack(MidView_GetColor(line.roadClass, kInnerSlot)));
  }
}

}  // extern "C"

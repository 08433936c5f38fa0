// The walk links and the bus scheme layer, on both frame paths. Points come
// in map coordinates and go through MEK_LineToLine to the screen; the GL
// path draws them with the drawing engine's textured polygon lines, the
// software path with the cairo canvas (walk links, dashed) and the raster
// library (the scheme's lines). Widths are theme class 41: item 0 inner,
// item 1 outer.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "draw3d/qre.h"
#include "guidemid/midbus.h"
#include "guidemid/midcanvas.h"
#include "guidemid/midcanvas_dash.h"
#include "guidemid/midoverlay_canvas.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midtext.h"
#include "guidemid/midview.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_view.h"
#include "navi/bus_records.h"

namespace {

constexpr int32_t kLineClass = 41;
constexpr int32_t kInnerItem = 0;
constexpr int32_t kOuterItem = 1;
constexpr int32_t kWalkTexture = 3;
constexpr int32_t kBusTexture = 0;
constexpr double kWalkDashOn = 6.0;
constexpr double kWalkDashOff = 4.0;
constexpr uint32_t kBusInnerRgb = 0x00a0eb;  // (0, 160, 235)
constexpr uint32_t kBusOuterRgb = 0x0069b9;  // (0, 105, 185)
constexpr MidParamId kParamOverlaysHidden = 0x417;
constexpr MidParamId kParamViewKind = 0x1105;
constexpr int32_t kViewKindBus = 2;
constexpr uint32_t kLowSixteen = 0xFFFF;

tagMEKMAPOBJECT* OrMain(tagMEKMAPOBJECT* mapObject) {
  return mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
}

// The engine's screen pieces of a polyline in map coordinates: their points
// copied out of the engine's buffer (valid only until its next view call)
// and the point count of each piece. Empty when nothing is visible or when
// the copy found no memory (`noMemory`).
struct ScreenPieces {
  std::vector<MidRasterPoint> points;
  std::vector<int32_t> counts;
  bool noMemory = false;
};

ScreenPieces Project(const int32_t* mapPoints, int32_t count, tagMEKMAPOBJECT* mapObject) try {
  ScreenPieces pieces;
  int32_t box[4] = {};
  MidGeo_GetBoundingBox(mapPoints, count, box);  // west, north, east, south
  int32_t* out = nullptr;
  int32_t partCounts[kMidBusMaxPieces] = {};
  const int32_t parts = MEK_LineToLine(mapPoints, count, &out, partCounts, box[0], box[1], box[2], box[3], mapObject);
  if (parts < 1 || out == nullptr) return pieces;
  int32_t total = 0;
  for (int32_t i = 0; i < parts && i < kMidBusMaxPieces; ++i) {
    if (partCounts[i] < 0) return ScreenPieces{};
    pieces.counts.push_back(partCounts[i]);
    total += partCounts[i];
  }
  pieces.points.resize(size_t(total));
  std::memcpy(pieces.points.data(), out, size_t(total) * sizeof(MidRasterPoint));
  return pieces;
} catch (const std::bad_alloc&) {
  ScreenPieces none;
  none.noMemory = true;
  return none;
}

int32_t DrawWalkPoints(const int32_t* mapPoints, int32_t count, tagMEKMAPOBJECT* mapObject) {
  const int32_t inner = MidView_GetClassValue(kLineClass, kInnerItem);
  const int32_t outer = MidView_GetClassValue(kLineClass, kOuterItem);
  const ScreenPieces pieces = Project(mapPoints, count, OrMain(mapObject));
  if (pieces.counts.empty()) return 0;
  // The links are two-point lines: the caller's count is drawn, held to the
  // points the engine gave back.
  const int32_t drawn = std::min<int32_t>(count, int32_t(pieces.points.size()));
  if (MidView_IsGlPath() != 0) {
    const uint16_t cyan = MidRaster_PackRgb565(4, 245, 245);
    return QRE_DrawPolygonLine2D(reinterpret_cast<const MapPoint2D*>(pieces.points.data()), drawn, inner, cyan,
                                 kWalkTexture) == 1
               ? 1
               : 0;
  }
  MidCanvas_SetRgb(0 / 255.0f, 138 / 255.0f, 238 / 255.0f);
  MidCanvas_SetLineWidth(outer);
  MidCanvas_StrokeDashed(pieces.points.data(), drawn, kWalkDashOn, kWalkDashOff);
  MidCanvas_SetRgb(4 / 255.0f, 245 / 255.0f, 245 / 255.0f);
  MidCanvas_SetLineWidth(inner);
  MidCanvas_StrokeDashed(pieces.points.data(), drawn, kWalkDashOn, kWalkDashOff);
  return 0;
}

int32_t DrawLink(const int32_t* from, const int32_t* to, tagMEKMAPOBJECT* mapObject) {
  const int32_t link[4] = {from[0], from[1], to[0], to[1]};
  return MidCanvas_DrawWalkLink(link, 2, mapObject);
}

// One piece of a scheme segment on the frame path in use; the result of its
// last line call.
int32_t DrawBusPiece(const MidRasterPoint* points, int32_t count) {
  const int32_t inner = MidView_GetClassValue(kLineClass, kInnerItem);
  const int32_t outer = MidView_GetClassValue(kLineClass, kOuterItem);
  if (MidView_IsGlPath() != 0) {
    const auto* line = reinterpret_cast<const MapPoint2D*>(points);
    QRE_DrawPolygonLine2D(line, count, outer, MidRaster_PackRgb565(0, 105, 185), kBusTexture);
    return QRE_DrawPolygonLine2D(line, count, inner, MidRaster_PackRgb565(0, 160, 235), kBusTexture) == 1 ? 1 : 0;
  }
  MidBitmap* frame = MidView_GetFrameBitmap();
  if (frame == nullptr) return 0;
  const int32_t size[2] = {frame->width, frame->height};
  MidCanvas_DrawAAPolylineBlend(frame->pixels, size, frame->stride, points, uint32_t(count), outer, kBusInnerRgb,
                                kBusOuterRgb, 0);
  return MidCanvas_DrawWidePolyline(frame->pixels, size, frame->stride, points, uint32_t(count), inner,
                                    kBusInnerRgb) == 1
             ? 1
             : 0;
}

}  // namespace

extern "C" {

int32_t MidCanvas_DrawWalkLink(const int32_t* points, int32_t count, tagMEKMAPOBJECT* mapObject) {
  if (points == nullptr || count < 2) return 0;
  return DrawWalkPoints(points, count, mapObject);
}

int32_t MidCanvas_DrawBusScheme(tagMEKMAPOBJECT* mapObject) {
  if (MidView_ParamWord(kParamOverlaysHidden) == 1) return 1;
  const MidViewState* view = MidView_Current();
  if (view == nullptr || view->busScheme == nullptr || MidView_ParamWord(kParamViewKind) != kViewKindBus) return 0;
  const auto* scheme = static_cast<const BusTravelScheme*>(view->busScheme);
  tagQCOORD startPoint{};
  tagQCOORD endPoint{};
  MidBus_GetEndpoints(&startPoint, &endPoint);
  const int32_t start[2] = {startPoint.x, startPoint.y};
  const int32_t end[2] = {endPoint.x, endPoint.y};
  const int32_t segments = int32_t(uint32_t(scheme->segmentCount) & kLowSixteen);
  if (segments > 0 && scheme->segments == nullptr) return 0;
  int32_t result = 0;
  for (int32_t s = 0; s < segments; ++s) {
    const BusSegment& segment = scheme->segments[s];
    if (segment.routePoints == nullptr || segment.routePointCount < 2) return 0;
    const int32_t* first = segment.routePoints;
    const int32_t* last = segment.routePoints + 2 * (segment.routePointCount - 1);
    const ScreenPieces pieces = Project(segment.routePoints, segment.routePointCount, OrMain(mapObject));
    if (pieces.noMemory) return 0;  // nothing more is drawn
    if (s == 0) {
      DrawLink(start, first, mapObject);
    } else {
      const BusSegment& before = scheme->segments[s - 1];
      DrawLink(before.routePoints + 2 * (before.routePointCount - 1), first, mapObject);
    }
    if (s == segments - 1) DrawLink(last, end, mapObject);
    int32_t at = 0;
    for (const int32_t count : pieces.counts) {
      if (count < 2) return 0;
      result = DrawBusPiece(pieces.points.data() + at, count);
      at += count;
    }
  }
  return result;
}

}  // extern "C"

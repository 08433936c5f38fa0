// Route painters of the GL ES frame: see guidemid/midgl_painters.h.
#include <cstddef>

#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frame_state.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine_guide.h"
#include "midgl_draw.h"

// Route segments are read by the drawing engine as polylines.
static_assert(offsetof(tagMEKPATHLINE, pointCount) == offsetof(MapPolyline, PointCount));
static_assert(offsetof(tagMEKPATHLINE, points) == offsetof(MapPolyline, Points));
static_assert(sizeof(tagMEKPATHLINE) == sizeof(MapPolyline));
static_assert(offsetof(tagMEKPATHLINE3D, pointCount) == offsetof(MapPolyline, PointCount));
static_assert(offsetof(tagMEKPATHLINE3D, points) == offsetof(MapPolyline, Points));
static_assert(sizeof(tagMEKPATHLINE3D) == sizeof(MapPolyline));

namespace {

using namespace midgl;

constexpr int32_t kFirstRouteChoiceClass = 45;
constexpr int32_t kZoomRouteClass = 95;

const MidViewFrameState* FrameWords() { return MidView_FrameState(); }

int32_t WidthClass() {
  const MidViewFrameState* frame = FrameWords();
  return frame != nullptr && frame->zoomViewDrawing != 0 ? kZoomRouteClass : kRouteClass;
}

// The remaining part's colour class: the current route's while a route
// list is drawn.
int32_t RouteColourClass() {
  const MidViewFrameState* frame = FrameWords();
  return frame != nullptr && frame->multiRoute != 0 ? kFirstRouteChoiceClass + frame->currentRouteId : kRouteClass;
}

// Map objects of kinds 1, 3 and 8 draw the flagged lists flat.
int32_t FlaggedMode(tagMEKMAPOBJECT* mapObject) {
  if (ProductVariant()) return 0;
  tagMEKMAPOBJECTINFO info{};
  if (mapObject != nullptr && MEK_GetMapObjectInfo(mapObject, &info) != 0 &&
      (info.kind == 1 || info.kind == 3 || info.kind == 8)) {
    return 0;
  }
  return kSegmentMode;
}

bool WorldObjectsFetched() {
  const MidGlFrameObjects* objects = MidGL_FrameObjects();
  return (objects->worldAreas != nullptr && objects->worldAreaCount > 0) ||
         (objects->worldLines != nullptr && objects->worldLineCount > 0);
}

// The mode of the lists R0 and P0, and of R1 and P1 (segments flagged 0x10).
struct ListModes {
  int32_t plain;
  int32_t flagged;
};

// Outlines of R0, P0, R1, P1, then fills of R0 and R1 in the route colour and
// of P1 and P0 in the passed colour (empty P lists while setting 33 is on).
void DrawLists(ListDraw draw, const void* segments, const MidGlRouteLists& lists, int32_t widthClass,
               int32_t colourClass, ListModes mode) {
  const Style outline{MidView_GetWidth(widthClass, kOutlineSlot), MidView_GetColor(colourClass, kOutlineSlot)};
  const Style fill{MidView_GetWidth(widthClass, kFillSlot), MidView_GetColor(colourClass, kFillSlot)};
  const Style passed{fill.width, MidView_GetColor(kPassedClass, kFillSlot)};
  draw(segments, lists.lists[kMidGlRouteR0], outline, mode.plain);
  draw(segments, lists.lists[kMidGlRouteP0], outline, mode.plain);
  draw(segments, lists.lists[kMidGlRouteR1], outline, mode.flagged);
  draw(segments, lists.lists[kMidGlRouteP1], outline, mode.flagged);
  draw(segments, lists.lists[kMidGlRouteR0], fill, mode.plain);
  draw(segments, lists.lists[kMidGlRouteR1], fill, mode.flagged);
  draw(segments, lists.lists[kMidGlRouteP1], passed, mode.flagged);
  draw(segments, lists.lists[kMidGlRouteP0], passed, mode.plain);
}

MidGlRouteOptions RouteOptions(int32_t setting37) {
  return {MidView_GetSetting(kSettingPassedHidden), setting37, ProductVariant() ? 1 : 0};
}

// The segment form: each passed segment (unless setting 33 hides them) in
// outline then passed colour, then each remaining one in outline then fill.
void DrawSegments2D(const tagMEKPATHLINE* segments, int32_t count, int32_t width) {
  const uint16_t outline = MidView_GetColor(kRouteClass, kOutlineSlot);
  const uint16_t fill = MidView_GetColor(kRouteClass, kFillSlot);
  const uint16_t passed = MidView_GetColor(kPassedClass, kFillSlot);
  const bool passedShown = MidView_GetSetting(kSettingPassedHidden) == 0;
  for (const bool remaining : {false, true}) {
    if (!remaining && !passedShown) continue;
    for (int32_t i = 0; i < count; ++i) {
      const tagMEKPATHLINE& segment = segments[i];
      if (((segment.flags & kRemainingFlag) != 0) != remaining) continue;
      const MapPoint2D* points = reinterpret_cast<const MapPoint2D*>(segment.points);
      QRE_DrawPolygonLine2D(points, segment.pointCount, width, outline, kSegmentMode);
      QRE_DrawPolygonLine2D(points, segment.pointCount, width, remaining ? fill : passed, kSegmentMode);
    }
  }
}

}  // namespace

extern "C" {

int32_t MidGL_DrawRoute2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHOBJECT* path,
                          int32_t /*layer*/, int32_t force) {
  if (Param(kParamRouteHidden) == 1) return 1;
  GreyModeOff grey;
  if (path == nullptr) return 0;
  if (force == 0 && MapMode() == kMapMode25D && WorldObjectsFetched()) return 0;
  const int32_t widthClass = WidthClass();
  if (path->lines == nullptr || path->lineCount <= 0) return 0;
  if (MidView_GetSetting(kSettingSegmentForm) != 0) {
    DrawSegments2D(path->lines, path->lineCount, MidView_GetWidth(widthClass, kFillSlot));
    return 1;
  }
  if (frame == nullptr) return 0;
  static MidGlRouteLists lists;
  const MidGlRouteOptions options = RouteOptions(MidView_GetSetting(kSettingVariantSegments));
  MidGL_CountRouteSegments(path->lines, path->lineCount, &lists, &options);
  if (MidGL_ListRouteSegments(path->lines, path->lineCount, &lists, &options, MidGL_WorkMemory()) != 1) return 1;
  DrawLists(DrawList, path->lines, lists, widthClass, RouteColourClass(), {0, FlaggedMode(mapObject)});
  return 1;
}

void MidGL_DrawRoute25D(MidBitmap* frame, const tagMEKPATHOBJECT* path) {
  if (Param(kParamRouteHidden) == 1 || frame == nullptr || path == nullptr || path->lines3D == nullptr ||
      path->line3DCount <= 0) {
    return;
  }
  GreyModeOff grey;
  const bool segmentForm = MidView_GetSetting(kSettingSegmentForm) != 0;
  const MidGlRouteOptions options = RouteOptions(segmentForm ? 1 : MidView_GetSetting(kSettingVariantSegments));
  static MidGlRouteLists lists;
  MidGL_CountRouteSegments25D(path->lines3D, path->line3DCount, &lists, &options);
  if (MidGL_ListRouteSegments25D(path->lines3D, path->line3DCount, &lists, &options, MidGL_WorkMemory()) != 1) return;
  const int32_t flagged = segmentForm || !ProductVariant() ? kSegmentMode : 0;
  DrawLists(DrawList25D, path->lines3D, lists, WidthClass(), kRouteClass, {segmentForm ? kSegmentMode : 0, flagged});
}

}  // extern "C"

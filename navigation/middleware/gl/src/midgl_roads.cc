// Road painters of the GL ES frame: see guidemid/midgl_painters.h.
#include <algorithm>
#include <array>
#include <cstddef>

#include "draw3d/qre.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_services.h"

// The engine's line record is read by the drawing engine as a polyline.
static_assert(offsetof(tagMEKLINEOBJECT, pointCount) == offsetof(MapPolyline, PointCount));
static_assert(offsetof(tagMEKLINEOBJECT, points) == offsetof(MapPolyline, Points));
static_assert(sizeof(tagMEKLINEOBJECT) == sizeof(MapPolyline));

namespace {

constexpr int32_t kFillSlot = 0;
constexpr int32_t kOutlineSlot = 1;
constexpr int32_t kFlag4Colour = 83;
constexpr int32_t kFlag2Colour = 82;
constexpr int32_t kFrameClass = 39;
constexpr int32_t kLastPlainClass = 14;
constexpr int32_t kLastOutlinedClass = 23;
constexpr int32_t kFrameLevel = 1;
constexpr int32_t kRaisedModeLevel = 9;
constexpr int32_t kFrameMaxPoints = 100;
constexpr int32_t kSettingAllClasses = 40;
constexpr int32_t kSettingFlag4Switch = 19;
constexpr MidParamId kParamFlag2Switch = 0x416;

struct Style {
  int32_t width;
  uint16_t colour;
};
Style StyleOf(int32_t themeClass, int32_t slot) {
  return {MidView_GetWidth(themeClass, slot), MidView_GetColor(themeClass, slot)};
}

void DrawList(const tagMEKLINEOBJECT* lines, const MidGlIndexList& list, Style style, int32_t mode) {
  if (list.filled <= 0) return;
  QRE_DrawPolygonLines2D(reinterpret_cast<const MapPolyline*>(lines), list.indexes, list.filled, style.width,
                         style.colour, mode);
}

int32_t ScaleLevel() {
  const MidViewState* view = MidView_Current();
  return view != nullptr ? view->scaleLevel : 0;
}

// The road table is large; the frame keeps one for its painters.
MidGlRoadClassTable* SortRoads(const tagMEKLINEOBJECT* lines, int32_t count, const MidGlRoadOptions& options) {
  static MidGlRoadClassTable table;
  MidGL_CountRoadClasses(lines, count, &table, &options);
  MidGL_ListRoadClasses(lines, count, &table, &options, MidGL_WorkMemory());
  return &table;
}

int32_t FillMode(int32_t roadClass, int32_t level) {
  switch (roadClass) {
    case 24:
    case 30:
    case 32: return 4;
    case 21:
    case 26: return 1;
    case kFrameClass: return level > kFrameLevel ? 2 : 0;
    default: return 0;
  }
}

// Class 39 at level 1: four strokes round the bounding box of the points of
// its ordinary list (the first 100 points).
void DrawFrame(const tagMEKLINEOBJECT* lines, const MidGlIndexList& list) {
  std::array<MapPoint2D, kFrameMaxPoints> points;
  int32_t n = 0;
  for (int32_t i = 0; i < list.filled && n < kFrameMaxPoints; ++i) {
    const tagMEKLINEOBJECT& line = lines[list.indexes[i]];
    if (line.points == nullptr) continue;
    for (int32_t p = 0; p < line.pointCount && n < kFrameMaxPoints; ++p) {
      points[size_t(n++)] = {line.points[2 * p], line.points[2 * p + 1]};
    }
  }
  if (n == 0) return;
  int32_t x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (int32_t i = 1; i < n; ++i) {
    x0 = std::min(x0, points[size_t(i)].x);
    x1 = std::max(x1, points[size_t(i)].x);
    y0 = std::min(y0, points[size_t(i)].y);
    y1 = std::max(y1, points[size_t(i)].y);
  }
  const uint16_t colour = MidView_GetColor(kFrameClass, kFillSlot);
  const MapPoint2D left[] = {{x0 + 1, y0 + 5}, {x0, y1}};
  const MapPoint2D top[] = {{x0 + 4, y0 + 4}, {x0 + 6, y0 + 2}, {x1 - 2, y0 + 4}};
  const MapPoint2D right[] = {{x1 - 1, y0 + 5}, {x1 - 1, y1}};
  const MapPoint2D bottom[] = {{x0 + 3, y1 + 2}, {x0 + 6, y1 + 2}, {x1 - 4, y1 + 2}};
  QRE_DrawPolygonLine2D(left, 2, 1, colour, 0);
  QRE_DrawPolygonLine2D(top, 3, 1, colour, 0);
  QRE_DrawPolygonLine2D(right, 2, 1, colour, 0);
  QRE_DrawPolygonLine2D(bottom, 3, 1, colour, 0);
}

void DrawHighlights(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table, int32_t roadClass) {
  const int32_t width = MidView_GetWidth(roadClass, kFillSlot);
  DrawList(lines, *MidGL_RoadList(table, roadClass, kMidGlFlag4), {width, MidView_GetColor(kFlag4Colour, kFillSlot)},
           0);
  DrawList(lines, *MidGL_RoadList(table, roadClass, kMidGlFlag2), {width, MidView_GetColor(kFlag2Colour, kFillSlot)},
           0);
}

bool BrowseCondition(tagMEKMAPOBJECT* mapObject) {
  const MidViewState* view = MidView_Current();
  return view != nullptr && view->frameClass == 0 && MidView_GetObjectSlot(mapObject) != 0;
}

}  // namespace

extern "C" {

void MidGL_DrawRoadsSimple(const tagMEKLINEOBJECT* lines, int32_t count) {
  if (lines == nullptr || count <= 0) return;
  MidGlRoadClassTable* table = SortRoads(lines, count, MidGlRoadOptions{0, 0, 0, ScaleLevel()});
  for (int32_t c = kLastPlainClass; c >= kMidGlFirstRoadClass; --c) {
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), StyleOf(c, kFillSlot), 0);
  }
}

void MidGL_DrawRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (lines == nullptr || count <= 0) return;
  const int32_t level = ScaleLevel();
  int32_t flag2Switch = 0;
  if (BrowseCondition(mapObject)) QZMID_GetParam(kParamFlag2Switch, &flag2Switch);
  const MidGlRoadOptions options{MidView_GetSetting(kSettingFlag4Switch), flag2Switch,
                                 MidView_GetSetting(kSettingAllClasses), level};
  MidGlRoadClassTable* table = SortRoads(lines, count, options);
  const int32_t elevatedMode = level < kRaisedModeLevel ? 0 : 4;
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    const MidGlIndexList& elevated = *MidGL_RoadList(table, c, kMidGlElevated);
    DrawList(lines, elevated, StyleOf(c, kOutlineSlot), elevatedMode);
    DrawList(lines, elevated, StyleOf(c, kFillSlot), elevatedMode);
  }
  for (int32_t c = kLastOutlinedClass; c >= kMidGlFirstRoadClass; --c) {
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), StyleOf(c, kOutlineSlot), 0);
  }
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    const MidGlIndexList& ordinary = *MidGL_RoadList(table, c, kMidGlOrdinary);
    if (c == kFrameClass && level == kFrameLevel) {
      DrawFrame(lines, ordinary);
    } else {
      const int32_t styleClass = c == kMidGlLastRoadClass && level == kFrameLevel ? kFrameClass : c;
      DrawList(lines, ordinary, StyleOf(styleClass, kFillSlot), FillMode(c, level));
    }
    DrawHighlights(lines, table, c);
  }
}

}  // extern "C"

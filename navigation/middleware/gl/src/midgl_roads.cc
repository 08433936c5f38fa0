// Road painters of the GL ES frame: see guidemid/midgl_painters.h.
#include <algorithm>
#include <array>
#include <cstddef>

#include "draw3d/qre.h"
#include "guidemid/midbitmap.h"
#include "guidemid/midgl_lists.h"
#include "guidemid/midgl_painters.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_services.h"
#include "mapengine/mapengine.h"
#include "midgl_draw.h"

// The engine's line record is read by the drawing engine as a polyline.
static_assert(offsetof(tagMEKLINEOBJECT, pointCount) == offsetof(MapPolyline, PointCount));
static_assert(offsetof(tagMEKLINEOBJECT, points) == offsetof(MapPolyline, Points));
static_assert(sizeof(tagMEKLINEOBJECT) == sizeof(MapPolyline));
// MidGL_DrawWorldLines2D casts the whole record array to MapLine2D, so the size must match as well
// as the offsets, or the second record would already be read from the wrong place.
static_assert(offsetof(tagMEKLINEOBJECT, pointCount) == offsetof(MapLine2D, PointCount));
static_assert(offsetof(tagMEKLINEOBJECT, points) == offsetof(MapLine2D, Points));
static_assert(sizeof(tagMEKLINEOBJECT) == sizeof(MapLine2D));

namespace {

using namespace midgl;

constexpr int32_t kFrameClass = 39;
constexpr int32_t kLastOutlinedClass = 23;
constexpr int32_t kFrameLevel = 1;
constexpr int32_t kFrameMaxPoints = 100;
constexpr int32_t kSettingHighlights = 21;
constexpr MidParamId kParamWorldRoadStyle = 0x409;
constexpr int32_t kWorldRoadsByClass = 2;
constexpr uint32_t kEngineWorldLayer = 0x43;
// Class 21, for example, takes theme class 21 + 251 = 272.
constexpr int32_t kWorldThemeOffset = 251;
// Used by MidGL_DrawRoadHighlights alone; DrawHighlights takes the theme's colour for the same
// flag.
constexpr uint16_t kFlag4HighlightColour = 0xFF;
constexpr uint8_t kHighlightFlag2 = 0x02;
constexpr uint8_t kHighlightFlag4 = 0x04;

// The road table is large; the frame keeps one for its painters.
MidGlRoadClassTable* SortRoads(const tagMEKLINEOBJECT* lines, int32_t count, const MidGlRoadOptions& options) {
  // The table is reused, so the returned pointer holds one call's result only until the next call
  // overwrites it.
  static MidGlRoadClassTable table;
  // Counting comes before listing, and both must get the same lines and options, because the
  // listing works on the counted table.
  MidGL_CountRoadClasses(lines, count, &table, &options);
  MidGL_ListRoadClasses(lines, count, &table, &options, MidGL_WorkMemory());
  return &table;
}

// The drawing mode for a class's ordinary fill. Class 39 gets 2 above level 1; at level 1
// MidGL_DrawRoads sends it to DrawFrame instead.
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
      // Coordinates lie as flat x, y pairs: point 3 is read from elements 6 and 7.
      points[size_t(n++)] = {line.points[2 * p], line.points[2 * p + 1]};
    }
  }
  // The array is not initialised, so without a collected point there is no first corner to start
  // the box from.
  if (n == 0) return;
  int32_t x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (int32_t i = 1; i < n; ++i) {
    x0 = std::min(x0, points[size_t(i)].x);
    x1 = std::max(x1, points[size_t(i)].x);
    y0 = std::min(y0, points[size_t(i)].y);
    y1 = std::max(y1, points[size_t(i)].y);
  }
  const uint16_t colour = MidView_GetColor(kFrameClass, kFillSlot);
  // The strokes are offset from the box and do not meet at its corners. A box from (10, 20) to
  // (110, 80) gives left (11, 25)-(10, 80), top (14, 24)-(16, 22)-(108, 24), right (109, 25)-(109,
  // 80) and bottom (13, 82)-(16, 82)-(106, 82).
  const MapPoint2D left[] = {{x0 + 1, y0 + 5}, {x0, y1}};
  const MapPoint2D top[] = {{x0 + 4, y0 + 4}, {x0 + 6, y0 + 2}, {x1 - 2, y0 + 4}};
  const MapPoint2D right[] = {{x1 - 1, y0 + 5}, {x1 - 1, y1}};
  const MapPoint2D bottom[] = {{x0 + 3, y1 + 2}, {x0 + 6, y1 + 2}, {x1 - 4, y1 + 2}};
  QRE_DrawPolygonLine2D(left, 2, 1, colour, 0);
  QRE_DrawPolygonLine2D(top, 3, 1, colour, 0);
  QRE_DrawPolygonLine2D(right, 2, 1, colour, 0);
  QRE_DrawPolygonLine2D(bottom, 3, 1, colour, 0);
}

// Both strokes keep the class's own fill width and change only the colour. The flag 2 list is
// drawn second, over the flag 4 list where they cross.
void DrawHighlights(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table, int32_t roadClass) {
  const int32_t width = MidView_GetWidth(roadClass, kFillSlot);
  DrawList(lines, *MidGL_RoadList(table, roadClass, kMidGlFlag4), {width, MidView_GetColor(kFlag4Colour, kFillSlot)},
           0);
  DrawList(lines, *MidGL_RoadList(table, roadClass, kMidGlFlag2), {width, MidView_GetColor(kFlag2Colour, kFillSlot)},
           0);
}

// True for a view of frame class 0 whose map object is not in the slot that follows the car;
// without a current view it is false.
bool BrowseCondition(tagMEKMAPOBJECT* mapObject) {
  const MidViewState* view = MidView_Current();
  return view != nullptr && view->frameClass == 0 && MidView_GetObjectSlot(mapObject) != kMidViewFollowsCar;
}

// Outside the browse condition the registry is not asked and the switch stays 0, so flag 2
// highlights are off there.
int32_t Flag2Switch(tagMEKMAPOBJECT* mapObject) {
  int32_t value = 0;
  if (BrowseCondition(mapObject)) QZMID_GetParam(kParamFlag2Switch, &value);
  return value;
}

int32_t ElevatedMode(int32_t level) { return level < kRaisedModeLevel ? 0 : 4; }

// Each class gets its outline and then its fill before the next class starts, so a lower class's
// outline cuts across a higher class's fill. Ordinary roads differ: their outlines are all drawn
// before any fill.
void DrawElevated(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table, int32_t level) {
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    const MidGlIndexList& elevated = *MidGL_RoadList(table, c, kMidGlElevated);
    DrawList(lines, elevated, StyleOf(c, kOutlineSlot), ElevatedMode(level));
    DrawList(lines, elevated, StyleOf(c, kFillSlot), ElevatedMode(level));
  }
}

// Counts down and includes both ends; a start below the end draws nothing. Run it before the
// fills, since a later outline would cut through fills already drawn where roads meet.
void DrawOrdinaryOutlines(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table, int32_t from, int32_t to) {
  for (int32_t c = from; c >= to; --c) {
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), StyleOf(c, kOutlineSlot), 0);
  }
}

bool WorldLayerShown() {
  const MidViewState* view = MidView_Current();
  return view != nullptr && view->mapMode != kMapMode25D && MEK_GetParam(kEngineWorldLayer) > 0;
}

// World roads with the road style: outlines, elevated lists, then each
// class's fill (a one-pixel special class drawn two wide) and highlights.
void DrawWorldRoadStyle(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table, int32_t level) {
  // Starts at class 22, while MidGL_DrawRoads starts at 23, so ordinary class 23 roads have no
  // outline here.
  DrawOrdinaryOutlines(lines, table, 22, kMidGlFirstRoadClass);
  DrawElevated(lines, table, level);
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    Style style = StyleOf(c, kFillSlot);
    // Class 39 takes mode 2 at every level here, where FillMode would answer 0 at level 1. The
    // widening below thus reaches classes 24, 30, 32 and 39.
    const int32_t mode = c == kFrameClass ? 2 : FillMode(c, level);
    if (style.width == 1 && (mode == 4 || c == kFrameClass)) style.width = 2;
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), style, mode);
    DrawHighlights(lines, table, c);
  }
}

// World roads in the world classes' own styles (theme class road class + 251).
void DrawWorldClassStyle(const tagMEKLINEOBJECT* lines, MidGlRoadClassTable* table) {
  // Each class is one stroke in its fill style, without outline or highlights, the elevated list
  // before the ordinary one. Higher classes come first, so lower ones end on top.
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    const Style style = StyleOf(c + kWorldThemeOffset, kFillSlot);
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlElevated), style, 4);
    // Unlike FillMode, this gives class 24 mode 3 and leaves classes 30, 32 and 39 at 0.
    const int32_t mode = c == 21 || c == 26 ? 1 : c == 24 ? 3 : 0;
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), style, mode);
  }
}

}  // namespace

extern "C" {

// Draws ordinary lists only, as bare fills from kLastPlainClass down. The three switches are
// passed as 0, so neither settings nor the browse state affect the sorting.
void MidGL_DrawRoadsSimple(const tagMEKLINEOBJECT* lines, int32_t count) {
  if (lines == nullptr || count <= 0) return;
  MidGlRoadClassTable* table = SortRoads(lines, count, MidGlRoadOptions{0, 0, 0, ScaleLevel()});
  for (int32_t c = kLastPlainClass; c >= kMidGlFirstRoadClass; --c) {
    DrawList(lines, *MidGL_RoadList(table, c, kMidGlOrdinary), StyleOf(c, kFillSlot), 0);
  }
}

// Paints in three passes: elevated roads, ordinary outlines, then each class's ordinary fill with
// its highlights. All outlines must be down before the first fill, or roads would look closed off
// at their junctions.
void MidGL_DrawRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (lines == nullptr || count <= 0) return;
  const int32_t level = ScaleLevel();
  const MidGlRoadOptions options{MidView_GetSetting(kSettingFlag4Switch), Flag2Switch(mapObject),
                                 MidView_GetSetting(kSettingAllClasses), level};
  MidGlRoadClassTable* table = SortRoads(lines, count, options);
  DrawElevated(lines, table, level);
  DrawOrdinaryOutlines(lines, table, kLastOutlinedClass, kMidGlFirstRoadClass);
  for (int32_t c = kMidGlLastRoadClass; c >= kMidGlFirstRoadClass; --c) {
    const MidGlIndexList& ordinary = *MidGL_RoadList(table, c, kMidGlOrdinary);
    if (c == kFrameClass && level == kFrameLevel) {
      DrawFrame(lines, ordinary);
    } else {
      // At level 1 the last class borrows the style of class 39, but its mode still comes from its
      // own class.
      const int32_t styleClass = c == kMidGlLastRoadClass && level == kFrameLevel ? kFrameClass : c;
      DrawList(lines, ordinary, StyleOf(styleClass, kFillSlot), FillMode(c, level));
    }
    DrawHighlights(lines, table, c);
  }
}

void MidGL_DrawWorldLines2D(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count) {
  if (lines == nullptr || count <= 0 || !WorldLayerShown()) return;
  // Every line first gets a one-pixel stroke, whatever its class; the styled classes are then
  // drawn over it.
  QRE_DrawOnePixelStrLine2D(reinterpret_cast<const MapLine2D*>(lines), count);
  const int32_t level = ScaleLevel();
  // The flag 4 switch is fixed at 1 here, while MidGL_DrawRoads takes it from the setting.
  const MidGlRoadOptions options{1, Flag2Switch(mapObject), MidView_GetSetting(kSettingAllClasses), level};
  static MidGlRoadClassTable table;
  MidGL_CountWorldRoadClasses(lines, count, &table, &options);
  MidGL_ListWorldRoadClasses(lines, count, &table, &options, MidGL_WorkMemory());
  // Only the value 2 selects the road style; if the registry leaves the word untouched, the 0
  // selects the world classes' own styles.
  int32_t style = 0;
  QZMID_GetParam(kParamWorldRoadStyle, &style);
  if (style == kWorldRoadsByClass) {
    DrawWorldRoadStyle(lines, &table, level);
  } else {
    DrawWorldClassStyle(lines, &table);
  }
}

// Works straight from the records without class lists, so it needs no sorting or work memory. A
// line with both flags gets the flag 2 stroke last, over the flag 4 one.
void MidGL_DrawRoadHighlights(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKLINEOBJECT* lines,
                              int32_t count) {
  if (lines == nullptr || count <= 0 || MidView_GetSetting(kSettingHighlights) <= 0) return;
  // Both switches must be exactly 1; another non-zero value leaves that highlight undrawn.
  const bool flag4 = MidView_GetSetting(kSettingFlag4Switch) == 1;
  const bool flag2 = Flag2Switch(mapObject) == 1;
  // Runs from the last record to the first, so where highlights overlap the earlier record ends on
  // top.
  for (int32_t i = count - 1; i >= 0; --i) {
    const tagMEKLINEOBJECT& line = lines[i];
    const MapPoint2D* points = reinterpret_cast<const MapPoint2D*>(line.points);
    const int32_t width = MidView_GetWidth(line.roadClass, kFillSlot);
    if (flag4 && (line.flags & kHighlightFlag4) != 0) {
      QRE_DrawPolygonLine2D(points, line.pointCount, width, kFlag4HighlightColour, 0);
    }
    if (flag2 && (line.flags & kHighlightFlag2) != 0) {
      QRE_DrawPolygonLine2D(points, line.pointCount, width, MidView_GetColor(kFlag2Colour, kFillSlot), 0);
    }
  }
}

}  // extern "C"

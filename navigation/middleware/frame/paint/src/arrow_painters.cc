// The one-way and route arrow painters: see guidemid/midpaint_route.h.
#include "guidemid/midimage.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midraster.h"
#include "guidemid/midraster_draw.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_arrow_icon.h"
#include "guidemid/midview_services.h"
#include "paint_common.h"

namespace {

using namespace midpaint;

// Draws one-way, route and car arrows from the engine's arrow records, either as an icon turned to
// each heading or as vector shapes. The icon painters share one routine and return a usable flag,
// and on 0 the caller is expected to call the matching shape painter with the same list. The three
// icon holders keep their state between frames until the reset call. The icon painters ignore
// their target argument and blit without naming one, while the shape painters draw into the target
// they are given.
constexpr int32_t kFilledShapes = 1;
constexpr int32_t kRouteArrowLineWidth = 2;

// One holder for each kind, so an icon that fails to load sends only its own kind to the shapes
// and the other two keep their pictures.
MidViewArrowIcon g_oneWay{kMidOneWayDayIcon, kMidOneWayNightIcon};
MidViewArrowIcon g_routeArrow{kMidRouteArrowDayIcon, kMidRouteArrowNightIcon};
MidViewArrowIcon g_carArrow{kMidCarArrowDayIcon, kMidCarArrowNightIcon};

// The rotated copy lives for one arrow only. It is destroyed first and its own memory freed
// second, because the destroy call still needs the struct.
void DrawTurned(const MidImage& image, const tagMEKARROWOBJECT& arrow) {
  MidImage* turned = MidImg_NewRotated(&image, arrow.heading);
  if (turned == nullptr) return;
  // The centre is taken from the turned copy, not from the source image, because rotation can
  // change the size. A copy 41 wide at x 100 starts at 100 - 20 = 80.
  MidImg_BlitImage(turned, arrow.x - turned->width / 2, arrow.y - turned->height / 2, turned->width, turned->height, 0,
                   0, kMidBlitModeDraw);
  MidImg_Destroy(turned);
  MidSys_Free(turned);
}

int32_t DrawIcons(MidViewArrowIcon& icon, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                  int32_t filter) {
  // An empty list still has to answer with the flag, and it does so without asking for the image.
  if (arrows == nullptr || count < 1) return icon.Usable();
  const MidImage* image = icon.Image();
  // Returning before the first arrow means that 0 comes with nothing drawn, so the shapes cannot
  // land on top of icons.
  if (image == nullptr) return 0;
  for (int32_t i = 0; i < count; ++i) {
    if (Painted(arrows[i].value[0], layer, filter)) DrawTurned(*image, arrows[i]);
  }
  return 1;
}

// The shapes' angle: the record's heading measured the screen's way.
double ShapeAngle(const tagMEKARROWOBJECT& arrow) { return 360.0 - arrow.heading; }

void FillShape(MidBitmap* target, const MidRasterPoint* points, int32_t count, uint16_t colour) {
  MidRaster_ScanFillPolygon(target->pixels, &target->width, target->stride, kRowFlip, kChannelOrder,
                            kMidRasterFormat565, points, count, RasterColour(colour));
}

// The open chevron of three strokes: P0-P1, P3-P0 and P0-P5.
template <typename Stroke>
void DrawChevron(const tagMEKARROWOBJECT& arrow, Stroke stroke) {
  // The tip lies 6 pixels ahead of the record's point, the tail 10 behind, and the barbs 4 out at
  // 100 degrees to either side (260 is 360 - 100). For heading 90, phi is 270 and the tail angle
  // 450: angles past 360 are passed on unreduced.
  const double phi = ShapeAngle(arrow);
  const MidRasterPoint tip = AtAngle(arrow.x, arrow.y, 6, phi);
  const MidRasterPoint left = AtAngle(arrow.x, arrow.y, 4, phi + 100);
  const MidRasterPoint right = AtAngle(arrow.x, arrow.y, 4, phi + 260);
  const MidRasterPoint tail = AtAngle(arrow.x, arrow.y, 10, phi + 180);
  const MidRasterPoint strokes[3][2] = {{tip, left}, {right, tip}, {tip, tail}};
  for (const auto& line : strokes) stroke(line);
}

// The filled head: P0 at the tip, the two barbs, the centre, P0 again.
void FillHead(MidBitmap* target, const tagMEKARROWOBJECT& arrow, double tip, double barb, double barbAngle,
              uint16_t colour) {
  // Both barb angles are above 90 degrees, so the barbs lie behind the record's point and that
  // point forms the notch in the back. With barb 10 at 135 degrees the notch is about 7 pixels
  // deep, with 8 at 108 degrees about 2.
  const double phi = ShapeAngle(arrow);
  const MidRasterPoint head[5] = {AtAngle(arrow.x, arrow.y, tip, phi), AtAngle(arrow.x, arrow.y, barb, phi + barbAngle),
                                  MidRasterPoint{arrow.x, arrow.y},
                                  AtAngle(arrow.x, arrow.y, barb, phi + 360 - barbAngle),
                                  AtAngle(arrow.x, arrow.y, tip, phi)};
  FillShape(target, head, 5, colour);
}

}  // namespace

extern "C" {

int32_t MidPaint_OneWayIcons(MidBitmap* /*target*/, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                             int32_t filter) {
  return DrawIcons(g_oneWay, arrows, count, layer, filter);
}

int32_t MidPaint_RouteArrowIcons(MidBitmap* /*target*/, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                                 int32_t filter) {
  return DrawIcons(g_routeArrow, arrows, count, layer, filter);
}

int32_t MidPaint_CarArrowIcons(MidBitmap* /*target*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  // The filter 0 paints every record, so this kind has no layer choice.
  return DrawIcons(g_carArrow, arrows, count, 0, 0);
}

void MidPaint_ResetArrowIcons(void) {
  g_oneWay.Reset();
  g_routeArrow.Reset();
  g_carArrow.Reset();
}

void MidPaint_OneWayShapes(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                           int32_t filter) {
  if (target == nullptr || arrows == nullptr) return;
  const uint16_t colour = MidView_GetColor(kClassOneWay, kSlotInner);
  const bool filled = MidView_GetSetting(kSettingOneWayStyle) == kFilledShapes;
  // Only the filled style is left out in map mode 2; the chevrons are still drawn there.
  if (filled && Param(kParamMapMode) == kMapModeThreeD) return;
  // The raster context is needed by the chevron strokes alone. If it cannot be had, the chevrons
  // are skipped, while the filled heads never depend on it.
  MidRasterContext* context = filled ? nullptr : ContextOn(target);
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKARROWOBJECT& arrow = arrows[i];
    if (!Painted(arrow.value[0], layer, filter)) continue;
    if (filled) {
      FillHead(target, arrow, 15, 10, 135, colour);
    } else if (context != nullptr) {
      DrawChevron(arrow, [&](const MidRasterPoint* line) {
        MidRaster_DrawWidePolylineQuads(context, line, 2, colour, 1, 0, 0);
      });
    }
  }
}

void MidPaint_RouteArrowShapes(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                               int32_t filter) {
  if (target == nullptr || arrows == nullptr) return;
  const uint16_t colour = MidView_GetColor(kClassRouteArrow, kSlotInner);
  const bool filled = MidView_GetSetting(kSettingRouteArrowStyle) == kFilledShapes;
  for (int32_t i = 0; i < count; ++i) {
    const tagMEKARROWOBJECT& arrow = arrows[i];
    if (!Painted(arrow.value[0], layer, filter)) continue;
    if (filled) {
      FillHead(target, arrow, 10, 8, 108, colour);
    } else {
      DrawChevron(arrow, [&](const MidRasterPoint* line) {
        // The two points go in as a run of coordinates x0, y0, x1, y1, which relies on the point
        // struct holding x and then y with nothing between.
        WideLine(target, &line[0].x, 2, kRouteArrowLineWidth, colour);
      });
    }
  }
}

}  // extern "C"

// Arrow painters of the GL ES frame: see guidemid/midgl_painters.h.
#include <cstddef>

#include "guidemid/midgl_painters.h"
#include "guidemid/midimage.h"
#include "guidemid/midview.h"
#include "guidemid/midview_arrow_icon.h"
#include "guidemid/midview_palette_services.h"
#include "guidemid/midview_services.h"
#include "midgl_draw.h"

// Arrow records are read by the drawing engine as direction marks (the
// heading as 16 bits).
static_assert(sizeof(tagMEKARROWOBJECT) == sizeof(DirectionMark));
static_assert(offsetof(tagMEKARROWOBJECT, heading) == offsetof(DirectionMark, angle));
// The turn arrow's parts are read as arrow parts.
static_assert(offsetof(tagMEKPATHLINE, pointCount) == offsetof(ArrowPart, PointCount));
static_assert(offsetof(tagMEKPATHLINE, points) == offsetof(ArrowPart, Points));
static_assert(sizeof(tagMEKPATHLINE) == sizeof(ArrowPart));

namespace {

using namespace midgl;

// One texture slot serves the one-way, route and car arrows alike.
constexpr int32_t kArrowTexture = 6;

constexpr int32_t kSettingOneWayShape = 5;
constexpr int32_t kSettingRouteArrowShape = 57;
constexpr int32_t kMarkSize = 20;
constexpr int32_t kFirstMarkKind = 8;  // + the setting's value 0 or 1; 10 for other values

constexpr int32_t kTurnArrowLevel = 9;

constexpr uint32_t kCarArrowDayIcon = 0x04070003;
constexpr uint32_t kCarArrowNightIcon = 0x04070006;

// Each icon keeps its own state, so giving up one of them leaves the other two in use.
MidViewArrowIcon g_oneWay{kMidOneWayDayIcon, kMidOneWayNightIcon};
MidViewArrowIcon g_routeArrow{kMidRouteArrowDayIcon, kMidRouteArrowNightIcon};
MidViewArrowIcon g_carArrow{kCarArrowDayIcon, kCarArrowNightIcon};

// Returns 0 when there is no image to draw with, which tells the caller to use shapes instead. An
// empty list with a usable image returns 1, since nothing is left for the caller to draw.
int32_t DrawIcons(MidViewArrowIcon& icon, const tagMEKARROWOBJECT* arrows, int32_t count) {
  const MidImage* image = icon.Image();
  if (image == nullptr) return 0;
  if (arrows == nullptr || count <= 0) return 1;
  // The image is uploaded on each call that draws, because another arrow kind may have filled the
  // shared slot since. It has to come before the loop, which refers to the texture by slot number
  // alone.
  QRE_UpdataCasheTex(kArrowTexture, image->pixels, image->alpha, image->pixelSize, image->alphaSize, image->width,
                     image->height);
  for (int32_t i = 0; i < count; ++i) {
    QRE_DrawRotateCasheTex2D(kArrowTexture, arrows[i].x, arrows[i].y, float(arrows[i].heading));
  }
  return 1;
}

void DrawShapes(const tagMEKARROWOBJECT* arrows, int32_t count, int32_t setting) {
  if (arrows == nullptr || count <= 0) return;
  const int32_t value = MidView_GetSetting(setting);
  // Value 0 gives kind 8 and value 1 gives kind 9; another value, such as 7, gives kind 10 rather
  // than being added to the base.
  const int32_t kind = value == 0 || value == 1 ? kFirstMarkKind + value : kFirstMarkKind + 2;
  QRE_DrawDirectionMark2D(reinterpret_cast<const DirectionMark*>(arrows), count, kind, kMarkSize, kMarkSize,
                          MidView_GetColor(kMarkClass, kFillSlot));
}

// Width in the engine's units: 8, or 16 with large arrows. At level 9 without the force flag it is
// halved to 4 or 8; a forced arrow keeps the full width at that level too.
int32_t TurnArrowWidth(bool force, int32_t level) {
  const bool large = Param(kParamLargeArrows) == 1;
  if (force) return large ? 16 : 8;
  if (level == kTurnArrowLevel) return large ? 8 : 4;
  return large ? 16 : 8;
}

}  // namespace

extern "C" {

int32_t MidGL_DrawOneWayIcons(MidBitmap* /*frame*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  return DrawIcons(g_oneWay, arrows, count);
}

int32_t MidGL_DrawRouteArrowIcons(MidBitmap* /*frame*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  return DrawIcons(g_routeArrow, arrows, count);
}

void MidGL_DrawRouteArrows(MidBitmap* frame, const tagMEKPATHOBJECT* path) {
  if (path == nullptr) return;
  // A result of 0 means the icon is not available, not that the path has no arrows. An empty arrow
  // list may still reach the shape painter, which returns at once for it.
  if (MidGL_DrawRouteArrowIcons(frame, path->routeArrows, path->routeArrowCount) == 0) {
    MidGL_DrawRouteArrowShapes(frame, path->routeArrows, path->routeArrowCount);
  }
}

int32_t MidGL_DrawCarArrowIcons(MidBitmap* /*frame*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  return DrawIcons(g_carArrow, arrows, count);
}

// Resets the three icons together, so that the next draw asks for their images afresh.
void MidGL_ResetArrowIcons(void) {
  g_oneWay.Reset();
  g_routeArrow.Reset();
  g_carArrow.Reset();
}

void MidGL_DrawOneWayShapes(MidBitmap* /*frame*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  DrawShapes(arrows, count, kSettingOneWayShape);
}

void MidGL_DrawRouteArrowShapes(MidBitmap* /*frame*/, const tagMEKARROWOBJECT* arrows, int32_t count) {
  DrawShapes(arrows, count, kSettingRouteArrowShape);
}

void MidGL_DrawTurnArrow(const tagMEKGUIDEARROW* arrow, int32_t force) {
  // Checked before the force flag, so a hidden route hides a forced arrow as well.
  if (Param(kParamRouteHidden) != 0) return;
  const int32_t level = ScaleLevel();
  // The force flag bypasses both the setting and the level limit. Without it, level 8 shows
  // nothing and level 9 is the first to show the arrow.
  const bool shown = force != 0 || (MidView_GetSetting(kSettingTurnArrow) != 0 && level >= kTurnArrowLevel);
  if (!shown || arrow == nullptr || arrow->parts == nullptr || arrow->partCount < 1) return;
  // Zeroed first, so fields not set below are 0. The record lives for this call and borrows the
  // parts array of the arrow instead of copying it.
  GuideArrow2D record{};
  record.HeadX = arrow->tipX;
  record.HeadY = arrow->tipY;
  // An engine angle of 90 (north) becomes 270 here, and 0 stays 0 through the final remainder.
  record.HeadAngle = HeadAngleOnScreen(arrow->tipAngle);
  record.PartCount = arrow->partCount;
  record.Parts = reinterpret_cast<const ArrowPart*>(arrow->parts);
  QRE_DrawGuideArrow2D(&record, 1, TurnArrowWidth(force != 0, level), 1,
                       MidView_GetColor(kTurnArrowClass, kFillSlot), MidView_GetColor(kTurnArrowClass, kOutlineSlot));
}

}  // extern "C"

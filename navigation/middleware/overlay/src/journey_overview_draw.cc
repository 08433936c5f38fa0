// The journey overview (frame class 12) drawn: the map of the view's lists,
// the flags of the route's via points and destination and the car, at the
// overview's own scale level and map mode.
#include "guidemid/midicon.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_journey.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "navi/bridge_requests.h"

namespace {

// Lends the overview's scale level and map mode to the shared view state and parameters, paints
// with them, then puts the earlier values back. Map, flags and car are painted in that order, so
// later layers land on top of earlier ones. A step that depends on the overview's scale or mode
// belongs between the save and the restore.
constexpr MidParamId kParamMapMode = 0x400;
constexpr MidParamId kParamScaleLevel = 0x403;
constexpr uint32_t kViaFlags = 0x4020000;
constexpr uint32_t kDestinationFlag = 0x4010002;
constexpr int32_t kDestination = 6;
constexpr int32_t kOverviewCarStep = 9;
// Equal to the success result, so a caller that gets 1 can't tell a complete overview from one
// that was skipped.
constexpr int32_t kNothingDrawn = 1;
constexpr int32_t kJourneyClass = 12;

int32_t ReadWord(MidParamId id) {
  int32_t value = 0;
  MidParam_Get(id, &value);
  return value;
}

void WriteWord(MidParamId id, int32_t value) { MidParam_Set(id, &value); }

// The areas, lines and points the pre-draw fetched into the view's lists.
void PaintMap(const MidViewState& view, MidBitmap* target, tagMEKMAPOBJECT* mapObject, int32_t flag,
              const MidJourneyMapPainters& painters) {
  if (view.areaCount > 0 && painters.areas != nullptr) painters.areas(target, view.areaObjects, view.areaCount);
  // Called without a count check, because this painter takes the map object and not one of the
  // view's lists.
  if (painters.lines != nullptr) painters.lines(mapObject, target, kJourneyClass, flag);
  if (view.pointCount > 0 && painters.points != nullptr) painters.points(target, view.pointObjects, view.pointCount);
}

}  // namespace

extern "C" {

// Returns 0 only when an icon fails to load, and the remaining slots are still tried. Points
// without a position or off the screen are skipped without lowering the result.
int32_t MidView_DrawOverviewFlags(tagMEKMAPOBJECT* mapObject) {
  int32_t result = 1;
  for (int32_t slot = 1; slot <= kDestination; ++slot) {
    int32_t x = 0;
    int32_t y = 0;
    if (MidJourney_GetRoutePoint(slot, &x, &y) == 0) continue;
    int32_t screenX = 0;
    int32_t screenY = 0;
    if (MEK_ConvertCoord(1, &screenX, &screenY, &x, &y, mapObject) == 0 || screenX <= 0 || screenY <= 0) continue;
    // Slot 3 gives 0x4020003, while slot 6 gives the destination's own icon 0x4010002.
    const uint32_t id = slot == kDestination ? kDestinationFlag : kViaFlags + uint32_t(slot);
    MidImage flag{};
    if (MidImg_LoadIcon(&flag, id) != 1) {
      result = 0;
      continue;
    }
    // Fallback anchor for an icon without regions: a quarter in from the left, on the bottom edge.
    int32_t anchorX = flag.width / 4;
    int32_t anchorY = flag.height;
    if (flag.regionCount >= 1 && flag.regions != nullptr) {
      anchorX = flag.regions[0].values[2];
      anchorY = flag.regions[0].values[3];
    }
    if (MidView_IsGlPath() != 0) {
      // The cached draw takes the picture's centre, the plain draw its top left. A 40 by 48 icon
      // anchored at (10, 48) on screen point (200, 100) goes to (210, 76) here and to (190, 52)
      // below, which cover the same place.
      MidIcon_DrawCached(&flag, screenX - anchorX + flag.width / 2, screenY - anchorY + flag.height / 2, flag.width,
                         flag.height, 0, 0, id, flag.width, flag.height);
    } else {
      MidIcon_Draw(&flag, screenX - anchorX, screenY - anchorY, flag.width, flag.height, 0, 0);
    }
  }
  return result;
}

int32_t MidView_DrawJourneyOverview(void* context, MidBitmap* target, tagMEKMAPOBJECT* mapObject, int32_t flag,
                                    const MidJourneyMapPainters* painters) {
  MidViewState* view = MidView_Current();
  const MidJourneyOverview* overview = MidView_GetJourneyOverview();
  if (view == nullptr || target == nullptr || mapObject == nullptr || overview->valid != 1) return kNothingDrawn;
  // No return lies between this save and the restore at the end, so a new early exit would leave
  // the overview's values in the parameters.
  const int32_t savedMode = ReadWord(kParamMapMode);
  const int32_t savedLevel = ReadWord(kParamScaleLevel);
  view->scaleLevel = overview->info.scaleLevel;
  view->mapMode = overview->info.mapMode;
  WriteWord(kParamScaleLevel, view->scaleLevel);
  WriteWord(kParamMapMode, view->mapMode);

  // Without painters the map is left out, but the flags and the car are still drawn.
  if (painters != nullptr) PaintMap(*view, target, mapObject, flag, *painters);
  int32_t result = MidView_DrawOverviewFlags(mapObject);
  tagQCARINFO car{};
  QZMID_GetCarInfo(&car);
  int32_t screenX = 0;
  int32_t screenY = 0;
  if (MEK_ConvertCoord(1, &screenX, &screenY, &car.x, &car.y, mapObject) != 0 && screenX > 0 && screenY > 0) {
    MidIcon_DrawCar2D(mapObject, target, 0, kOverviewCarStep, screenX, screenY);
  } else {
    // A car that can't be placed turns the result to 0 although map and flags are already painted.
    result = 0;
  }

  // The view's copies come back from the parameters, which the exports keep
  // current, not from the copies the frame found.
  view->mapMode = savedMode;
  view->scaleLevel = savedLevel;
  WriteWord(kParamScaleLevel, savedLevel);
  WriteWord(kParamMapMode, savedMode);
  return result;
}

}  // extern "C"

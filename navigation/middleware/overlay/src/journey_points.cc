// The journey points layer: the current journey's start, via points and
// destination as flat icons standing on their hot spots, or as the drawing
// engine's destination flags on the 3D map.
#include <cstring>

#include "guidemid/midcfg.h"
#include "guidemid/midicon.h"
#include "guidemid/midjourney.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "frame_layer_words.h"

namespace {

using namespace midoverlay;

constexpr MidParamId kParamViewKind = 0x1105;
constexpr uint32_t kEngineCarModel = 85;
constexpr int32_t kViewKindBus = 2;
constexpr int32_t kPoints = 7;
constexpr int32_t kStart = 0;
constexpr int32_t kDestination = 6;
constexpr uint32_t kStartIcon = 0x4010001;
constexpr uint32_t kDestinationIcon = 0x4010002;
constexpr uint32_t kViaIconBase = 0x4020000;
constexpr float kFlagScale = 2.0f;

// The journey's points, refreshed from the guided route's destinations.
void RefreshFromRoute(tagQPOI* points) {
  tagMEKBINDROAD* destinations = nullptr;
  const int32_t count = MEK_GetDestinations(&destinations);
  if (count <= 0 || destinations == nullptr) return;
  const bool variant = MidCfg_IsProductVariant() != 0;
  for (int32_t i = kPoints - 1; i >= 0; --i) {
    if (i >= count) continue;
    const tagMEKBINDROAD& entry = destinations[i];
    if (entry.x <= 0 || entry.y <= 0) continue;
    points[i].x = variant ? entry.nearestX : entry.x;
    points[i].y = variant ? entry.nearestY : entry.y;
    CopyBoundedGbkText(points[i].firstText, entry.name);
  }
}

// A point with a position that is not passed yet.
bool Shown(tagQPOI& point) { return point.x > 0 && point.y > 0 && MidJourney_DisplayFlag(point) == 0; }

// The flat icon of point i, 0 for none: the start only while it is shown,
// the destination as the last via point in turn-by-turn mode.
uint32_t FlatIcon(int32_t i, int32_t startShown, bool turnByTurn) {
  if (i == kStart) return startShown != 0 ? kStartIcon : 0;
  if (i == kDestination && !turnByTurn) return kDestinationIcon;
  return kViaIconBase + uint32_t(i);
}

void DrawFlat(tagMEKMAPOBJECT* mapObject, tagQPOI* points, int32_t startShown, bool turnByTurn) {
  const bool gl = MidView_IsGlPath() != 0;
  for (int32_t i = 0; i < kPoints; ++i) {
    if (!Shown(points[i])) continue;
    int32_t x = 0;
    int32_t y = 0;
    int32_t mapX = points[i].x;
    int32_t mapY = points[i].y;
    if (MEK_ConvertCoord(1, &x, &y, &mapX, &mapY, mapObject) == 0) continue;
    const uint32_t id = FlatIcon(i, startShown, turnByTurn);
    if (id == 0) continue;
    MidImage icon{};
    if (MidImg_LoadIcon(&icon, id) != 1) return;
    // The hot spot: region 0's third and fourth values, else the bottom centre.
    const int32_t hotX = icon.regionCount > 0 ? icon.regions[0].values[2] : icon.width / 2;
    const int32_t hotY = icon.regionCount > 0 ? icon.regions[0].values[3] : icon.height;
    if (gl) {
      MidIcon_DrawCached(&icon, x + icon.width / 2 - hotX, y + icon.height / 2 - hotY, icon.width, icon.height, 0, 0,
                         id, icon.width, icon.height);
    } else {
      MidIcon_Draw(&icon, x - hotX, y - hotY, icon.width, icon.height, 0, 0);
    }
  }
}

void DrawFlags(tagMEKMAPOBJECT* mapObject, tagQPOI* points, int32_t startShown, bool turnByTurn) {
  DisplayRecord flags[kPoints] = {};
  int32_t count = 0;
  for (int32_t i = 0; i < kPoints; ++i) {
    if (!Shown(points[i])) continue;
    if (i == kStart && startShown != 1) continue;
    if (i == kDestination && turnByTurn) continue;
    DisplayRecord& flag = flags[count];
    if (MEK_TransfTo3dWor(points[i].x, points[i].y, &flag.WorldX, &flag.WorldY, &flag.WorldZ, mapObject) == 0) {
      flag = DisplayRecord{};
      continue;
    }
    flag.Kind = i;
    ++count;
  }
  const Viewport viewport = ReadViewport();
  Begin3D(mapObject, viewport);
  if (count > 0) QRE_DrawDestinationFlag(flags, count, 0, kFlagScale);
  QRE_EndDraw3D();
  Begin2D(viewport);
}

}  // namespace

extern "C" {

void MidFrame_DrawJourneyPoints(tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || OverlaysHidden() ||
      MidView_ParamWord(kParamViewKind) == kViewKindBus) {
    return;
  }
  tagQPOI* journey = nullptr;
  if (QZMID_GetCurrentJourneyPoint(&journey) != 0 || journey == nullptr || view->frame.journeyDisplay == 0) return;
  tagQPOI points[kPoints];
  std::memcpy(points, journey, sizeof points);
  RefreshFromRoute(points);
  view->mapMode = MidView_ParamWord(kParamMapMode);
  const int32_t startShown = MidView_ParamWord(kParamStartShown);
  const bool turnByTurn = MidJourney_GetTurnByTurnMode() != 0;
  if (MEK_GetParam(kEngineCarModel) == 0) {
    DrawFlat(mapObject, points, startShown, turnByTurn);
  } else {
    DrawFlags(mapObject, points, startShown, turnByTurn);
  }
}

}  // extern "C"

// Bus scheme markers: stations (0x0F010005 first or kind 0, 0x0F010004 last
// or kind 1; drawing engine textures 26 and 32, at five eighths on a flat
// map), the start and end flags (0x0F010001-2, anchored on region 0's right
// and bottom, else (5, height - 5)) and the current position (0x0F010003,
// region 0 else (width / 4, height)).
#include "draw3d/qre.h"
#include "guidemid/midbus.h"
#include "guidemid/midicon.h"
#include "guidemid/midoverlay_bus.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_startup.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "navi/bus_records.h"
#include "bus_support.h"
#include "post_support.h"

namespace {

constexpr MidParamId kParamMapMode = 0x400;
constexpr int32_t kEngineThreeD = 85;
constexpr int32_t kMode3D = 2;
constexpr uint32_t kLowSixteen = 0xFFFF;
constexpr uint32_t kStartFlag = 0x0F010001;
constexpr uint32_t kEndFlag = 0x0F010002;
constexpr uint32_t kPositionMark = 0x0F010003;
constexpr uint32_t kLastStation = 0x0F010004;
constexpr uint32_t kFirstStation = 0x0F010005;
constexpr int32_t kFirstStationTexture = 26;
constexpr int32_t kLastStationTexture = 32;
constexpr int32_t kOffScreen = -100;

struct Anchor {
  int32_t x;
  int32_t y;
};

const BusTravelScheme* ShownScheme() {
  const MidViewState* view = MidView_Current();
  const bool busShown = MidView_ParamWord(midbus::kParamViewKind) == midbus::kViewKindBus;
  if (view == nullptr || view->busScheme == nullptr || !busShown) return nullptr;
  return static_cast<const BusTravelScheme*>(view->busScheme);
}

tagMEKMAPOBJECT* OrMain(tagMEKMAPOBJECT* mapObject) {
  return mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
}

MidRasterPoint ToScreen(int32_t x, int32_t y, tagMEKMAPOBJECT* mapObject) {
  MidRasterPoint p{kOffScreen, kOffScreen};
  if (MEK_ConvertCoord(1, &p.x, &p.y, &x, &y, mapObject) != 1) return MidRasterPoint{kOffScreen, kOffScreen};
  return p;
}

// The station's picture and texture, or false when it gets no marker.
bool StationMarker(const BusSegment& segment, int32_t j, uint32_t* id, int32_t* texture) {
  const uint8_t kind = segment.stops[j].kind;
  const bool first = kind == 0 || (kind == 3 && j == 0);
  const bool last = kind == 1 || (kind == 3 && j == segment.stopCount - 1);
  if (!first && !last) return false;
  *id = first ? kFirstStation : kLastStation;
  *texture = first ? kFirstStationTexture : kLastStationTexture;
  return true;
}

void DrawStation(const MidImage& icon, int32_t texture, MidRasterPoint at, bool fullSize) {
  if (at.x < 0 || at.y < 0) return;
  if (MidView_IsGlPath() != 0) {
    QRE_Draw2DIconRoad(texture, at.x, at.y, fullSize ? icon.width : icon.width * 5 / 8,
                       fullSize ? icon.height : icon.height * 5 / 8);
    return;
  }
  MidIcon_Draw(&icon, at.x - icon.width / 2, at.y - icon.height / 2, icon.width, icon.height, 0, 0);
}

Anchor AnchorOf(const MidImage& icon, Anchor otherwise) {
  if (icon.regionCount < 1 || icon.regions == nullptr) return otherwise;
  return Anchor{icon.regions[0].values[2], icon.regions[0].values[3]};
}

// A mark by its anchor: on GL centred on the anchored picture's middle when
// that lies right of and below the frame's corner; in software when the
// point (or, for the position mark, its top-left corner) does.
void DrawAnchored(const MidImage& icon, uint32_t id, MidRasterPoint at, Anchor anchor, bool cornerTest) {
  const int32_t left = midpost::AddSaturated(at.x, -anchor.x);
  const int32_t top = midpost::AddSaturated(at.y, -anchor.y);
  if (MidView_IsGlPath() != 0) {
    const int32_t x = midpost::AddSaturated(left, icon.width / 2);
    const int32_t y = midpost::AddSaturated(top, icon.height / 2);
    if (x > 0 && y > 0) MidIcon_DrawCached(&icon, x, y, icon.width, icon.height, 0, 0, id, icon.width, icon.height);
    return;
  }
  const bool inside = cornerTest ? left > 0 && top > 0 : at.x > 0 && at.y > 0;
  if (inside) MidIcon_Draw(&icon, left, top, icon.width, icon.height, 0, 0);
}

}  // namespace

extern "C" {

int32_t MidBus_DrawStations(tagMEKMAPOBJECT* mapObject) {
  const BusTravelScheme* scheme = ShownScheme();
  if (scheme == nullptr) return 0;
  MidViewState* view = MidView_Current();
  view->mapMode = MidView_ParamWord(kParamMapMode);
  const bool fullSize = MEK_GetParam(kEngineThreeD) != 0 || view->mapMode == kMode3D;
  const int32_t segments = int32_t(uint32_t(scheme->segmentCount) & kLowSixteen);
  if (segments < 1 || scheme->segments == nullptr || scheme->segments[0].stops == nullptr ||
      scheme->segments[0].stopCount < 1) {
    return 1;
  }
  tagMEKMAPOBJECT* target = OrMain(mapObject);
  for (int32_t s = 0; s < segments; ++s) {
    const BusSegment& segment = scheme->segments[s];
    if (segment.stops == nullptr) continue;
    for (int32_t j = 0; j < segment.stopCount; ++j) {
      uint32_t id = 0;
      int32_t texture = 0;
      if (!StationMarker(segment, j, &id, &texture)) continue;
      MidImage icon{};
      if (MidImg_LoadIcon(&icon, id) != 1) continue;
      DrawStation(icon, texture, ToScreen(segment.stops[j].x, segment.stops[j].y, target), fullSize);
    }
  }
  return 1;
}

int32_t MidBus_DrawEndMarks(tagMEKMAPOBJECT* mapObject, int32_t hidePosition) {
  if (ShownScheme() == nullptr) return 0;
  tagMEKMAPOBJECT* target = OrMain(mapObject);
  tagQCOORD start{};
  tagQCOORD end{};
  const int32_t result = MidBus_GetEndpoints(&start, &end);
  const MidRasterPoint points[2] = {ToScreen(start.x, start.y, target), ToScreen(end.x, end.y, target)};
  const uint32_t flags[2] = {kStartFlag, kEndFlag};
  // Each flag is drawn before the next load, which may empty the icon cache
  // that holds the one before.
  for (int32_t i = 0; i < 2; ++i) {
    MidImage icon{};
    if (MidImg_LoadIcon(&icon, flags[i]) != 1) return 0;
    DrawAnchored(icon, flags[i], points[i], AnchorOf(icon, Anchor{5, icon.height - 5}), false);
  }
  MidCarPosition car{};
  MidView_GetCarPosition(target, &car);
  const MidRasterPoint here = ToScreen(car.x, car.y, target);
  MidImage position{};
  if (MidImg_LoadIcon(&position, kPositionMark) != 1) return 0;
  if (hidePosition != 1) {
    DrawAnchored(position, kPositionMark, here, AnchorOf(position, Anchor{position.width / 4, position.height}), true);
  }
  return result;
}

}  // extern "C"

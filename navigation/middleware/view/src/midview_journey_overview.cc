// The frame objects of a map object and the journey overview's pre-draw.
#include "guidemid/midview_journey_overview.h"

#include <algorithm>

#include "guidemid/midjourney_services.h"
#include "guidemid/midparam.h"
#include "guidemid/midview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_route_paths.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "navi/bridge_requests.h"

namespace {

constexpr MidParamId kParamEnginePreDraw = 0x409;
constexpr int32_t kJourneyKind = 9;
constexpr int32_t kJourneySlots = 7;
constexpr int32_t kFetched = 0;
constexpr int32_t kNoObject = 3;
constexpr int32_t kBusy = 5;

MidJourneyOverview g_overview{};
// The object the pre-draw made: the overview may show a given object in its
// place, which is the caller's and never destroyed here.
tagMEKMAPOBJECT* g_made = nullptr;

// The box around the car and the route's journey points, from the last one
// (the points widen east and north only once those are set).
void WidenBox(int32_t* box) {
  tagQCARINFO car{};
  QZMID_GetCarInfo(&car);
  if (car.x > 0 && car.y > 0) {
    box[0] = box[2] = car.x;
    box[1] = box[3] = car.y;
  }
  for (int32_t slot = 0; slot < kJourneySlots; ++slot) {
    int32_t x = 0;
    int32_t y = 0;
    if (MidJourney_GetRoutePoint(slot, &x, &y) == 0 || x <= 0 || y <= 0) continue;
    box[0] = std::min(box[0], x);
    if (box[2] != 0) box[2] = std::max(box[2], x);
    box[1] = std::min(box[1], y);
    if (box[3] != 0) box[3] = std::max(box[3], y);
  }
}

}  // namespace

extern "C" {

int32_t MidView_FetchFrameObjects(tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  int32_t preDraw = 0;
  MidParam_Get(kParamEnginePreDraw, &preDraw);
  const int32_t off = 0;
  MidParam_Set(kParamEnginePreDraw, &off);
  const void* areas = nullptr;
  view->areaCount = MEK_GetAreaObject(&areas, mapObject);
  view->areaObjects = static_cast<tagMEKAREAOBJECT*>(const_cast<void*>(areas));
  const void* lines = nullptr;
  view->lineCount = MEK_GetLineObject(&lines, mapObject);
  view->lineObjects = static_cast<tagMEKLINEOBJECT*>(const_cast<void*>(lines));
  MidParam_Set(kParamEnginePreDraw, &preDraw);
  tagMEKLABELOBJECT* points = nullptr;
  view->pointCount = MEK_GetPointObject(&points, mapObject);
  view->pointObjects = points;
  if (mapObject != nullptr && mapObject == MEK_GetMainMapObject()) MidView_FetchRoutePaths(mapObject);
  return view->pointCount;
}

int32_t MidView_PreDrawJourneyOverview(tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoObject;
  if (view->preDrawBusy != 0) return kBusy;
  const MidScopedWord busy(&view->preDrawBusy, 1, 0);
  MidJourneyOverview& o = g_overview;
  tagMEKMAPOBJECTINFO held{};
  const bool heldKnown = o.mapObject != nullptr && MEK_GetMapObjectInfo(o.mapObject, &held) != 0;
  if (mapObject != nullptr && heldKnown && held.mapMode == o.info.mapMode) {
    o.mapObject = mapObject;
  } else {
    MidView_ReleaseJourneyOverview();
    WidenBox(o.box);
    // The host's overview size is held to the frame the overview is drawn in.
    int32_t width = view->host.overviewWidth;
    int32_t height = view->host.overviewHeight;
    MidView_ClipToFrame(&width, &height);
    g_made = MEK_CreateMapObject(kJourneyKind, width, height, 0, o.box);
    o.mapObject = g_made;
  }
  int32_t result = kNoObject;
  o.valid = 0;
  if (o.mapObject != nullptr) {
    MidView_FetchFrameObjects(o.mapObject);
    MEK_GetMapObjectInfo(o.mapObject, &o.info);
    o.valid = 1;
    result = kFetched;
  }
  view->frame.kind12Lines = o.valid;  // the line pass of kind 12 paints the fetched lines
  return result;
}

const MidJourneyOverview* MidView_GetJourneyOverview(void) { return &g_overview; }

void MidView_ReleaseJourneyOverview(void) {
  if (g_made != nullptr) MEK_DestroyMapObject(g_made);
  g_made = nullptr;
  g_overview.mapObject = nullptr;
  g_overview.valid = 0;
}

}  // extern "C"

// The map view handles of the host, the kind-to-class table, the map object
// and centre information and the small switches of the view exports. Their
// guards never answer: nothing in these bodies allocates or throws.
#include <cstring>

#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "view_params.h"

using namespace viewparams;

namespace {

constexpr int kSoftwarePath = 9;
constexpr int32_t kOverviewLayer = 9;
constexpr int kEveryPoiType = -1;  // the user point type count that shows every type

constexpr int32_t kFrameClassOfKind[kMidMapViewKinds] = {
    kMidFrameMain,    kMidFrameRouteOverview, kMidFrameMapViewKind2, kMidFrameRouteOverview3, kMidFramePoiView,
    kMidFrameSpecialPoint, kMidFrameJunction, kMidFrameTrafficEvent, kMidFrameOverview8, kMidFrameJourneyOverview};

// The host names map views by 32-bit handles; on a 64-bit host a pointer
// does not fit, so the view hands out slot numbers (from 1) of this table.
// A full table reuses its oldest slot: objects the engine made again replace
// the ones it released.
constexpr int32_t kHandleSlots = 32;
tagMEKMAPOBJECT* g_handles[kHandleSlots];
int32_t g_nextReused = 0;

// Whether a view map object of kind 4 or 5 was asked for since the last
// request of another type (the engine sets a first one up again).
bool g_poiViewAsked = false;
bool g_spViewAsked = false;

tagMEKMAPOBJECT* AskViewObject(int32_t kind, bool& asked, bool& other) {
  other = false;
  tagMEKMAPOBJECT* object = MEK_GetViewMapObject(kind, asked ? 0 : 1);
  asked = true;
  return object;
}

MidViewHostState* HostState() {
  MidViewState* view = MidView_Current();
  return view != nullptr ? &view->host : nullptr;
}

}  // namespace

extern "C" {

int32_t MidView_KindToFrameClass(int32_t kind) {
  return kind >= 0 && kind < kMidMapViewKinds ? kFrameClassOfKind[kind] : kNone;
}

tagMEKMAPOBJECT* MidView_MapObjectOf(int32_t handle) {
  if (handle == 0) return MEK_GetMainMapObject();
  return handle > 0 && handle <= kHandleSlots ? g_handles[handle - 1] : nullptr;
}

int32_t MidView_HandleOf(tagMEKMAPOBJECT* object) {
  if (object == nullptr) return 0;
  for (int32_t slot = 0; slot < kHandleSlots; ++slot) {
    if (g_handles[slot] == object) return slot + 1;
  }
  for (int32_t slot = 0; slot < kHandleSlots; ++slot) {
    if (g_handles[slot] == nullptr) {
      g_handles[slot] = object;
      return slot + 1;
    }
  }
  const int32_t slot = g_nextReused;
  g_nextReused = (g_nextReused + 1) % kHandleSlots;
  g_handles[slot] = object;
  return slot + 1;
}

void MidView_ResetHandleFlags(void) { g_poiViewAsked = g_spViewAsked = false; }

int QZMID_GetMapObjectInfo(int view, tagQMAPOBJECTINFO* info) try {
  tagMEKMAPOBJECT* object = view != 0 ? MidView_MapObjectOf(view) : nullptr;
  if (object == nullptr || info == nullptr) return kEngineFailed;
  tagMEKMAPOBJECTINFO engine{};
  MEK_GetMapObjectInfo(object, &engine);
  *info = tagQMAPOBJECTINFO{{engine.kind, engine.scaleLevel, engine.scaleValue, engine.elevation, engine.angle,
                             engine.mapMode},
                            engine.centerX,
                            engine.centerY};
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetMapViewCenterInfo(int view, tagQMAPCENTERINFO* info) try {
  if (info == nullptr) return kBadArgument;
  std::memset(info, 0, sizeof *info);
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr) return kEngineFailed;
  tagMEKMAPDETAIL detail{};
  const bool read = MEK_GetMapDetailInfo(&detail, object) == 1;
  info->x = detail.x;
  info->y = detail.y;
  info->secondX = detail.nearestX;
  info->secondY = detail.nearestY;
  if (!read) return kEngineFailed;
  info->values[0] = detail.distance;
  info->values[1] = detail.meshNo;
  info->values[2] = detail.roadId;
  // The host's name field is shorter than the engine's: cut to fit.
  CopyBoundedGbkText(info->name, detail.name);
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetMapViewHandle(int viewType, int* handle) try {
  tagMEKMAPOBJECT* object = nullptr;
  if (viewType == kPoiViewKind) {
    object = AskViewObject(kPoiViewKind, g_poiViewAsked, g_spViewAsked);
  } else if (viewType == kSpViewKind) {
    object = AskViewObject(kSpViewKind, g_spViewAsked, g_poiViewAsked);
  } else {
    g_poiViewAsked = g_spViewAsked = false;
    switch (viewType) {
      case 0:
      case 2:
        object = MEK_GetMainMapObject();
        break;
      case 1:
      case 3:
      case 6:
      case 7:
      case 8:
        object = MEK_GetCurOverviewMapObject(viewType);
        break;
      case kOverviewLayer:
        object = MidView_GetJourneyOverview()->mapObject;
        break;
      default:
        return kBadArgument;
    }
  }
  if (object == nullptr) return kEngineFailed;
  if (handle == nullptr) return kBadArgument;
  *handle = MidView_HandleOf(object);
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ShowMapView(int viewType, const tagQRECT* rect) try {
  if (viewType != kOverviewLayer) return kDone;
  MidViewHostState* host = HostState();
  if (rect == nullptr || host == nullptr || rect->left >= rect->right || rect->top >= rect->bottom) {
    return kBadArgument;
  }
  // A rectangle from one end of int to the other is wider than int holds:
  // its size is held at INT_MAX (the overview is drawn at the frame's size
  // at most).
  host->overviewWidth = clamp::Saturate<int32_t>(int64_t{rect->right} - rect->left);
  host->overviewHeight = clamp::Saturate<int32_t>(int64_t{rect->bottom} - rect->top);
  host->overviewX = rect->left;
  host->overviewY = rect->top;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_SetDynamicFrameMax(int value, int index) try {
  MidViewHostState* host = HostState();
  if (host != nullptr && (index == 0 || index == 1)) host->frameMax[index] = value;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_ResetMapView(int flag) try { return flag != 0 ? kDone : kEngineFailed; } EXPORT_GUARD(kEngineFailed)

int QZMID_ViewTmc(int index) try {
  MidViewHostState* host = HostState();
  if (host == nullptr) return kNoResult;
  const bool held = index >= 0 && index < MidTmc_GetEventCount();
  host->trafficEventIndex = held ? index : kNone;
  return held ? kDone : kBadArgument;
} EXPORT_GUARD(kBadArgument)

int QZMID_SetPositioningAccuracy(uint32_t first, uint32_t second, int value) try {
  if (!MidView_IsGlPath()) return kSoftwarePath;
  MidViewHostState* host = HostState();
  if (host == nullptr) return kNoResult;
  host->positioningAccuracy[0] = int32_t(first);
  host->positioningAccuracy[1] = int32_t(second);
  host->positioningAccuracy[2] = value;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_SetUserPOITypes(const int* types, int count, int) try {
  if (count < kEveryPoiType || (count > 0 && types == nullptr)) return kEngineFailed;
  return MEK_SetUserPOITypes(count, types) > 0 ? kDone : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_GetDynamicFlag(int* flag) try {
  if (flag == nullptr) return kBadArgument;
  *flag = MidView_IsGlPath() ? 1 : 0;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_LayerMgr_GetWinHandle(void) try { return 0; } EXPORT_GUARD(0)
void QZMID_LayerMgr_Reset(void) try {} EXPORT_GUARD_VOID()

}  // extern "C"

// The software frame's pre-draw per frame kind and the object fetch.
#include <algorithm>

#include "guidemid/midcfg.h"
#include "guidemid/midframe_compose.h"
#include "guidemid/midframe_services.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_route_paths.h"
#include "guidemid/midview_services.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_user.h"
#include "mapengine/mapengine_view.h"
#include "compose_state.h"

namespace midcompose {

// Gets what a frame kind needs from the map engine before it is drawn. MidFrame_PreDraw is the
// entry: it answers early when suspended or busy, has MidFrame_PrepareFrame reset the per-frame
// words, then sends the kind to the object fetch, the junction steps or an overview builder.
// Results stay in the current view, in the shared ComposeState and in the single FetchedExtras
// returned here, where the drawing code reads them. Flags and counts are reset before each fetch,
// so that a failed one does not show the last frame's data.
FetchedExtras& Extras() {
  static FetchedExtras extras;
  return extras;
}

// Judges the whole list by its first post: at a distance of 500 the count is kept, at 501 it
// becomes 0. A null list or a count of zero or less also gives 0.
int32_t SignPostsKept(const tagMEKSIGNPOST* posts, int32_t count) {
  constexpr int32_t kSignPostReach = 500;
  if (posts == nullptr || count <= 0) return 0;
  return posts[0].distance > kSignPostReach ? 0 : count;
}

// Mode 3 takes any zoom kind, mode 1 only the drawn one and mode 2 only the user picture; any
// other mode, 0 included, takes none.
bool ZoomAccepted(int32_t mode, int32_t zoomKind) {
  constexpr int32_t kZoomBoth = 3;
  constexpr int32_t kZoomDrawnOnly = 1;
  constexpr int32_t kZoomPictureOnly = 2;
  return mode == kZoomBoth || (mode == kZoomDrawnOnly && zoomKind == kMekZoomDrawn) ||
         (mode == kZoomPictureOnly && zoomKind == kMekZoomUserPicture);
}

}  // namespace midcompose

namespace {

using namespace midcompose;

constexpr uint32_t kErrorNoMapData = 0x1000040;
constexpr uint32_t kEnginePreDraw = 7;
constexpr int32_t kSettingNoZoom = 0;
constexpr int32_t kSettingFirstKind = 18;
constexpr int32_t kSettingKeep20 = 20;
constexpr int32_t kSettingZoomKind = 27;
constexpr int32_t kBusSchemeKind = 10;

void PreDrawZoom(MidViewState* view, int32_t slot) {
  ComposeState& state = State();
  const int32_t mode = MidView_GetSetting(kSettingZoomMode);
  // PrepareFrameWords has already cleared zoomPresent, so each early return here leaves the frame
  // without a zoom view. Slot 1 does not get one.
  if (mode == kSettingNoZoom || Param(kParamBrowse) != 0 || slot == 1 || MEK_GetParam(kEngineZoomAllowed) != 1) return;
  if (FetchZoomObject(view) != 1) return;
  if (!ZoomAccepted(mode, view->zoomObject.kind)) return;
  // The kind is kept twice: in the setting, and in the shared state, from which ShownZoomKind
  // answers.
  MidView_SetSetting(kSettingZoomKind, view->zoomObject.kind);
  state.zoomKind = view->zoomObject.kind;
  state.zoomPresent = 1;
}

void PreDrawPosts(MidViewState* view, int32_t slot) {
  ComposeState& state = State();
  // Cleared first, so that slot 1 or a switched-off parameter leaves no posts from an earlier
  // frame.
  view->host.guidePostCount = 0;
  if (slot != 1 && Param(kParamGuidePosts) == 1) {
    // A negative answer from the engine is stored as 0.
    view->host.guidePostCount = std::max(0, MEK_GetGuidePost(view->frame.guidePosts, kMidViewGuidePosts));
  }
  state.signPostCount = 0;
  if (slot != 1 && Param(kParamSignPosts) == 1) {
    tagMEKSIGNPOST post{};
    // The engine call is an argument, so it has finished and post is filled before SignPostsKept
    // looks at the distance.
    state.signPostCount = SignPostsKept(&post, MEK_GetSignPost(&post, 1, 0));
  }
}

// The overview of a descriptor of one kind with the given keys.
tagMEKMAPOBJECT* OverviewObject(int32_t kind, int32_t firstKey, int32_t secondKey, int32_t itemKey) {
  tagMEKOVERVIEWREQUEST request{};
  request.kind = kind;
  request.itemKey = itemKey;
  // A junction request carries only its kind and item key; the other fields keep the zeros of the
  // initialiser.
  if (kind != kMekOverviewJunction) {
    request.value = Param(0xa0c);
    request.flag = 1;
    request.firstKey = firstKey;
    request.secondKey = secondKey;
    MidParam_Get(0x101, request.screen);
    MidParam_Get(kParamOverviewRect, request.screen2);
    // The engine fits the overview in these rectangles: held to the frame,
    // which shows no more.
    MidView_ClipRectToFrame(request.screen);
    MidView_ClipRectToFrame(request.screen2);
  }
  return MEK_GetOverviewMapObject(&request);
}

int32_t PreDrawManeuver(MidViewState* view, tagMEKMAPOBJECT* mapObject) {
  ComposeState& state = State();
  const int32_t key = view->host.crossIndex;
  // Cleared before the early return below: with no crossing chosen the step counts as done, yet
  // ObjectOf will not hand out the old overview.
  view->frame.junctionOverviewValid = 0;
  if (key == kNone) return kDone;
  MEK_FreeMapViewObject(&view->junctionOverview);
  tagMEKMAPOBJECT* source = mapObject;
  // A given map object is reused only while the crossing is the one last requested. With a last
  // key of 4 and a crossing of 5 a new object is requested, and 5 is remembered only if the engine
  // delivers one, so a failed request is tried again in the next frame.
  if (mapObject == nullptr || key != state.lastManeuverKey) {
    source = OverviewObject(kMekOverviewJunction, 0, 0, key);
    if (source != nullptr) state.lastManeuverKey = key;
  }
  if (MEK_GetOverview(&view->junctionOverview, 1, 1, source) != 1) return kNotDrawn;
  view->frame.junctionOverviewValid = 1;
  return kDone;
}

// The stretch chosen with QZMID_ViewTmc, from the traffic stretch list last
// built; a given map object serves while the stretch's last key is the one
// last asked for.
int32_t PreDrawStretch(MidViewState* view, tagMEKMAPOBJECT* mapObject) {
  ComposeState& state = State();
  // Released even when no stretch is chosen, unlike the junction overview, whose old object may
  // stay behind its cleared flag.
  MEK_FreeMapViewObject(&view->trafficOverview);
  int32_t firstKey = 0;
  int32_t lastKey = 0;
  if (view->host.trafficEventIndex == kNone ||
      MidTmc_GetStretchKeys(view->host.trafficEventIndex, &firstKey, &lastKey) != 1) {
    return kNotDrawn;
  }
  tagMEKMAPOBJECT* source = mapObject;
  if (mapObject == nullptr || lastKey != state.lastStretchKey) {
    source = OverviewObject(kMekOverviewStretch, firstKey, lastKey, 0);
    if (source != nullptr) state.lastStretchKey = lastKey;
  }
  return MEK_GetOverview(&view->trafficOverview, 1, 1, source) == 1 ? kDone : kNotDrawn;
}

// Keeps no last key: a given map object is always used, and one is requested from the engine only
// when none was given.
int32_t PreDrawDiffer(MidViewState* view, tagMEKMAPOBJECT* mapObject) {
  MEK_FreeMapViewObject(&view->overview10);
  tagMEKMAPOBJECT* source = mapObject != nullptr ? mapObject : OverviewObject(kMekOverviewDiffer, 0, 0, 0);
  if (source == nullptr) return kNotDrawn;
  return MEK_GetOverview(&view->overview10, 1, 1, source) == 1 ? kDone : kNotDrawn;
}

int32_t PreDrawBusScheme(MidViewState* view) {
  MidViewFrameState& frame = view->frame;
  // The view owns this object from one bus pre-draw to the next. Pointer and flag are cleared
  // straight after it is destroyed, so no early return below leaves a dangling pointer.
  if (frame.busMapObject != nullptr) MEK_DestroyMapObject(frame.busMapObject);
  frame.busMapObject = nullptr;
  frame.busMapValid = 0;
  // Having no scheme is no failure of the pre-draw, but the flag stays 0 and DrawOverview then
  // refuses kind 8.
  if (view->busScheme == nullptr) return kDone;
  // The host's scheme record: a text pointer, then the rectangle's four words.
  const auto* words = reinterpret_cast<const int32_t*>(static_cast<const uint8_t*>(view->busScheme) + sizeof(void*));
  // The second and fourth words change places: 10, 20, 30, 40 from the host become 10, 40, 30, 20
  // for the engine.
  const int32_t rect[4] = {words[0], words[3], words[2], words[1]};
  // The host's screen size for the scheme is held to the frame: the object
  // is drawn into the frame, and a larger size only makes the engine fetch
  // what the frame never shows.
  int32_t width = view->busFirstSegment;
  int32_t height = view->busLastSegment;
  MidView_ClipToFrame(&width, &height);
  frame.busMapObject = MEK_CreateMapObject(kBusSchemeKind, width, height, 0, rect);
  if (frame.busMapObject == nullptr) return kNotDrawn;
  MidView_FetchFrameObjects(frame.busMapObject);
  MEK_GetMapObjectInfo(frame.busMapObject, &frame.busMapInfo);
  // Set last, once the objects and the info are there, because the drawing takes its mode and
  // scale from that info.
  frame.busMapValid = 1;
  return kDone;
}

// Kinds that hold the pre-draw busy flag while they fetch.
int32_t PreDrawBusyKind(int32_t kind, tagMEKMAPOBJECT* mapObject, int32_t slot) {
  switch (kind) {
    case 0:
      // Must come before the car point is applied again, as it fetches the guide posts.
      MidFrame_PreDrawJunction(slot);
      MidView_ApplyCarPoint(mapObject);  // again, now that the guide posts are known
      MidFrame_FetchObjects(0, mapObject);
      return kDone;
    case 7:
    case 11:
      MidView_ApplyCarPoint(mapObject);
      MidFrame_FetchObjects(kind, mapObject);
      return kDone;
    default:
      // Kinds 2, 3, 6, 8, 9 and 10 arrive here; the caller has already dealt with 1, 4, 5 and 12.
      return MidFrame_PreDrawOverview(kind, mapObject);
  }
}

void PrepareFrameWords(MidViewState* view, int32_t kind, tagMEKMAPOBJECT* mapObject) {
  // Without the configuration flag the parameter itself is forced to 0. The engine is told only on
  // or off, so a value of 2 reaches it as 1, while the drawing code still tells 2 apart.
  if (MidCfg_GetPreDrawFlag() == 0) SetParam(kParamEnginePreDraw, 0);
  MEK_SetParam(kEnginePreDraw, Param(kParamEnginePreDraw) != 0 ? 1 : 0);
  view->frame.kind12Lines = 0;
  view->frame.routeOverviewValid = 0;
  view->frame.trafficLines = nullptr;
  view->frame.trafficLineCount = 0;
  State().zoomPresent = 0;
  view->frame.setting20Copy = MidView_GetSetting(kSettingKeep20);
  MidView_ApplyCarPoint(mapObject);
  if (kind != 0) MidView_SetSetting(kSettingFirstKind, 0);
  // The product variant drops the selection for every kind but 7.
  if (kind != 7 && MidCfg_IsProductVariant() == 1) view->selectedIndex = kNone;
}

}  // namespace

extern "C" {

void MidFrame_FetchMapObjects(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  // A null map object stands for the main one in the engine's object calls.
  tagMEKMAPOBJECT* object = mapObject != nullptr ? mapObject : MEK_GetMainMapObject();
  const void* areas = nullptr;
  view->areaCount = MEK_GetAreaObject(&areas, object);
  view->areaObjects = static_cast<tagMEKAREAOBJECT*>(const_cast<void*>(areas));
  // The error is read right after the area call, before the line call can replace it.
  MidView_SetSlot59(MEK_GetLastError() == kErrorNoMapData ? 0 : 1);
  const void* lines = nullptr;
  view->lineCount = MEK_GetLineObject(&lines, object);
  view->lineObjects = static_cast<tagMEKLINEOBJECT*>(const_cast<void*>(lines));
  // The guided route's path object and every guide route's, for every kind:
  // the route hit selection measures the guide routes of the last frame.
  MidView_FetchRoutePaths(object);
  // Drawing code tests this pointer alone, so a path without lines must appear as null.
  view->frame.mainPath = view->routeEventPath.lineCount > 0 ? &view->routeEventPath : nullptr;
  // Only the route list, kind 5, keeps the word across a fetch.
  if (kind != 5) view->frame.multiRoute = 0;
  if (MidCfg_GetTmcFlag() == 1) {
    MidPaint_FetchTrafficInfo(object);
  } else {
    view->frame.trafficLines = nullptr;
    view->frame.trafficLineCount = 0;
  }
  view->pointCount = MEK_GetPointObject(&view->pointObjects, object);
  FetchedExtras& extras = Extras();
  // Pointer and count are reset together, so a failed call leaves null and 0, not last frame's
  // array.
  extras.favorites = nullptr;
  extras.favoriteCount = std::max(0, MEK_GetFavoriteObject(&extras.favorites, object));
  extras.tracks = nullptr;
  extras.trackCount = std::max(0, MEK_GetTrackObject(&extras.tracks, object));
  view->frame.oneWayArrowCount = MEK_GetArrowObject(&view->frame.oneWayArrows, object);
  // Gets the caller's pointer, which may be null, and not the replacement used above.
  MidView_GetCarPosition(mapObject, &extras.car);
  MEK_GetMapInfo(&extras.mapInfo, object);
}

// Points into the static extras: the next fetch overwrites the position, so a caller that needs it
// longer must copy it.
const MidCarPosition* MidFrame_FetchedCar(void) { return &Extras().car; }

void MidFrame_FetchObjects(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidFrame_FetchMapObjects(kind, mapObject);
  FetchedExtras& extras = Extras();
  // Cleared before the call, so that events from an earlier frame cannot remain if the engine
  // writes nothing.
  extras.events = nullptr;
  extras.eventCount = 0;
  MEK_GetEventInfo(&extras.events, &extras.eventCount);
}

// Returns the slot of the map object, which the junction steps need; 0 is also the answer when
// there is no view. Fetching has to come after this call, because it clears the frame's objects.
int32_t MidFrame_PrepareFrame(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return 0;
  view->mapMode = Param(kParamMapMode);
  view->scaleLevel = Param(kParamLevel);
  MidView_UpdateDayNightMode(0);
  const int32_t slot = MidView_GetObjectSlot(mapObject);
  PrepareFrameWords(view, kind, mapObject);
  MidView_ClearFrameObjects();
  return slot;
}

void MidFrame_PreDrawJunction(int32_t slot) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  PreDrawZoom(view, slot);
  PreDrawPosts(view, slot);
}

int32_t MidFrame_PreDrawOverview(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNotDrawn;
  switch (kind) {
    case 2:
      MEK_FreeMapViewObject(&view->routeOverview);
      view->frame.routeOverviewValid = MidView_GetOverviewGles(&view->routeOverview, mapObject) == 1 ? 1 : 0;
      return view->frame.routeOverviewValid == 1 ? kDone : kNotDrawn;
    case 3:
      return PreDrawManeuver(view, mapObject);
    case 6:
      // Kind 6 has its own object and flag, so the route choice and the route overview of kind 2
      // do not overwrite each other.
      MEK_FreeMapViewObject(&view->routeOverview6);
      view->frame.routeOverview6Valid = MidView_GetOverview(&view->routeOverview6, mapObject) == 1 ? 1 : 0;
      return view->frame.routeOverview6Valid == 1 ? kDone : kNotDrawn;
    case 8:
      return PreDrawBusScheme(view);
    case 9:
      return PreDrawStretch(view, mapObject);
    case 10:
      return PreDrawDiffer(view, mapObject);
    default:
      return kDone;  // not reached: both pre-draws hand on only the kinds above
  }
}

int32_t MidFrame_PreDraw(int32_t kind, tagMEKMAPOBJECT* mapObject) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNotDrawn;
  tagMEKMAPOBJECTINFO info{};
  if (mapObject != nullptr) MEK_GetMapObjectInfo(mapObject, &info);
  // Suspension is tested first: it releases the busy word and reports done without touching the
  // frame's objects.
  if (Param(kParamSuspend) == 1) {
    view->preDrawBusy = 0;
    return kDone;
  }
  // Must come before MidFrame_PrepareFrame, which clears objects that a running draw may still be
  // reading.
  if (view->drawBusy != 0) return kBusy;
  const int32_t slot = MidFrame_PrepareFrame(kind, mapObject);
  // These two kinds need only the reset frame words and fetch nothing.
  if (kind == 1 || kind == 4) return kDone;
  if (kind == 5) {
    // During another pre-draw the route list skips its fetch but reports done, where the kinds
    // below report busy. It does not hold the busy word itself.
    if (view->preDrawBusy != 0) return kDone;
    MidFrame_FetchObjects(5, mapObject);
    return kDone;
  }
  if (kind == 12) return MidView_PreDrawJourneyOverview(mapObject);
  if (kind < 0 || kind > 12) return kDone;
  if (view->preDrawBusy != 0) return kBusy;
  // Tied to the scope, so the word is released whichever way the kind's step returns.
  const MidScopedWord busy(&view->preDrawBusy, 1, 0);
  return PreDrawBusyKind(kind, mapObject, slot);
}

}  // extern "C"

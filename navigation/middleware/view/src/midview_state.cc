// The view record, the current-view pointer and the small accessors.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midparam.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midtheme_state.h"
#include "guidemid/midview_hostviews.h"
#include "guidemid/midview_pixels.h"
#include "guidemid/midview_route_paths.h"
#include "guidemid/midview_utils.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Owns the single view record that the rest of the view code reaches through MidView_Current.
// Opening releases what an earlier view held, zeroes the record and sets its starting values;
// closing releases it and makes the current pointer null. The accessors test that pointer, so
// without an open view they do nothing or return a fallback. The host callbacks and the texture
// path live outside the record and can be set before a view is opened.
constexpr int32_t kNone = -1;
constexpr MidParamId kParamCarSlot = 0x800;
constexpr MidParamId kParamSubRect = 0x102;
constexpr MidParamId kParamZoomRect = 0x103;
constexpr MidParamId kParamZoomRect1 = 0x104;

MidViewState g_record;
// Either null or the address of g_record, so it also tells whether a view is open.
MidViewState* g_current = nullptr;
MidDayNightFun g_dayNightCallback = nullptr;
MidGetElementFun g_elementCallback = nullptr;
char g_texturePath[kMidViewTexturePathSize];

// Frees what the record owns and zeroes it.
void ReleaseRecord() {
  // The release helpers find their data through the current view, so this has to run while
  // g_current is still set. With no view open there is nothing to release.
  if (g_current != nullptr) {
    MidView_FreeRoutePaths();
    MidView_FreePathViewCopy();
    MidView_FreeZoomViewCopy();
    MidView_FreeImageSlot(kMidViewImageSlots);
    for (tagMEKOVERVIEWDATA** overview : {&g_record.routeOverview, &g_record.routeOverview6, &g_record.junctionOverview,
                                          &g_record.trafficOverview, &g_record.overview10}) {
      MEK_FreeMapViewObject(overview);
    }
  }
  // Comes after the frees, since it wipes the pointers they need.
  std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
}

}  // namespace

extern "C" {

MidViewState* MidView_Current(void) { return g_current; }

// Opening an open view resets it in place, and the returned address stays the same. Callbacks set
// earlier are kept.
MidViewState* MidView_Open(void) {
  ReleaseRecord();
  g_current = &g_record;
  MidViewState& v = g_record;
  // Zero would read as a real value here, so -1 stands for none. Scale level 0, for one, is a
  // valid level.
  for (int32_t& id : v.zoomPictureIds) id = kNone;
  v.savedScaleLevel = kNone;
  v.selectedIndex = kNone;
  v.subLayerZoomKind = kNone;
  v.transitionSteps = kMidViewTransitionSteps;
  MidView_InitHostState(&v.host);
  MidView_InitFrameState(&v.frame);
  return g_current;
}

void MidView_Close(void) {
  // Must come before g_current is cleared, or ReleaseRecord would skip the frees and then wipe the
  // pointers.
  ReleaseRecord();
  g_current = nullptr;
  g_dayNightCallback = nullptr;
  g_elementCallback = nullptr;
}

MidBitmap* MidView_GetFrameBitmap(void) { return g_current != nullptr ? g_current->frameBitmap : nullptr; }

// Leaves the target unchanged when no view is open, so the caller should give it a value
// beforehand.
void MidView_GetDayNightMode(int32_t* night) {
  if (night != nullptr && g_current != nullptr) *night = g_current->nightMode;
}

void MidView_SetDayNightState(int32_t night, int32_t styleSetIndex) {
  if (g_current == nullptr) return;
  g_current->nightMode = night;
  g_current->styleSetIndex = styleSetIndex;
}

void MidView_SetAutoDayNight(int32_t flag) {
  if (g_current != nullptr) g_current->autoDayNight = flag;
}

// Stores the host's answer in the record instead of returning it. A callback result of 1 means day
// and other results mean night; without a callback the record says that no answer was given.
void MidView_AskHostDayNight(int32_t value) {
  if (g_current == nullptr) return;
  if (g_dayNightCallback == nullptr) {
    g_current->hostDayNightAnswer = kMidHostNoAnswer;
  } else {
    g_current->hostDayNightAnswer = g_dayNightCallback(value) == 1 ? kMidHostDay : kMidHostNight;
  }
}

void MidView_SetDemoActive(int32_t flag) {
  if (g_current != nullptr) g_current->demoActive = flag;
}

int32_t MidView_SetDemoKind(int32_t kind) {
  if (g_current == nullptr) return 0;
  g_current->demoKind = kind;
  return 1;
}

int32_t MidView_GetDemoKind(int32_t* kind) {
  if (kind == nullptr || g_current == nullptr) return 0;
  *kind = g_current->demoKind;
  return 1;
}

// Keeps the pointer, not a copy, so the scheme has to stay alive as long as the view may use it.
int32_t MidView_SetBusScheme(void* scheme) {
  if (g_current == nullptr) return 0;
  g_current->busScheme = scheme;
  return 1;
}

int32_t MidView_SetBusSchemeOverview(void* scheme, int32_t first, int32_t last) {
  if (g_current == nullptr) return 0;
  g_current->busScheme = scheme;
  g_current->busFirstSegment = first;
  g_current->busLastSegment = last;
  return 1;
}

// A null station clears the stored one and returns 0, the same result as without a view. Otherwise
// the source must hold at least as many bytes as busStation, as the copy has a fixed size.
int32_t MidView_SetBusStation(const void* station) {
  if (g_current == nullptr) return 0;
  std::memset(g_current->busStation, 0, sizeof g_current->busStation);
  if (station == nullptr) return 0;
  std::memcpy(g_current->busStation, station, sizeof g_current->busStation);
  return 1;
}

// Returns the index passed in, even when there is no view to store it.
int32_t MidView_SetSelectedIndex(int32_t index) {
  if (g_current != nullptr) g_current->selectedIndex = index;
  return index;
}

// Gives 0 without a view but -1 in a freshly opened one, so 0 alone does not prove that a view is
// open.
int32_t MidView_GetSelectedIndex(void) { return g_current != nullptr ? g_current->selectedIndex : 0; }

int32_t MidView_GetZoomViewFlag(void) { return g_current != nullptr ? g_current->zoomViewShown : 0; }

// The car-slot parameter is read on each call: 1 picks the first slot, other values the second. A
// pointer kept from an earlier call may therefore no longer be the slot in use.
const tagMEKLOCINFO* MidView_CarSlot(void) {
  if (g_current == nullptr) return nullptr;
  return &g_current->carSlots[MidView_ParamWord(kParamCarSlot) == 1 ? 0 : 1];
}

void MidView_StoreCarPosition(const tagMEKLOCINFO* location) {
  if (location == nullptr || g_current == nullptr) return;
  // Dropping const is allowed because the slot lies in the non-const g_record. The check of
  // g_current above rules out a null slot.
  std::memcpy(const_cast<tagMEKLOCINFO*>(MidView_CarSlot()), location, sizeof *location);
}

void MidView_GetLayerRect(int32_t kind, int32_t* rect) {
  if (rect == nullptr) return;
  MidParam_Get(kind == 0 ? kParamSubRect : kind == 1 ? kParamZoomRect1 : kParamZoomRect, rect);
}

void MidView_GetLayerOrigin(int32_t kind, int32_t* left, int32_t* top) {
  int32_t rect[4] = {};
  MidView_GetLayerRect(kind, rect);
  if (left != nullptr) *left = rect[0];
  if (top != nullptr) *top = rect[1];
}

// Edges are inclusive, so 0 to 399 is 400 wide. A rectangle left all zero therefore measures 1 x
// 1, not 0 x 0.
void MidView_GetLayerSize(int32_t kind, int32_t* width, int32_t* height) {
  int32_t rect[4] = {};
  MidView_GetLayerRect(kind, rect);
  if (width != nullptr) *width = MidView_SpanOf(rect[0], rect[2]);
  if (height != nullptr) *height = MidView_SpanOf(rect[1], rect[3]);
}

void MidView_GetValuePair(int32_t* pair, int32_t kind) {
  if (pair == nullptr) return;
  // Cleared first, so a missing view or a kind out of range yields 0, 0 rather than old contents.
  pair[0] = pair[1] = 0;
  if (g_current == nullptr || kind < 0 || kind >= kMidViewValuePairs) return;
  pair[0] = g_current->valuePairs[kind][0];
  pair[1] = g_current->valuePairs[kind][1];
}

// Only forgets the object lists and frees none of them. Each pointer is reset together with its
// count, so that no loop runs over a list that is gone.
void MidView_ClearFrameObjects(void) {
  if (g_current == nullptr) return;
  g_current->areaObjects = nullptr;
  g_current->areaCount = 0;
  g_current->lineObjects = nullptr;
  g_current->lineCount = 0;
  g_current->pointObjects = nullptr;
  g_current->pointCount = 0;
  g_current->host.guidePostCount = 0;
  g_current->host.guidePostBlock = 0;
  g_current->host.junctionPictureSource = 0;
  MidViewFrameState& frame = g_current->frame;
  frame.pointObjects = nullptr;
  frame.pointCount = 0;
  frame.roadEvents = nullptr;
  frame.roadEventCount = 0;
  std::memset(frame.guidePosts, 0, sizeof frame.guidePosts);
  std::memset(frame.junctionPicture, 0, sizeof frame.junctionPicture);
}

// Looks at element 0 of the area list and then of the line list; later elements do not count. The
// count and pointer tests come first, so empty lists are not read.
int32_t MidView_IsFirstObjectMarked(void) {
  if (g_current == nullptr) return 0;
  if (g_current->areaCount > 0 && g_current->areaObjects != nullptr && g_current->areaObjects[0].unused1 == 1) return 1;
  if (g_current->lineCount > 0 && g_current->lineObjects != nullptr && g_current->lineObjects[0].worldValue == 1) return 1;
  return 0;
}

// Copies the whole buffer however short the path is, so the destination needs room for
// kMidViewTexturePathSize characters.
void MidView_GetTexturePath(char* destination) {
  if (destination != nullptr) std::memcpy(destination, g_texturePath, sizeof g_texturePath);
}

int32_t QZMID_SetTexturePath(const char* path) try {
  // A null path is refused before the clearing below, so the previous path stays in force.
  if (path == nullptr) return 1;
  std::memset(g_texturePath, 0, sizeof g_texturePath);
  std::strncpy(g_texturePath, path, sizeof g_texturePath - 1);  // longer paths are cut to 259 characters
  return 0;
} EXPORT_GUARD(-1)

int QZMID_SetDayNightModeCallback(MidDayNightFun callback) try {
  // Needs no open view. Null removes the callback, after which MidView_AskHostDayNight records no
  // answer.
  g_dayNightCallback = callback;
  return 0;
} EXPORT_GUARD(-1)

int QZMID_SetGetElementCB(MidGetElementFun callback) try {
  g_elementCallback = callback;
  return 0;
} EXPORT_GUARD(-1)

MidGetElementFun MidView_GetElementCallback(void) { return g_elementCallback; }

}  // extern "C"

// Zooming the main map (plain, by the middleware's scale level) and single
// map views (through the engine), at once or animated over the host's
// frames: step 0 fixes the start and target levels, every step hands the
// engine one frame of the interpolation.
#include "clamp/clamp.h"
#include "exportguard/export_guard.h"
#include "guidemid/midview.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_zoom.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "view_params.h"

using namespace viewparams;

namespace {

constexpr int32_t kCentringLevelIn = 4;
constexpr int32_t kCentringLevelOut = 3;

struct ZoomAnimation {
  int32_t start;
  int32_t target;
  int32_t startMode;
};

struct ZoomState {
  ZoomAnimation in;
  ZoomAnimation out;
  ZoomAnimation mapView;  // shared by every map view
  // A heading-up map view zoomed out of level 4 keeps its rotation here.
  tagMEKMAPOBJECTINFO savedInfo;
  bool savedValid;
};
ZoomState g_zoom;

bool Animated() {
  int32_t animated;
  Read(kAnimatedZoom, &animated);
  return animated == 1;
}
bool IsLevel(int32_t level) { return level >= 0 && level <= kTopScaleLevel; }

// After a plain zoom the level becomes the one to return to, unless a shown
// point or a demo holds the map.
void KeepZoomedLevel(MidViewState& view) {
  if (view.host.poiShown == 0 && view.demoActive == 0) view.savedScaleLevel = view.scaleLevel;
}

// The host's step counts frames from 0, the engine's from 1; a host that
// steps on past the last frame is held at the last one the engine can count.
void MovieScale(const ZoomAnimation& zoom, int32_t step, tagMEKMAPOBJECT* object) {
  MEK_SetMapMovieScale(zoom.start, zoom.target, clamp::Saturate<int32_t>(int64_t{step} + 1), object);
}

// Step 0 of a plain zoom: the start from the parameters; the read's result.
int32_t StartPlainZoom(MidViewState& view, ZoomAnimation& zoom, int32_t direction) {
  Read(kMapMode, &view.mapMode);
  zoom.startMode = view.mapMode;
  const int32_t result = Read(kScaleLevel, &view.scaleLevel);
  zoom.start = view.scaleLevel;
  // The level is whatever the host last set in the registry: held at the
  // ends of the type rather than wrapped.
  zoom.target = clamp::Saturate<int32_t>(int64_t{zoom.start} + direction);
  return result;
}

void CentreWhenNotBrowsed(int32_t level, int32_t centringLevel) {
  if (MidView_GetObjectSlot(nullptr) != kMidViewBrowsed && level == centringLevel) QZMID_GoToCCP();
}

}  // namespace

extern "C" {

void MidView_ResetZoomState(void) { g_zoom = ZoomState{}; }

int QZMID_ZoomIn(int step) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  if (step < 0) return kBadArgument;
  const int32_t result = step == 0 ? StartPlainZoom(*view, g_zoom.in, 1) : kDone;
  if (g_zoom.in.target > kTopScaleLevel) return result;
  if (IsVariant() && g_zoom.in.startMode == kThreeD) {
    Write(kScaleLevel, g_zoom.in.target);
    return WriteShort(kElevation, 0);
  }
  if (MEK_GetParam(kEngineFreeCamera) == 0) view->scaleLevel = g_zoom.in.target;
  MovieScale(g_zoom.in, step, MEK_GetMainMapObject());
  KeepZoomedLevel(*view);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ZoomOut(int step) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  if (step < 0) return kBadArgument;
  if (step == 0) StartPlainZoom(*view, g_zoom.out, -1);
  if (g_zoom.out.target < 0) return kDone;
  if (IsVariant() && g_zoom.out.startMode == kThreeD) {
    Write(kScaleLevel, g_zoom.out.target);
    WriteShort(kElevation, 0);
    return kDone;
  }
  MovieScale(g_zoom.out, step, MEK_GetMainMapObject());
  KeepZoomedLevel(*view);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ZoomInEx(void) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  const bool pitchZoom = MEK_GetParam(kEngineZoomPitch) != 0;
  Read(kMapMode, &view->mapMode);
  Read(kScaleLevel, &view->scaleLevel);
  int32_t result = kDone;
  if (view->mapMode == kThreeD && !pitchZoom) {
    view->scaleLevel = view->scaleLevel >= kThreeDLevel ? kThreeDLevel : view->scaleLevel + 1;
    result = Write(kScaleLevel, view->scaleLevel);
  } else if (view->mapMode == kThreeD) {
    int32_t elevation;
    Read(kElevation, &elevation);
    WriteShort(kElevation, elevation + 1 > kTopPitchLevel ? kTopPitchLevel : elevation + 1);
  } else if (view->scaleLevel < kTopScaleLevel) {
    Write(kScaleLevel, ++view->scaleLevel);
    KeepZoomedLevel(*view);
  }
  CentreWhenNotBrowsed(view->scaleLevel, kCentringLevelIn);
  return result;
} EXPORT_GUARD(kNoResult)

int QZMID_ZoomOutEx(void) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  const bool pitchZoom = MEK_GetParam(kEngineZoomPitch) != 0;
  Read(kMapMode, &view->mapMode);
  Read(kScaleLevel, &view->scaleLevel);
  if (view->mapMode == kThreeD && !pitchZoom) {
    view->scaleLevel = view->scaleLevel <= kThreeDLevel ? kThreeDLevel : view->scaleLevel - 1;
    Write(kScaleLevel, view->scaleLevel);
  } else if (view->mapMode == kThreeD) {
    int32_t elevation;
    Read(kElevation, &elevation);
    WriteShort(kElevation, elevation - 1 < kTopPitchLevel ? kTopPitchLevel : elevation - 1);
  } else {
    view->scaleLevel = view->scaleLevel <= 0 ? 0 : view->scaleLevel - 1;
    Write(kScaleLevel, view->scaleLevel);
    KeepZoomedLevel(*view);
  }
  CentreWhenNotBrowsed(view->scaleLevel, kCentringLevelOut);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ZoomTo(int level) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  // A level the map has not (outside 0-12) is refused rather than written.
  if (!IsLevel(level)) return kBadArgument;
  view->scaleLevel = level;
  Write(kScaleLevel, level);
  if (MidView_GetObjectSlot(nullptr) != kMidViewBrowsed) QZMID_GoToCCP();
  KeepZoomedLevel(*view);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_MapViewZoomTo(int view, int level, int step) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr || step < 0) return kBadArgument;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  if (info.mapMode == kThreeD) {
    if (info.scaleLevel != kThreeDLevel) MEK_ZoomMap(object, kThreeDLevel);
  } else if (IsLevel(level) && Animated()) {
    if (step == 0) g_zoom.mapView = ZoomAnimation{info.scaleLevel, level, 0};
    MovieScale(g_zoom.mapView, step, object);
  } else if (IsLevel(level)) {
    MEK_ZoomMap(object, level);
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_MapViewZoomInEx(int view, int step) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr || step < 0) return kBadArgument;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  int32_t level = info.scaleLevel;
  if (info.mapMode == kThreeD) {
    if (IsVariant()) {
      if (level < kTopScaleLevel) MEK_ZoomMap(object, level + 1);
    } else if (level != kThreeDLevel) {
      MEK_ZoomMap(object, kThreeDLevel);
    }
    return kDone;
  }
  if (Animated()) {
    if (level < kTopScaleLevel) {
      if (step == 0) g_zoom.mapView = ZoomAnimation{level, level + 1, 0};
      MovieScale(g_zoom.mapView, step, object);
    }
  } else if (level < kTopScaleLevel) {
    MEK_ZoomMap(object, ++level);
  }
  if (info.mapMode == kHeadingUp && level == kCentringLevelIn) {
    if (g_zoom.savedValid && g_zoom.savedInfo.kind == info.kind) {
      MEK_SetMapAngle(object, g_zoom.savedInfo.angle);
    } else {
      g_zoom.savedValid = false;
    }
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_MapViewZoomOutEx(int view, int step) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr || step < 0) return kBadArgument;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  const int32_t level = info.scaleLevel;
  if (info.mapMode == kThreeD && !IsVariant()) {
    if (level != kThreeDLevel) MEK_ZoomMap(object, kThreeDLevel);
    return kDone;
  }
  if (info.mapMode == kHeadingUp && level == kCentringLevelIn) {
    g_zoom.savedInfo = info;
    g_zoom.savedValid = true;
  }
  if (Animated()) {
    if (level < 1) return kDone;
    if (step == 0) g_zoom.mapView = ZoomAnimation{level, level - 1, 0};
    MovieScale(g_zoom.mapView, step, object);
  } else if (level > 0) {
    MEK_ZoomMap(object, level - 1);
  }
  return kDone;
} EXPORT_GUARD(kEngineFailed)

}  // extern "C"

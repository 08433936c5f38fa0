// Rotation and elevation of the main map and of single map views, and the
// mode of a single map view. The exports' guards never answer: nothing in
// these bodies throws (the registry and the engine answer through their own
// guards).
#include "exportguard/export_guard.h"
#include "guidemid/midview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "view_params.h"

using namespace viewparams;

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kInitialElevation = 20;


// The highest pitch per engine scale level with the free camera, for frames
// wider than high and for frames higher than wide.
constexpr int32_t kScaleLevels = 13;
constexpr int32_t kWidePitchCap[kScaleLevels] = {100, 100, 100, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110};
constexpr int32_t kTallPitchCap[kScaleLevels] = {100, 100, 100, 110, 110, 110, 110, 110, 110, 102, 102, 102, 102};

int32_t g_rotationChanged = 0;
// Set until the first QZMID_SetMapViewMode ends.
bool g_firstMapViewModeCall = true;

int32_t EngineWord(uint32_t id) { return int32_t(MEK_GetParam(id)); }

// Within one turn either way; the sign kept.
int32_t WithinTurn(int64_t angle) {
  if (angle > kFullTurn) return int32_t(angle % kFullTurn);
  if (angle < -kFullTurn) return int32_t(-((-angle) % kFullTurn));
  return int32_t(angle);
}

int32_t PitchCap(int32_t scaleLevel) {
  const MidBitmap* frame = MidView_GetFrameBitmap();
  const bool tall = frame != nullptr && frame->width < frame->height;
  const int32_t level = Clamp(scaleLevel, 0, kScaleLevels - 1);  // an engine index
  return tall ? kTallPitchCap[level] : kWidePitchCap[level];
}

int32_t SetPitch(int32_t angle, tagMEKMAPOBJECT* object) {
  return MEK_SetMapMovieAngle(kMoviePitch, angle, 0, 1.0, object);
}

// The view of a map view object in the three-dimensional mode shows level 11;
// the level it had is kept to return to.
void ZoomToThreeD(MidViewState& view, tagMEKMAPOBJECT* object, int32_t level) {
  if (level != kThreeDLevel) {
    MEK_ZoomMap(object, kThreeDLevel);
    Write(kScaleLevel, kThreeDLevel);
  }
  view.savedScaleLevel = level;
}

void ReturnToSavedLevel(MidViewState& view, tagMEKMAPOBJECT* object) {
  if (view.savedScaleLevel < 0) return;
  MEK_ZoomMap(object, view.savedScaleLevel);
  view.savedScaleLevel = kNone;
}

int32_t NextMapViewMode(MidViewState& view, tagMEKMAPOBJECT* object, const tagMEKMAPOBJECTINFO& info,
                        int32_t direction, int32_t mode) {
  const int32_t level = info.scaleLevel;
  if (direction == 0) {
    if (mode == kThreeD) {
      ZoomToThreeD(view, object, level);
      view.scaleLevel = level;
      view.mapMode = kThreeD;
    } else {
      ReturnToSavedLevel(view, object);
    }
    return mode;
  }
  if (direction == 1) {
    int32_t next = info.mapMode + 1;
    if (next == kThreeD) ZoomToThreeD(view, object, level);
    if (next > kThreeD) {
      // Only the first call of a process.
      if (g_firstMapViewModeCall) {
        Read(kScaleLevel, &view.scaleLevel);
        MEK_ZoomMap(object, view.scaleLevel);
      }
      next = 0;
      ReturnToSavedLevel(view, object);
    }
    return next;
  }
  int32_t previous = info.mapMode - 1;
  if (previous < 0 || previous == kThreeD) {
    previous = kThreeD;
    ZoomToThreeD(view, object, level);
  } else if (previous == 1) {
    ReturnToSavedLevel(view, object);
  }
  return previous;
}

}  // namespace

extern "C" {


int32_t MidView_TakeRotationChanged(void) {
  const int32_t changed = g_rotationChanged;
  g_rotationChanged = 0;
  return changed;
}

void MidView_ResetCameraState(void) {
  MidView_SetElevationAngle(kInitialElevation);
  g_rotationChanged = 0;
}

int QZMID_RotateMap(int delta) try {
  int32_t rotation;
  Read(kRotation, &rotation);
  // The sum is held within a turn, as a map view's angle is: the 16-bit
  // parameter would otherwise wrap after enough turns in one direction.
  const int32_t result = WriteShort(kRotation, WithinTurn(int64_t(rotation) + delta));
  if (result == kDone) g_rotationChanged = 1;
  return result;
} EXPORT_GUARD(kMidParamUnknown)

int QZMID_RotateMapView(int view, int angle, int absolute) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr) return kBadArgument;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  const int64_t wanted = absolute == 1 ? int64_t(angle) : int64_t(angle) + info.angle;
  if (MEK_SetMapAngle(object, WithinTurn(wanted)) != 0) g_rotationChanged = 1;
  return kDone;
} EXPORT_GUARD(kEngineFailed)

int QZMID_AdjustMapElevation(int delta) try {
  const int32_t pitch = EngineWord(kEnginePitch);
  if (EngineWord(kEngineFreeCamera) == 0) {
    if (EngineWord(kEnginePitchLevels) == 0) {
      const int32_t elevation = Clamp(int64_t(pitch) + delta, 0, kFlat);
      SetPitch(elevation, MEK_GetMainMapObject());
      MidView_SetElevationAngle(elevation);
    } else {
      const int32_t level = delta >= 1 ? pitch + 1 : pitch - 1;
      MEK_SetParam(kEnginePitch, Clamp(level, 0, kTopPitchLevel));
    }
    return kDone;
  }
  const int64_t wanted = int64_t(pitch) + delta;
  const int32_t cap = PitchCap(EngineWord(kEngineScaleLevel));
  const int32_t angle = wanted < 1 ? 0 : wanted < cap ? int32_t(wanted) : cap;
  SetPitch(angle, MEK_GetMainMapObject());
  MidView_SetElevationAngle(angle);
  return angle <= kFlat ? kDone : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_AdjustMapElevationEx(int delta) try {
  int32_t elevation;
  const int32_t result = Read(kElevation, &elevation);
  SetPitch(Clamp(int64_t(elevation) + delta, 0, kFlat), MEK_GetMainMapObject());
  return result;
} EXPORT_GUARD(kMidParamUnknown)

int QZMID_AdjustMapViewElevationEx(int view, int value, int absolute) try {
  tagMEKMAPOBJECT* object = MidView_MapObjectOf(view);
  if (object == nullptr) return kEngineFailed;
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  const int64_t wanted = absolute == 1 ? int64_t(value) : int64_t(info.elevation) + value;
  MEK_SetMapMode(object, kThreeD);
  return SetPitch(Clamp(wanted, 0, kFlat), object) != 0 ? kDone : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

int QZMID_SetMapViewMode(int view, int direction, int mode) try {
  MidViewState* record = MidView_Current();
  tagMEKMAPOBJECT* object = view != 0 ? MidView_MapObjectOf(view) : nullptr;
  if (object == nullptr || record == nullptr || direction < -1 || direction > 1) {
    g_firstMapViewModeCall = false;
    return kBadArgument;
  }
  tagMEKMAPOBJECTINFO info{};
  MEK_GetMapObjectInfo(object, &info);
  const int32_t next = NextMapViewMode(*record, object, info, direction, mode);
  const int32_t set = MEK_SetMapMode(object, next);
  g_firstMapViewModeCall = false;
  return set == 1 ? kDone : kEngineFailed;
} EXPORT_GUARD(kEngineFailed)

}  // extern "C"

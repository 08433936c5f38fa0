// Map mode and scale level, and the view-mode cycle: north up, heading up,
// three-dimensional, at once or animated over the host's frames. The scale
// level of the two-dimensional modes is kept in savedScaleLevel while the
// three-dimensional mode shows level 11, and the configuration save reads it.
// The exports' guards never answer: nothing in these bodies throws (the
// registry and the engine answer through their own guards).
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midview.h"
#include "guidemid/midview_car.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "view_params.h"

using namespace viewparams;

namespace {


constexpr int32_t kLastStep = 4;
constexpr int32_t kSteps = 5;  // the zoom factor tables' length
constexpr int32_t kAngleSteps = 10;

constexpr double kNorthUpFactors[kSteps] = {0.9, 0.7, 0.5, 0.2, 0.0};
constexpr double kThreeDFactors[kSteps] = {0.2, 0.5, 0.8, 0.9, 1.0};

struct Transition {
  MidCarPosition car;
  int32_t scaleLevel;
  int32_t target;
  int32_t rotation;
  int32_t elevation;
  int32_t angles[kAngleSteps];
  int32_t noRotation;
  intptr_t savedPitchLevels;
};
Transition g_transition;

// The current mode and scale level into the view's copies: the level the
// three-dimensional mode started from is taken once.
void TakeCurrentMode(MidViewState& view) {
  Read(kMapMode, &view.mapMode);
  if (view.mapMode == kThreeD && view.threeDScaleTaken == 0) {
    Read(kThreeDScaleLevel, &view.scaleLevel);
    view.threeDScaleTaken = 1;
  } else {
    Read(kScaleLevel, &view.scaleLevel);
  }
}

void KeepLevelToReturnTo(MidViewState& view) {
  if (view.savedScaleLevel == kNone) view.savedScaleLevel = view.scaleLevel;
}

// The parameter writes of a mode; the result of the last registry access.
int32_t WriteMode(int32_t mode, int32_t level) {
  switch (mode) {
    case kHeadingUp:
      Write(kScaleLevel, level);
      Write(kThreeDScaleLevel, level);
      return Write(kMapMode, kHeadingUp);
    case kThreeD: {
      Write(kScaleLevel, level < kThreeDLevel ? kThreeDLevel : level);
      Write(kMapMode, kThreeD);
      int32_t elevation;
      return Read(kElevation, &elevation);
    }
    default:
      Write(kMapMode, kNorthUp);
      Write(kScaleLevel, level);
      return Write(kThreeDScaleLevel, level);
  }
}

// The car's screen point (x low, y high) at the given share of the frame height.
void PlaceCar(int32_t numerator, int32_t denominator) {
  const MidBitmap* frame = MidView_GetFrameBitmap();
  const int32_t width = frame != nullptr ? frame->width : 0;
  const int32_t height = frame != nullptr ? frame->height : 0;
  MEK_SetParam(kEngineCarPoint, intptr_t((height * numerator / denominator) << 16 | (width / 2)));
}

void Movie(int32_t kind, int32_t angle, double factor) {
  MEK_SetMapMovieAngle(kind, angle, 0, factor, MEK_GetMainMapObject());
}

// Step 0: the target mode, its parameters and the angle of every step.
int32_t PrepareTransition(MidViewState& view, int32_t steps) {
  Transition& t = g_transition;
  t.savedPitchLevels = MEK_GetParam(kEnginePitchLevels);
  TakeCurrentMode(view);
  Read(kRotation, &t.rotation);
  Read(kElevation, &t.elevation);
  std::memset(&t.car, 0, sizeof t.car);
  std::memset(t.angles, 0, sizeof t.angles);
  t.noRotation = 0;
  MidView_GetCarPosition(nullptr, &t.car);

  KeepLevelToReturnTo(view);
  t.target = view.mapMode + 1;
  if (t.target == kThreeD) view.savedScaleLevel = view.scaleLevel;
  if (t.target > kThreeD) {
    t.target = kNorthUp;
    view.scaleLevel = view.savedScaleLevel;
  }
  view.mapMode = t.target;
  t.scaleLevel = view.scaleLevel;

  const int32_t elevation = MidView_GetElevationAngle();
  int32_t result = kDone;
  if (t.target == kHeadingUp) {
    int32_t turn = kFlat - t.car.heading;
    if (turn < 0) turn = 450 - t.car.heading;
    if (turn == 0) {
      t.noRotation = 1;
    } else {
      for (int32_t k = 0; k < steps; ++k) t.angles[k] = turn / steps * (k + 1);
      t.angles[steps - 1] += turn % steps;
    }
    Write(kMapMode, kHeadingUp);
    Write(kScaleLevel, t.scaleLevel);
    result = Write(kThreeDScaleLevel, t.scaleLevel);
    PlaceCar(3, 4);
  } else if (t.target == kThreeD) {
    const int32_t step = (kFlat - elevation) / steps;
    for (int32_t k = 0; k < steps; ++k) {
      const int32_t angle = kFlat - step * (k + 1);
      t.angles[k] = angle < 0 ? 0 : angle;
    }
    Write(kScaleLevel, t.scaleLevel < kTopScaleLevel ? kThreeDLevel : t.scaleLevel);
    result = Write(kMapMode, kThreeD);
    PlaceCar(3, 4);
    MEK_SetParam(kEnginePitchLevels, 0);
  } else {
    const int32_t step = (kFlat - elevation) / steps;
    for (int32_t k = 0; k < steps; ++k) {
      const int32_t angle = elevation + step * (k + 1);
      t.angles[k] = angle > kFlat ? kFlat : angle;
    }
  }
  return result;
}

// One frame of the transition; the result of its last registry access, or
// `result` when it makes none.
int32_t RunStep(int32_t step, int32_t result) {
  const Transition& t = g_transition;
  switch (t.target) {
    case kHeadingUp:
      Movie(kMovieRotation, t.noRotation ? 0 : t.angles[step], 1.0);
      return result;
    case kThreeD:
      Movie(kMoviePitch, t.angles[step], kThreeDFactors[step]);
      if (step == kLastStep) Movie(kMoviePitch, MidView_GetElevationAngle(), 1.0);
      return result;
    case kNorthUp:
      Movie(kMoviePitch, t.angles[step], kNorthUpFactors[step]);
      if (t.angles[step] >= kFlat || step == kLastStep) {
        Movie(kMoviePitch, kFlat, 0.0);
        Write(kMapMode, kNorthUp);
        result = Write(kScaleLevel, t.scaleLevel);
        PlaceCar(1, 2);
      }
      return result;
    default:
      return kNoResult;  // never taken: step 0 leaves the target at 0, 1 or 2
  }
}

}  // namespace

extern "C" {

int QZMID_GetMapScaleLevel(int* level) try { return QZMID_GetParam(kScaleLevel, level); } EXPORT_GUARD(kMidParamUnknown)
int QZMID_GetMapMode(int* mode) try { return QZMID_GetParam(kMapMode, mode); } EXPORT_GUARD(kMidParamUnknown)
int QZMID_SetMapScaleLevel(int level) try { return Write(kScaleLevel, level); } EXPORT_GUARD(kMidParamUnknown)
int QZMID_SetMapMode(int mode) try { return Write(kMapMode, mode); } EXPORT_GUARD(kMidParamUnknown)

int QZMID_SetViewMode(int mode) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  TakeCurrentMode(*view);
  KeepLevelToReturnTo(*view);
  view->mapMode = mode;
  view->scaleLevel = view->savedScaleLevel;
  if (mode < kNorthUp || mode > kThreeD) return kNoResult;
  WriteMode(mode, view->scaleLevel);
  return kDone;
} EXPORT_GUARD(kNoResult)

int QZMID_ToNextViewModeEx(void) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  TakeCurrentMode(*view);
  view->mapMode += 1;
  KeepLevelToReturnTo(*view);
  if (view->mapMode > kThreeD) {
    view->mapMode = kNorthUp;
    view->scaleLevel = view->savedScaleLevel;
  }
  return WriteMode(view->mapMode, view->scaleLevel);
} EXPORT_GUARD(kNoResult)

int QZMID_ToNextViewMode(int step) try {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return kNoResult;
  // The step count divides the turn and both step and count index five-entry
  // tables: anything else from the host is refused.
  const int32_t steps = view->host.frameMax[1];
  if (steps < 1 || steps > kSteps || step < 0 || step >= steps) return kBadArgument;
  const int32_t result = step == 0 ? PrepareTransition(*view, steps) : kDone;
  return RunStep(step, result);
} EXPORT_GUARD(kNoResult)

void MidView_ResetModeState(void) {
  g_transition = Transition{};
  MidView_ResetCameraState();
  MidView_ResetHandleFlags();
}

}  // extern "C"

// The view state, the start zoom tables and the level rows.
#include "view/view_state.h"

#include <algorithm>

#include "modules/m3d.h"
#include "modules/map.h"
#include "view/map_object.h"

namespace view {
namespace {

constexpr int32_t kNoThreeDParam = 78;   // map module: 3D display option
constexpr int32_t kThreeDDataParam = 65;  // 3D module: 3D data for the main view
constexpr intptr_t kThreeDOff = 0;
constexpr intptr_t kThreeDWithData = 2;
constexpr int32_t kLargeScreenSide = 500;

// One row per level, indexed by the level number. The units and sub steps are copied into the zoom
// tables, while the pitch columns are read directly by AssembleLevelRows.
struct StartRow {
  int32_t label, unitsX, unitsY;
  std::array<int32_t, kSubSteps> subX, subY;
  int32_t defaultPitch, pitchSpan, pitchCap;
};

constexpr StartRow kStartRows[kLevels] = {
    {500000, 128554, 124062, {128554, 110000, 90000, 70000}, {124062, 106156, 86854, 67553}, 50, 10, 100},
    {200000, 46000, 45000, {62000, 58000, 52000, 46000}, {60000, 56000, 50000, 44000}, 50, 10, 100},
    {50000, 6000, 6000, {7500, 7000, 6500, 6000}, {7500, 7000, 6500, 6000}, 60, 5, 100},
    {10000, 1400, 1400, {2000, 1800, 1600, 1400}, {2000, 1800, 1600, 1400}, 50, 10, 110},
    {5000, 800, 800, {1400, 1200, 1000, 800}, {1400, 1200, 1000, 800}, 50, 10, 110},
    {2000, 300, 300, {600, 500, 400, 300}, {600, 500, 400, 300}, 50, 10, 110},
    {1000, 150, 150, {270, 230, 190, 150}, {270, 230, 190, 150}, 50, 10, 110},
    {500, 64, 64, {120, 100, 80, 64}, {120, 100, 80, 64}, 50, 5, 110},
    {200, 32, 32, {52, 44, 38, 32}, {52, 44, 38, 32}, 50, 10, 110},
    {100, 16, 16, {30, 25, 21, 16}, {30, 25, 21, 16}, 45, 10, 110},
    {50, 8, 8, {14, 12, 10, 8}, {14, 12, 10, 8}, 35, 10, 110},
    {25, 4, 4, {6, 5, 4, 4}, {6, 5, 4, 4}, 20, 5, 110},
    {15, 3, 3, {3, 3, 3, 3}, {3, 3, 3, 3}, 15, 5, 110},
};

constexpr std::array<int32_t, kSteps3D> kPitchStepsLow = {85, 82, 80, 78, 75, 72, 70, 68, 65, 60};
constexpr std::array<int32_t, kSteps3D> kPitchSteps10 = {85, 80, 75, 70, 65, 60, 55, 50, 48, 45};
constexpr std::array<int32_t, kSteps3D> kPitchSteps11 = {85, 80, 75, 70, 60, 50, 48, 45, 40, 35};
constexpr std::array<int32_t, kSteps3D> kPitchSteps12 = {85, 80, 75, 70, 60, 50, 40, 30, 20, 10};

constexpr int32_t kDemoPitch[kSteps3D] = {40, 30, 22, 20, 18, 16, 14, 12, 8, 0};
// Rows are picked by the numeric value of DemoClass, so their order has to follow that
// enumeration.
constexpr int32_t kDemoUnits[4][kSteps3D] = {{10, 8, 5, 3, 3, 3, 2, 2, 2, 1},
                                            {10, 8, 6, 3, 3, 2, 2, 2, 2, 1},
                                            {12, 8, 6, 3, 3, 2, 2, 2, 2, 1},
                                            {8, 6, 4, 3, 2, 2, 2, 2, 1, 1}};
}  // namespace

// Sets up the state on first use. The set-up itself calls State again through the recompute; with
// the flag already set, that inner call returns the partly filled state instead of recursing
// without end.
ViewState& State() {
  static ViewState state;
  static bool reset = false;
  if (!reset) {
    reset = true;  // before the reset, whose recompute reads the state
    // ResetState derives the screen centre from the size it finds, so these zeros make the first
    // centre 0, 0.
    state.screenWidth = state.screenHeight = 0;  // no screen before the first start
    ResetState(&state);
  }
  return state;
}

// Built once and handed out as const. ResetState copies the tables into the state, so later
// changes to that copy are undone by a reset.
const ZoomTables& StartTables() {
  static const ZoomTables tables = [] {
    ZoomTables t{};
    for (int i = 0; i < kLevels; ++i) {
      const StartRow& r = kStartRows[i];
      t.unitsX[size_t(i)] = r.unitsX;
      t.unitsY[size_t(i)] = r.unitsY;
      t.subStepX[size_t(i)] = r.subX;
      t.subStepY[size_t(i)] = r.subY;
      t.scaleLabels[size_t(i)] = r.label;
    }
    t.level0PitchSteps = kPitchStepsLow;
    return t;
  }();
  return tables;
}

// Levels 0 to 9 share the default table, and so does any number outside the known levels.
const std::array<int32_t, kSteps3D>& PitchSteps(int level) {
  switch (level) {
    case 10: return kPitchSteps10;
    case 11: return kPitchSteps11;
    case 12: return kPitchSteps12;
    default: return kPitchStepsLow;
  }
}

// Units come from the state's own tables but pitches from the start rows. After a change to
// state->tables this has to run again, or the rows keep the old sub steps.
void AssembleLevelRows(ViewState* state) {
  for (int i = 0; i < kLevels; ++i) {
    LevelRow& row = state->rows[size_t(i)];
    for (int s = 0; s < kSubSteps; ++s) {
      // X and y units alternate: sub step 1 of level 0 puts 110000 at index 2 and 106156 at index
      // 3.
      row.subSteps[size_t(2 * s)] = state->tables.subStepX[size_t(i)][size_t(s)];
      row.subSteps[size_t(2 * s + 1)] = state->tables.subStepY[size_t(i)][size_t(s)];
    }
    row.pitchSteps = PitchSteps(i);
    row.defaultPitch = kStartRows[i].defaultPitch;
    row.pitchSpan = kStartRows[i].pitchSpan;
    row.pitchCap = kStartRows[i].pitchCap;
  }
}

// Puts the start values back and ends with a recompute of the main view, so the steps before that
// call must leave everything it reads in place.
void ResetState(ViewState* state) {
  // Read first, because the fields are overwritten below. The main view gets the centre held here,
  // while the state's new centre is half of the held size: a width of 800 gives 400.
  const int32_t heldCenterX = state->screenCenterX, heldCenterY = state->screenCenterY;
  const int32_t heldWidth = state->screenWidth, heldHeight = state->screenHeight;
  state->main = tagMEKMAPOBJECT{};
  state->farEdgeY = 0;
  state->horizonY = 0;
  state->movedFlags = 0;
  state->demoCamera = 0;
  state->levelSwitch = 0;
  // Must come before the start units are read for the main view and before the level rows are
  // assembled.
  state->tables = StartTables();

  tagMEKMAPOBJECT& main = state->main;
  main.mode = kMekViewNorthUp;
  main.step3D = kStartStep3D;
  main.centerX = kStartCenterX;
  main.centerY = kStartCenterY;
  main.level = kStartLevel;
  main.heightFactor = 1.0;
  main.unitsPerPixelX = state->tables.unitsX[kStartLevel];
  main.unitsPerPixelY = state->tables.unitsY[kStartLevel];
  main.screenCenterX = heldCenterX;
  main.screenCenterY = heldCenterY;

  state->scaleIndex = kStartLevel;
  state->screenLeft = state->screenTop = 0;
  state->screenCenterX = heldWidth / 2;
  state->screenCenterY = heldHeight / 2;
  state->screenWidth = kStartScreenWidth;
  state->screenHeight = kStartScreenHeight;
  state->carDirections = kStartCarDirections;
  state->lastLocation = tagMEKLOCINFO{};
  state->lastLocation.x = kStartCenterX;
  state->lastLocation.y = kStartCenterY;

  // The default pitch on the next line is read from these rows, so they have to be filled first.
  AssembleLevelRows(state);
  main.pitch = state->rows[kStartLevel].defaultPitch;
  RecomputeMapObject(&main, kStartLevel, 0, main.pitch, 0, 0);
}

// A side of exactly 500 still counts as small, and a square screen counts as portrait. So 800 by
// 480 is large landscape, 480 by 800 large portrait and 400 by 400 small portrait.
DemoClass DemoClassOf(int32_t width, int32_t height) {
  const bool large = width > kLargeScreenSide || height > kLargeScreenSide;
  if (!large) return height < width ? DemoClass::kSmallLandscape : DemoClass::kSmallPortrait;
  return width > kLargeScreenSide && height < width ? DemoClass::kLargeLandscape : DemoClass::kLargePortrait;
}

// Both small classes share camera class 0.
int CameraClassOf(DemoClass demoClass) {
  switch (demoClass) {
    case DemoClass::kLargeLandscape: return 1;
    case DemoClass::kLargePortrait: return 2;
    default: return 0;
  }
}

// A step outside the table uses the nearest column, so step 12 reads the last one.
int32_t DemoUnitsPerPixel(DemoClass demoClass, int step3D) {
  return kDemoUnits[int(demoClass)][std::clamp(step3D, 0, kSteps3D - 1)];
}
int32_t DemoPitch(int step3D) { return kDemoPitch[std::clamp(step3D, 0, kSteps3D - 1)]; }

// Returns 1 when the 3D layer is to be left out: the option is off, or it asks for 3D with data
// and the 3D module reports none. For other option values the 3D module is not asked.
uint8_t No3DLayer() {
  const intptr_t option = MAP_GetParam(kNoThreeDParam);
  if (option == kThreeDOff) return 1;
  return option == kThreeDWithData && M3D_GetParam(kThreeDDataParam) == 0 ? 1 : 0;
}

int ClampLevel(int level) { return std::clamp(level, 0, kMaxLevel); }

int32_t HeadingUpAngle(const ViewState& state, int level) {
  if (level <= kLastUnrotatedLevel) return 0;
  // One added turn is enough for headings from 0 to 359: heading 120 gives -30 and then 330,
  // heading 30 gives 60 directly.
  const int32_t angle = 90 - state.lastLocation.heading;
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace view

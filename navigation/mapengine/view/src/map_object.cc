// Building a map object from scratch and the recompute step that refreshes it.
#include "view/map_object.h"

#include <algorithm>
#include <cmath>

#include "clamp/clamp.h"
#include "modules/view.h"
#include "view/projection.h"
#include "view/view_state.h"
#include "view/fixed.h"

namespace view {
namespace {

constexpr double kStraightDownStretch = 1.78;
constexpr int32_t kStretchPitch = 50;
// Landscape screens halve the units per pixel at flat pitches, others earlier.
constexpr int32_t kLandscapeHalvePitch = 20;
constexpr int32_t kLandscapeStepPitch = 16;
constexpr int32_t kPortraitHalvePitch = 51;
constexpr int32_t kPortraitStepPitch = 15;
// Build: screens wider or taller than this choose level 1 or 2 by a threshold.
constexpr int32_t kLargeBuildSide = 480;
constexpr int32_t kPortraitThreshold = 900;
constexpr int32_t kLandscapeThreshold = 1600;
constexpr int32_t kLevel1Units = 5600;
constexpr int32_t kLevel1Steps = 6;
// Data-cell test: how many map data cells a flat view may need.
constexpr int kMaxCells = 12;
constexpr int kFirstFineCellLevel = 5;
constexpr int kFirstFreeLevel = 7;

// Keeps units per pixel from reaching zero, which would collapse the world box to a point.
int32_t AtLeastOne(int64_t v) { return v < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// World box of the screen before any rotation. With 10 units per pixel, a screen from 0 to 480
// centred at 240 and centerX 1000, left is 10 * -240 + 1000 = -1400 and right is 3400. The y
// differences are reversed because screen y grows downwards and world y upwards.
WorldRect UnrotatedBox(const tagMEKMAPOBJECT& o) {
  auto at = [](int64_t units, int64_t pixels, int64_t centre) {
    return clamp::Truncate<int32_t>(double(units * pixels + centre));
  };
  return {at(o.unitsPerPixelX, int64_t(o.screenLeft) - o.screenCenterX, o.centerX),
          at(o.unitsPerPixelY, int64_t(o.screenCenterY) - o.screenTop, o.centerY),
          at(o.unitsPerPixelX, int64_t(o.screenRight) - o.screenCenterX, o.centerX),
          at(o.unitsPerPixelY, int64_t(o.screenCenterY) - o.screenBottom, o.centerY)};
}

void StoreBox(tagMEKMAPOBJECT* o, const WorldRect& box) {
  o->worldLeft = box.left;
  o->worldTop = box.top;
  o->worldRight = box.right;
  o->worldBottom = box.bottom;
}

// Perspective units per pixel and pitch in mode 2 without the demo camera.
int32_t PerspectivePitch(tagMEKMAPOBJECT* o, const LevelRow& row, int32_t pitch, const ViewState& state) {
  // The cap is applied last, so it wins should the lower bound ever exceed it.
  int32_t p = std::min(std::max(pitch, row.defaultPitch - row.pitchSpan), row.pitchCap);
  o->pitch = p;
  double x = o->unitsPerPixelX, y = o->unitsPerPixelY;
  if (p == kStraightDown) {
    // The object keeps the straight-down pitch stored above; the reduced one goes back to the
    // caller for the projection.
    p = kStraightDown - 1;
    x *= kStraightDownStretch;
    y *= kStraightDownStretch;
  } else if (p / double(kStretchPitch) >= 1) {
    // The stretch grows with the pitch from a factor of 1 at 50: at 75, 10 units per pixel become
    // 15.
    x *= p / double(kStretchPitch);
    y *= p / double(kStretchPitch);
  }
  int64_t ux = int64_t(x), uy = int64_t(y);
  // A square screen counts as portrait here.
  const bool landscape = state.screenHeight < state.screenWidth;
  const bool halve = landscape ? p <= kLandscapeHalvePitch : p < kPortraitHalvePitch;
  const bool step = landscape ? p < kLandscapeStepPitch : p <= kPortraitStepPitch;
  if (halve) {
    // The halving works on the stretched units, and the extra step comes after it. On a portrait
    // screen at pitch 15, 10 units become 5 and then 4. The floor of 1 holds after each stage.
    ux = std::max<int64_t>(ux / 2, 1);
    uy = std::max<int64_t>(uy / 2, 1);
    if (step) {
      ux = std::max<int64_t>(ux - 1, 1);
      uy = std::max<int64_t>(uy - 1, 1);
    }
  }
  o->unitsPerPixelX = AtLeastOne(ux);
  o->unitsPerPixelY = AtLeastOne(uy);
  return p;
}

// Offsets are in millionths of a degree: 2250000 is 135 minutes, so with cells of 135 minutes it
// gives index 1. The cast cuts towards zero, so offsets just below the origin also give 0.
int CellIndex(double offset, double cellMinutes) { return static_cast<int>(offset / 1e6 * 60 / cellMinutes); }

bool DataCellsFit(const tagMEKMAPOBJECT& o) {
  // Levels outside 2 to 6 are not limited by cell count.
  if (o.level <= 1 || o.level >= kFirstFreeLevel) return true;
  const bool coarse = o.level < kFirstFineCellLevel;
  const double width = coarse ? 135 : 15, height = coarse ? 90 : 10;
  const int columnsLimit = coarse ? 32 : 288;
  // West and east use origins 20000 apart, which widens the view by 10000 units on each side, so a
  // cell barely touching the border is counted too. The rows below do the same.
  int west = CellIndex(double(o.worldLeft) - 72010000, width);
  int east = CellIndex(double(o.worldRight) - 71990000, width);
  if (west <= 0) west = 1;
  if (east <= 0) east = 1;
  // Both end columns count. With coarse cells, a view from 100 to 104 degrees has west 12 and east
  // 14, hence 3 columns.
  const int columns = std::min(east + 1, columnsLimit + 1) - std::min(west, columnsLimit);
  // Rows are numbered from the north downwards, so the bottom edge has the larger index.
  const int bottom = std::max(CellIndex(56010000.0 - o.worldBottom, height), 0);
  const int top = std::max(CellIndex(55990000.0 - o.worldTop, height), 0);
  const int rows = std::min(bottom + 1, columnsLimit) - std::min(top, columnsLimit - 1);
  return int64_t(columns) * rows <= kMaxCells;
}
}  // namespace

// Refreshes units per pixel, pitch and world box from the level table. The order matters: units
// are settled first, then the pitch branch may rescale them, and the unrotated box is computed
// from the final values. level and subStep select table entries; this body does not write them to
// the object.
void RecomputeMapObject(tagMEKMAPOBJECT* o, int level, int subStep, int32_t pitch, int32_t angle, int lowerPitch) {
  ViewState& state = State();
  const DemoClass demoClass = DemoClassOf(state.screenWidth, state.screenHeight);
  o->no3DLayer = No3DLayer();
  const LevelRow& row = state.rows[size_t(ClampLevel(level))];
  // Objects of kind 1 or 3 that were moved from the car keep their present units, unless a zoom is
  // being applied.
  const bool keepUnits = (o->kind == 1 || o->kind == 3) && (o->flags & kMovedFromCar) && !(o->flags & kZoomApplying);
  if (!keepUnits) {
    const int s = std::clamp(subStep, 0, kSubSteps - 1);
    // The table alternates x and y values, so sub-step 2 reads entries 4 and 5.
    o->unitsPerPixelX = row.subSteps[size_t(2 * s)];
    o->unitsPerPixelY = row.subSteps[size_t(2 * s + 1)];
  }
  int32_t p = pitch;
  bool perspective = true;
  // The free camera takes precedence over the mode, so the demo and ordinary perspective branches
  // apply when it is off.
  if (o->freeCamera) {
    const int32_t minimum = row.defaultPitch - (lowerPitch ? row.pitchSpan : 0);
    p = std::max(p, minimum);
    // The object stores the pitch after the lower bound but before the cap; the capped value goes
    // to the projection alone.
    o->pitch = p;
    if (p == kStraightDown) p = kStraightDown - 1;
    p = std::min(p, row.pitchCap);
  } else if (o->mode == kMekView3D && o->demoCamera == 1) {
    o->unitsPerPixelX = o->unitsPerPixelY = DemoUnitsPerPixel(demoClass, o->step3D);
    p = DemoPitch(o->step3D);
  } else if (o->mode == kMekView3D) {
    p = PerspectivePitch(o, row, p, state);
  } else {
    perspective = false;
  }
  // Has to come before the box below, which is scaled by unitsPerPixelX.
  if (!keepUnits && o->level >= kFirstLatitudeLevel) o->unitsPerPixelX = o->unitsPerPixelY;
  SetupInput input{UnrotatedBox(*o), perspective, double(angle), p, CameraClassOf(demoClass), SetupVariant::kRecompute};
  StoreBox(o, SetUpProjection(o, input));
}

// The object's pitch is passed by value, so rewriting the field during the recompute does not
// change the pitch being worked on.
void RecomputeOwn(tagMEKMAPOBJECT* object, int lowerPitch) {
  RecomputeMapObject(object, object->level, object->subStep, object->pitch, object->angle, lowerPitch);
}

// The flag makes RecomputeMapObject reload the units even for an object that would keep them. It
// is cleared afterwards, also when it was set before the call.
void RecomputeZooming(tagMEKMAPOBJECT* object) {
  object->flags |= kZoomApplying;
  RecomputeOwn(object);
  object->flags &= ~kZoomApplying;
}

}  // namespace view

using view::kLevels;

void VIEW_RecomputeMapObject(tagMEKMAPOBJECT* object, int32_t level, int32_t subStep, int32_t pitch, int32_t angle,
                             int32_t lowerPitch) {
  if (object != nullptr) view::RecomputeMapObject(object, level, subStep, pitch, angle, lowerPitch);
}

void VIEW_UpdateMainMapObject() { view::RecomputeOwn(&view::State().main); }

int VIEW_GetScaleLevel(const tagMEKMAPOBJECT* object) {
  if (object == nullptr) return 0;
  const view::ProjectionBlock block = view::ProjectionOf(*object);
  constexpr int kDemoScaleLevel = 9;
  // A perspective view under the demo camera reports this fixed level in place of the object's
  // own.
  if (block.perspective == 1 && object->demoCamera == 1) return kDemoScaleLevel;
  return object->level;
}

void VIEW_BuildMapObject(int32_t centerX, int32_t centerY, int32_t screenLeft, int32_t screenTop, int32_t screenRight,
                         int32_t screenBottom, int32_t unitsPerPixelX, int32_t unitsPerPixelY, int32_t screenCenterX,
                         int32_t screenCenterY, int32_t mode, int32_t step3D, double angle, tagMEKMAPOBJECT* o) {
  using namespace view;
  if (o == nullptr) return;
  const int32_t width = screenRight - screenLeft, height = screenBottom - screenTop;
  int32_t threshold = 0;
  // The threshold stays 0 on smaller screens, which switches off the choice between levels 1 and 2
  // further down. A square screen counts as landscape here.
  if (width > kLargeBuildSide || height > kLargeBuildSide) threshold = width < height ? kPortraitThreshold : kLandscapeThreshold;
  o->mode = static_cast<int8_t>(mode);
  o->step3D = static_cast<int8_t>(step3D);
  o->screenLeft = screenLeft;
  o->screenTop = screenTop;
  o->screenRight = screenRight;
  o->screenBottom = screenBottom;
  const bool perspective = o->mode == kMekView3D;
  if (perspective) {
    o->screenCenterX = screenLeft + width / 2;
    // Perspective ignores the centre passed in and puts it two thirds of the way down: 600 pixels
    // below the top for a height of 900.
    o->screenCenterY = screenTop + height * 2 / 3;
  } else if (screenCenterX == -1 || screenCenterY == -1) {
    // A -1 in either coordinate discards both.
    o->screenCenterX = width / 2;
    o->screenCenterY = height / 2;
  } else {
    o->screenCenterX = screenCenterX;
    o->screenCenterY = screenCenterY;
  }
  o->unitsPerPixelX = unitsPerPixelX;
  o->unitsPerPixelY = unitsPerPixelY;
  o->centerX = centerX;
  o->centerY = centerY;
  // Taken while unitsPerPixelX still holds the caller's value; the latitude levels overwrite it
  // further down.
  const WorldRect box = UnrotatedBox(*o);

  const auto& t = State().tables.unitsY;
  const int32_t v = unitsPerPixelY;
  int level;
  bool forceNorth = false;
  // The search treats the table as falling with the level, and stops at the first entry not above
  // v, so v lies between entries i and i - 1.
  if (t[0] <= v) {
    level = 0;
  } else {
    int i = 1;
    while (i < kLevels && t[size_t(i)] > v) ++i;
    if (i == kLevels) {
      level = kMaxLevel;
    } else if (i == 2 && (int64_t(t[1]) - v) / t[2] < kLevel1Steps) {
      level = 1;
      forceNorth = true;
    } else if (int64_t(t[size_t(i - 1)]) - v > (int64_t(t[size_t(i - 1)]) - t[size_t(i)]) / 2) {
      level = i;
      if (i == 2 && threshold != 0) {
        // Whichever level wins here, the map is built without a turn.
        const bool overThreshold = v - t[2] > threshold || (unitsPerPixelX > kLevel1Units && unitsPerPixelY > kLevel1Units);
        level = overThreshold ? 1 : 2;
        forceNorth = true;
      }
    } else {
      level = i - 1;
    }
  }
  // The angle stays 0 for the low levels, for a forced north and for the north-up mode.
  int32_t a = 0;
  if (level > kLastUnrotatedLevel && !forceNorth && o->mode != kMekViewNorthUp) {
    // Any heading a host gives: the whole degrees, turned and brought into
    // 0-359 in floating point (an int would overflow at int's ends).
    double turned = std::fmod(90.0 - std::trunc(angle), 360.0);
    if (!std::isfinite(turned)) turned = 0;
    // fmod keeps the sign of its dividend. A heading of 120.7 gives 90 - 120 = -30, which becomes
    // 330.
    if (turned < 0) turned += 360;
    a = static_cast<int32_t>(turned);
  }
  o->level = static_cast<int16_t>(level);
  o->angle = a;
  if (level >= kFirstLatitudeLevel) o->unitsPerPixelX = o->unitsPerPixelY;
  // A perspective build looks down at the level's 3D pitch step (the build
  // has no pitch of its own); the object keeps that pitch.
  if (perspective) o->pitch = State().rows[size_t(level)].pitchSteps[size_t(std::clamp<int>(o->step3D, 0, kSteps3D - 1))];
  SetupInput input{box, perspective, double(a), o->pitch, 0, SetupVariant::kBuild};
  StoreBox(o, SetUpProjection(o, input));
  // A flat view needing more than 12 cells drops one level, once; its units and world box are left
  // as computed.
  if (!perspective && !DataCellsFit(*o)) {
    o->level = static_cast<int16_t>(std::max(o->level - 1, 0));
    if (o->angle == 0 && o->level < kFirstLatitudeLevel) {
      ProjectionBlock block = ProjectionOf(*o);
      // ProjectionOf's block is edited as a local copy, so the flag reaches the object through
      // StoreProjection.
      block.noRotation = 1;
      StoreProjection(o, block);
    }
  }
}

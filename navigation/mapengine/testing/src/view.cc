// Test double of the module: records the calls of the engine core.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mektest/double.h"
#include "modules/view.h"
#include "recorder.h"

namespace {
mektest::ParamStore g_params("VIEW", {0, 3, 4, 5, 6, 8, 9, 10, 39, 61, 63, 64, 85, 86}, 255);
tagMEKMAPOBJECT g_main{};
double g_horizontal_scale = 1.0;
// Reset overwrites g_main in place, so pointers from VIEW_GetMainMapObject stay valid while the
// fields behind them change.
[[maybe_unused]] const bool g_registered = (mektest::OnReset([] {
  g_params.Clear();
  g_main = tagMEKMAPOBJECT{};
  g_horizontal_scale = 1.0;
}), true);
}  // namespace

namespace mektest {
double& HorizontalScale() { return g_horizontal_scale; }
}  // namespace mektest

int VIEW_Init() {
  mektest::Record("VIEW_Init");
  return 1;
}
void VIEW_Release() { mektest::Record("VIEW_Release"); }
int VIEW_SetParam(uint32_t id, intptr_t value) { return g_params.Set(id, value); }
intptr_t VIEW_GetParam(uint32_t id) { return g_params.Get(id); }
tagMEKMAPOBJECT* VIEW_GetMainMapObject() { return &g_main; }
double VIEW_GetHorizontalScale() { return g_horizontal_scale; }
// Zero and negative input give 0.0, which keeps NaN out of the result.
double VIEW_FastSqrt(int n) { return n > 0 ? std::sqrt(double(n)) : 0.0; }

namespace {
// One buffer, two ints per point, shared by the clip and projection functions. Their output
// pointers lead into it, so the next such call overwrites the previous result; a caller that needs
// both must copy the first.
std::vector<int32_t> g_points(2 * kViewPointCapacity);
constexpr int kMaxParts = 20;

// Compares the segment's bounding box with the screen, not the segment itself. On a 480 by 272
// screen starting at 0,0, the segment from (-100, 200) to (100, 400) passes although it crosses x
// = 0 at y = 300, below the screen. Passing the same point twice tests a single point.
bool OnScreen(const int32_t* a, const int32_t* b, const tagMEKMAPOBJECT* view) {
  return std::max(a[0], b[0]) >= view->screenLeft && std::min(a[0], b[0]) <= view->screenRight &&
         std::max(a[1], b[1]) >= view->screenTop && std::min(a[1], b[1]) <= view->screenBottom;
}

// Projects up to the buffer's capacity of points; their number.
int ProjectAll(const int32_t* points, int count, const tagMEKMAPOBJECT* view) {
  int n = std::min(std::max(count, 0), kViewPointCapacity);
  for (int i = 0; i < n; ++i)
    VIEW_WorldToScreenPlain(points[2 * i], points[2 * i + 1], &g_points[2 * i], &g_points[2 * i + 1], view);
  return n;
}
}  // namespace

int VIEW_GetScaleLevel(const tagMEKMAPOBJECT* mapObject) {
  return mapObject != nullptr ? mapObject->level : 0;
}

// Screen y grows downwards while world y grows northwards, hence the swapped subtraction. Division
// truncates towards zero: with centre 1000, 10 units per pixel and screen centre 240, x = 1255
// gives 25 + 240 = 265.
void VIEW_WorldToScreenPlain(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY,
                             const tagMEKMAPOBJECT* view) {
  // Keeps the divisions below from dividing by zero; the outputs then keep their old values.
  if (view == nullptr || view->unitsPerPixelX == 0 || view->unitsPerPixelY == 0) return;
  *screenX = (x - view->centerX) / view->unitsPerPixelX + view->screenCenterX;
  *screenY = (view->centerY - y) / view->unitsPerPixelY + view->screenCenterY;
}

int VIEW_WorldToScreen(int32_t x, int32_t y, int32_t* point, const tagMEKMAPOBJECT* view, int) {
  if (point == nullptr || view == nullptr) return 0;
  VIEW_WorldToScreenPlain(x, y, &point[0], &point[1], view);
  return OnScreen(point, point, view) ? 1 : 0;
}

// partCounts needs room for kMaxParts entries. The parts lie back to back in the buffer, so a
// caller finds each one by adding up the counts before it.
int VIEW_ClipPolyline(const int32_t* points, int count, int32_t** out, int32_t* partCounts,
                      const tagMEKMAPOBJECT* view) {
  *out = g_points.data();
  if (points == nullptr || view == nullptr || count < 2) return 0;
  int n = ProjectAll(points, count, view);
  // Runs of segments that touch the screen, packed to the front of the buffer.
  int parts = 0, written = 0, runStart = -1;
  for (int i = 0; i + 1 < n && parts < kMaxParts; ++i) {
    bool visible = OnScreen(&g_points[2 * i], &g_points[2 * i + 2], view);
    if (visible && runStart < 0) runStart = i;
    // A run ends at the first invisible segment or, if still open, at the last segment of the
    // line.
    bool runEnds = runStart >= 0 && (!visible || i + 2 == n);
    if (!runEnds) continue;
    // An invisible segment i still shares its start point with the run, so the run ends at point
    // i; a visible last segment adds its end point too. With five points and only segment 2
    // invisible, the runs are points 0-2 and 3-4, and partCounts gets 3 and 2.
    int last = visible ? i + 1 : i;
    int length = last - runStart + 1;
    // written never exceeds runStart, because separate runs share no points, so packing does not
    // overwrite points that are still to be tested.
    std::copy(&g_points[2 * runStart], &g_points[2 * (last + 1)], &g_points[2 * written]);
    partCounts[parts++] = length;
    written += length;
    runStart = -1;
  }
  return parts;
}

void VIEW_ClipPolygon(const int32_t* points, int count, int32_t** out, int32_t* outCount,
                      const tagMEKMAPOBJECT* view) {
  *out = g_points.data();
  *outCount = 0;
  if (points == nullptr || view == nullptr) return;
  int n = ProjectAll(points, count, view);
  for (int i = 0; i < n; ++i) {
    // The modulo closes the ring: with four points, the last edge joins point 3 to point 0. One
    // edge that passes is enough to return the whole projected outline, uncut.
    if (OnScreen(&g_points[2 * i], &g_points[2 * ((i + 1) % n)], view)) {
      *outCount = n;
      return;
    }
  }
}

// Does no visibility test, so off-screen points are returned too. The answer is 1 even for null
// input, where the count is 0.
int VIEW_ProjectPoints(const int32_t* points, int count, int32_t** out, int32_t* outCount,
                       const tagMEKMAPOBJECT* view) {
  *out = g_points.data();
  *outCount = points != nullptr && view != nullptr ? ProjectAll(points, count, view) : 0;
  return 1;
}

namespace {
// "main" for the main map object, "other" for any other, "null" for none.
std::string Which(const tagMEKMAPOBJECT* mapObject) {
  return mapObject == nullptr ? "null" : mapObject == &g_main ? "main" : "other";
}
std::string N(int64_t v) { return std::to_string(v); }
}  // namespace

int VIEW_ZoomMap(tagMEKMAPOBJECT* o, int32_t level) {
  mektest::Record(mektest::CallText("VIEW_ZoomMap", {Which(o), N(level)}));
  // The level only decides the answer: 12 gives 1 and 13 gives 0. The map object itself is not
  // changed.
  return level <= 12 ? 1 : 0;
}
int VIEW_SetMapAngle(tagMEKMAPOBJECT* o, int32_t angle) {
  mektest::Record(mektest::CallText("VIEW_SetMapAngle", {Which(o), N(angle)}));
  return 1;
}
int VIEW_SetMapMode(tagMEKMAPOBJECT* o, int32_t mode) {
  mektest::Record(mektest::CallText("VIEW_SetMapMode", {Which(o), N(mode)}));
  return mode <= 2 ? 1 : 0;
}
void VIEW_MoveMap(tagMEKMAPOBJECT* o, int32_t type, int32_t x, int32_t y) {
  mektest::Record(mektest::CallText("VIEW_MoveMap", {Which(o), N(type), N(x), N(y)}));
}
void VIEW_SetMapViewParam(tagMEKMAPOBJECT* o, int32_t id, int32_t value) {
  mektest::Record(mektest::CallText("VIEW_SetMapViewParam", {Which(o), N(id), N(value)}));
}
int VIEW_SetMapMovieScale(tagMEKMAPOBJECT* o, int32_t from, int32_t to, int32_t frame) {
  mektest::Record(mektest::CallText("VIEW_SetMapMovieScale", {Which(o), N(from), N(to), N(frame)}));
  return 1;
}
int VIEW_SetMapMovieAngle(tagMEKMAPOBJECT* o, int32_t type, int32_t value, int32_t unused, double factor) {
  // std::to_string prints six decimals, so a factor of 0.5 is logged as 0.500000 and expected call
  // texts must match that.
  mektest::Record(mektest::CallText("VIEW_SetMapMovieAngle",
                                    {Which(o), N(type), N(value), N(unused), std::to_string(factor)}));
  return 1;
}
// World y becomes z3d, and the height y3d is 0. A float cannot hold every large coordinate:
// 116300001 comes back as 116300000.
int VIEW_TransfTo3dWor(tagMEKMAPOBJECT* o, int32_t x, int32_t y, float* x3d, float* y3d, float* z3d) {
  mektest::Record(mektest::CallText("VIEW_TransfTo3dWor", {Which(o), N(x), N(y)}));
  *x3d = float(x);
  *y3d = 0;
  *z3d = float(y);
  return 1;
}
int VIEW_GetMatrixInfo(tagMEKMAPOBJECT* o, ViewRecord* out) {
  mektest::Record(mektest::CallText("VIEW_GetMatrixInfo", {Which(o)}));
  if (out != nullptr) *out = ViewRecord{};
  return 1;
}
void VIEW_MAP_SetLocInfo(const tagMEKLOCINFO* location, tagMEKMAPOBJECT* o) {
  // Of the location only x is logged, and a null location logs 0, the same as an x of 0.
  mektest::Record(mektest::CallText("VIEW_MAP_SetLocInfo", {N(location ? location->x : 0), Which(o)}));
}
int VIEW_GetCarId(int32_t heading, tagMEKMAPOBJECT* o) {
  mektest::Record(mektest::CallText("VIEW_GetCarId", {N(heading), Which(o)}));
  return 1;
}
int VIEW_ConvertCoord(int32_t direction, int32_t*, int32_t*, int32_t*, int32_t*, tagMEKMAPOBJECT* o) {
  // The four coordinate pointers are neither read nor written, so a caller's output variables keep
  // their values.
  mektest::Record(mektest::CallText("VIEW_ConvertCoord", {N(direction), Which(o)}));
  return 1;
}
void VIEW_Set3DMapInfo(int32_t step, int32_t angle) {
  mektest::Record(mektest::CallText("VIEW_Set3DMapInfo", {N(step), N(angle)}));
}

// The double's main view spans 20,000 units each side of its centre east-west
// and 15,000 north-south.
void VIEW_UpdateMainMapObject() {
  // The edges follow the centre only when this runs, so it must be called again after the centre
  // changes. A centerX of 116300000 gives edges at 116280000 and 116320000. North is the larger y,
  // so worldTop is above worldBottom in value.
  constexpr int32_t kHalfWidth = 20000, kHalfHeight = 15000;
  mektest::Record("VIEW_UpdateMainMapObject");
  g_main.worldLeft = g_main.centerX - kHalfWidth;
  g_main.worldRight = g_main.centerX + kHalfWidth;
  g_main.worldTop = g_main.centerY + kHalfHeight;
  g_main.worldBottom = g_main.centerY - kHalfHeight;
}

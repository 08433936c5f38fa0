// The host's path and zoom view copies: see guidemid/midview_hostviews.h.
#include "exportguard/export_guard.h"
#include "guidemid/midview_hostviews.h"

#include <algorithm>
#include <cstring>

#include "guidemid/midguide_services.h"
#include "guidemid/midsys.h"
#include "guidemid/midtext_bounded.h"
#include "guidemid/midview.h"
#include "guidemid/midview_exports.h"
#include "guidemid/midview_modes.h"
#include "mapengine/mapengine_guide.h"

namespace {

// Turns the engine's path overview and junction zoom objects into records the host can read, held
// in the view record. CopyPoints and CopyLines build the arrays for both. The two differ in
// ownership: the path view gets its own copy of each line's points, while the zoom view's lines
// still point at the engine's. The free functions follow that difference through the ownPoints
// argument. The host receives pointers to these copies, which a later call frees or overwrites.
constexpr int32_t kDone = 0;
constexpr int32_t kBadArgument = 1;
constexpr int32_t kEngineFailed = -1;
constexpr int32_t kLevels = 12;  // kinds 0-11
constexpr int32_t kPointBytes = 8;

// A zeroed array of count records, or null; false when the size does not fit
// the allocator or memory runs out.
template <typename T>
bool NewArray(int32_t count, T** out) {
  *out = nullptr;
  // Nothing to copy counts as success with a null array; only a refused or failed allocation is
  // false.
  if (count <= 0) return true;
  // Multiplied in 64 bits, since the product could overflow the 32-bit sizes the allocator takes.
  if (int64_t(count) * int64_t(sizeof(T)) > INT32_MAX) return false;
  *out = static_cast<T*>(MidSys_Calloc(count, int32_t(sizeof(T))));
  return *out != nullptr;
}

// Gives a count that can be looped over: 3 with a null list becomes 0, and so does -2 with a real
// one.
template <typename T>
int32_t CountOf(int32_t count, const T* list) {
  return list != nullptr ? std::max(count, 0) : 0;
}

void CopyText(char (&to)[200], const char (&from)[200]) { CopyBoundedGbkText(to, from); }

void ConvertPoint(const tagMEKLABELOBJECT& from, tagQPOINTOBJECT* to) {
  to->value = from.type;
  to->attr1 = from.layer;
  to->attr2 = from.unused5;
  to->firstX = from.anchorX;
  to->firstY = from.anchorY;
  to->secondX = from.textX;
  to->secondY = from.textY;
  CopyText(to->label, from.text);
}

// The label is not written and stays empty because the array was allocated zeroed. The second pair
// holds the point index and the event id here, not a position.
void ConvertPoint(const tagMEKPATHICON& from, tagQPOINTOBJECT* to) {
  to->value = from.kind;
  to->attr1 = int8_t(from.widthClass);
  to->attr2 = int8_t(from.unused5[0]);
  to->firstX = from.screenX;
  to->firstY = from.screenY;
  to->secondX = from.pointIndex;
  to->secondY = from.eventId;
}

// The first three bytes, the count and (not owned) the points of a line.
template <typename Line>
void ConvertLine(const Line& from, tagQLINEOBJECT* to) {
  // Reads the attributes by position, so a line type used with this template must begin with those
  // three bytes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&from);
  to->attr1 = int8_t(bytes[0]);
  to->attr2 = int8_t(bytes[1]);
  to->attr3 = int8_t(bytes[2]);
  to->pointCount = CountOf(from.pointCount, from.points);
  to->points = to->pointCount > 0 ? from.points : nullptr;
}

template <typename Point>
bool CopyPoints(const Point* from, int32_t count, int32_t* outCount, tagQPOINTOBJECT** out) {
  count = CountOf(count, from);
  *outCount = 0;
  // The count stays 0 until the array is filled, so after a failure the host's pair reads null and
  // 0.
  if (!NewArray(count, out)) return false;
  for (int32_t i = 0; i < count; ++i) ConvertPoint(from[i], &(*out)[i]);
  *outCount = count;
  return true;
}

template <typename Line>
bool CopyLines(const Line* from, int32_t count, int32_t* outCount, tagQLINEOBJECT** out) {
  count = CountOf(count, from);
  *outCount = 0;
  if (!NewArray(count, out)) return false;
  for (int32_t i = 0; i < count; ++i) ConvertLine(from[i], &(*out)[i]);
  *outCount = count;
  return true;
}

// The path view owns its line points: each line's array is copied.
bool OwnLinePoints(tagQLINEOBJECT* lines, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* engine = lines[i].points;
    lines[i].points = nullptr;
    // At 8 bytes a point, 268435455 points still fit and one more is refused.
    if (int64_t(lines[i].pointCount) * kPointBytes > INT32_MAX) return false;
    if (lines[i].pointCount == 0) continue;
    lines[i].points = static_cast<int32_t*>(MidSys_Malloc(lines[i].pointCount * kPointBytes));
    if (lines[i].points == nullptr) return false;
    std::memcpy(lines[i].points, engine, size_t(lines[i].pointCount) * kPointBytes);
  }
  return true;
}

// Stops at the first step that fails and leaves what was built in the target for the caller to
// free. The points come last because they are copied from the engine pointers CopyLines put in.
bool CopyPath(const tagMEKPATHOBJECT& from, tagQPATHOBJECT* to) {
  return CopyPoints(from.icons, from.iconCount, &to->pointCount, &to->points) &&
         CopyLines(from.lines, from.lineCount, &to->lineCount, &to->lines) && OwnLinePoints(to->lines, to->lineCount);
}

// ownPoints must match how the lines were made: true for the path view, false for the zoom view,
// whose points belong to the engine. The points go before the array, since their addresses are
// stored in it.
void FreeLines(tagQLINEOBJECT** lines, int32_t* count, bool ownPoints) {
  if (*lines != nullptr && ownPoints) {
    for (int32_t i = 0; i < *count; ++i) MidSys_Free((*lines)[i].points);
  }
  MidSys_Free(*lines);
  *lines = nullptr;
  *count = 0;
}

void FreePoints(tagQPOINTOBJECT** points, int32_t* count) {
  MidSys_Free(*points);
  *points = nullptr;
  *count = 0;
}

}  // namespace

extern "C" {

// Frees from the inside out: the arrays of each path, then the path array. The final clearing
// makes a second call find nothing to free.
void MidView_FreePathViewCopy(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  tagQPATHVIEW& copy = view->pathViewCopy;
  for (int32_t i = 0; copy.paths != nullptr && i < copy.pathCount; ++i) {
    tagQPATHOBJECT& path = copy.paths[i];
    FreePoints(&path.points, &path.pointCount);
    FreeLines(&path.lines, &path.lineCount, true);
    FreeLines(&path.secondLines, &path.secondLineCount, true);
  }
  MidSys_Free(copy.paths);
  FreePoints(&copy.points, &copy.pointCount);
  FreeLines(&copy.lines, &copy.lineCount, true);
  std::memset(static_cast<void*>(&copy), 0, sizeof copy);
}

// Only the arrays go; values such as the position and the distance stay in the record.
void MidView_FreeZoomViewCopy(void) {
  MidViewState* view = MidView_Current();
  if (view == nullptr) return;
  tagQZOOMVIEW& copy = view->zoomViewCopy;
  FreePoints(&copy.points, &copy.pointCount);
  FreeLines(&copy.path.lines, &copy.path.lineCount, false);
  FreeLines(&copy.path.secondLines, &copy.path.secondLineCount, false);
  FreePoints(&copy.path.points, &copy.path.pointCount);
  FreeLines(&copy.lines, &copy.lineCount, false);
}

int QZMID_GetPathView(int32_t route, int32_t source, int kind, int value, tagQPATHVIEW** view) try {
  MidViewState* state = MidView_Current();
  if (route == 0 || source == 0 || view == nullptr || kind < 0 || kind >= kLevels) return kBadArgument;
  // The host's values are handles: one that names nothing is a null argument.
  const tagMEKROUTE* routeObject = MidGuide_RouteOfHandle(route);
  const tagMEKMAPOBJECT* sourceObject = MidView_MapObjectOf(source);
  if (routeObject == nullptr || sourceObject == nullptr) return kBadArgument;
  if (state == nullptr) return kMidViewNothing;
  // Happens before the engine is asked, so a view returned earlier is invalid from here on, even
  // if this call then fails.
  MidView_FreePathViewCopy();
  tagMEKOVERVIEWDATA* engine = nullptr;
  if (MEK_GetPathView(routeObject, sourceObject, kind, value, &engine) != 1 || engine == nullptr) {
    return kEngineFailed;
  }
  const int32_t pathCount = CountOf(engine->pathCount, engine->paths);
  if (pathCount == 0) return kMidViewNothing;
  tagQPATHVIEW& copy = state->pathViewCopy;
  if (!NewArray(pathCount, &copy.paths)) return kMidViewNoMemory;
  // Set before the paths are filled, so that freeing after a failure part way reaches them; paths
  // not yet begun are still zeroed.
  copy.pathCount = pathCount;
  for (int32_t i = 0; i < pathCount; ++i) {
    if (!CopyPath(engine->paths[i], &copy.paths[i])) {
      MidView_FreePathViewCopy();
      return kMidViewNoMemory;
    }
  }
  copy.car.x = engine->car.worldX;
  copy.car.y = engine->car.worldY;
  copy.car.direction = engine->car.angle;
  copy.car.second = int16_t(engine->car.sector);
  *view = &copy;
  return kDone;
} EXPORT_GUARD(kMidViewNoMemory)

int QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom) try {
  tagMEKZOOMOBJECT object;
  std::memset(static_cast<void*>(&object), 0, sizeof object);
  if (MEK_GetZoomObject(&object) == 0) return kMidViewNothing;
  return MidView_CopyZoomObject(&object, zoom);
} EXPORT_GUARD(kMidViewNoMemory)

int32_t MidView_CopyZoomObject(const tagMEKZOOMOBJECT* object, tagQZOOMVIEW** zoom) {
  MidViewState* view = MidView_Current();
  if (view == nullptr || object == nullptr) return kMidViewNothing;
  tagQZOOMVIEW& copy = view->zoomViewCopy;
  copy.value = object->distance;
  copy.x = object->screenX;
  copy.y = object->screenY;
  copy.secondValue = object->carAngle;
  // Group A lines: a count of 0 keeps the old array, the count says 0.
  const auto* zoomLines = reinterpret_cast<const tagMEKZOOMLINE*>(object->buffer);
  if (CountOf(object->lineCount, zoomLines) > 0) {
    FreeLines(&copy.lines, &copy.lineCount, false);
    CopyLines(zoomLines, object->lineCount, &copy.lineCount, &copy.lines);
  } else {
    copy.lineCount = 0;
  }
  // Groups B and C: the path's icons and lines, the arrow's parts.
  const tagMEKPATHOBJECT& path = object->path;
  // One filled list is enough to replace all three: with 2 icons, no lines and no arrow parts, the
  // lines and the arrow parts become empty.
  if (CountOf(path.iconCount, path.icons) > 0 || CountOf(path.lineCount, path.lines) > 0 ||
      CountOf(path.arrow.partCount, path.arrow.parts) > 0) {
    copy.path.value = path.arrow.tipAngle;
    FreeLines(&copy.path.secondLines, &copy.path.secondLineCount, false);
    CopyLines(path.arrow.parts, path.arrow.partCount, &copy.path.secondLineCount, &copy.path.secondLines);
    FreeLines(&copy.path.lines, &copy.path.lineCount, false);
    CopyLines(path.lines, path.lineCount, &copy.path.lineCount, &copy.path.lines);
    FreePoints(&copy.path.points, &copy.path.pointCount);
    CopyPoints(path.icons, path.iconCount, &copy.path.pointCount, &copy.path.points);
    copy.path.x = object->junctionX;
    copy.path.y = object->junctionY;
  }
  // Group A points decide the result.
  int32_t result = kDone;
  // Without labels the result is kMidViewNothing, although the lines and the path above may have
  // been refreshed.
  const int32_t labels = CountOf(object->labelCount, object->labels);
  if (labels <= 0) {
    copy.pointCount = 0;  // the old array stays owned until the next copy
    result = kMidViewNothing;
  } else {
    FreePoints(&copy.points, &copy.pointCount);
    if (!CopyPoints(object->labels, object->labelCount, &copy.pointCount, &copy.points)) result = kMidViewNoMemory;
  }
  // Set whatever the result, so the host can still read the other groups when there were no
  // labels.
  if (zoom != nullptr) *zoom = &copy;
  return result;
}

}  // extern "C"

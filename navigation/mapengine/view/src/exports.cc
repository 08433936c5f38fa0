// The view module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_view.h"
#include "modules/view.h"

// The whole body is a function try block, and the macro after the closing brace has to supply the
// handler that C++ requires there.
void MEK_GetMapInfo(tagMEKMAPINFO* info, tagMEKMAPOBJECT* mapObject) try {
  VIEW_GetMapInfo(info, mapObject);
} EXPORT_GUARD_VOID()

int MEK_LineToLine(const int32_t* points, int32_t count, int32_t** out, int32_t* partCounts, int32_t left,
                   int32_t top, int32_t right, int32_t bottom, tagMEKMAPOBJECT* mapObject) try {
  // Arguments pass through unchanged and unchecked, so null pointers and odd counts reach the
  // called body.
  return VIEW_LineToLine(points, count, out, partCounts, left, top, right, bottom, mapObject);
} EXPORT_GUARD(0)

int MEK_WorldAreaClip(const float* vertices, int32_t count, int32_t** out, int32_t* outCount,
                      tagMEKMAPOBJECT* mapObject) try {
  return VIEW_WorldAreaClip(vertices, count, out, outCount, mapObject);
} EXPORT_GUARD(0)

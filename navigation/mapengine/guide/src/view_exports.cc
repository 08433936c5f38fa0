// The MEK_ functions of the map view objects guidance builds.
#include "exportguard/export_guard.h"
#include "guide/map_views.h"
#include "mapengine/mapengine_guide.h"

// Passes the client's calls on to the GUIDE_ functions of the same names with the arguments
// unchanged. Each body is a function try block whose handlers come from the guard macro, so a new
// export needs the same frame, with a guard value that fits its return type: nullptr for pointers,
// 0 for numbers, the void form for none.
MEK_API tagMEKMAPOBJECT* MEK_CreateMapObject(int32_t kind, int32_t width, int32_t height, int32_t angle,
                                             const int32_t* rect) try {
  return GUIDE_CreateMapObject(kind, width, height, angle, rect);
} EXPORT_GUARD(nullptr)

MEK_API void MEK_DestroyMapObject(tagMEKMAPOBJECT* mapObject) try {
  GUIDE_DestroyMapObject(mapObject);
} EXPORT_GUARD_VOID()

MEK_API int MEK_GetPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject) try {
  return GUIDE_GetPathObject(route, path, mapObject);
} EXPORT_GUARD(0)

MEK_API void MEK_FreePathObject(tagMEKPATHOBJECT* path) try { GUIDE_FreePathObject(path); } EXPORT_GUARD_VOID()

MEK_API int32_t MEK_GetGuideArrow(tagMEKGUIDEARROW** out, int32_t n, int32_t back, int32_t forward,
                                  const tagMEKMAPOBJECT* mapObject) try {
  return GUIDE_GetGuideArrow(out, n, back, forward, mapObject);
} EXPORT_GUARD(0)

MEK_API tagMEKMAPOBJECT* MEK_GetOverviewMapObject(const tagMEKOVERVIEWREQUEST* request) try {
  return GUIDE_GetOverviewMapObject(request);
} EXPORT_GUARD(nullptr)

MEK_API tagMEKMAPOBJECT* MEK_GetCurOverviewMapObject(int32_t kind) try {
  return GUIDE_GetCurOverviewMapObject(kind);
} EXPORT_GUARD(nullptr)

MEK_API int MEK_GetOverview(tagMEKOVERVIEWDATA** out, int32_t withMapObjects, int32_t withDriven,
                            const tagMEKMAPOBJECT* mapObject) try {
  return GUIDE_GetOverview(out, withMapObjects, withDriven, mapObject);
} EXPORT_GUARD(0)

MEK_API void MEK_FreeMapViewObject(tagMEKOVERVIEWDATA** holder) try {
  // Takes the address of the pointer, the same type that MEK_GetOverview and MEK_GetPathView
  // receive for their result.
  GUIDE_FreeMapViewObject(holder);
} EXPORT_GUARD_VOID()

MEK_API int MEK_GetPathView(const tagMEKROUTE* route, const tagMEKMAPOBJECT* source, int32_t level, int32_t angle,
                            tagMEKOVERVIEWDATA** out) try {
  return GUIDE_GetPathView(route, source, level, angle, out);
} EXPORT_GUARD(0)

MEK_API int MEK_GetZoomObject(tagMEKZOOMOBJECT* out) try { return GUIDE_GetZoomObject(out); } EXPORT_GUARD(0)

MEK_API int MEK_GetZoomObjectEx(tagMEKZOOMOBJECT* out, int32_t n, int32_t* outRoad) try {
  // Here n counts route points from 1, and outRoad may be null and is written only on success. The
  // record filled belongs to the caller and is released with MEK_FreeZoomObjectEx. A record from
  // MEK_GetZoomObject instead shares its pointers with the view guidance keeps, so it must not be
  // released that way, and its path holds only until a later call rebuilds it.
  return GUIDE_GetZoomObjectEx(out, n, outRoad);
} EXPORT_GUARD(0)

MEK_API void MEK_FreeZoomObjectEx(tagMEKZOOMOBJECT* zoom) try { GUIDE_FreeZoomObjectEx(zoom); } EXPORT_GUARD_VOID()

// The MEK_ functions of the map view objects guidance builds.
#include "guide/map_views.h"
#include "mapengine/mapengine_guide.h"

MEK_API tagMEKMAPOBJECT* MEK_CreateMapObject(int32_t kind, int32_t width, int32_t height, int32_t angle,
                                             const int32_t* rect) {
  return GUIDE_CreateMapObject(kind, width, height, angle, rect);
}

MEK_API void MEK_DestroyMapObject(tagMEKMAPOBJECT* mapObject) { GUIDE_DestroyMapObject(mapObject); }

MEK_API int MEK_GetPathObject(const tagMEKROUTE* route, tagMEKPATHOBJECT* path, const tagMEKMAPOBJECT* mapObject) {
  return GUIDE_GetPathObject(route, path, mapObject);
}

MEK_API void MEK_FreePathObject(tagMEKPATHOBJECT* path) { GUIDE_FreePathObject(path); }

MEK_API int32_t MEK_GetGuideArrow(tagMEKGUIDEARROW** out, int32_t n, int32_t back, int32_t forward,
                                  const tagMEKMAPOBJECT* mapObject) try {
  return GUIDE_GetGuideArrow(out, n, back, forward, mapObject);
} catch (...) {
  if (out != nullptr) *out = nullptr;
  return 0;
}

MEK_API tagMEKMAPOBJECT* MEK_GetOverviewMapObject(const tagMEKOVERVIEWREQUEST* request) {
  return GUIDE_GetOverviewMapObject(request);
}

MEK_API tagMEKMAPOBJECT* MEK_GetCurOverviewMapObject(int32_t kind) { return GUIDE_GetCurOverviewMapObject(kind); }

MEK_API int MEK_GetOverview(tagMEKOVERVIEWDATA** out, int32_t withMapObjects, int32_t withDriven,
                            const tagMEKMAPOBJECT* mapObject) {
  return GUIDE_GetOverview(out, withMapObjects, withDriven, mapObject);
}

MEK_API void MEK_FreeMapViewObject(tagMEKOVERVIEWDATA** holder) { GUIDE_FreeMapViewObject(holder); }

MEK_API int MEK_GetPathView(const tagMEKROUTE* route, const tagMEKMAPOBJECT* source, int32_t level, int32_t angle,
                            tagMEKOVERVIEWDATA** out) {
  return GUIDE_GetPathView(route, source, level, angle, out);
}

MEK_API int MEK_GetZoomObject(tagMEKZOOMOBJECT* out) { return GUIDE_GetZoomObject(out); }

MEK_API int MEK_GetZoomObjectEx(tagMEKZOOMOBJECT* out, int32_t n, int32_t* outRoad) {
  return GUIDE_GetZoomObjectEx(out, n, outRoad);
}

MEK_API void MEK_FreeZoomObjectEx(tagMEKZOOMOBJECT* zoom) { GUIDE_FreeZoomObjectEx(zoom); }

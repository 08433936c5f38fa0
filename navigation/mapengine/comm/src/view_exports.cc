// Map view exports: most take the map object last where the view module takes
// it first, and the four map moves read a null object as the main one.
#include "mapengine/mapengine.h"
#include "modules/user.h"
#include "modules/view.h"

namespace {
tagMEKMAPOBJECT* OrMain(tagMEKMAPOBJECT* mapObject) {
  return mapObject != nullptr ? mapObject : VIEW_GetMainMapObject();
}
}  // namespace

int MEK_SetMapAngle(tagMEKMAPOBJECT* mapObject, int32_t angle) {
  return VIEW_SetMapAngle(OrMain(mapObject), angle);
}
int MEK_SetMapMode(tagMEKMAPOBJECT* mapObject, int32_t mode) {
  return VIEW_SetMapMode(OrMain(mapObject), mode);
}
int MEK_ZoomMap(tagMEKMAPOBJECT* mapObject, int32_t level) {
  return VIEW_ZoomMap(OrMain(mapObject), level);
}
void MEK_MoveMap(tagMEKMAPOBJECT* mapObject, int32_t type, int32_t x, int32_t y) {
  VIEW_MoveMap(OrMain(mapObject), type, x, y);
}

int MEK_SetMapViewParam(int32_t id, int32_t value, tagMEKMAPOBJECT* mapObject) {
  VIEW_SetMapViewParam(mapObject, id, value);
  return 1;
}
int MEK_GetMatrixInfo(ViewRecord* out, tagMEKMAPOBJECT* mapObject) {
  return VIEW_GetMatrixInfo(mapObject, out);
}
int MEK_SetMapMovieScale(int32_t from, int32_t to, int32_t frame, tagMEKMAPOBJECT* mapObject) {
  return VIEW_SetMapMovieScale(mapObject, from, to, frame);
}
int MEK_SetMapMovieAngle(int32_t type, int32_t value, int32_t unused, double viewFactor,
                         tagMEKMAPOBJECT* mapObject) {
  return VIEW_SetMapMovieAngle(mapObject, type, value, unused, viewFactor);
}
int MEK_TransfTo3dWor(int32_t x, int32_t y, float* x3d, float* y3d, float* z3d,
                      tagMEKMAPOBJECT* mapObject) {
  return VIEW_TransfTo3dWor(mapObject, x, y, x3d, y3d, z3d);
}

// The main map's car location is also the one the user data module's track
// navigation and favourite filter read; both take the heading in whole
// degrees, as this call does.
void MEK_MAP_SetLocInfo(const tagMEKLOCINFO* location, tagMEKMAPOBJECT* mapObject) {
  VIEW_MAP_SetLocInfo(location, mapObject);
  if (location != nullptr && OrMain(mapObject) == VIEW_GetMainMapObject()) USER_SetLocInfo(location);
}
int MEK_GetCarId(int32_t heading, tagMEKMAPOBJECT* mapObject) { return VIEW_GetCarId(heading, mapObject); }
int MEK_ConvertCoord(int32_t direction, int32_t* screenX, int32_t* screenY, int32_t* worldX,
                     int32_t* worldY, tagMEKMAPOBJECT* mapObject) {
  return VIEW_ConvertCoord(direction, screenX, screenY, worldX, worldY, mapObject);
}
void MEK_Set3DMapInfo(int32_t step, int32_t angle) { VIEW_Set3DMapInfo(step, angle); }

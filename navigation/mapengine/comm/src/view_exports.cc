// Map view exports: most take the map object last where the view module takes
// it first, and the four map moves read a null object as the main one.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine.h"
#include "modules/user.h"
#include "modules/view.h"

namespace {
tagMEKMAPOBJECT* OrMain(tagMEKMAPOBJECT* mapObject) {
  return mapObject != nullptr ? mapObject : VIEW_GetMainMapObject();
}
}  // namespace

int MEK_SetMapAngle(tagMEKMAPOBJECT* mapObject, int32_t angle) try {
  return VIEW_SetMapAngle(OrMain(mapObject), angle);
} EXPORT_GUARD(0)
int MEK_SetMapMode(tagMEKMAPOBJECT* mapObject, int32_t mode) try {
  return VIEW_SetMapMode(OrMain(mapObject), mode);
} EXPORT_GUARD(0)
int MEK_ZoomMap(tagMEKMAPOBJECT* mapObject, int32_t level) try {
  return VIEW_ZoomMap(OrMain(mapObject), level);
} EXPORT_GUARD(0)
void MEK_MoveMap(tagMEKMAPOBJECT* mapObject, int32_t type, int32_t x, int32_t y) try {
  VIEW_MoveMap(OrMain(mapObject), type, x, y);
} EXPORT_GUARD_VOID()

int MEK_SetMapViewParam(int32_t id, int32_t value, tagMEKMAPOBJECT* mapObject) try {
  VIEW_SetMapViewParam(mapObject, id, value);
  return 1;
} EXPORT_GUARD(0)
int MEK_GetMatrixInfo(ViewRecord* out, tagMEKMAPOBJECT* mapObject) try {
  return VIEW_GetMatrixInfo(mapObject, out);
} EXPORT_GUARD(0)
int MEK_SetMapMovieScale(int32_t from, int32_t to, int32_t frame, tagMEKMAPOBJECT* mapObject) try {
  return VIEW_SetMapMovieScale(mapObject, from, to, frame);
} EXPORT_GUARD(0)
int MEK_SetMapMovieAngle(int32_t type, int32_t value, int32_t unused, double viewFactor,
                         tagMEKMAPOBJECT* mapObject) try {
  return VIEW_SetMapMovieAngle(mapObject, type, value, unused, viewFactor);
} EXPORT_GUARD(0)
int MEK_TransfTo3dWor(int32_t x, int32_t y, float* x3d, float* y3d, float* z3d,
                      tagMEKMAPOBJECT* mapObject) try {
  return VIEW_TransfTo3dWor(mapObject, x, y, x3d, y3d, z3d);
} EXPORT_GUARD(0)

// The main map's car location is also the one the user data module's track
// navigation and favourite filter read; both take the heading in whole
// degrees, as this call does.
void MEK_MAP_SetLocInfo(const tagMEKLOCINFO* location, tagMEKMAPOBJECT* mapObject) try {
  VIEW_MAP_SetLocInfo(location, mapObject);
  if (location != nullptr && OrMain(mapObject) == VIEW_GetMainMapObject()) USER_SetLocInfo(location);
} EXPORT_GUARD_VOID()
int MEK_GetCarId(int32_t heading, tagMEKMAPOBJECT* mapObject) try {
  return VIEW_GetCarId(heading, mapObject);
} EXPORT_GUARD(0)
int MEK_ConvertCoord(int32_t direction, int32_t* screenX, int32_t* screenY, int32_t* worldX,
                     int32_t* worldY, tagMEKMAPOBJECT* mapObject) try {
  return VIEW_ConvertCoord(direction, screenX, screenY, worldX, worldY, mapObject);
} EXPORT_GUARD(0)
void MEK_Set3DMapInfo(int32_t step, int32_t angle) try { VIEW_Set3DMapInfo(step, angle); } EXPORT_GUARD_VOID()

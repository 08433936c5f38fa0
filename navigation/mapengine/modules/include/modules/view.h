// What the other engine modules ask of the view module.
#pragma once

#include <cstdint>

#include "navi/mek_loc_records.h"
#include "navi/mek_view_records.h"
#include "navi/view_record.h"

int VIEW_Init();
void VIEW_Release();
int VIEW_SetParam(uint32_t id, intptr_t value);
intptr_t VIEW_GetParam(uint32_t id);
// The engine's one main map object; it lives as long as the library.
tagMEKMAPOBJECT* VIEW_GetMainMapObject();
// The horizontal scale factor the view keeps for heading computations.
double VIEW_GetHorizontalScale();
// Square root of a non-negative 16-bit integer through the view's table.
double VIEW_FastSqrt(int n);

// Each of the view's three shared point buffers holds this many points.
constexpr int kViewPointCapacity = 3000;

// Recomputes the main map object from its centre, scale, angle and screen.
void VIEW_UpdateMainMapObject();
// Scale level 0-12 of a map object (larger is closer).
int VIEW_GetScaleLevel(const tagMEKMAPOBJECT* mapObject);
// Screen point by scale alone, no rotation or camera (integer division).
void VIEW_WorldToScreenPlain(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY,
                             const tagMEKMAPOBJECT* mapObject);
// 1 when the world point lies in the view, else 0; the x, y pair is written in
// both cases (screen pixels, or turned world units with keepWorld 1).
int VIEW_WorldToScreen(int32_t x, int32_t y, int32_t* point, const tagMEKMAPOBJECT* mapObject,
                       int keepWorld);
// Clips and projects a polyline of x, y pairs; the parts' screen points lie one
// after another in a shared buffer (*out, valid until the next view call), the
// part point counts in partCounts (room for 20). Returns the number of parts.
int VIEW_ClipPolyline(const int32_t* points, int count, int32_t** out, int32_t* partCounts,
                      const tagMEKMAPOBJECT* mapObject);
// Clips and projects a polygon into a shared buffer; fewer than 3 points out
// means nothing is visible.
void VIEW_ClipPolygon(const int32_t* points, int count, int32_t** out, int32_t* outCount,
                      const tagMEKMAPOBJECT* mapObject);
// Projects every point, without clipping, into a shared buffer; non-zero.
int VIEW_ProjectPoints(const int32_t* points, int count, int32_t** out, int32_t* outCount,
                       const tagMEKMAPOBJECT* mapObject);

// Operations on a map object; each recomputes it.
int VIEW_ZoomMap(tagMEKMAPOBJECT* mapObject, int32_t level);  // 0 for a level above 12
int VIEW_SetMapAngle(tagMEKMAPOBJECT* mapObject, int32_t angle);
int VIEW_SetMapMode(tagMEKMAPOBJECT* mapObject, int32_t mode);  // 0 for a mode above 2
// type 0 screen point, 1 world point, 2 back to the car.
void VIEW_MoveMap(tagMEKMAPOBJECT* mapObject, int32_t type, int32_t x, int32_t y);
// id 0 the screen rectangle (width low, height high 16 bits), 10 the screen centre.
void VIEW_SetMapViewParam(tagMEKMAPOBJECT* mapObject, int32_t id, int32_t value);
int VIEW_SetMapMovieScale(tagMEKMAPOBJECT* mapObject, int32_t from, int32_t to, int32_t frame);
// type 0 rotation, 1 pitch; the fourth word is not read.
int VIEW_SetMapMovieAngle(tagMEKMAPOBJECT* mapObject, int32_t type, int32_t value, int32_t unused,
                          double viewFactor);
int VIEW_TransfTo3dWor(tagMEKMAPOBJECT* mapObject, int32_t x, int32_t y, float* x3d, float* y3d,
                       float* z3d);
int VIEW_GetMatrixInfo(tagMEKMAPOBJECT* mapObject, ViewRecord* out);
void VIEW_MAP_SetLocInfo(const tagMEKLOCINFO* location, tagMEKMAPOBJECT* mapObject);
int VIEW_GetCarId(int32_t heading, tagMEKMAPOBJECT* mapObject);
// direction non-zero: world to screen; 0: screen to world.
int VIEW_ConvertCoord(int32_t direction, int32_t* screenX, int32_t* screenY, int32_t* worldX,
                      int32_t* worldY, tagMEKMAPOBJECT* mapObject);
void VIEW_Set3DMapInfo(int32_t step, int32_t angle);

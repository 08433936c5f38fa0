// Stands in the shipped library for what libdraw3d and the map engine's
// modules not built yet will export: each answers as an engine that never
// started (setters 0, getters 0 and nothing written). The export test fails
// once the map engine exports one of these names, so that its stand-in and
// its double go.
#include "guidemid/draw3d_calls.h"
#include "mapengine/mapengine_pending.h"

extern "C" {

int QRE_SetParam(int32_t, intptr_t) { return 0; }
int QRE_GetParam(int32_t, void*) { return 0; }

}  // extern "C"

int MEK_GetMapObjectInfo(tagMEKMAPOBJECT*, tagMEKMAPOBJECTINFO*) { return 0; }

// Stands in the shipped library for what libdraw3d will export: each answers
// as an engine that never started (setters 0, getters 0 and nothing written).
#include "guidemid/draw3d_calls.h"

extern "C" {

int QRE_SetParam(int32_t, intptr_t) { return 0; }
int QRE_GetParam(int32_t, void*) { return 0; }

}  // extern "C"

// The picture module's MEK_ exports: each forwards to its body.
#include "exportguard/export_guard.h"
#include "mapengine/mapengine_icon.h"
#include "modules/icon.h"

// The function try block covers the whole body, so EXPORT_GUARD has to supply the catch handlers;
// its 0 matches the failure result of the ICON_ bodies.
int MEK_GetBMPBuf(int32_t kind, int32_t index, int32_t subNumber, int32_t dayNight, uint32_t* size,
                  const uint8_t** data) try {
  return ICON_GetBMPBuf(kind, index, subNumber, dayNight, size, data);
} EXPORT_GUARD(0)
int MEK_GetBMPBufForNetWork(int32_t kind, int32_t index, int32_t subNumber, int32_t resourceSet, uint32_t* size,
                            const uint8_t** data) try {
  // The fourth argument is a resource set here, where MEK_GetBMPBuf takes the day or night choice;
  // the parameter types are the same, so a mix-up compiles.
  return ICON_GetBMPBufForNetWork(kind, index, subNumber, resourceSet, size, data);
} EXPORT_GUARD(0)
int MEK_GetBmpBufByRealType(int32_t realType, uint32_t* size, const uint8_t** data) try {
  return ICON_GetBmpBufByRealType(realType, size, data);
} EXPORT_GUARD(0)
int MEK_GetSumType(int32_t code, int32_t* summaryType) try {
  return ICON_GetSumType(code, summaryType);
} EXPORT_GUARD(0)
int MEK_LoadMergIcon(tagMEKMERGICON* info, const uint16_t** pixels) try {
  // The pixels stay the module's own until MEK_UnloadMergIcon gets the same pointer back.
  return ICON_LoadMergIcon(info, pixels);
} EXPORT_GUARD(0)
int MEK_UnloadMergIcon(const uint16_t** pixels) try { return ICON_UnloadMergIcon(pixels); } EXPORT_GUARD(0)

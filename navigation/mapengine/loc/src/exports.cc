// The positioning module's MEK_LOC_ functions and what the engine core asks
// of it.
#include "exportguard/export_guard.h"
#include "loc/positioning.h"
#include "mapengine/mapengine_loc.h"
#include "modules/loc.h"

using loc::Module;

// The function-level try needs the handler that EXPORT_GUARD supplies after the closing brace, so
// the two must stay together; its argument is the fallback result and has to suit the return type.
MEK_API int MEK_LOC_Init(const tagMEKLOCCONFIG* config, const tagMEKLOCSTORAGE* storage) try {
  return Module().Init(config, storage);
} EXPORT_GUARD(0)

MEK_API void MEK_LOC_UnInit() try { LOC_UnInit(); } EXPORT_GUARD_VOID()

MEK_API int MEK_LOC_SetMode(int32_t mode) try {
  return Module().SetMode(mode);
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_SetParam(int32_t id, int32_t value) try { return Module().SetParam(id, value); } EXPORT_GUARD(0)
MEK_API int32_t MEK_LOC_GetParam(int32_t id) try { return Module().GetParam(id); } EXPORT_GUARD(-1)
MEK_API tagMEKLOCINFO* MEK_LOC_GetLocInfo(tagMEKLOCINFO* info) try {
  // Going through LOC_GetLocInfo keeps one null rule for both entry points: null in, null out.
  return LOC_GetLocInfo(info);
} EXPORT_GUARD(nullptr)

MEK_API int MEK_LOC_GetDateTime(int32_t* out) try {
  if (out == nullptr) return 0;
  Module().GetDateTime(out);
  // 1 means that out was not null and the module call returned without throwing.
  return 1;
} EXPORT_GUARD(0)

MEK_API int32_t MEK_LOC_GetStorage(tagMEKLOCSTORAGE* storage) try {
  // A null storage answers 0 without reaching the module.
  return storage ? Module().GetStorage(storage) : 0;
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_IsNeedPacketData(int32_t* x, int32_t* y, int32_t* radius) try {
  // Without all three outs the caller cannot learn where roads are wanted.
  if (x == nullptr || y == nullptr || radius == nullptr) return 0;
  return Module().IsNeedPacketData(x, y, radius);
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_PacketDataFromMap(int32_t x, int32_t y, const tagMEKMAPLINEPACKET* packet) try {
  return Module().PacketDataFromMap(x, y, packet);
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_UpdateGuideRoadId(int32_t count, const int32_t* keys) try {
  Module().UpdateGuideRoadId(count, keys);
  // The module call's outcome is not passed on, so 1 says only that it returned normally.
  return 1;
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_SetCarPos(const tagMEKCARPOS* carpos) try {
  return Module().SetCarPos(carpos);
} EXPORT_GUARD(0)

MEK_API int32_t MEK_LOC_SetSignInfo(int32_t type, int32_t, const void* sample) try {
  // The unnamed second argument is dropped here, so its value cannot affect the result.
  return Module().SetSignInfo(type, sample);
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_GeneratePos(int32_t time) try {
  Module().GeneratePos(time);
  return 1;
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_GetParallelRoad(tagMEKPARALLELROAD* out, int count) try {
  // With a null out the answer is 0, whatever count says.
  return out ? Module().GetParallelRoad(out, count) : 0;
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_GetConnectRoad(tagMEKCONNECTROAD* out, int count, int32_t radius) try {
  return Module().GetConnectRoad(out, count, radius);
} EXPORT_GUARD(0)

MEK_API int32_t MEK_LOC_GetLogString(char* out, int32_t length) try {
  return Module().GetLogString(out, length);
} EXPORT_GUARD(0)

MEK_API int MEK_LOC_ExtendedData(int32_t kind, int32_t* a, int32_t* b) try {
  return Module().ExtendedData(kind, a, b);
} EXPORT_GUARD(0)

tagMEKLOCINFO* LOC_GetLocInfo(tagMEKLOCINFO* info) {
  if (info != nullptr) Module().GetLocInfo(info);
  // The caller's own pointer comes back, so a non-null result is no sign of how much was filled
  // in.
  return info;
}

// There is no guard at this level: an exception reaches the direct caller, while MEK_LOC_UnInit
// handles it in its own guard.
void LOC_UnInit() { Module().UnInit(); }

// The tour data module's MEK_ exports: each forwards to its body, and no
// exception leaves them (a failed allocation answers 0).
#include "comm/guarded.h"
#include "mapengine/mapengine_tur.h"
#include "modules/tur.h"

// The middleware passes two further words, which the module does not read.
int MEK_TUR_SetDataPath(const char* path, int32_t resolution, int32_t, int32_t) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_SetDataPath(path, resolution); });
}
int MEK_TUR_GetVersion(int32_t unused, int32_t kind, char* text) { return TUR_GetVersion(unused, kind, text); }
int MEK_TUR_GetClassInfo(int32_t code, tagMEKTOURCLASS** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetClassInfo(code, list); });
}
int MEK_TUR_GetLevelInfo(int32_t code, tagMEKTOURCLASS** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetLevelInfo(code, list); });
}
int MEK_TUR_GetSubAdmin(int32_t code, tagMEKTOURADMIN** list) {
  return COMM_Guarded(kNoMemoryCode, 0, [&] { return TUR_GetSubAdmin(code, list); });
}

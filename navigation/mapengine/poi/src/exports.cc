// The POI module's MEK_ forwarders: no exception leaves them.
#include <string>

#include "comm/paths.h"
#include "mapengine/mapengine_poi.h"
#include "poi/area_file.h"
#include "poi/poi_state.h"

MEK_API int MEK_GetTextByIndex(const uint16_t* numbers, int count, char* out, int len) try {
  return static_cast<int>(POI_GetTextByIndex(numbers, count, out, len));
} catch (...) {
  return 0;
}

MEK_API int MEK_SetCurAdarea(int32_t code) try {
  return POI_SetCurAdarea(code);
} catch (...) {
  return 0;
}

MEK_API int MEK_GetAdareaDataFlagEx(const char* folder, int which) try {
  std::string path;
  if (!folder || !COMM_BuildPath(&path, folder, {which == 0 ? "allidx.pdt" : "allpoi.pdt"})) return 0;
  return poi::DataFile::Open(path) ? 1 : 0;
} catch (...) {
  return 0;
}

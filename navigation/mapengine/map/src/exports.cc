// The map module's MEK_ exports: each forwards to its body.
#include "comm/guarded.h"
#include "exportguard/export_guard.h"
#include "map/map_module.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "modules/map.h"

// The function try block spans the whole body and needs the handler that EXPORT_GUARD adds behind
// it, so the two must stay together in each export.
int MEK_DAT_GetAdareaDirList(const char* root, int32_t adcode, tagMEKAREADIR* list, int32_t capacity) try {
  return COMM_GetAdareaDirList(root, adcode, list, capacity);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int32_t MEK_GetAdmincodeEx(int32_t x, int32_t y, const char* root) try {
  return mapdata::MAP_GetAdmincodeEx(x, y, root);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int32_t MEK_GetAdmincode(int32_t x, int32_t y) try {
  return mapdata::MAP_FindAdmincode(x, y);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_MAP_FreeAllMeshData() try { return MAP_FreeAllMeshData(); } EXPORT_GUARD(0)
int MEK_GetDataByMeshNo(int32_t mesh, int32_t level, int32_t* word, tagMEKMESHDATA** record) try {
  return MAP_GetDataByMeshNo(mesh, level, word, record);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_GetMapDataInfo(int32_t x, int32_t y, int32_t* level, int32_t* meshes) try {
  return MAP_GetMapDataInfo(x, y, level, meshes);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, 0))
int MEK_MAP_GetPointArrayArrival(const int32_t* points, int32_t count) try {
  // The fallback is -1 here, where the exports around it use 0.
  return MAP_GetPointArrayArrival(points, count);
} EXPORT_GUARD(COMM_FailedCall(mekerr::kMapMemory, -1))

int MAP_GetCountryAreaCode(int32_t x, int32_t y) { return mapdata::MAP_IsInCountryArea(x, y); }

// Each output may be null, so a caller can ask for just the values it needs.
void MAP_GetLevel0Grid(int32_t* columns, int32_t* rows, int32_t* eastEdge, int32_t* southEdge) {
  const mapdata::MapModule* m = mapdata::MapState();
  // Stands in while there is no module state, so the outputs are still filled with the defaults of
  // MapModule. It is built once, on the first call, even if the module state exists by then.
  static const mapdata::MapModule defaults;
  const mapdata::MapModule& grid = m ? *m : defaults;
  if (columns) *columns = grid.params.columns;
  if (rows) *rows = grid.params.rows;
  if (eastEdge) *eastEdge = grid.eastEdge;
  if (southEdge) *southEdge = grid.southEdge;
}

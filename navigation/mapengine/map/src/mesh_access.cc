// Single-mesh requests: the data of one mesh by number, and how far along a
// point array the level-0 map data reaches.
#include <cstring>

#include "comm/last_error.h"
#include "map/map_module.h"
#include "modules/m3d.h"
#include "modules/view.h"

namespace {
constexpr int32_t kCountryLevel = 3, kCountryMesh = 65535;
enum MeshDataResult { kNoBlockFile = 0, kNoData = 1, kMeshData = 2 };
}  // namespace

// The record handed out is the module's one meshData, so the next call overwrites what an earlier
// caller still points at. Both outputs are cleared before the checks, which leaves *record null
// after a failure; *word stays 0 even on success.
int MAP_GetDataByMeshNo(int32_t mesh, int32_t level, int32_t* word, tagMEKMESHDATA** record) {
  if (word != nullptr) *word = 0;
  if (record != nullptr) *record = nullptr;
  mapdata::MapModule* m = mapdata::MapState();
  if (m == nullptr || word == nullptr || record == nullptr) return kNoBlockFile;
  tagMEKMESHDATA& held = m->meshData;
  // Answered before the range check and without reading the index or a block file; the mesh number
  // passed in is ignored.
  if (level == kCountryLevel) {
    held = tagMEKMESHDATA{};
    held.words[0] = kCountryLevel;
    held.words[1] = kCountryMesh;
    *record = &held;
    return kMeshData;
  }
  if (level < 0 || level >= mapdata::kLevelCount) return kNoBlockFile;
  mapdata::MeshIndexRecord index;
  // An index record whose originX is 0 counts as a mesh without data, the same as an unreadable
  // one.
  if (!mapdata::ReadMeshIndex(*m, level, m->files.index[level].get(), mesh, &index) || index.originX == 0) {
    COMM_SetLastError(mekerr::kMapBlockFile);
    return kNoData;
  }
  m->files.heldBlock = mapdata::OpenBlockFile(*m, index.folder, level);
  if (!m->files.heldBlock) {
    COMM_SetLastError(mekerr::kMapBlockFile);
    return kNoBlockFile;
  }
  held = tagMEKMESHDATA{};
  // Without a block position the call still returns kMeshData, but words 0 to 3 stay zero.
  if (index.blockPosition > 0) {
    held.words[0] = level;
    held.words[1] = mesh;
    held.words[2] = index.originX;
    held.words[3] = index.originY;
  }
  if (level == 0 && M3D_GetMeshIndexInfo(mesh, held.info3d) == 1) held.words[6] = 1;
  *record = &held;
  return kMeshData;
}

// Gives the index of the last point in the unbroken run from the start: if points 0 to 4 have
// data, 5 has none and 6 has, the result is 4. It is -1 when the first point already fails.
int MAP_GetPointArrayArrival(const int32_t* points, int32_t count) {
  constexpr int kNone = -1;
  mapdata::MapModule* m = mapdata::MapState();
  if (points == nullptr || count <= 0 || m == nullptr || !m->files.index[0]) return kNone;
  int last = kNone;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t mesh = mapdata::MeshNumberAt(*m, 0, points[2 * i], points[2 * i + 1]);
    mapdata::MeshIndexRecord index;
    if (mesh == 0 || !mapdata::ReadMeshIndex(*m, 0, m->files.index[0].get(), mesh, &index) || index.originX == 0 ||
        !mapdata::OpenBlockFile(*m, index.folder, 0)) {
      break;
    }
    last = i;
  }
  return last;
}

int MAP_GetMapDataInfo(int32_t x, int32_t y, int32_t* level, int32_t* meshes) {
  constexpr int32_t kKeep = -1;
  constexpr int kAreaObjects = 0;
  if (mapdata::MapState() == nullptr || level == nullptr || meshes == nullptr) return 0;
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  if (main == nullptr) return 0;
  // A -1 in either coordinate keeps the present centre; otherwise the main map object itself is
  // moved and stays there after the call.
  if (x != kKeep && y != kKeep) {
    main->centerX = x;
    main->centerY = y;
    VIEW_UpdateMainMapObject();
  }
  int32_t word = 0;
  int chosen = 0, scale = 0;
  if (mapdata::MAP_ChooseDataLevel(main, kAreaObjects, &word, &chosen, &scale) == 0) chosen = 0;
  *level = chosen;
  return mapdata::MAP_ListUncachedMeshes(chosen, meshes, main->worldLeft, main->worldTop, main->worldRight,
                                         main->worldBottom);
}

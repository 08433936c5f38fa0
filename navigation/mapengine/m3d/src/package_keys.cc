// M3D_GetBlockDataInfo: the blocks around the main view that the cache lacks,
// found through the block package header files under dbdata/china, so that a
// caller can fetch their packages.
#include <string>

#include "comm/guarded.h"
#include "comm/last_error.h"
#include "comm/paths.h"
#include "m3d/block_cache.h"
#include "modules/m3d.h"
#include "modules/view.h"

namespace m3d {
namespace {

constexpr int32_t kKeepCentre = -1;
// Lowest scale level of a package search, and of one in a flat view with
// display mode 1.
constexpr int kFirstPackageLevel = 8;
constexpr int kFirstFlatPackageLevel = 9;
constexpr int32_t kPackageDisplayMode = 1;

// dbdata/china/<set>_<mesh>_<version>.dat; the version text is the engine's
// own "V %d.%d.%04d.%04d", so the name holds no separator.
std::unique_ptr<comm::DataFile> OpenPackageHeader(const M3dState& s, int32_t set, int32_t mesh) {
  const std::string name = std::to_string(set) + "_" + std::to_string(mesh) + "_" + s.mapVersion + ".dat";
  std::string path;
  if (!COMM_BuildPath(&path, s.root.c_str(), {"dbdata", "china", name.c_str()})) return nullptr;
  return comm::DataFile::Open(path);
}

bool PackagesWanted(M3dState& s, const tagMEKMAPOBJECT& main) {
  const int level = VIEW_GetScaleLevel(&main);
  const bool perspective = main.mode == kMekView3D;
  if (level < kFirstPackageLevel || s.index[0] == nullptr || s.switch3D != 1) return false;
  if (!perspective && s.displayMode != kPackageDisplayMode) return false;
  if (s.displayMode == kPackageDisplayMode && level < kFirstFlatPackageLevel && !perspective) return false;
  return HasViewData(s, main) == 1;
}

int MissingBlockKeys(M3dState& s, int32_t centerX, int32_t centerY, int32_t* keys, int32_t set) {
  tagMEKMAPOBJECT* main = VIEW_GetMainMapObject();
  if (main == nullptr) return 0;
  if (centerX != kKeepCentre && centerY != kKeepCentre) {
    main->centerX = centerX;
    main->centerY = centerY;
    VIEW_UpdateMainMapObject();
  }
  if (set < 0 || set > 1 || !PackagesWanted(s, *main)) return 0;
  for (CacheEntry& e : s.cache) e.wanted = false;
  const WorldBox box = WorldBoxOf(*main);
  int visited = 0, count = 0;
  for (int32_t mesh : MeshesOf(box)) {
    const std::unique_ptr<comm::DataFile> file = OpenPackageHeader(s, set, mesh);
    PackageHeader header;
    if (file == nullptr || !ReadPackageHeader(*file, &header) || header.index.words[0] == 0) continue;
    for (int32_t block : BlocksOf(box, header.OriginX(), header.OriginY(), kBlockMargin)) {
      if (visited++ >= kMaxBlockKeys) return count;
      const int entry = FindCacheEntry(s, mesh, set, block);
      if (entry >= 0) {
        s.cache[size_t(entry)].wanted = true;
      } else {
        keys[count++] = mesh * kBlockKeyMeshShift + block;
      }
    }
  }
  return count;
}

}  // namespace
}  // namespace m3d

int M3D_GetBlockDataInfo(int32_t centerX, int32_t centerY, int32_t* keys, int32_t set) {
  m3d::M3dState* s = m3d::State();
  if (s == nullptr || keys == nullptr) return 0;
  return COMM_Guarded(mekerr::kMapMemory, 0, [&] { return m3d::MissingBlockKeys(*s, centerX, centerY, keys, set); });
}

/*
 * Works out which blocks of map data a view needs and keeps them decoded in a fixed array of cache
 * entries. QueryBlocks drives the work: it clears the wanted marks, walks the meshes and blocks
 * under the view box, and reuses or loads an entry for each block. The wanted mark is the shared
 * state that matters, because an unmarked entry may be overwritten or trimmed at any load. Entry
 * numbers handed out by one query therefore hold only until the next one starts.
 */
#include "m3d/block_cache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "comm/last_error.h"
#include "comm/paths.h"
#include "modules/view.h"

namespace m3d {
namespace {

constexpr int kMaxListedBlocks = 64;

// One entry of the mesh is as good as another, since LoadBlock copies the whole mesh data into
// each. The pointer leads into the cache, so copy what it shows before an entry is cleared.
bool CachedEntry(const M3dState& s, int32_t mesh, const MeshData** out) {
  for (const CacheEntry& e : s.cache) {
    if (e.mesh == mesh) {
      *out = &e.meshData;
      return true;
    }
  }
  return false;
}

// Works all or nothing: above the limit every unwanted entry goes, not just enough of them. Wanted
// entries stay even if they alone exceed the limit.
void TrimCache(M3dState& s) {
  size_t held = 0;
  for (const CacheEntry& e : s.cache) held += e.decoded.BytesHeld();
  if (held <= kCacheTrimBytes) return;
  for (CacheEntry& e : s.cache) {
    if (!e.wanted) e.Clear();
  }
}

// Loads one block into the first entry no query wants; the entry number, or
// -1 when none is free or the block cannot be read.
int LoadBlock(M3dState& s, int32_t mesh, const MeshData& meshData, int32_t block, bool* cacheFull) {
  // Block numbers start at 1, table positions at 0.
  const TableEntry entry = meshData.table0[size_t(block - 1)];
  // The table holds the file offset plus the detail type: with type 2, a stored 1002 means offset
  // 1000, and a stored 2 gives 0, which counts as no block.
  const uint32_t offset = entry.stored - uint32_t(s.detailType);
  if (offset == 0) return -1;
  auto free = std::find_if(s.cache.begin(), s.cache.end(), [](const CacheEntry& e) { return !e.wanted; });
  // Not reached by a block query: it clears every wanted mark first and lists
  // at most as many blocks as the cache has entries.
  if (free == s.cache.end()) {
    *cacheFull = true;
    return -1;
  }
  // The caller passes its own copy of the mesh data, so clearing or trimming entries does not
  // change meshData during the load.
  free->Clear();
  const MeshRecord& record = meshData.record[0];
  const size_t folderLength = strnlen(record.folder, sizeof record.folder);
  if (!COMM_IsSafeFolderName(record.folder, folderLength)) return -1;
  const std::string path = DetailFilePath(s, {record.folder, "3dmap0.dat"});
  std::unique_ptr<comm::DataFile> file = path.empty() ? nullptr : comm::DataFile::Open(path);
  if (file == nullptr) {
    COMM_SetLastError(mekerr::kMapFile);
    return -1;
  }
  TrimCache(s);
  uint32_t packed = 0, unpacked = 0;
  std::vector<uint8_t> stream;
  DecodedBlock decoded;
  // Decoding goes into a local, so the entry is filled only after both steps succeed.
  if (!ReadBlockFrame(*file, offset, &packed, &unpacked, &stream) ||
      !DecodeBlock(stream.data(), packed, unpacked, &decoded))
    return -1;
  free->meshData = meshData;
  free->decoded = std::move(decoded);
  free->wanted = true;
  free->mesh = mesh;
  free->set = 0;
  free->block = block;
  free->flag = entry.flag;
  return int(free - s.cache.begin());
}

bool ViewAllowed(const M3dState& s, const tagMEKMAPOBJECT& o) {
  return VIEW_GetScaleLevel(&o) >= kMin3DScaleLevel && s.switch3D == 1 &&
         (o.mode == kMekView3D || s.displayMode != 0) && s.index[0] != nullptr;
}

// Prefers a slot that already holds the mesh's records, which saves a file read. Otherwise the
// first slot not in use is tried once and reset if the read fails or finds no objects. With all
// slots in use nothing is loaded.
void LoadObjectSlot(M3dState& s, int32_t mesh) {
  for (ObjectSlot& slot : s.slots) {
    if (slot.mesh == mesh && !slot.records.empty()) {
      slot.inUse = true;
      return;
    }
  }
  for (ObjectSlot& slot : s.slots) {
    if (slot.inUse) continue;
    slot = ObjectSlot();
    if (s.objectTables != nullptr && ReadObjectTable(*s.objectTables, mesh, &slot.tableOffset, &slot.records) &&
        !slot.records.empty()) {
      slot.mesh = mesh;
      slot.inUse = true;
    } else {
      slot = ObjectSlot();
    }
    return;
  }
}

}  // namespace

// Ignores the wanted mark, so blocks left over from earlier queries are found too.
int FindCacheEntry(const M3dState& s, int32_t mesh, int32_t set, int32_t block) {
  for (int i = 0; i < kCacheEntries; ++i) {
    const CacheEntry& e = s.cache[size_t(i)];
    if (e.mesh == mesh && e.set == set && e.block == block) return i;
  }
  return -1;
}

WorldBox WorldBoxOf(const tagMEKMAPOBJECT& o) { return {o.worldLeft, o.worldTop, o.worldRight, o.worldBottom}; }

// Fails without set 0 or when the first index word is 0; a failed read of set 1 or of a block
// table does not fail the call. The cached path writes *out before its test, so ignore *out on
// false.
bool MeshDataOf(M3dState& s, int32_t mesh, MeshData* out) {
  const MeshData* cached = nullptr;
  if (CachedEntry(s, mesh, &cached)) {
    *out = *cached;
    return out->index.words[0] != 0;
  }
  if (s.index[0] == nullptr) return false;
  MeshData d;
  if (!ReadMeshRecord(*s.index[0], mesh, &d.record[0])) return false;
  if (s.index[1] != nullptr) ReadMeshRecord(*s.index[1], mesh, &d.record[1]);
  if (s.meshIndex != nullptr) ReadMeshIndexRecord(*s.meshIndex, mesh, &d.index);
  if (d.index.words[0] == 0) return false;
  ReadBlockTable(*s.index[0], d.record[0], kBlocksPerMesh, &d.table0);
  if (s.index[1] != nullptr) ReadBlockTable(*s.index[1], d.record[1], kSet1TableEntries, &d.table1);
  *out = d;
  return true;
}

// Answers from the block tables alone, without decoding a block, and uses no margin, unlike
// QueryBlocks.
int HasViewData(M3dState& s, const tagMEKMAPOBJECT& o) {
  if (!ViewAllowed(s, o)) return 0;
  const WorldBox box = WorldBoxOf(o);
  for (int32_t mesh : MeshesOf(box)) {
    MeshData d;
    if (!MeshDataOf(s, mesh, &d)) continue;
    for (int32_t block : BlocksOf(box, d.OriginX(), d.OriginY(), 0)) {
      const TableEntry& e = d.table0[size_t(block - 1)];
      if (e.stored != 0 && e.flag != kFlagOne) return 1;
    }
  }
  return 0;
}

std::vector<int> QueryBlocks(M3dState& s, const tagMEKMAPOBJECT& o) {
  std::vector<int> entries;
  if (!ViewAllowed(s, o)) return entries;
  for (CacheEntry& e : s.cache) e.wanted = false;
  if (s.modelSwitch == 1) {
    for (ObjectSlot& slot : s.slots) {
      slot.inUse = false;
      for (ObjectRecord& r : slot.records) r.placed = false;
    }
  }
  const WorldBox box = WorldBoxOf(o);
  int listed = 0;
  bool cacheFull = false;
  for (int32_t mesh : MeshesOf(box)) {
    MeshData d;
    if (!MeshDataOf(s, mesh, &d)) continue;
    if (s.modelSwitch == 1 && d.record[0].tableOffset != 0) LoadObjectSlot(s, mesh);
    for (int32_t block : BlocksOf(box, d.OriginX(), d.OriginY(), kBlockMargin)) {
      // Blocks that fail to load count as well: numbers 1 to 64 pass, and the 65th ends the query
      // with what was found so far.
      if (listed++ >= kMaxListedBlocks || cacheFull) return entries;
      int entry = FindCacheEntry(s, mesh, 0, block);
      if (entry >= 0) {
        s.cache[size_t(entry)].wanted = true;
      } else {
        // The load may take an entry that holds a block further down this list, as its mark is not
        // set yet; that block is then loaded again.
        entry = LoadBlock(s, mesh, d, block, &cacheFull);
      }
      if (entry >= 0) entries.push_back(entry);
    }
  }
  return entries;
}

}  // namespace m3d

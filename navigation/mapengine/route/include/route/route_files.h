// The route network files under the data root: dbdata/idx/rouidx.dat (mesh
// tables of the three levels), dbdata/<area>/route.dat (the mesh blocks) and
// dbdata/china/roumap.dat (map road -> level-1 and level-2 link positions;
// layout: route/road_map_layout.h).
//
// rouidx.dat: level L's entry at 124 + 12 L (u32 not read, u32 mesh count,
// u32 mesh table offset, 0 = level absent); the mesh table holds a 16-byte
// entry per mesh m at table + 16 (m - 1): bit 31 extension flag, bit 30 wide
// records, bits 0-29 the block's route.dat offset plus the data version's
// first number (the bias); 4 bytes not read; the 8-byte area folder name
// (first byte 0: dbdata/china). Folder names are used only when they pass the
// engine's folder name rule; a block is read only when its frame (u32 stored
// size, u32 unpacked size) lies inside route.dat and unpacks to exactly the
// stated size.
//
// A block with extensions starts with an extension header (16 bytes narrow:
// u32 directory offset, u16 total link count T, u16 extension count X, u16
// first position and count of the far-link range and of the shortcut range;
// 28 bytes wide, every number u32); after the block data, each of its meshes'
// T u16 extension numbers; the directory at (end of the header) + directory
// offset + 2 T holds X entries (u32 offset, u16 first position, u16 count; 12
// bytes wide with u32s), an extension's link records lying at its entry's
// end + offset.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "route/block_cache.h"
#include "route/network.h"

namespace route {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Largest unpacked block the reader accepts (a level-0 mesh holds at most
// 65,535 links of 24 bytes and its lists).
constexpr uint32_t kMaxBlockBytes = 16u << 20;
// What the decoded blocks kept between plans may hold.
constexpr size_t kBlockCacheBytes = 48u << 20;

class RouteFiles {
 public:
  // cacheBytes: what the kept blocks may hold.
  explicit RouteFiles(size_t cacheBytes = kBlockCacheBytes) : cache_(cacheBytes) {}
  // Opens rouidx.dat (false, error 0x302000A, when missing) and roumap.dat
  // (may be missing).
  bool Open(const std::string& root, uint16_t bias);
  bool IsOpen() const { return index_ != nullptr; }
  const std::string& Root() const { return root_; }

  // Reads the block holding mesh at the level and appends its meshes; the
  // number appended, 0 on failure. Blocks read once are kept decoded (see
  // BlockCache) until the files are opened again. *found: the requested mesh's index in out
  // (another mesh's when the requested one was left out). trimLarge: large
  // level-2 meshes of narrow blocks are trimmed (see ParseRouteBlock).
  size_t LoadBlock(int level, int32_t mesh, bool wantDown, std::vector<RouteMesh>* out, size_t* found,
                   bool trimLarge = false);
  // The meshes of the block holding mesh at the level, as LoadBlock reads
  // them, without copying: the kept block, or *uncached when the block is too
  // large to keep. Null on failure. The kept block stays valid until the
  // next read of a block. *costs: the kept block's plain costs (see
  // BlockCache), null for an uncached block.
  const std::vector<RouteMesh>* BlockMeshes(int level, int32_t mesh, bool wantDown, bool trimLarge,
                                            std::vector<RouteMesh>* uncached, const PlainCosts** costs = nullptr);

  // roumap.dat: the level-1 and level-2 positions of a map road (false when
  // the file, the mesh or the road is missing).
  bool RoadPositions(int32_t mapMesh, uint32_t roadIndex, uint16_t* level1, uint16_t* level2);

  // Reads extension k (from 1) of a mesh into its link positions; true when
  // it is (or already was) loaded.
  bool LoadExtension(RouteMesh* m, uint32_t k);
  bool HasRoadMap() const { return roadMap_ != nullptr; }
  // The number of meshes rouidx.dat gives a level's grid (level 0: the
  // columns x rows the route data was made for); false when unreadable.
  bool LevelMeshCount(int level, uint32_t* count) const;

 private:
  struct ExtensionHeader {
    size_t headerBytes = 0;
    uint32_t directory = 0, totalLinks = 0, count = 0;
    uint32_t farFirst = 0, farCount = 0, shortcutFirst = 0, shortcutCount = 0;
  };
  bool OpenArea(const char* name, size_t length);
  bool ReadExtensionHeader(uint64_t at, bool wide, ExtensionHeader* ext) const;
  bool AttachExtensions(const ExtensionHeader& ext, uint64_t afterHeader, uint64_t numbersAt, const std::string& area,
                        std::vector<RouteMesh>* meshes, size_t first);
  bool ReadAt(std::FILE* f, uint64_t offset, size_t n, uint8_t* out) const;
  // A mesh's rouidx.dat entry (its 16 bytes), read once while the files are
  // open; false when the level or the mesh has none.
  bool MeshEntry(int level, int32_t mesh, const uint8_t** entry);
  // Reads, unpacks and parses the block at key.offset of the open route.dat.
  bool ReadBlock(const BlockCache::Key& key, bool extended, bool wide, std::vector<RouteMesh>* out);

  std::string root_;
  uint16_t bias_ = 0;
  File index_, roadMap_, routeDat_;
  std::string openArea_;
  bool areaOpen_ = false;
  BlockCache cache_;
  // Mesh entries read so far, by level << 32 | mesh.
  std::unordered_map<uint64_t, std::array<uint8_t, 16>> meshEntries_;
  // The kept block of each mesh asked for since the cache last dropped a
  // block, by level, mesh, down lists and trimming: a plan asks for every
  // mesh it enters, and this spares the entry, the area and the cache's
  // ordered look-up.
  struct KeptBlock {
    const std::vector<RouteMesh>* meshes;
    const PlainCosts* costs;
  };
  std::unordered_map<uint64_t, KeptBlock> keptBlocks_;
  uint64_t keptDrops_ = 0;  // the cache's drops when keptBlocks_ was last checked
  void ForgetDroppedBlocks();
};

}  // namespace route

// The 3D module's one state block: created by M3D_Init, freed by M3D_Release.
// Buffers handed out (block package, object buffer, drawing objects) belong
// to it and stay valid until the next call that fills them. The engine runs
// on its caller's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "m3d/block_data.h"
#include "m3d/m3d_files.h"
#include "m3d/object_arena.h"

namespace m3d {

constexpr int kCacheEntries = 64;
constexpr int kObjectSlots = 4;
constexpr int kDetailTypes = 5;
// Decoded bytes the cache holds before blocks no query wants are freed.
constexpr size_t kCacheTrimBytes = 3584000;

enum Param : uint32_t {
  kSwitchParam = 7,         // 1 = 3D data on
  kStepParam = 65,          // set: accepted, no effect; get: whether the main view has 3D data
  kDisplayModeParam = 67,   // 0..2
  kModelParam = 70,         // 1 = landmark models placed
  kTriangleParam = 78,      // 1 = area objects carry their triangles
  kCentreBuildingParam = 79,
};

// What a cache entry (and a query) knows of a mesh.
struct MeshData {
  MeshRecord record[2];
  MeshIndexRecord index;
  BlockTable table0{};
  BlockTable table1{};  // the first 16 entries
  // The origin the blocks' points are relative to.
  int32_t OriginX() const { return record[0].x != 0 && record[0].y != 0 ? record[0].x : index.words[0]; }
  int32_t OriginY() const { return record[0].x != 0 && record[0].y != 0 ? record[0].y : index.words[1]; }
};

struct CacheEntry {
  bool wanted = false;
  uint32_t flag = 0;
  int32_t mesh = -1;  // -1 = free
  int32_t set = 0;
  int32_t block = 0;
  MeshData meshData;
  DecodedBlock decoded;
  void Clear() { *this = CacheEntry(); }
};

struct ObjectSlot {
  bool inUse = false;
  int32_t tableOffset = 0;
  int32_t mesh = 0;
  std::vector<ObjectRecord> records;
};

struct M3dState {
  std::string root;
  char separator = '/';
  int32_t detailType = 0;
  std::string detailDirName;  // folder + separator, "" for an unknown type
  std::string detailPath;     // root + "3ddata" S folder, "" for an unknown type
  std::string mapVersion;
  std::unique_ptr<comm::DataFile> meshIndex;
  std::unique_ptr<comm::DataFile> index[2];
  std::unique_ptr<comm::DataFile> objectIndexFile;
  std::unique_ptr<comm::DataFile> objectTables;
  std::unique_ptr<comm::DataFile> objectData;
  int16_t objectDataNumber = -1;
  ObjectIndex objectIndex;
  std::array<CacheEntry, kCacheEntries> cache;
  std::array<ObjectSlot, kObjectSlots> slots;
  std::vector<uint8_t> package;
  std::vector<uint8_t> objectBuffer;
  ObjectArena arena;
  std::vector<int32_t> points;  // absolute points of the record in hand
  int32_t switch3D = 0;
  int32_t displayMode = 0;
  int32_t modelSwitch = 0;
  uint8_t triangleOutput = 0;
  int16_t centreBuilding = 0;
};

// Null before M3D_Init and after M3D_Release.
M3dState* State();

// (Re)builds the detail folder and reopens both 3D indexes for a type; an
// unknown type leaves the folder empty and the indexes closed.
void SelectDetailSet(M3dState& s, int32_t detailType);
// root + "3ddata" S folder S names...; empty when the type is unknown or the
// path too long.
std::string DetailFilePath(const M3dState& s, std::initializer_list<const char*> names);

}  // namespace m3d

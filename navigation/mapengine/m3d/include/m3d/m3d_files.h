// The 3D module's index and object files, read at offsets through
// comm::DataFile and common/bytes (all numbers little-endian 32-bit unless
// said otherwise).
//
// Layouts: layout/m3d/m3d_layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "m3d/m3d_layout.h"
#include "modules/m3d_grid.h"

namespace m3d {

constexpr int kGridColumns = m3dgrid::kColumns;
constexpr int kGridRows = m3dgrid::kRows;
constexpr int kBlocksPerMesh = m3dlayout::kBlocksPerMesh;
constexpr int kSet1TableEntries = 16;
// Block key = mesh x 256 + block number.
constexpr int32_t kBlockKeyMeshShift = 256;
// tagMEK3DMESHINFO: mesh index record, set-0 3D mesh record, presence bytes.
constexpr size_t kMeshInfoBytes = m3dlayout::kMeshInfoBytes;
constexpr int kMaxAnchors = m3dlayout::kMaxAnchors;
// Block flag 1: a block of the other record kind.
constexpr uint32_t kFlagOne = m3dlayout::kFlagOne;
// Largest 3D object (model) unpacked, and most records of one mesh's table.
constexpr uint32_t kMaxObjectBytes = 8u << 20;
constexpr int32_t kMaxMeshObjects = 4096;

struct MeshRecord {
  int32_t x = 0;
  int32_t y = 0;
  int32_t tableOffset = 0;
  char folder[9] = {};  // the stored 8 bytes and a terminator
};

struct TableEntry {
  uint32_t stored = 0;
  uint32_t flag = 0;
};
using BlockTable = std::array<TableEntry, kBlocksPerMesh>;

struct MeshIndexRecord {
  int32_t words[6] = {};
};

// Mesh numbers run 1..576 x 576.
bool IsMeshNumber(int32_t mesh);

bool ReadMeshRecord(const comm::DataFile& index, int32_t mesh, MeshRecord* out);
// The first `entries` table entries (the rest stay zero); false without a
// table or when it lies past the file.
bool ReadBlockTable(const comm::DataFile& index, const MeshRecord& record, int entries, BlockTable* out);
bool ReadMeshIndexRecord(const comm::DataFile& meshIndex, int32_t mesh, MeshIndexRecord* out);
// The framed block at offset: packed length first.
bool ReadBlockFrame(const comm::DataFile& blocks, uint64_t offset, uint32_t* packed, uint32_t* unpacked,
                    std::vector<uint8_t>* stream);

// What a block package header file says of its mesh.
struct PackageHeader {
  MeshIndexRecord index;
  MeshRecord record;
  // The origin of the mesh's points: the 3D mesh record's when it has one,
  // else the mesh index record's.
  int32_t OriginX() const { return record.x != 0 && record.y != 0 ? record.x : index.words[0]; }
  int32_t OriginY() const { return record.x != 0 && record.y != 0 ? record.y : index.words[1]; }
};
// False when the file is short or the head's word at 24 is 0.
bool ReadPackageHeader(const comm::DataFile& file, PackageHeader* out);

struct ObjectIndex {
  int32_t count = 0;
  int32_t nameLength = 0;
  int32_t offsetTable = 0;
  int32_t nameTable = 0;
};
bool ReadObjectIndex(const comm::DataFile& file, ObjectIndex* out);
// Object id 1..count: its data file number and offset.
bool ReadObjectLocation(const comm::DataFile& file, const ObjectIndex& index, int32_t id, int16_t* fileNumber,
                        int32_t* offset);
// The data file's name; only a plain file name (no separators, "." or "..")
// is handed out.
bool ReadObjectFileName(const comm::DataFile& file, const ObjectIndex& index, int16_t fileNumber, std::string* out);
// The framed object at offset (unpacked size first), inflated.
bool ReadObjectStream(const comm::DataFile& file, uint64_t offset, std::vector<uint8_t>* out);

struct ObjectRecord {
  float heading = 0;
  std::vector<std::pair<int32_t, int32_t>> anchors;
  int32_t dataOffset = 0;
  uint32_t unpacked = 0;
  uint32_t packed = 0;
  bool placed = false;
};
// The mesh's object table (empty when the mesh has none).
bool ReadObjectTable(const comm::DataFile& file, int32_t mesh, int32_t* tableOffset, std::vector<ObjectRecord>* out);
// Inflates exactly `unpacked` bytes from `packed` bytes at offset.
bool InflateAt(const comm::DataFile& file, uint64_t offset, uint32_t packed, uint32_t unpacked,
               std::vector<uint8_t>* out);

}  // namespace m3d

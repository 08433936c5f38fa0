// The 3D module's index and object files, read at offsets through
// comm::DataFile and common/bytes (all numbers little-endian 32-bit unless
// said otherwise).
//
// 3didx0.dat / 3didx1.dat: 124-byte header; the 20-byte 3D mesh record of mesh
//   M at 104 + M x 20: i32 origin x (west), i32 origin y (north), i32 block
//   table offset (0 = no 3D data), 8-byte folder name (zero-padded). Block
//   table: 64 entries of (u32 block offset + detail type, u32 block flag);
//   a stored value equal to the detail type means no block.
// mapidx0.dat: the map module's mesh index records (its
//   layout/map/mesh_index_layout.h); word 0 the origin x (0 = no map data),
//   word 1 the origin y.
// 3dmap0.dat / 3dmap1.dat: at a block's offset u32 packed length, u32
//   unpacked length, the zlib stream.
// 3dobjectidx.dat: at 112 nine i32 words: 0 object count, 4 name entry
//   length, 5 offset of the object offset table, 8 offset of the name table.
//   Object K (1..count) has its i32 offset at word5 + K x 4; there a 16-byte
//   record: i16 data file number, 2 reserved, i32 offset in the data file, 8
//   reserved. Name entry F (word4 bytes, zero-padded) names data file F. In
//   the data file: u32 unpacked size, u32 packed length, the zlib stream.
// 3dobject2.dat: for mesh M at 116 + M x 8: i32 record count, i32 table
//   offset (0, 0 = none). 624-byte records: f32 heading at 12, i32 anchor count
//   at 16 (at most 10), anchors (i32 x, i32 y) from 20, at 100 the i32 data
//   offset from the table offset, at 104 the unpacked size, at 108 the packed
//   length.
// dbdata/china/<set>_<mesh>_<version>.dat, a block package header file: a
//   36-byte head whose i32 at 24 is non-zero (the rest is not read), and from
//   32 (overlapping the head's last word) a 108-byte mesh information record:
//   the 24-byte mesh index record, the 20-byte 3D mesh record of set 0, 64
//   presence bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/data_file.h"
#include "modules/m3d_grid.h"

namespace m3d {

constexpr int kGridColumns = m3dgrid::kColumns;
constexpr int kGridRows = m3dgrid::kRows;
constexpr int kBlocksPerMesh = 64;
constexpr int kSet1TableEntries = 16;
// Block key = mesh x 256 + block number.
constexpr int32_t kBlockKeyMeshShift = 256;
// tagMEK3DMESHINFO: mesh index record, set-0 3D mesh record, presence bytes.
constexpr size_t kMeshInfoBytes = 108;
constexpr int kMaxAnchors = 10;
// Block flag 1: a block of the other record kind (classes above 100 stand
// for class - 100).
constexpr uint32_t kFlagOne = 1;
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

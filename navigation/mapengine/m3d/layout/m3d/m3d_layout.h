// The 3D module's index and object files, read by the 3D module and written
// by the map data writer. All numbers little-endian 32-bit unless said
// otherwise; offsets from the start of the file.
//
// 3didx0.dat / 3didx1.dat: 124-byte header; the 20-byte 3D mesh record of mesh
//   M at 104 + M x 20: i32 origin x (west), i32 origin y (north), i32 block
//   table offset (0 = no 3D data), 8-byte folder name (zero-padded). Block
//   table: 64 entries of (u32 block offset + detail type, u32 block flag);
//   a stored value equal to the detail type means no block. Block flag 1: a
//   block of the other record kind (classes above 100 stand for class - 100).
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

#include <cstddef>
#include <cstdint>

namespace m3dlayout {

constexpr size_t kIndexHeaderBytes = 124;
constexpr uint64_t kMeshRecordsAt = 104;
constexpr size_t kMeshRecordBytes = 20;
constexpr size_t kFolderBytes = 8;
constexpr int kBlocksPerMesh = 64;
constexpr size_t kTableEntryBytes = 8;
constexpr uint32_t kFlagOne = 1;

constexpr uint64_t kObjectIndexWordsAt = 112;
constexpr size_t kObjectIndexWords = 9;
constexpr size_t kObjectCountWord = 0, kNameLengthWord = 4, kOffsetTableWord = 5, kNameTableWord = 8;
constexpr size_t kObjectRecordBytes = 16;

constexpr uint64_t kObjectTablesAt = 116;
constexpr size_t kObjectTableEntryBytes = 8;  // record count, table offset
constexpr size_t kMeshObjectBytes = 624;
constexpr size_t kHeadingAt = 12;  // then the anchor count and the anchors
constexpr int kMaxAnchors = 10;
constexpr size_t kDataOffsetAt = 100, kUnpackedAt = 104, kPackedAt = 108;

constexpr uint64_t kPackageMarkAt = 24;
constexpr uint64_t kPackageMeshInfoAt = 32;
constexpr size_t kMeshInfoBytes = 108;

}  // namespace m3dlayout

// The mesh index files dbdata/idx/mapidx<level>.dat, read by the map module
// (and the 3D module, at level 0) and written by the map data writer.
// Little-endian.
//
// The 112-byte common header, u16 column count at 112 and u16 row count at
// 114 (level 0's are the grid's; 0: the default 576 x 576), then from 120 one
// 24-byte record per mesh number n at 120 + 24 (n - 1): i32 origin x (0: no
// data), i32 origin y, i32 block position, i32 second block position (both
// plus the offset bias), char[8] area folder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace meshindexlayout {

constexpr size_t kGridWordsAt = 112;  // u16 columns, u16 rows
constexpr size_t kRecordsAt = 120;
constexpr size_t kRecordBytes = 24;
constexpr size_t kBlockPositionAt = 8, kSecondPositionAt = 12, kFolderAt = 16;
constexpr size_t kFolderBytes = 8;

// Where mesh n's record lies.
constexpr uint64_t RecordAt(int64_t mesh) { return kRecordsAt + kRecordBytes * static_cast<uint64_t>(mesh - 1); }

}  // namespace meshindexlayout

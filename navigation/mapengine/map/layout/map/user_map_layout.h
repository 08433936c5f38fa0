// The user map layers, read by the map module and written by the map data
// writer. Little-endian.
//
// dbdata/idx/usermapidx<level>.dat: 112-byte common header, u16 at 112 and
// 114 not used, i32 at 116 and 120 (positive), i32 area name record length L
// at 124, i32 position of the area name table at 128 and of the mesh index at
// 132 (both positive). Mesh m's entry at index + 8 (m - 1): i32 block
// position (0 or negative: no data), i32 area name number k; the area folder
// name is L bytes at name table + L k.
// dbdata/<area>/usermap<level>.dat, block at the position: i32 packed length
// P, i32 unpacked length U, P bytes that inflate to exactly U bytes: i32
// record count n, then n records of a 16-byte head (i8 kind at 4, u8 name
// length N at 5, i32 x at 8, i32 y at 12) and N name bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace usermaplayout {

constexpr size_t kIndexWordsAt = 112;
constexpr size_t kIndexUnusedBytes = 4;  // the two u16 at 112 and 114
constexpr size_t kIndexWordsBytes = 24;  // up to the mesh index position
constexpr size_t kIndexHeaderBytes = kIndexWordsAt + kIndexWordsBytes;
constexpr size_t kMeshEntryBytes = 8;

constexpr size_t kRecordHeadBytes = 16;
constexpr size_t kRecordKindAt = 4, kRecordNameLengthAt = 5, kRecordXAt = 8;

// Where mesh m's entry lies, from the mesh index position.
constexpr int64_t MeshEntryAt(int64_t meshIndex, int64_t mesh) {
  return meshIndex + int64_t(kMeshEntryBytes) * (mesh - 1);
}

}  // namespace usermaplayout

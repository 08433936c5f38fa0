// Flat picture tables (land*, warn*, 3dmark32 and the logo files), read by
// the picture module and written by the map data writer. Little-endian,
// offsets from the start of the file.
//
// i32 record count at 112, 44-byte records from 116: i32 offset, i32
// unpacked size, i32 packed length, 32 bytes of text (unread, except in the
// logo files: the logo's real type as decimal text); the zlib stream at the
// offset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace flattablelayout {

constexpr uint64_t kCountAt = 112;
constexpr uint64_t kRecordsAt = 116;
constexpr uint64_t kRecordBytes = 44;
constexpr size_t kRecordWords = 3;  // offset, unpacked size, packed length
constexpr size_t kTextAt = 12, kTextBytes = 32;

}  // namespace flattablelayout

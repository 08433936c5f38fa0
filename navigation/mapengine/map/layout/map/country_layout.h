// The country overview dbdata/china/china.dat, read whole by the map module
// and written by the map data writer. Little-endian.
//
// The 112-byte common header, then eight i32 words from 112: area count,
// line count, first point count and second point count at words 0, 2, 4 and
// 6 (the words between are not read); from 144 the records, packed, in the
// order areas, lines, first points, second points:
//   area:  4 bytes (byte 0 the class, byte 1 = 1 the second kind), u16 n;
//          when n > 0, n points (i32 x, i32 y), a 16-byte box (i32 min x,
//          min y, max x, max y) and a triangle block as in the mesh blocks
//          (mesh_block_layout.h)
//   line:  u16 n, i8 name length L, class byte; n points; L name bytes when
//          L > 0
//   point: i32 type code, i8 L, display byte; L name bytes when L > 0; i32 x,
//          i32 y
#pragma once

#include <cstddef>
#include <cstdint>

namespace countrylayout {

constexpr size_t kCountsAt = 112;
constexpr int kCountWords = 8;
enum CountWord { kAreaCount = 0, kLineCount = 2, kFirstPointCount = 4, kSecondPointCount = 6 };
constexpr size_t kRecordsAt = kCountsAt + 4 * kCountWords;

constexpr size_t kAreaLeadBytes = 4;
constexpr size_t kPointBytes = 8;  // i32 x, y
constexpr size_t kBoxBytes = 16;
// The smallest record: a line of no points and no name, or a point's fixed bytes.
constexpr size_t kMinRecordBytes = 6;

}  // namespace countrylayout

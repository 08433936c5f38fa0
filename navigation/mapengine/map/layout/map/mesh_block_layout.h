// The mesh blocks of map<level>.dat, read by the map module and written by the
// map data writer. Little-endian, offsets from the block's start.
//
// Block frame at the block position: i32 packed length P, i32 unpacked length
// U, then P bytes of zlib stream that inflate to exactly U bytes.
//
// Unpacked block:
//   0 i32 not read, 4 i32 expanded size E of the four lists (area triangle
//   blocks included), 8 i32 expanded size of road list A, 12-24 i32 record
//   counts nA, nB, nC, nD, 28-40 i32 offsets of road list A, road list B, the
//   area list and the point list; from 44 the 16 cells, each a 20-byte record
//   (i32 na, nb, nc, first point index, end point index) followed by na, nb
//   and nc i32 record numbers.
// Compact line record: 20-byte head (byte 0 class in bits 0-4 and direction
//   in bits 5-7, signed; byte 2 name length L signed; byte 3 form in bits 0-4
//   and structure in bits 5-7; u16 road id at 4; u16 point count n at 6; bit 7
//   of byte 9 the point encoding; byte 10 speed in bits 0-6 and a flag in bit
//   7; u16 length at 12; u16 value at 14; i32 country-wide road id at 16), the
//   points, (n - 1) / 2 segment bytes when n > 2, L name bytes, u16 K and K x
//   2 bytes.
// Compact area record: 8-byte head (byte 0 class, byte 1 L, u16 n at 2, u32
//   flags at 4 whose bit 0 is the point encoding), the points, L name bytes, then a triangle
//   block: byte index width (0: 4-byte items, else 6-byte items), byte, u16 m,
//   m items.
// Compact point record: 12 attribute bytes (byte 5 L), i16 u, i16 v, L name bytes.
// Points: with the encoding bit set n pairs of u16 steps added to a running
// (u, v) from (0, 0); else one i16 pair followed by n - 1 pairs of signed bytes
// that are doubled before adding. The running values wrap at 16 bits.
//
// Expanded, every point is an i32 x, y pair in place of its compact form and
// the other bytes are copied as they stand.
#pragma once

#include <cstddef>
#include <cstdint>

namespace meshlayout {

constexpr size_t kFrameBytes = 8;  // packed length, unpacked length
constexpr size_t kBlockHeaderBytes = 44;
constexpr int kListCount = 4;  // road list A, road list B, areas, points

constexpr size_t kLineHeadBytes = 20;
constexpr size_t kLineNameLengthAt = 2, kLinePointCountAt = 6, kLineEncodingAt = 9;
constexpr uint8_t kLineStepsBit = 0x80;
constexpr size_t kLineClassAt = 0, kLineFormAt = 3, kLineRoadIdAt = 4, kLineSpeedAt = 10;
constexpr size_t kLineLengthAt = 12, kLineValueAt = 14, kLineCountryIdAt = 16;
constexpr uint8_t kLineLowBits = 0x1F;  // class, form
constexpr int kLineHighShift = 5;       // direction, structure

constexpr size_t kAreaHeadBytes = 8;
constexpr size_t kAreaClassAt = 0, kAreaNameLengthAt = 1, kAreaPointCountAt = 2, kAreaFlagsAt = 4;
constexpr uint8_t kAreaStepsBit = 0x01;
constexpr size_t kTriangleHeadBytes = 4;  // width byte, unused byte, u16 count
constexpr size_t kNarrowTriangleBytes = 4, kWideTriangleBytes = 6;

constexpr size_t kPointAttributeBytes = 12, kPointNameLengthAt = 5;

constexpr size_t kStepPointBytes = 4;      // u16 du, dv
constexpr size_t kDeltaPointBytes = 2;     // i8 du, dv
constexpr int kDeltaStep = 2;              // byte deltas are doubled
constexpr size_t kExpandedPointBytes = 8;  // i32 x, y

}  // namespace meshlayout

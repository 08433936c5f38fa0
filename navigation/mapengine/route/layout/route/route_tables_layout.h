// The route network's two tables under dbdata/china, read by route planning
// and written by the map data writer. Little-endian; bit k of a set is bit
// k % 8 (from the lowest) of byte k / 8.
//
// roumesh.dat: after the 112-byte header, P + 1 u16 values, P = (C / 18)^2
// for a level-0 grid of C columns: value 0 the region count n, value i the
// region (1-based, 0 none) of level-2 mesh i. Then for each plan kind 0-4 an
// n x n table of bit sets of (n + 7) / 8 bytes, the set of (from region f, to
// region g) at 112 + 2 (P + 1) + ((kind n n) + (f - 1) n + g - 1) (n + 7) / 8:
// bit k set when region k + 1 may be passed.
//
// roucity.dat: at 112 a u32, bit 31 the table kind, the low 31 bits the city
// count n (2-1000); n u32 city codes; from 116 + 4n the table: kind 0 a bit
// set of (n + 7) / 8 bytes for each (from city a, to city i) at
// 116 + 4n + (i + n a) (n + 7) / 8; kind 1 a 16-byte entry at
// 116 + 4n + 16 (i + n a) of four absolute offsets of such sets, combined.
// Bit k marks city k (file order) as lying between the two.
#pragma once

#include <cstddef>
#include <cstdint>

namespace routetableslayout {

constexpr uint64_t kTablesAt = 112;     // after the common header
constexpr int kLevelTwoSpan = 18;       // level-0 columns per level-2 column
constexpr int kMaskKinds = 5;           // plan kinds 0-4 have region tables
constexpr uint64_t kRegionBytes = 2;    // u16 region count and regions
constexpr uint64_t kCityWordBytes = 4;  // u32 kind and count, u32 codes
constexpr uint32_t kOffsetTableBit = 1u << 31;
constexpr uint64_t kOffsetEntryBytes = 16;
constexpr int kOffsetsPerEntry = 4;

// Bytes of a bit set of n members.
constexpr uint64_t SetBytes(uint64_t n) { return (n + 7) / 8; }

}  // namespace routetableslayout

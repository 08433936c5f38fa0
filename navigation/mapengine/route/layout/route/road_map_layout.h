// dbdata/china/roumap.dat, the route network positions of the map's roads
// (read by the route module; written by the test data writer). Optional:
// without it the positions are read through the level-0 and level-1 blocks.
//
// Little-endian. The 112-byte common header, then one 8-byte entry per map
// mesh m at 112 + 8 m: i16 packed flag (nonzero: packed), u16 road count n,
// u32 offset. At the offset, packed: u32 stored size, u32 unpacked size (must
// be n x 4), the zlib stream; plain: n x 4 bytes. Value i (the map road
// index, from 0): u32, low 16 bits the road's link position at level 1, high
// 16 bits its link position at level 2 (0: none).
#pragma once

#include <cstdint>

namespace route {

constexpr uint64_t kRoadMapEntriesAt = 112;
constexpr uint64_t kRoadMapEntryBytes = 8;
constexpr uint32_t kRoadMapValueBytes = 4;
constexpr uint32_t kRoadMapFrameBytes = 8;  // stored size, unpacked size
constexpr int kRoadMapLevelTwoShift = 16;

}  // namespace route

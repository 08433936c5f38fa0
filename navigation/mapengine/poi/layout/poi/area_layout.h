// The POI area data file (allpoi.pdt), read by the POI module and written by
// the map data writer. Little-endian, offsets from the start of the file:
//   0    112-byte header, version text at byte 4
//   112  area locators. Layout 3: one 12-byte locator at 112. Layout 2: u8
//        city count at 112, locators from 113 by city slot. Layouts 0/1: i32
//        offsets at 113 + 4 x province slot; at such an offset u8 city count,
//        then the province's locators. A city count or offset of 0: no data.
//   locator: i32 area head offset (0 = no data), i32 -, i32 external head
//        offset in allextern.pdt (0 = none)
//   area head (32 bytes): i16 block count, i16 -, i32 POI count N, i32 flag
//        array offset, i32 -, i32 name offset, i32 name end, 2 x i32 -
//   block count x 128-byte descriptors after the head: 32 x i32, [0] [1]
//        base x, y; [2] POI count; [3] first POI; [4] block head offset;
//        [5] name offset; [6] addresses; [7] telephone numbers; [8..31] POI
//        count of each of the 24 classes
//   flag array: N x u16 (bits 0-4 name length, 5-9 address length, 10-14
//        district, 15 telephone); then N x 20-byte POI records
//   POI record: i16 mesh key, u16 category / 100, i32 category, i16 dx,
//        i16 dy, u32 second point (bits 0-10 |dy|, 11 sign, 12-22 |dx|, 23
//        sign, 25-27 flags, 28-31 priority), i32 extra
#pragma once

#include <cstddef>
#include <cstdint>

namespace poiarealayout {

constexpr uint64_t kLocatorsAt = 112;       // layout 3's locator, layout 2's city count
constexpr uint64_t kSlotLocatorsAt = 113;   // layout 2's locators, layouts 0/1's province offsets
constexpr size_t kLocatorBytes = 12;
constexpr size_t kLocatorExternAt = 8;
constexpr size_t kAreaHeadBytes = 32;
constexpr size_t kBlockDescriptorBytes = 128;
constexpr size_t kCategoryClasses = 24;
constexpr size_t kPoiRecordBytes = 20;

}  // namespace poiarealayout

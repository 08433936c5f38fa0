// The POI area data file (allpoi.pdt), little-endian:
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
// Names, addresses and numbers lie where the offsets say; every read is
// checked against the file's size.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comm/data_file.h"

namespace poi {

constexpr size_t kAreaHeadBytes = 32;
constexpr size_t kBlockDescriptorBytes = 128;
constexpr size_t kPoiRecordBytes = 20;
constexpr size_t kLocatorBytes = 12;
constexpr size_t kCategoryClasses = 24;

using DataFile = comm::DataFile;

struct AreaLocator {
  int32_t headOffset = 0;
  int32_t externHeadOffset = 0;
};

struct AreaHead {
  int16_t blockCount = 0;
  int32_t poiCount = 0;
  int32_t recordBase = 0;  // the flag array
  int32_t nameOffset = 0;
  int32_t nameEnd = 0;
};

struct BlockDescriptor {
  std::array<int32_t, 32> words{};
  int32_t baseX() const { return words[0]; }
  int32_t baseY() const { return words[1]; }
  int32_t poiCount() const { return words[2]; }
  int32_t firstPoi() const { return words[3]; }
  int32_t headOffset() const { return words[4]; }
  int32_t nameOffset() const { return words[5]; }
  int32_t addressOffset() const { return words[6]; }
  int32_t phoneOffset() const { return words[7]; }
};

struct PoiFlags {
  explicit PoiFlags(uint16_t w) : word(w) {}
  uint16_t word;
  int nameLength() const { return word & 31; }
  int addressLength() const { return word >> 5 & 31; }
  int district() const { return word >> 10 & 31; }
  bool hasPhone() const { return (word & 0x8000u) != 0; }
};

struct PoiRecord {
  int16_t meshKey = 0;
  uint16_t category4 = 0;
  int32_t category6 = 0;
  int16_t dx = 0, dy = 0;
  int32_t secondDx = 0, secondDy = 0;  // from the first point
  uint8_t flags = 0;
  uint8_t priority = 0;
  int32_t extra = 0;
};

// The locator of (province slot, city slot) for the data layout.
bool LocateArea(const DataFile& file, int dataLayout, int provinceSlot, int citySlot, AreaLocator* out);
bool ReadAreaHead(const DataFile& file, uint64_t offset, AreaHead* out);
bool ReadBlockDescriptors(const DataFile& file, uint64_t offset, size_t count, std::vector<BlockDescriptor>* out);
bool ReadFlagWords(const DataFile& file, uint64_t offset, size_t count, std::vector<uint16_t>* out);
bool ReadPoiRecords(const DataFile& file, uint64_t offset, size_t count, std::vector<PoiRecord>* out);
// n 16-bit numbers at offset (a name or an address).
bool ReadNumbers(const DataFile& file, uint64_t offset, size_t n, std::vector<uint16_t>* out);
// The posting index allpoi.idx: per city a character posting table of one
// (i32 count, i32 offset) entry per dictionary character, an initial-pair
// table of 26 x 27 such entries, and the 32-bit postings they point at.
struct PostingEntry {
  int32_t count = 0;
  int32_t offset = 0;
};
bool ReadPostingInts(const DataFile& file, uint64_t offset, size_t n, std::vector<int32_t>* out);
bool ReadPostingEntries(const DataFile& file, uint64_t offset, size_t n, std::vector<PostingEntry>* out);
// Two consecutive block descriptors.
bool ReadBlockPair(const DataFile& file, uint64_t offset, std::array<BlockDescriptor, 2>* out);
// A point decoded from a block base and a relative offset (x + 4 dx, y - 3 dy).
void DecodeRelativePoint(int32_t baseX, int32_t baseY, int32_t dx, int32_t dy, int32_t* x, int32_t* y);

}  // namespace poi

// The POI area data file (allpoi.pdt): its locators, area heads, block
// descriptors and POI records (layout in layout/poi/area_layout.h).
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
#include "poi/area_layout.h"

namespace poi {

constexpr size_t kAreaHeadBytes = poiarealayout::kAreaHeadBytes;
constexpr size_t kBlockDescriptorBytes = poiarealayout::kBlockDescriptorBytes;
constexpr size_t kPoiRecordBytes = poiarealayout::kPoiRecordBytes;
constexpr size_t kLocatorBytes = poiarealayout::kLocatorBytes;
constexpr size_t kCategoryClasses = poiarealayout::kCategoryClasses;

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

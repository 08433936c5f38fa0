// The tour POI file "tpoi.tdt" and picture file "tpic.tdt" of an area (all
// values little-endian, offsets of the file):
//   0..111   file header, as the index file's (layout mode at 0)
//   124      mode 1: province directory; mode 2: city directory; mode 3:
//            the city's area block. A directory is a count (1 byte) and
//            8-byte entries (code, offset; 32-bit each).
//   area block: total sights (32-bit), 12 bytes; 7 level entries of level
//            code (1 byte), 1 byte, count (16-bit), list offset (32-bit),
//            entries 0..5 sights, entry 6 tour routes; description head
//            (16 bytes: a 16-bit value at 2, byte length at 4) and the ids
//   level list: count x (y, x, third, fourth) 32-bit position entries, then
//            per sight a 16-byte head (class, sub-class, 2 bytes, name byte
//            count L (32-bit), first, second) and L bytes of ids
//   route list: 160-byte records: name bytes (1), class (1), sight count
//            n (1), 1 byte, value (32-bit), n 32-bit sight references from
//            8 (sight r / 10 of level list r mod 10), name ids from 40
//   text at an offset: byte length (32-bit) and that many bytes of ids
// tpic.tdt: header; at 112 three 32-bit values, the second the picture
// count; from 124 one 32-bit offset per picture (numbered from 1); at an
// offset a part count (1 byte) and per part a byte size (32-bit) and bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "comm/data_file.h"
#include "tur/tour_index.h"

namespace tur {

constexpr uint64_t kAreaDirectoryOffset = 124;
constexpr size_t kLevelLists = 6;    // level table entries holding sights
constexpr size_t kRouteList = 6;     // the entry holding tour routes
constexpr size_t kMaxSightNameBytes = 128;
constexpr size_t kMaxRouteRefs = 8;  // what fits between byte 8 and the name at 40
constexpr size_t kMaxRouteNameBytes = 120;
constexpr size_t kMaxProvinceEntries = 40;
constexpr size_t kMaxTextBytes = 1u << 20;  // a description or detail text

struct AreaEntry {
  int32_t code = 0;
  uint32_t offset = 0;
};

struct LevelEntry {
  uint8_t level = 0;
  uint16_t count = 0;
  uint32_t offset = 0;
};

struct AreaBlock {
  uint32_t total = 0;
  std::array<LevelEntry, kLevelLists + 1> levels{};
  uint16_t descriptionValue = 0;
  uint32_t descriptionBytes = 0;
  uint64_t descriptionAt = 0;
};

struct Sight {
  int32_t y = 0, x = 0;
  uint32_t third = 0, fourth = 0;
  uint8_t cls = 0, subClass = 0;
  uint32_t first = 0, second = 0;
  Ids name;  // at most kMaxSightNameBytes / 2 ids
};

struct Route {
  uint8_t cls = 0;
  uint32_t value = 0;
  std::vector<uint32_t> refs;  // at most kMaxRouteRefs
  Ids name;
};

// A directory (count and entries) at offset; false when cut short.
bool ReadAreaDirectory(const comm::DataFile& file, uint64_t offset, size_t limit, std::vector<AreaEntry>* out);
bool ReadAreaBlock(const comm::DataFile& file, uint64_t offset, AreaBlock* out);
// The sights of one level list, in order; stops (false) at the first sight
// that is cut short, keeping those before it.
bool ReadLevelList(const comm::DataFile& file, const LevelEntry& entry, std::vector<Sight>* out);
bool ReadRoutes(const comm::DataFile& file, const LevelEntry& entry, std::vector<Route>* out);
// A text (32-bit byte length, ids) at offset, at most kMaxTextBytes.
bool ReadTextIds(const comm::DataFile& file, uint64_t offset, Ids* out);

// The picture directory of tpic.tdt: offsets of pictures 1..count.
bool ReadPictureDirectory(const comm::DataFile& file, std::vector<uint32_t>* out);
// The parts of the picture at offset.
bool ReadPictureParts(const comm::DataFile& file, uint32_t offset, std::vector<std::vector<uint8_t>>* out);

}  // namespace tur

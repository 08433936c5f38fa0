// The tour files, read by the tour module and written by the map data
// writer.
//
// The tour index file "touridx.tdt" (all values little-endian):
//   0..111   file header: layout mode (byte 0: 1 national, 2 per province,
//            3 per city; any other value is damage), version text at 4
//            (32 bytes)
//   112      counts (16-bit): admin records A (< 6001), class records K
//            (<= 1000), characters N, words W (< 37801), spellings S, one
//            not read; then offsets (32-bit): class table, admin table,
//            character tables, one not read, area description directory
//   character tables: 5 x N 16-bit values (GBK code, three not read,
//            spelling number); W words (byte count L <= 12, L bytes of ids,
//            L bytes of spelling numbers); S spellings (L <= 11 letters,
//            0 = 'A')
//   class table: group count (32-bit); per group code, sub-class count,
//            name (16-bit byte count + ids), second name; then its
//            sub-classes: code, a kept value, name, second name
//   admin table: province count P (1 byte); A records of a 16-byte head
//            (code, child count, name byte count L, 13 bytes) + L bytes of
//            ids + L bytes not read; provinces first, then their cities,
//            then the cities' districts
//   description directory: count (1 byte); entries of province number
//            (1 byte, 0 = country), 3 bytes, offset of (32-bit length, ids)
// Texts are 16-bit ids: 1..N a character, above N word id - N - 1.
//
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

#include <cstddef>
#include <cstdint>

namespace tourlayout {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kVersionAt = 4;
constexpr size_t kVersionBytes = 32;

// touridx.tdt: six 16-bit counts, then five 32-bit offsets.
constexpr size_t kCountsAt = 112;
constexpr size_t kCountsEnd = kCountsAt + 6 * 2 + 5 * 4;
constexpr size_t kCharacterTables = 5;
constexpr size_t kSpellingTable = 4;
constexpr size_t kAdminHeadBytes = 16;

// tpoi.tdt
constexpr uint64_t kAreaDirectoryAt = 124;
constexpr size_t kDirectoryEntryBytes = 8;
constexpr size_t kBlockBytes = 88;
constexpr size_t kLevelTableAt = 16;
constexpr size_t kLevelEntryBytes = 8;
constexpr size_t kLevelLists = 6;  // level table entries holding sights
constexpr size_t kRouteList = 6;   // the entry holding tour routes
constexpr size_t kDescriptionHeadAt = 72;
constexpr size_t kPositionBytes = 16;
constexpr size_t kSightHeadBytes = 16;
constexpr size_t kRouteRecordBytes = 160;
constexpr size_t kRouteRefsAt = 8;
constexpr size_t kRouteNameAt = 40;

// tpic.tdt
constexpr uint64_t kPictureCountAt = 116;
constexpr uint64_t kPictureDirectoryAt = 124;

}  // namespace tourlayout

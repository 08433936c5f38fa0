// The posting index allpoi.idx of an area folder, read by the POI searches
// of cities whose names stay on disk and written by the map data writer.
// Little-endian, offsets from the start of the file.
//
// 112-byte header, i32 entry count at 112, then 16-byte entries (2 bytes -,
// i16 admin code / 100, i32 character table offset, 4 bytes -, i32
// initial-pair table offset); per city with postings: its character table
// (one (i32 count, i32 offset) per dictionary character), its initial-pair
// table (26 x 27 such entries: row = first initial A-Z, column 0 = it is
// the name's last initial, 1-26 = the second initial) and the lists. A name
// is taken as its characters (words expanded).
// Character postings u32: bits 0-23 POI number within the city, 25-31
// position of the character; sorted by POI number, then position; each list
// followed by one u16 per posting, the dictionary number of the next unit (a
// word's number at a word's first character; 0 at the end).
// Initial-pair postings u32: bits 0-20 POI number, 21-25 the initial after
// the pair (1-26; 0 = none), 26-31 the pair's position; a row's 27 lists lie
// back to back. An initial followed by a character without a letter counts
// as the last (column 0); characters without a letter start no pair.
#pragma once

#include <cstddef>
#include <cstdint>

namespace postinglayout {

constexpr uint64_t kEntryCountAt = 112;
constexpr uint64_t kEntriesAt = 116;
constexpr size_t kEntryBytes = 16;
constexpr size_t kEntryCityAt = 2, kEntryCharTableAt = 4, kEntryPairTableAt = 12;

constexpr size_t kTableEntryBytes = 8;  // i32 count, i32 offset
constexpr size_t kTableOffsetAt = 4;
constexpr int kLetters = 26, kPairColumns = 27;

constexpr uint32_t kCharPoiMask = 0xFFFFFF;  // bits 0-23
constexpr int kCharPositionShift = 25;
constexpr uint32_t kMaxCharPosition = 127;
constexpr uint32_t kPairPoiMask = 0x1FFFFF;  // bits 0-20
constexpr int kPairFollowingShift = 21;
constexpr uint32_t kPairFollowingMask = 31;
constexpr int kPairPositionShift = 26;
constexpr uint32_t kMaxPairPosition = 63;

}  // namespace postinglayout

// The picture resource files other than the flat tables (those:
// flat_table_layout.h), read by the picture module and written by the map
// data writer. All integers little-endian, offsets from the start of the
// file; each file but the single-picture file starts with a 112-byte header.
//
// Named index (crossidx.dat, rfspidx.dat, poiidx.dat): nine i32 words at 112:
//   picture count (highest number), palette count, 2 words, name entry
//   length, picture offset table (i32 per number 0..count), palette table
//   (40-byte entries), a word, name table (fixed-length names "sub/file" or
//   "sub\file").
// Picture entry (44 bytes): u16 day name number, u16 night name number, i32
//   day offset, i32 night offset, 32 bytes unread. A stored offset is the file
//   position plus the resource set index.
// Palette entry P (1..count) at table + (P - 1) x 40: i32 offset, i32 length
//   in bytes (4 bytes a colour: blue, green, red, 0), 32 bytes unread.
// Picture frame in a data file: u32 unpacked size, u32 packed length, zlib.
// Junction data head (crossidx pictures): u32 unpacked size (top bit clear),
//   u32 packed length, u8 arrow point count P, u8 junction class, 2 bytes,
//   P x (i16 x, i16 y), then the zlib stream.
// User icons (usericon.dat): i32 at 112 highest index, 116 a word above 0,
//   120 offset table (i32 per index); at an entry's position u32 unpacked
//   size, u32 packed length, 32 bytes, the zlib stream.
// User junction set (dbdata/china/usercross.dat): i32 at 112 table position
//   T; at T i32 record count C, then C records of i32 junction, i32
//   sub-number, i32 data position, ordered by junction then sub-number; at a
//   data position the u32 unpacked size, u32 packed length frame.
// Single-picture file (a downloaded picture, read where the index or table
//   is missing): i32 kind K (0..8), i32 arrow point count P, u32 packed
//   length, u32 unpacked size; for K = 0 the P points (i16 x, i16 y) follow,
//   then the zlib stream.
// Merged icon sheet: nine i32 header words at 112, word 3 x word 4 u16 pixels
//   from 148.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picturelayout {

// Where the header words of the named index, user icons, user junction set
// and merged sheet start.
constexpr uint64_t kWordsAt = 112;

constexpr size_t kIndexWords = 9;
constexpr size_t kIndexCountWord = 0, kIndexPaletteCountWord = 1, kIndexNameLengthWord = 4;
constexpr size_t kIndexOffsetTableWord = 5, kIndexPaletteTableWord = 6, kIndexNameTableWord = 8;
constexpr size_t kEntryBytes = 44;
constexpr size_t kEntryFieldBytes = 12;  // the name numbers and offsets; the rest unread
constexpr size_t kPaletteEntryBytes = 40;
constexpr size_t kPaletteFieldBytes = 8;  // offset, length; the rest unread

constexpr size_t kFrameBytes = 8;
constexpr size_t kJunctionHeadBytes = 12;

constexpr size_t kUserIconWords = 3;  // highest index, a word above 0, offset table
constexpr size_t kUserIconUnreadBytes = 32;
constexpr size_t kUserJunctionRecordBytes = 12;

constexpr size_t kSingleHeadBytes = 16;

constexpr size_t kSheetWords = 9;
constexpr uint64_t kSheetPixelsAt = kWordsAt + 4 * kSheetWords;

}  // namespace picturelayout

// The route network blocks of route.dat and their mesh entries in
// rouidx.dat, read by route planning and written by the map data writer.
// Little-endian.
//
// rouidx.dat: the 112-byte common header, from 124 one 12-byte entry per
// level (u32 -, u32 mesh count, u32 mesh table offset; 0 = no table), the
// mesh tables from 160: one 16-byte mesh entry per mesh number from 1.
// Mesh entry: word 0 bit 31 extension flag, bit 30 wide flag, bits 0-29 the
// biased offset of the block in route.dat; the area folder (8 bytes,
// zero-padded) at 8.
//
// Block: [extension header] u32 stored size, u32 unpacked size (the 8-byte
// frame), the data
// (zlib at levels 0-1, plain at level 2). Unpacked: u16 mesh count N, N mesh
// headers, then each mesh's arrays in header order.
//
// Mesh header, narrow (36 bytes): u32 mesh number, 12 u16 counts, 2 u32
// words; wide (60 bytes): all 15 fields u32. Counts in order: barred pairs,
// conditional bans, successor entries, boundaries, nodes, junctions, links,
// up positions, down-list starts, down lengths, kept links, junction pair
// values. Arrays in the order barred, bans, successors, boundaries, nodes,
// junctions, pair values, links, ups, down starts, down lengths.
//
// Records (narrow / wide; "word" is u16 narrow, u32 wide):
//   barred pair (4 / 8)    word from link, word to link
//   ban (16 / 20)          word from, word to; window count at byte 5 / 9;
//                          (start, count) byte pairs from byte 6 / 12, at
//                          most 5 / 4
//   successor (2 / 4)      word link position
//   boundary (16 / 16)     word link, word neighbour node, u32 neighbour
//                          mesh, the rest unused
//   node (8 / 16)          narrow: u16 a (counts: successors bits 0-4, bans
//                          5-9, barred 10-15), u16 second, u16 b (first ban
//                          bits 0-10, flag T 12, turn check 13, boundary
//                          14, junction 15), u16 first barred. Wide: word 0
//                          the counts as a with the four flags in bits
//                          28-31, then second, first ban, first barred
//   junction (16 / 20)     byte successor count, byte ban count, u16 barred
//                          count, (narrow: 2 unused bytes), word first
//                          successor, word first ban, word first barred,
//                          u16 pair count, u16 first pair
//   pair value (8 / 12)    word from, word to, u16 value, 2 unused bytes
//   link (24 / 28)         word from node, word to node, 20-byte attributes
//   up, down start (2 / 4) word
//   down length (4 / 4)    u32
//
// Extension header (16 narrow, 28 wide): u32 directory offset, then six
// words: total links, extension count, far-link first and count, shortcut
// first and count. Directory entries 8 / 12 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace routelayout {

constexpr int kIndexLevels = 3;
constexpr uint64_t kLevelEntriesAt = 124;
constexpr size_t kLevelEntryBytes = 12;
constexpr size_t kLevelMeshCountAt = 4;
constexpr uint64_t kMeshTablesAt = kLevelEntriesAt + kIndexLevels * kLevelEntryBytes;
constexpr size_t kMeshEntryBytes = 16;
constexpr size_t kEntryFolderAt = 8, kEntryFolderBytes = 8;
constexpr size_t kFrameBytes = 8;
// Node flags T, turn check, boundary and junction: bits 12-15 of a narrow
// node's word b, 28-31 of a wide node's word 0.
constexpr int kNarrowNodeFlagShift = 12, kWideNodeFlagShift = 28;
constexpr uint32_t kNodeFlagT = 1u << kNarrowNodeFlagShift, kNodeTurnCheck = kNodeFlagT << 1,
                   kNodeBoundary = kNodeFlagT << 2, kNodeJunction = kNodeFlagT << 3;
// A node's counts in word a: successors in bits 0-4, turn bans in 5-9,
// barred turns in 10-15.
constexpr int kNodeBanCountShift = 5, kNodeBarredCountShift = 10;
constexpr uint32_t kNodeSuccessorCountMask = 0x1F, kNodeBanCountMask = 0x1F, kNodeBarredCountMask = 0x3F;
// A narrow node's first turn ban: the low 11 bits of word b.
constexpr uint32_t kNarrowFirstBanMask = 0x7FF;

constexpr uint32_t kExtensionFlag = 1u << 31, kWideFlag = 1u << 30, kOffsetMask = 0x3FFFFFFF;
constexpr size_t kNarrowHeaderBytes = 36, kWideHeaderBytes = 60;
constexpr size_t kNarrowExtensionHeader = 16, kWideExtensionHeader = 28;
constexpr size_t kNarrowLinkBytes = 24, kWideLinkBytes = 28;
constexpr size_t kLinkAttributeBytes = 20;
constexpr size_t kMaxWindowsNarrow = 5, kMaxWindowsWide = 4;
constexpr size_t kNarrowWindowCountAt = 5, kWideWindowCountAt = 9;
constexpr size_t kNarrowWindowsAt = 6, kWideWindowsAt = 12;
constexpr size_t kNarrowBanBytes = 16, kWideBanBytes = 20;
// Header counts in field order 2-13.
enum Count { kBarred, kBans, kSuccessors, kBoundaries, kNodes, kJunctions, kLinks, kUps, kDownStarts, kDownLengths,
             kKept, kPairValues, kCountFields };
constexpr int kHeaderWords = 2;  // the two u32 words closing a header

}  // namespace routelayout

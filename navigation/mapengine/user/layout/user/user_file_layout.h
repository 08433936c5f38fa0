// The user data module's avoid and track files, read and written by the
// user data module and written by the map data writer. Little-endian; each
// starts with the 112-byte user file header: version text at 4 (8 bytes),
// the file's own word at 108; a closing byte sum is 4 bytes.
//
// "AvoidInfo.ai", the saved avoid areas:
//
//   0    112  header: version text "V 2.00" at 4, word 108 = 1 (0 when empty)
//   112    4  entry count n, 0-200
//   116  248n the records (tagMEKAVOIDINFO, field by field), oldest first
//   end    4  byte sum of everything before it
//
// "V 1.00" (any other version text) is the same without the sum:
// 116 + 248n bytes.
//
// Track files in the track folder:
//
// "V 2.00": 112-byte header (word 108 = 1), the 488-byte information block,
// the n 64-byte points in recording order, the byte sum: 600 + 64n + 4.
//   block 0   name (200)         400 start time text (14)  428 end time text (14)
//         456 first x, 460 first y, 464 last x, 468 last y
//         472 colour index (u16), 474 shown flag (u16), 476 point count (u32)
//   (every other block byte is zero)
// "V 1.00": 112-byte header, name (200), start and end time texts (14 each),
// colour index (u16), an unused u16, point count (u32), the points; no sum:
// 348 + 64n bytes.
//
// A point is the 56-byte GPS point followed by the two further words of the
// recording call: x at 0, y at 4, two-digit year at 11, month, day, hour,
// minute, second at 12-16, heading in degrees as a double at 32.
#pragma once

#include <cstddef>

namespace userfilelayout {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kVersionAt = 4, kVersionBytes = 8;
constexpr size_t kHeaderWordAt = 108;
constexpr size_t kSumBytes = 4;

constexpr size_t kAvoidCountAt = 112;
constexpr size_t kAvoidRecordsAt = 116;
constexpr size_t kAvoidRecordBytes = 248;

// "V 2.00" track files: the information block from 112; its name and time
// fields are each followed by as many zero bytes.
constexpr size_t kTrackInfoBytes = 488;
constexpr size_t kTrackNameBytes = 200, kTrackTimeBytes = 14;
constexpr size_t kTrackPointsAt = 600;
constexpr size_t kOldTrackPointsAt = 348;  // "V 1.00"
constexpr size_t kTrackPointBytes = 64, kGpsPointBytes = 56;
constexpr size_t kPointYearAt = 11, kPointHeadingAt = 32;

}  // namespace userfilelayout

// dbdata/china/map.dat, read by the common module (the information block and
// the map offset) and the map module (the data version text), and written by
// the map data writer. Little-endian:
//   0    112  common data file header
//   112  260  information block:
//        +0 text A, +32 text B, +64 text C, +96 text D, +160 data version
//        text, +192 text E (32 bytes each), +257 data byte 1, +258 data byte 2
//   end-8  8  map offset x, map offset y (i32 each)
#pragma once

#include <cstddef>

namespace mapdatlayout {

constexpr size_t kInfoAt = 112;
constexpr size_t kInfoBytes = 260;
constexpr size_t kTextBytes = 32;
// Offsets within the information block.
constexpr size_t kTextAAt = 0, kTextBAt = 32, kTextCAt = 64, kTextDAt = 96;
constexpr size_t kVersionTextAt = 160, kTextEAt = 192;
constexpr size_t kDataByte1At = 257, kDataByte2At = 258;
constexpr size_t kTrailerBytes = 8;

}  // namespace mapdatlayout

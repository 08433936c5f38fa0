// The guidance data files, read by the guidance module and written by the
// map data writer. Little-endian.
//
// dbdata/idx/guideidx0.dat: the 112-byte common header, u32 at 112 (0), u32
// area count N at 116, N area names of 8 bytes (zero-padded), then per guide
// road number a 6-byte entry: u32 the record's offset in its area's
// guide0.dat << 1 | the roundabout bit, u16 the area's index.
// dbdata/<area>/guide0.dat: per record u32 length L, then the L bytes:
//
//   0   class (low 5 bits)
//   1   name size S (signed)
//   2   kind
//   3   width byte: bit 7 wide shape deltas, low 7 bits width class
//   4   skipped count K
//   5   u16 length in metres
//   7   u16 shape count C
//   9   u16 road number within the mesh
//   11  u32 mesh number
//   15  S name bytes (u16 text indexes), K skipped bytes
//       first point (i32 x, y), C - 1 deltas: narrow i8 dx, dy each times 2,
//       wide i16 dx, dy
//       section flags F (bit 6 links, bit 5 signs, bit 7 extra points), then
//       the sections in that order.
//
// Links: count, per link u32 (next road | code << 24), byte E (bit 7 u32
// second junction picture, bit 6 u16 mark mask, bit 5 extra kind, size,
// bytes, bit 4 u32 signpost picture and u32 target road; bit 3 the travel
// the link applies to). Signs: count, per sign byte B (bit 0 travel, bits
// 1-2 point flags; bit 7 u32 junction picture, bit 6 text, bit 5 u32
// signpost picture and u16 sign shape index, bit 4 three u32 pictures then a
// skipped length-prefixed run, bit 3 u32 further value). Extra points:
// count, per entry byte P, u32 next road, when P is 1-127 i16 extra length
// and P - 1 narrow deltas.
#pragma once

#include <cstddef>
#include <cstdint>

namespace guidelayout {

constexpr long kAreaCountAt = 116;
constexpr size_t kAreaNameBytes = 8, kEntryBytes = 6;
constexpr int kEntryOffsetShift = 1;
constexpr uint32_t kEntryRoundabout = 1;

constexpr uint8_t kClassMask = 0x1F;
constexpr uint8_t kWideDeltas = 0x80, kWidthMask = 0x7F;
constexpr uint8_t kSectionExtras = 0x80, kSectionLinks = 0x40, kSectionSigns = 0x20;
// Narrow deltas are signed bytes counting steps of two units.
constexpr int32_t kNarrowStep = 2;
constexpr int32_t kNarrowMin = -128 * kNarrowStep, kNarrowMax = 127 * kNarrowStep;

}  // namespace guidelayout

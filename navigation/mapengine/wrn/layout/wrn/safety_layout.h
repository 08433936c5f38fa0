// The two safety files, read by the safety module and written by the map
// data writer.
//
// safedata.pat (under <data root>wrndata<sep>):
//   0    112  common header; the data version text at byte 4
//   112 + M x 4  u32 offset of mesh M's data; entry M + 1 is its end. Mesh M
//        has data when 0 < offset < end; meshes above kLastMesh are not read.
//   offset      8       mesh header, scrambled: i32 origin x, i32 origin y
//   offset + 8  12 x n  safety records, each scrambled on its own:
//        u8 type, u8 speed limit km/h, i16 direction (compass, 360 = every
//        way), u16 link number, 2 bytes unused, i16 dx, i16 dy
//        (x = origin x + dx x 4, y = origin y - dy x 3)
//
// dspoi.pat (in the user folder): i32 count, then count user points of 76
// bytes (navi/mek_wrn_records.h field order), each scrambled on its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace safetylayout {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kVersionTextAt = 4;
constexpr size_t kOffsetTableAt = 112;
constexpr int32_t kLastMesh = 304128;
constexpr size_t kMeshHeaderBytes = 8;
constexpr size_t kSafetyRecordBytes = 12;
constexpr size_t kUserPointBytes = 76;

}  // namespace safetylayout

// The traffic module's static files, read by the traffic module and written
// by the map data writer. Little-endian; each file starts with the 112-byte
// common header, whose 16-bit word at 2 is the city index's version word
// (257: the mesh-block link maps have 8-byte link headers).
//   city index: u16 city count at 112, then 80-byte city records: name (24
//     bytes GBK), second name (24), four i32 admin codes / 100, folder (16).
//   location table: i32 count, 8-byte locations (u16 code, u16 negative and
//     u16 positive neighbour index, 2 bytes); with names, then per location
//     its road name and its name (64 bytes each, GBK, zero-terminated).
//   mesh-block link maps: u32 mesh count, the mesh numbers, one 20-byte
//     directory entry per mesh, the blocks; a link's word keeps its point
//     count in bits 0-9 and its steps are level-0 map units
//     (layout/map/mesh_levels.h), one byte (encoding 1) or one 16-bit word
//     (encoding 2) each.
//   link-state table (mode 1): per mesh one (count, first) pair per road
//     level.
//   location-indexed link maps (mode 2): 12-byte link heads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trafficlayout {

constexpr size_t kHeaderBytes = 112;
constexpr size_t kVersionWordAt = 2;
constexpr int16_t kEightByteHeaderVersion = 257;

constexpr size_t kCityRecordBytes = 80;
constexpr size_t kCityNameBytes = 24;
constexpr size_t kFolderBytes = 16;

constexpr size_t kLocationBytes = 8;
constexpr size_t kLocationNameBytes = 64;

constexpr size_t kDirectoryEntryBytes = 20;
constexpr int kPointCountMask = 0x3FF;
constexpr uint16_t kEncodingByteSteps = 1, kEncodingWordSteps = 2;
constexpr int kRoadLevels = 4;
constexpr size_t kTpegLinkHeaderBytes = 12;

}  // namespace trafficlayout

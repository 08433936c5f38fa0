// The mesh table dbdata/idx/allidx3.pdt of the search by mesh list, read by
// the POI module and written by the map data writer. Little-endian; after
// the 112-byte header one u32 offset per mesh number (entry n's entries end
// where entry n + 1's start; 0 = none), then per mesh 8-byte entries (u16
// key within the mesh, u16 city code / 100, u32 offset of its list); a list
// is a u16 count and that many i32 POI numbers within the city.
#pragma once

#include <cstddef>
#include <cstdint>

namespace meshtablelayout {

constexpr uint64_t kOffsetsAt = 112;
constexpr uint32_t kMeshes = 331776;
constexpr size_t kOffsetBytes = 4;
constexpr size_t kEntryBytes = 8;
constexpr int32_t kCityDivisor = 100;

}  // namespace meshtablelayout

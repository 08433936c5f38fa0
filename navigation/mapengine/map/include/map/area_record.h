// One area record of a loaded mesh, read from its expanded form: 8-byte head
// (byte 0 class, byte 1 name length L, u16 point count n at 2), n points
// (i32 x, i32 y), L name bytes, and, when the mesh was expanded with its
// triangles kept (map parameter 78 at 1), the triangle block (byte item kind,
// byte, u16 m, m items of 4 bytes with three 8-bit indexes when the kind is 0,
// else three 16-bit indexes).
#pragma once

#include <cstdint>
#include <vector>

#include "map/mesh_slot.h"

namespace mapdata {

struct AreaShape {
  uint8_t areaClass = 0;
  std::vector<int32_t> points;  // x, y pairs
  uint8_t triangleKind = 0;
  std::vector<uint16_t> triangles;  // three point indexes each, 8-bit ones widened
};

// False when the record does not fit the mesh buffer.
bool ReadArea(const MeshSlot& slot, const RecordIndex& entry, bool withTriangles, AreaShape* out);

struct CountrySlot;
// One area of the country overview at offset (no triangles); false when it
// does not fit the file image.
bool ReadCountryArea(const CountrySlot& c, uint32_t offset, AreaShape* out);

}  // namespace mapdata

// Records of the user data module. Texts are zero-terminated GBK bytes.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// A road the user wants to avoid (248 bytes).
struct tagMEKAVOIDINFO {
  int32_t meshNo;
  int32_t roadNo;         // road number within the mesh
  int32_t routeLinkId[2]; // the road's two route network ids
  int32_t guideRoadNo;    // country-wide or guide road number
  int32_t roadClass;
  int32_t x;              // a point of the road
  int32_t y;
  int32_t exclusion;      // -1 or non-zero as the callers set it
  int32_t reserved[3];
  char name[200];
};
static_assert(sizeof(tagMEKAVOIDINFO) == 248, "tagMEKAVOIDINFO is 248 bytes");
static_assert(offsetof(tagMEKAVOIDINFO, name) == 48, "avoid road name at 48");

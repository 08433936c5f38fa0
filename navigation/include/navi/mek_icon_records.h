// Records of the picture module.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// One loaded logo record of the picture module (12 bytes).
struct tagMEKLOGOTYPE {
  int32_t pictureIndex;
  int32_t summaryType;  // also called the logo type
  int32_t logoCode;
};
static_assert(sizeof(tagMEKLOGOTYPE) == 12, "tagMEKLOGOTYPE is 12 bytes");

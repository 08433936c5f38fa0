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

// --- Pictures handed to the middleware ---------------------------------------

// The merged icon sheet's description (seven 32-bit fields, filled from the
// sheet header's words 5, 2, 2, 3, 3, 1 and 6 in this order; their meaning is
// the drawing side's).
struct tagMEKMERGICON {
  int32_t word5;
  int32_t word2;
  int32_t word2Again;
  int32_t word3;
  int32_t word3Again;
  int32_t word1;
  int32_t word6;
};
static_assert(sizeof(tagMEKMERGICON) == 28, "tagMEKMERGICON is 28 bytes");

// One point of a junction picture's arrow, in picture pixels.
struct tagMEKCROSSPOINT {
  int32_t x;
  int32_t y;
};
static_assert(sizeof(tagMEKCROSSPOINT) == 8, "tagMEKCROSSPOINT is 8 bytes");

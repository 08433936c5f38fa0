// Records of POI and admin area search. Texts are zero-terminated GBK bytes;
// coordinates 1e-6 degree.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// The engine's POI record (424 bytes); texts are zero-terminated in their field.
struct tagMEKPOI {
  int32_t x;
  int32_t y;
  int32_t category;  // category number x 100; bit 31 set for user data
  int32_t poiNumber; // within its area
  uint16_t flags;
  uint16_t reserved;
  int32_t score;     // rank score, higher is better
  int32_t distance;  // metres from the reference point, or 0
  int32_t adminCode; // district admin code
  int32_t recordWord; // bytes 16-19 of the POI record
  int16_t secondDx;  // entrance point offset, 0 when none
  int16_t secondDy;
  char name[128];
  char address[128];
  char telephone[64];
  char district[64];
};
static_assert(sizeof(tagMEKPOI) == 424, "tagMEKPOI is 424 bytes");
static_assert(offsetof(tagMEKPOI, name) == 40, "POI name at 40");

// An administrative area (196 bytes).
struct tagMEKADAREA {
  int32_t code;
  char province[64];
  char city[64];
  char district[64];
};
static_assert(sizeof(tagMEKADAREA) == 196, "tagMEKADAREA is 196 bytes");

// One entry of a POI category list (132 bytes): the six-digit category code
// and its name, zero-terminated.
struct tagMEKCATEGORYITEM {
  int32_t code;
  char name[128];
};
static_assert(sizeof(tagMEKCATEGORYITEM) == 132, "tagMEKCATEGORYITEM is 132 bytes");

// One entry of an admin area list (100 bytes): the admin code, its name
// (GBK, or English in the single-byte coding) and its initial letters, both
// zero-terminated.
struct tagMEKADAREAITEM {
  int32_t code;
  char name[64];
  char initials[32];
};
static_assert(sizeof(tagMEKADAREAITEM) == 100, "tagMEKADAREAITEM is 100 bytes");

// Records of the positioning module: the location it reports and the GPS
// fix guidance receives with it.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// The positioning module's answer (ten signed 32-bit words), as it fills it.
struct tagMEKLOCINFO {
  int32_t x;                // displayed longitude, 1e-6 degree
  int32_t y;                // displayed latitude, 1e-6 degree
  int32_t heading;          // 1/100 degree counter-clockwise from east (9000 north), 0-35999
  int32_t reserved[3];      // always 0
  int32_t roadKey;          // key of the matched road, 0 when not matched
  int32_t matched;          // 1 when roadKey is not 0
  int32_t reserved8;        // always 0
  int32_t previousRoadKey;  // key of the road matched before (the map view reads it)
};
static_assert(sizeof(tagMEKLOCINFO) == 40, "tagMEKLOCINFO is ten words");

// One GPS fix (56 bytes). Only the fields guidance reads are named; the rest
// belongs to the positioning module.
struct tagMEKGPSPOINT {
  uint8_t head[14];
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t pad[7];
  double speedKmh;
  uint8_t tail[24];
};
static_assert(sizeof(tagMEKGPSPOINT) == 56, "tagMEKGPSPOINT is 56 bytes");
static_assert(offsetof(tagMEKGPSPOINT, speedKmh) == 24, "speed at byte 24");

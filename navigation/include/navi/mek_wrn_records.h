// Records of the safety alert module.
//
// Field order is the engine's; every record here is free of pointers, so its
// size is the same on the 32-bit target and the 64-bit host. Stored files are
// never read by casting these records: readers go through common/bytes and
// fill them field by field.
#pragma once

#include <cstdint>

// One user safety point (76 bytes), as kept in memory and in dspoi.pat.
struct tagMEKUSERSAFEPOINT {
  uint8_t callerByte;   // kept as the caller gave it
  uint8_t alertState;   // 0 idle, 1 passed, 2 announced, 4 in range; stored as 0
  int16_t type;         // its low byte is the safety type
  int16_t direction;    // compass degrees; 360 or 0 = every direction
  uint16_t speedLimit;  // km/h, 0 = none
  int32_t x;            // 1e-6 degree
  int32_t y;
  uint8_t callerData[60];  // name and the like, stored and returned unchanged
};
static_assert(sizeof(tagMEKUSERSAFEPOINT) == 76, "tagMEKUSERSAFEPOINT is 76 bytes");

// A user safety point passed by value to save or delete it (80 bytes).
struct tagMEKUSERSAFE {
  tagMEKUSERSAFEPOINT point;
  int32_t saveFlag;  // 1 or more: write dspoi.pat after the change
};
static_assert(sizeof(tagMEKUSERSAFE) == 80, "tagMEKUSERSAFE is 80 bytes");

// One safety data result (16 bytes).
struct tagMEKSAFEALERT {
  uint8_t type;
  uint8_t speedLimit;  // km/h, 0 = none
  int16_t direction;   // compass degrees, 360 = every direction
  int32_t x;
  int32_t y;
  int32_t distance;  // metres
};
static_assert(sizeof(tagMEKSAFEALERT) == 16, "tagMEKSAFEALERT is 16 bytes");

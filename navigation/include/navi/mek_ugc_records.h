// Records of the user-contributed POI module.
//
// Field order is the engine's; the records hold no pointers, so their sizes
// are the same on the 32-bit target and the 64-bit host. ugcpoi.dat is never
// read by casting: the reader fills the record field by field.
#pragma once

#include <cstdint>

// One user POI (556 bytes), passed by value and stored as such in ugcpoi.dat.
struct tagMEKUGCPOI {
  int32_t id;        // the key of every update, delete and merge
  int32_t areaCode;  // six digits: province, city, district
  uint8_t year;      // year - 2000
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t syncStatus;  // 0 in step, 1 changed, 2 added, 3 deleted on the device
  uint8_t type;        // 0-2, the caller's
  uint32_t category;   // category bits
  int32_t x;           // 1e-6 degree
  int32_t y;
  char name[32];  // GBK, zero-terminated; the further texts follow it
  char text2[64];
  char text3[80];
  char text4[32];
  char text5[320];
};
static_assert(sizeof(tagMEKUGCPOI) == 556, "tagMEKUGCPOI is 556 bytes");

// One entry of the user POI area list (36 bytes): a city-level code and its
// name (GBK, zero-terminated).
struct tagMEKUGCAREA {
  int32_t code;
  char name[32];
};
static_assert(sizeof(tagMEKUGCAREA) == 36, "tagMEKUGCAREA is 36 bytes");

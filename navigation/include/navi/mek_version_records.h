// Version and data information records of the map engine, read from the
// headers of its data files.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// Version of the engine or of a data set: four numbers and their text
// "V %d.%d.%04d.%04d". A record that could not be parsed is all zero.
struct tagMEKVERSION {
  uint16_t first;
  uint16_t second;
  uint16_t third;
  uint16_t fourth;
  char text[32];
};
static_assert(sizeof(tagMEKVERSION) == 40, "tagMEKVERSION is 40 bytes");

// Identity of the installed map data, from the information block of
// dbdata/china/map.dat. The client allocates it.
struct tagMEKDATAINFO {
  char textC[32];
  char textE[32];
  char textD[32];
  char textA[32];
  char textB[32];
  tagMEKVERSION engineVersion;
  tagMEKVERSION dataVersion;
  uint8_t dataByte1;
  uint8_t dataByte2;
};
static_assert(sizeof(tagMEKDATAINFO) == 242, "tagMEKDATAINFO is 242 bytes");

// Records of the tour data module: the list entries it hands out. Texts are
// GBK; the records hold no pointers, so their sizes are the same on the
// 32-bit target and the 64-bit host.
#pragma once

#include <cstdint>

// A class group, sub-class or level (132 bytes).
struct tagMEKTOURCLASS {
  int16_t code;  // group number x 100, + sub-class code; or level 0..6
  uint8_t reserved[2];
  char name[128];
};

// An administrative area of the tour data (100 bytes).
struct tagMEKTOURADMIN {
  int32_t code;       // PP0000, PPCC00 or PPCCDD; 0 for the whole country
  char name[64];
  char initials[32];  // upper-case first letters of the name's spellings
};

// Records of the tour data module: the list entries, sights, routes and the
// search condition. Texts are GBK. Records without pointers have the same
// size on the 32-bit target and the 64-bit host; for the others the offsets
// are pinned up to their first pointer.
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

// The parts of one tour picture (`MEK_TUR_GetPicData`): size and bytes,
// owned by the engine until the next picture request.
struct tagMEKTOURPICPART {
  int32_t size;
  const uint8_t* data;
};

// Byte offsets (start, end) of the pieces of a description text between
// its separators (40 bytes).
struct tagMEKTOURSPLIT {
  uint16_t pieces[10][2];
};

// Sights of one level in an area (4 bytes; a table of 7 is 28 bytes).
struct tagMEKTOURLEVELCOUNT {
  int16_t level;
  uint16_t count;
};

// A tour sight: a search result or a sight of a tour route (240 bytes).
struct tagMEKTOURSIGHT {
  uint8_t level;  // level code of the sight's level list (searches only)
  uint8_t cls;
  uint8_t subClass;
  uint8_t reserved[5];
  int32_t areaCode;  // the city of the area block
  int32_t x;         // 1e-6 degree
  int32_t y;
  uint32_t fourth;  // fourth and third words of the sight's position entry
  uint32_t third;
  int32_t order;    // distance in metres with a radius, else keyword score, else 0
  uint32_t first;   // first and second values of the sight head (detail and
  uint32_t second;  // picture keys), carried unchanged
  char name[120];   // GBK
  uint8_t unused[80];
};

// A tour route of an area: its sights and name. The sight records are the
// engine's until the next route request.
struct tagMEKTOURROUTE {
  int16_t sightCount;
  uint8_t reserved[2];
  uint32_t value;  // the route's value (its detail key), carried unchanged
  int32_t areaCode;
  tagMEKTOURSIGHT* sights;
  char name[120];  // GBK
};

// A tour search condition, passed by value (72 bytes on the 32-bit target).
struct tagMEKTOURSEARCH {
  int16_t code;          // level x 100 + class: level 1..6 one level list, 0 all; class > 0 one class byte
  int8_t classCount;     // entries of classes (0 = no class list)
  int8_t subClassCount;  // entries of subClasses (0 = no sub-class list)
  uint8_t classes[22];
  uint8_t subClasses[22];
  int32_t areaCode;  // PP0000 or PPCC00; 0 all areas
  int32_t radius;    // metres, 0 = no distance filter
  int32_t x;         // centre, 1e-6 degree
  int32_t y;
  const char* keyword;  // GBK, zero-terminated, or null
  // Out: the search stores its first result (tagMEKTOURSIGHT**), the route
  // request its first route (tagMEKTOURROUTE**), the next-character request
  // its character count (int32_t*).
  void* out;
};

// The travel guide as the bridge exchanges it with the middleware: tour
// sights and routes, the search condition, the introduction texts and a
// picture. Texts are GBK, zero-terminated. (Areas, levels and classes use
// tagQADAREA and tagQPOICATEGORY.)
#pragma once

#include <stdint.h>

// A sight. Its id names it for introductions and pictures: the index in the
// last search, or for a sight of a tour route 2 in the top byte, the route's
// index in bits 12-19 and the sight's in bits 0-11.
struct tagQTOURPOI {
  int32_t id;
  int16_t classCode;  // class x 100 + sub-class
  uint8_t level;
  int32_t areaCode;
  int32_t x;  // 1e-6 degree
  int32_t y;
  int16_t extentX;  // end minus start, 0 when the end is not given
  int16_t extentY;
  char name[132];
  int32_t distance;  // metres from the car
};

struct tagQTOURPOILIST {
  int32_t count;
  tagQTOURPOI* items;
};

// A tour route: id 1 in the top byte and its index below.
struct tagQTOURROUTE {
  int32_t id;
  int32_t value;
  char name[244];
  int32_t poiCount;
  tagQTOURPOI* pois;
};

struct tagQTOURROUTELIST {
  int32_t count;
  tagQTOURROUTE* items;
};

// A sight search: class codes (class x 100 + sub-class; the first names the
// class), levels 1-127, area code, radius, x, y, and the keyword.
struct tagQTOURCONDITION {
  int16_t classCodes[20];
  uint8_t levels[20];
  int32_t values[4];
  char keyword[65];
};

// What to introduce: kind 0 an area (its code), 1 a sight, 2 a route (ids).
struct tagQTOURREQUEST {
  int32_t kind;
  int32_t id;
};

// Ten text slots, each null or a text; what each slot holds is the host's.
struct tagQTOURINTRO {
  char* texts[10];
};

struct tagQTOURPICTURE {
  int32_t size;
  uint8_t* data;
};

// User-contributed POIs as the bridge exchanges them with the middleware:
// the upload record, the lists handed out, and the search condition. (The
// record of a search result and of an add or edit, tagQUPOI, is a bridge
// record.) Texts are GBK, zero-terminated.
#pragma once

#include <stdint.h>

#include "navi/bridge_records.h"

// A user POI to upload to the service, or downloaded from it: the engine's
// record with a full year and the engine's texts (the second cut to 31
// characters).
struct tagQUPOIUPLOAD {
  int32_t id;
  int16_t year;
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
  int32_t valueA;
  uint8_t state;  // the engine's sync state
  uint8_t type;   // 0 to 2
  int32_t valueB;
  int32_t valueC;
  int32_t valueD;
  char text1[32];
  char text2[32];
  char text3[80];
  char text4[32];
  char text5[320];
};

struct tagQUPOILIST {
  int32_t count;
  tagQUPOI* items;
};

// A user POI search: kind 0 in an area, 3 around a point; the five values go
// to the engine in order (area code, category bits, radius, x, y).
struct tagQUPOICONDITION {
  int32_t kind;
  int32_t values[5];
  char keyword[65];
};

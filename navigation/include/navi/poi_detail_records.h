// The details of one POI the bridge asks the middleware for: the POIs related
// to it, the area it lies in with the POIs inside that area, and its gates
// with their picture. Each record and its lists are middleware-owned until
// the matching free call. Texts are NUL-terminated GBK bytes.
#pragma once

#include <stdint.h>

// A related POI: the engine's second and third words in swapped order (its
// y before its x), then its name.
struct tagQRELATIONSHIPPOI {
  int32_t y;
  int32_t x;
  char name[132];
};

struct tagQRELATIONSHIPLIST {
  int32_t count;
  tagQRELATIONSHIPPOI* items;
};

// A POI inside an area: its point, the number text the area lists it under
// (four bytes, not always terminated) and its name.
struct tagQSETTAREAPOI {
  int32_t x;
  int32_t y;
  char number[4];
  char name[132];
};

struct tagQSETTAREAINFO {
  int32_t areaCode;  // the area POI's number
  char areaName[132];
  int32_t count;
  tagQSETTAREAPOI* items;  // ascending by the value of their number texts
};

// A gate: the label's kind and point on the gate picture, the gate's point
// and the label text.
struct tagQPOIGATE {
  int32_t labelKind;
  int16_t labelX;
  int16_t labelY;
  int32_t x;
  int32_t y;
  char name[132];
};

// The gate picture as the engine gave it (size 0 and no data when it gave none).
struct tagQPOIGATEPICTURE {
  int32_t size;
  uint8_t* data;
};

struct tagQPOIGATEINFO {
  int32_t count;
  tagQPOIGATE* gates;
  tagQPOIGATEPICTURE* picture;
};

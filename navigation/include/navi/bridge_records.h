// Records the navigation bridge and the middleware exchange. Both sides copy
// them as whole blocks, so fields, widths and array sizes are fixed here.
// Texts are NUL-terminated GBK bytes.
#pragma once

#include <cstdint>

struct tagQDATE {
  int16_t year;  // the full year
  int8_t month;
  int8_t day;
};

struct tagQTIME {
  int8_t hour;
  int8_t minute;
  int8_t second;
};

// The middleware's POI record. Fields 3 to 17 without a name here are
// exchanged with the engine's POI record or written by the middleware for
// search results; the bridge passes them through.
struct tagQPOI {
  int32_t x;
  int32_t y;
  int32_t field3;
  int32_t field4;
  int32_t field5;
  int32_t matchInfo;  // field 6: keyword match information
  int32_t field7;
  int32_t field8;
  int16_t field9;
  int16_t field10;
  char firstText[129];
  char secondText[129];
  char thirdText[66];
  int32_t field14;
  int8_t field15;
  int8_t field16;
  int16_t field17;
};
static_assert(sizeof(tagQPOI) == 368, "tagQPOI layout");

// A POI search request.
struct tagQSEARCHCONDITION {
  int32_t searchType;  // 0 to 6
  int32_t category;    // negative counts as 0
  int32_t radius;      // metres; below 1 means 20000
  int32_t centerX;     // x or y below 1: the current car position
  int32_t centerY;
  char keyword[68];
  int32_t scope;       // along-route scope of search type 5: 0, 1 or 2
};
static_assert(sizeof(tagQSEARCHCONDITION) == 92, "tagQSEARCHCONDITION layout");

// An input-suggestion request.
struct tagQCANDIDATECONDITION {
  uint32_t type;  // 0 to 4
  char keyword[65];
};

// A user-defined safety point.
struct tagQUSERSAFEINFO {
  int32_t index;  // index in the list last handed out
  int32_t value;
  int32_t kind;   // 1 to 29; 256 stands for all kinds in list requests
  int32_t x;
  int32_t y;
  int16_t firstShort;
  int16_t secondShort;
  char name[130];
  int16_t year;
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
};
static_assert(sizeof(tagQUSERSAFEINFO) == 164, "tagQUSERSAFEINFO layout");

// A POI category with its sub-categories (two levels).
struct tagQPOICATEGORY {
  int32_t code;
  int16_t subCount;
  int16_t word;  // 0
  char name[132];
  tagQPOICATEGORY* subs;
};

// An administrative area: province xx0000, city xxxx00.
struct tagQADAREA {
  int32_t code;
  char name[129];
  char secondText[129];
  int32_t subCount;
  tagQADAREA* subs;
};

// How deep a list of areas is converted.
enum tagQADAREATYPE : int32_t {
  kQAdareaProvinces = 0,       // provinces, no sub-areas
  kQAdareaCities = 1,          // cities, no sub-areas
  kQAdareaCitySubAreas = 2,    // sub-areas only for codes divisible by 100
  kQAdareaAllLevels = 3,       // any other value converts every level
};

// Image of a custom element, a car image or a turn icon (the fields of QBitmap).
struct tagQBITMAP {
  int32_t nID;
  int32_t cxWidth;
  int32_t cyHeight;
  int32_t cbxPitch;
  int32_t cbyPicth;
  int32_t cBPP;
  int32_t format;
  uint8_t* pData;   // cyHeight x cbyPicth bytes
  uint8_t* pAlpha;  // null when there is none
};

struct tagQCUSTOMELEMENT {
  tagQBITMAP* image;  // null when the element has no image
  int32_t x;
  int32_t y;
};

// A point shown in a path or zoom view.
struct tagQPOINTOBJECT {
  int32_t value;
  int8_t attr1;
  int8_t attr2;
  int32_t firstX;
  int32_t firstY;
  int32_t secondX;
  int32_t secondY;
  char label[200];
};
static_assert(sizeof(tagQPOINTOBJECT) == 224, "tagQPOINTOBJECT layout");

struct tagQLINEOBJECT {
  int8_t attr1;
  int8_t attr2;
  int8_t attr3;
  int32_t pointCount;
  int32_t* points;  // pairs of x, y
};

struct tagQPATHOBJECT {
  int32_t pointCount;
  tagQPOINTOBJECT* points;
  int32_t lineCount;
  tagQLINEOBJECT* lines;
  int32_t x;
  int32_t y;
  int32_t value;
  int32_t secondLineCount;
  tagQLINEOBJECT* secondLines;
};

// ---- The kind of a prompt text (the bridge's sound callback) ----

// The kind of a text handed to the host's sound callback, passed by value
// beside the text. Guidance prompts of other maneuvers use further multiples
// of 8; the bridge hands any value on unchanged.
enum tagQSPEACHTEXT : int32_t {
  kQSpeechManeuver = 0,     // guidance prompt of an ordinary maneuver
  kQSpeechNaviSound = 1,    // the engine's current navigation sound text, on request
  kQSpeechRepeat = 2,       // repetition of the last prompt
  kQSpeechAdminArea = 3,    // name of the administrative area just entered
  kQSpeechTraffic = 6,      // traffic event prompt
  kQSpeechManeuver99 = 7,   // guidance prompt of a maneuver of type 99
  kQSpeechWaypoint = 8,     // arrival at a waypoint
};

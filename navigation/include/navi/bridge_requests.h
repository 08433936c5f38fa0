// Small records the bridge hands the middleware (positions, rectangles, map
// moves, sensor samples) and the lists the middleware hands back: a count
// followed by a pointer to middleware-owned items. Texts are NUL-terminated
// GBK bytes.
#pragma once

#include <cstdint>

#include "navi/bridge_records.h"

// A position {x, y} (1e-6 degree, or screen pixels where a Part says so), or a size {width, height}.
struct tagQCOORD {
  int32_t x;
  int32_t y;
};

struct tagQRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A move of a map view: kind 4 moves to the absolute position (dx, dy); any
// other kind moves by the screen offset (dx, dy) from the view's centre.
struct tagQMOVEMAP {
  int32_t kind;
  int32_t dx;
  int32_t dy;
};

// Sensor samples; each starts with the host's tick of the sample.
struct tagQPULSEDATA {
  int32_t tick;
  int32_t first;
  int32_t second;
};

struct tagQGYRODATA {
  int32_t tick;
  int32_t first;
  int32_t second;
  int32_t samples[10];
};

struct tagQECOMPASSDATA {
  int32_t tick;
  int32_t valid;
  int32_t value;
};

struct tagQPALETTE {
  int32_t id;
  char name[32];
};

struct tagQPALETTELIST {
  int32_t count;
  tagQPALETTE* items;
};

struct tagQPRIORITYCATEGORYLIST {
  int32_t count;  // 7
  tagQPRIORITYCATEGORY* items;
};

// ---- Search, favourites, safety points and areas ----

// A window of the POI search results.
struct tagQPOIREQUEST {
  int16_t first;
  int16_t count;
};

struct tagQPOIRESULT {
  int16_t total;
  int16_t first;
  int16_t count;
  int16_t reserved;  // 0
  tagQPOI* pois;     // the window's records
};

struct tagQADAREAINFO {
  int32_t code;
  char name[132];
};

struct tagQADAREAINFOLIST {
  int32_t count;
  tagQADAREAINFO* items;
};

struct tagQPOICATEGORYLIST {
  int32_t count;
  tagQPOICATEGORY* items;
};

struct tagQFAVORITELIST {
  int32_t count;
  tagQFAVORITEPOI* items;
};

struct tagQUSERSAFEINFOLIST {
  int32_t count;
  tagQUSERSAFEINFO* items;
};

struct tagQADAREALIST {
  int32_t count;
  tagQADAREA* items;
};

// kind 1: the admin code at (x, y); kind 0: the admin code of the country code in x.
struct tagQADMINCODEREQUEST {
  int32_t kind;
  int32_t x;
  int32_t y;
};

struct tagQDATADIRINFO {
  int32_t first;
  int32_t second;
  char text[260];
};

// ---- Map frames, images and map objects ----

// The current map view and the geometry of its frame (no pixels are read).
struct tagQMAPVIEW {
  int32_t value;
  int32_t x;
  int32_t y;
  int32_t scaleLevel;
  int16_t word;
  int32_t frame[7];  // nID, cxWidth, cyHeight, cbxPitch, cbyPicth, cBPP, format
  uint8_t* pixels;
};

struct tagQMAPCENTERINFO {
  int32_t x;
  int32_t y;
  int32_t values[3];
  int32_t secondX;
  int32_t secondY;
  char name[129];  // the place name
};

// The car's position and road: 220 bytes.
struct tagQCARINFO {
  int32_t x;
  int32_t y;
  int16_t direction;
  int16_t second;
  int32_t roadId;
  char roadName[204];
};

struct tagQCARINFOEX {
  tagQCARINFO car;
  int32_t flag;
  int32_t value;
};

struct tagQMAPOBJECTINFO {
  int32_t values[6];
  int32_t x;
  int32_t y;
};

struct tagQPARALLELROAD {
  int32_t roadId;
  char roadName[204];
};

struct tagQZOOMVIEW {
  int32_t value;
  int32_t pointCount;
  tagQPOINTOBJECT* points;
  int32_t lineCount;
  tagQLINEOBJECT* lines;
  tagQPATHOBJECT path;
  int32_t x;
  int32_t y;
  int32_t secondValue;
};

struct tagQPATHVIEW {
  int32_t pointCount;
  tagQPOINTOBJECT* points;
  int32_t lineCount;
  tagQLINEOBJECT* lines;
  int32_t pathCount;
  tagQPATHOBJECT* paths;
  tagQCARINFO car;
};

// ---- Guidance information ----

struct tagQMANEUVERTEXTLIST {
  int32_t count;
  tagQMANEUVERTEXT* items;
};

struct tagQGUIDEROADLIST {
  int32_t count;
  tagQGUIDEROADINFO* items;
};

struct tagQPATHSTATISTICINFO {
  int32_t values[21];
};

struct tagQPATHSTATISTICLIST {
  int32_t count;
  tagQPATHSTATISTICINFO* items;
};

// Route errors or the route's city codes.
struct tagQINTLIST {
  int32_t count;
  int32_t* values;
};

// ---- Route demonstrations ----

// A model demonstration: where it starts and how the map shows it.
struct tagQMODELDEMO {
  char name[64];
  char gridCode[16];
  int32_t scaleLevel;
  int32_t secondValue;
  int32_t thirdValue;
};

struct tagQDEMOMODELGROUP {
  char name[64];
  int32_t modelCount;
  tagQMODELDEMO* models;
};

// A demo journey as the bridge reads it: its name and value; then where its
// seven points (start, waypoints 1-5, destination) lie, {0, 0} for a point
// without a position.
struct tagQDEMOJOURNEY {
  char name[64];
  int32_t value;
  tagQCOORD points[7];
};

struct tagQDEMOJOURNEYLIST {
  int32_t count;
  tagQDEMOJOURNEY* items;
};

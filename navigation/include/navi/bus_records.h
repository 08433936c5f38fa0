// Public-transport travel schemes decoded by the bus planning codec. Texts are
// GBK; arrays and texts are owned by the scheme list and freed with it.
#pragma once

#include <cstdint>

struct BusStop {
  uint8_t kind;  // 0 first boarding, 3 boarding after a transfer, 2 passed or transfer, 1 final
  char name[67];
  int32_t x;
  int32_t y;
};
static_assert(sizeof(BusStop) == 76, "BusStop is 76 bytes");

struct BusSegment {
  int32_t id;  // segment count x 1000 + index
  char lineName[64];
  char busFrom[64];
  char busTo[64];
  char startStop[64];
  char endStop[64];
  int32_t length;
  int32_t stopCount;
  BusStop* stops;
  int32_t routePointCount;
  int32_t* routePoints;  // x, y pairs
  int32_t walkAfterLength;
  int32_t walkAfterPointCount;
  int32_t* walkAfterPoints;
};

struct BusTravelScheme {
  int32_t id;  // scheme count x 1000 + index
  int32_t totalLength;
  int32_t firstWalkLength;
  int32_t lastWalkLength;
  int32_t expense;
  int32_t stopCount;  // low 16 bits
  char* description;
  int32_t bound[4];
  int32_t segmentCount;  // low 16 bits
  BusSegment* segments;
  int32_t firstWalkLengthAgain;  // word 13 repeats the first walk's length
  int32_t firstWalkPointCount;
  int32_t* firstWalkPoints;
};

// The query of a bus planning request (written by the middleware, turned into
// text by the codec).
struct BusPlanRequest {
  char city[12];  // up to 10 characters
  int32_t startLongitude;  // 1e-6 degree
  int32_t startLatitude;
  int32_t endLongitude;
  int32_t endLatitude;
  int16_t mode;
  int16_t number;  // 1-based; 0 leaves it out
  int16_t batch;   // 1-based; 0 leaves it out
  int16_t spare;
  char encoding[12];  // up to 10 characters
};
static_assert(sizeof(BusPlanRequest) == 48, "BusPlanRequest is 48 bytes");

// The schemes as the middleware shows them (texts GBK, zero-terminated).
// A stop of a shown segment; also the station record the view shows.
struct tagQBUSSTOP {
  int32_t kind;  // the stop's kind byte
  int32_t x;     // 1e-6 degree
  int32_t y;
  char text[128];
};
static_assert(sizeof(tagQBUSSTOP) == 140, "tagQBUSSTOP is 140 bytes");

struct tagQBUSSEGMENT {
  int32_t index;
  int32_t stopCount;
  int32_t length;  // metres
  char lineName[128];
  char startStop[128];
  char endStop[128];
  tagQBUSSTOP* stops;
};

struct tagQBUSSCHEME {
  int32_t index;
  int32_t firstWalk;  // metres to the first station
  int32_t finalWalk;  // metres after the last segment
  int32_t x;          // the scheme record's second and third words
  int32_t y;
  int32_t value;  // the scheme record's 16-bit value at offset 12, sign-extended
  int32_t segmentCount;
  tagQBUSSEGMENT* segments;
  char* text;  // the scheme's description
};

// A bus transfer query from the host: start and end points and the mode.
struct tagQBUSREQUEST {
  int32_t startX;
  int32_t startY;
  int32_t endX;
  int32_t endY;
  int32_t mode;
};

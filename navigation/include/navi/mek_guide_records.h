// Records of guidance that the middleware reads: the guidance info refreshed
// on every fix, the prompt record of a voice text, upcoming maneuvers, guide
// posts, signposts, guide road list entries and the deviation thresholds.
//
// Field order is the engine's; offsets are pinned up to a record's first
// pointer (past it the layout is the host's), sizes only for records without
// pointers.
#pragma once

#include <cstddef>
#include <cstdint>

// What guidance shows of the next maneuver (76 bytes on the original target).
struct tagMEKGUIDEINFO {
  uint32_t meshNo;           // of the maneuver point's road
  int32_t guideRoadNo;
  int32_t remainingLength;   // metres to the destination
  int32_t maneuverDistance;  // metres to the end of the maneuver point's used shape, never negative
  uint16_t roadNo;
  uint8_t ownCode;           // the point's saved own code (its journey slot byte)
  uint8_t roadClass;
  uint8_t reserved[8];
  const char* signText;
  const char* currentRoadName;
  const char* nextRoadName;
  const char* exitText;
  int8_t maneuver;           // 96 while a deviation is confirmed, 99 after arrival
  uint8_t flags;
  int32_t maneuverPoint;
  int32_t maneuverX;
  int32_t maneuverY;
  int32_t reserved2;
  int32_t minutes;           // to the maneuver
  int32_t reserved3[2];
};

// The record that goes with a voice text (32 bytes on the original target).
struct tagMEKVOICEPROMPT {
  int32_t kind;      // 3 maneuver, notice or service area; 4 near maneuver; 5 waypoint or arrival
  int32_t distance;  // metres
  int32_t code;      // maneuver code; 6 service area, 99 arrival
  int32_t reserved[2];
  const char* currentRoadName;
  const char* nextRoadName;  // or the journey record's name
  const char* exitText;
};

// One upcoming maneuver (216 bytes).
struct tagMEKMANEUVER {
  int32_t distance;  // metres, from the car (entry 0) or from the entry before
  int32_t code;
  int32_t x;         // the maneuver point's last used shape point
  int32_t y;
  char text[200];    // name of the road taken after the maneuver (GBK)
};
static_assert(sizeof(tagMEKMANEUVER) == 216, "tagMEKMANEUVER is 216 bytes");

// One signpost ahead (20 bytes).
struct tagMEKSIGNPOST {
  int32_t x;
  int32_t y;
  int32_t distance;
  int32_t pictures[2];
};
static_assert(sizeof(tagMEKSIGNPOST) == 20, "tagMEKSIGNPOST is 20 bytes");

// One guide post ahead (212 bytes).
struct tagMEKGUIDEPOST {
  int32_t distance;   // never negative
  int32_t kind;       // 6 to 9 (7 for exits)
  int32_t signValue;  // the point's further sign value
  char name[200];     // GBK
};
static_assert(sizeof(tagMEKGUIDEPOST) == 212, "tagMEKGUIDEPOST is 212 bytes");

// One entry of the guide road list (76 bytes on the original target).
struct tagMEKGUIDEROAD {
  uint32_t meshNo;
  int32_t guideRoadNo;
  int32_t toDestination;  // metres, at least 0
  int32_t fromPrevious;   // metres, at least 0
  int16_t roadNo;
  uint8_t ownCode;
  uint8_t roadClass;
  int32_t trafficState;
  int32_t trafficEvent;
  char* signText;
  char* roadName;
  char* nextRoadName;
  char* exitText;
  uint8_t maneuver;  // 21 start, 22 destination
  uint8_t flags;
  int32_t pointNumber;  // guidance point index + 1
  int32_t x;
  int32_t y;
  int32_t fromCar;      // metres
  int32_t minutesFromCar;
  int32_t side;         // start: heading of the first stretch; waypoints and destination: side
  int32_t signValue;
};

// Deviation thresholds (six words).
struct tagMEKDEVIATEPARAM {
  int32_t dueLevel;        // level at which a deviation is due (the highest level), 3-20
  int32_t wideMatchScore;  // largest score of a wide-search match, above 10 and at least onRouteScore
  int32_t onRouteScore;    // score below which a match counts as on the route, above 10
  int32_t unmatchedFixes;  // unmatched fixes before the level rises, above 0
  int32_t radiusMargin;    // added to a score to form a level's radius, above 0
  int32_t farScore;        // score beyond which the car is far off the route, above 0
};
static_assert(sizeof(tagMEKDEVIATEPARAM) == 24, "tagMEKDEVIATEPARAM is six words");

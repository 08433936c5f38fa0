// Records of route planning and guidance: plan nodes, the route object and
// its guidance points.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "navi/mek_map_records.h"
#include "navi/mek_poi_records.h"
#include "navi/mek_user_records.h"

// One node of a plan result list (12 bytes on the original target). Word 0:
// travel direction (bit 0), search level (bits 1-3), link id (from bit 4).
// The route search keeps the element flags in the second half and links the
// node towards its side's origin instead.
struct tagMEKPATHNODE {
  uint32_t link;
  uint16_t attribute;      // the link's 16-bit attribute value
  uint16_t journeyPoints;  // journey points that fall on this node
  tagMEKPATHNODE* next;
};

// Length statistics of a route (84 bytes): metres on the whole route and by
// road class, then the same ten words for the part still ahead of the car.
struct tagMEKPATHSTATISTIC {
  int32_t length;
  int32_t reserved0;
  int32_t classLength[5];  // class 10, 11, 12-13, 14-15, all others
  int32_t reserved1;
  int32_t tollGates;       // points with code 85
  int32_t stopPoints;      // points with flag bit 0
  int32_t ahead[10];
  int32_t minutesAhead;
};
static_assert(sizeof(tagMEKPATHSTATISTIC) == 84, "tagMEKPATHSTATISTIC is 84 bytes");

// One road of a route in driving order (136 bytes on the original target; the
// first 100 bytes are what a saved guide file stores).
struct tagMEKGUIDEPOINT {
  int32_t index;
  int32_t lastManeuver;   // -1 when none
  int32_t nextManeuver;
  int32_t nextNotice;     // codes 5 to 20
  int32_t nextCode6;
  int32_t guideRoadNo;    // -1 marks a waypoint slot while building
  uint32_t meshNo;
  uint16_t roadNo;
  uint16_t shapeCount;
  uint16_t lastShape;     // last shape point that belongs to the route
  uint16_t signShape;
  uint8_t flags;
  int8_t roadClass;
  uint8_t roadKind;
  uint8_t journeySlot;
  uint8_t roundabout;
  int8_t maneuver;        // 22 destination, 85 toll gate, 86-90 waypoints, 0 none
  int8_t signTextLength;
  int8_t nameBytes;       // 16-bit dictionary indexes
  uint8_t pictureChecks;
  int8_t extraSize;
  uint8_t extraKind;
  int8_t reverse;         // 1 against the stored shape
  int32_t startDistance;  // metres from the route start
  int8_t leavingLinks;
  uint8_t widthClass;
  uint16_t length;        // metres
  int32_t junctionPictures[3];  // 1000000 = none
  int32_t signpostPictures[2];
  int32_t signpostRoadNo;
  int32_t signValue;
  int32_t bound[4];       // least x, greatest y, greatest x, least y
  int32_t trafficState;   // 7 = none
  int32_t trafficEvent;
  int32_t eventX;
  int32_t eventY;
  uint16_t* shapeDistances;
  int32_t* shape;         // x, y pairs
  char* signText;
  uint16_t* name;
  uint8_t* extra;
};
static_assert(offsetof(tagMEKGUIDEPOINT, trafficState) == 100, "stored part is 100 bytes");

// The route object guidance follows (6,724 bytes on the original target).
struct tagMEKROUTE {
  int32_t pointCount;
  int32_t reserved;
  int32_t maxShapeCount;
  int32_t bound[4];       // least x, greatest y, greatest x, least y
  int32_t cityCount;      // 0 = not yet computed
  int32_t cities[200][2]; // guidance point index, admin code
  tagMEKPATHSTATISTIC statistic;
  int32_t journeyCount;
  tagMEKPOI journeyPois[7];
  tagMEKBINDROAD journey[7];
  int32_t connectors[7][4];  // two points, x, y, x, y
  int32_t destinationSide;   // 1 right, 2 left, 0 on the road
  int32_t joinPoint[7];
  int32_t usesAvoidedRoads;
  int32_t planKind;
  int32_t option;
  tagMEKGUIDEPOINT* points;
};
static_assert(offsetof(tagMEKROUTE, statistic) == 1632, "statistic at 1632");
static_assert(offsetof(tagMEKROUTE, journeyPois) == 1720, "journey POIs at 1720");
static_assert(offsetof(tagMEKROUTE, journey) == 4688, "journey records at 4688");
static_assert(offsetof(tagMEKROUTE, points) == 6720, "point table at 6720");

// A route request as the client fills it (40 bytes on the original target):
// 2 to 7 journey records bound to roads, the trip's start time, the search
// option (low byte: bit 0 re-route, bits 2-3 first search level), the avoid
// records and the progress callback (takes the search level, 1 cancels).
struct tagMEKROUTEREQUEST {
  int32_t journeyCount;
  tagMEKBINDROAD* journey;
  int32_t startHour;
  int32_t startMinute;
  int32_t option;
  tagMEKAVOIDINFO* avoid;
  int32_t avoidCount;
  int32_t passedOn[2];  // handed on, not read
  int (*progress)(int level);
};

// What guidance tells of a route (1,884 bytes): its plan kind, whether it
// uses avoided roads, and its seven journey records.
struct tagMEKGUIDEROUTEINFO {
  int32_t planKind;
  int32_t usesAvoidedRoads;
  tagMEKBINDROAD journey[7];
};
static_assert(sizeof(tagMEKGUIDEROUTEINFO) == 1884, "tagMEKGUIDEROUTEINFO is 1,884 bytes");

// One level-0 route link of a location-reference route (8 bytes): its mesh,
// its position there and the travel on it (0 from node to to node).
struct tagMEKOLRLINK {
  uint32_t meshNo;
  uint16_t linkPosition;
  uint16_t travel;
};
static_assert(sizeof(tagMEKOLRLINK) == 8, "tagMEKOLRLINK is 8 bytes");

// One road of a route received from the network (20 bytes on the original
// target): class, maneuver code, road name size in bytes, length in metres,
// shape point count, shape (x, y pairs) and name (16-bit dictionary indexes).
struct tagMEKNETROUTEPOINT {
  uint8_t roadClass;
  int8_t maneuver;
  int8_t nameBytes;
  uint8_t reserved;
  int32_t length;
  uint16_t shapeCount;
  uint16_t reserved2;
  int32_t* shape;
  uint16_t* name;
};

// A route received from the network: its roads (point count), at least two
// journey records, and (at 1884 on the original target) its road table.
struct tagMEKNETROUTE {
  int32_t pointCount;
  int32_t journeyCount;
  tagMEKBINDROAD journey[7];
  tagMEKNETROUTEPOINT* points;
};

// One entry of a road's junction picture set (20 bytes on the original
// target): entry 0 the road itself with its first junction picture, entry 1
// empty, then one per link: the next road, the road's second junction
// picture for it, the link's maneuver code with bit 24 set when the road
// ends where the next road starts (bit 25 otherwise), and the next road's
// shape (x, y pairs). The shapes belong to the list; the list's free
// function releases them.
struct tagMEKROADPICINFO {
  uint32_t roadNo;
  uint32_t pictureId;
  uint32_t code;
  int32_t shapeCount;
  int32_t* shape;
};

// The shape of one road of a road chain (16 bytes on the original target;
// the first 8 are not used).
struct tagMEKSHAPENODE {
  uint32_t reserved[2];
  int32_t shapeCount;
  int32_t* shape;
};

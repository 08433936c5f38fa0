// Records of the map engine's flat MEK_ interface, shared by the engine, the
// middleware and the drawing engine (which meet only through this header).
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Texts are GBK bytes. Coordinates are 1e-6 degree (x east, y north).
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// Version of the engine or of a data set: four numbers and their text
// "V %d.%d.%04d.%04d". A record that could not be parsed is all zero.
struct tagMEKVERSION {
  uint16_t first;
  uint16_t second;
  uint16_t third;
  uint16_t fourth;
  char text[32];
};
static_assert(sizeof(tagMEKVERSION) == 40, "tagMEKVERSION is 40 bytes");

// Identity of the installed map data, from the information block of
// dbdata/china/map.dat. The client allocates it.
struct tagMEKDATAINFO {
  char textC[32];
  char textE[32];
  char textD[32];
  char textA[32];
  char textB[32];
  tagMEKVERSION engineVersion;
  tagMEKVERSION dataVersion;
  uint8_t dataByte1;
  uint8_t dataByte2;
};
static_assert(sizeof(tagMEKDATAINFO) == 242, "tagMEKDATAINFO is 242 bytes");

// The positioning module's answer: ten signed 32-bit words.
struct tagMEKLOCINFO {
  int32_t x;
  int32_t y;
  int32_t heading;  // whole degrees, counter-clockwise from east
  int32_t reserved[3];
  int32_t roadId;   // matched road
  int32_t onRoad;   // road-matched flag
  int32_t state[2];
};
static_assert(sizeof(tagMEKLOCINFO) == 40, "tagMEKLOCINFO is ten words");

// One GPS fix (56 bytes). Only the fields guidance reads are named; the rest
// belongs to the positioning module.
struct tagMEKGPSPOINT {
  uint8_t head[14];
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t pad[7];
  double speedKmh;
  uint8_t tail[24];
};
static_assert(sizeof(tagMEKGPSPOINT) == 56, "tagMEKGPSPOINT is 56 bytes");
static_assert(offsetof(tagMEKGPSPOINT, speedKmh) == 24, "speed at byte 24");

// A road the user wants to avoid (248 bytes).
struct tagMEKAVOIDINFO {
  int32_t meshNo;
  int32_t roadNo;         // road number within the mesh
  int32_t routeLinkId[2]; // the road's two route network ids
  int32_t guideRoadNo;    // country-wide or guide road number
  int32_t roadClass;
  int32_t x;              // a point of the road
  int32_t y;
  int32_t exclusion;      // -1 or non-zero as the callers set it
  int32_t reserved[3];
  char name[200];
};
static_assert(sizeof(tagMEKAVOIDINFO) == 248, "tagMEKAVOIDINFO is 248 bytes");
static_assert(offsetof(tagMEKAVOIDINFO, name) == 48, "avoid road name at 48");

// The map view object (1,512 bytes). The leading fields are the ones every
// module reads; the projection block belongs to the view module, which lays it
// out. Doubles sit on 8-byte boundaries as on the original target.
struct tagMEKMAPOBJECT {
  int32_t kind;
  int32_t worldLeft;
  int32_t worldTop;
  int32_t worldRight;
  int32_t worldBottom;
  int32_t centerX;
  int32_t centerY;
  int32_t angle;
  int32_t pitch;
  int32_t screenLeft;
  int32_t screenTop;
  int32_t screenRight;
  int32_t screenBottom;
  int32_t screenCenterX;
  int32_t screenCenterY;
  int32_t unitsPerPixelX;
  int32_t unitsPerPixelY;
  int32_t pad0;
  double unitsPerPixelXTrue;
  double unitsPerPixelYReal;
  int16_t level;
  int16_t subStep;
  int32_t pad1;
  double heightFactor;
  int8_t mode;  // 0 flat north up, 1 flat heading up, 2 perspective (3D)
  int8_t step3D;
  int8_t freeCamera;
  uint8_t no3DLayer;
  int32_t demoCamera;
  uint32_t flags;
  int32_t horizonY;
  alignas(8) uint8_t projection[1392];
};
static_assert(sizeof(tagMEKMAPOBJECT) == 1512, "tagMEKMAPOBJECT is 1,512 bytes");
static_assert(offsetof(tagMEKMAPOBJECT, level) == 88, "scale level at 88");
static_assert(offsetof(tagMEKMAPOBJECT, mode) == 104, "view mode at 104");
static_assert(offsetof(tagMEKMAPOBJECT, horizonY) == 116, "word 116");
static_assert(offsetof(tagMEKMAPOBJECT, projection) == 120, "projection block at 120");

// View mode byte of tagMEKMAPOBJECT.
enum MekViewMode : int8_t { kMekViewNorthUp = 0, kMekViewHeadingUp = 1, kMekView3D = 2 };

// A road bound to a point (268 bytes); seven of them form a route request.
struct tagMEKBINDROAD {
  int32_t meshNo;        // -1 when unbound
  int32_t roadId;        // within the mesh; -1 when unbound
  int32_t nodePosition;  // node or junction position
  int32_t bindKind;      // 0 on a road, 1 on a node, 2 on a junction
  int32_t sideFlag;
  int32_t chinaRoadId;   // country-wide road id
  int32_t roadClass;
  int32_t x;             // the bound (query) point
  int32_t y;
  int32_t perpendicular; // 1 when the foot fell inside a segment
  int32_t segmentIndex;  // -1 when unbound
  int32_t segmentX;
  int32_t segmentY;
  int32_t nearestX;
  int32_t nearestY;
  int32_t distance;      // metres to the nearest point; 1,000,000 when unbound
  int32_t alongDistance; // metres from the road's first point
  char name[200];
};
static_assert(sizeof(tagMEKBINDROAD) == 268, "tagMEKBINDROAD is 268 bytes");
static_assert(offsetof(tagMEKBINDROAD, name) == 68, "road name at 68");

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

// The engine's POI record (424 bytes); texts are zero-terminated in their field.
struct tagMEKPOI {
  int32_t x;
  int32_t y;
  int32_t category;  // category number x 100; bit 31 set for user data
  int32_t poiNumber; // within its area
  uint16_t flags;
  uint16_t reserved;
  int32_t score;     // rank score, higher is better
  int32_t distance;  // metres from the reference point, or 0
  int32_t adminCode; // district admin code
  int32_t recordWord; // bytes 16-19 of the POI record
  int16_t secondDx;  // entrance point offset, 0 when none
  int16_t secondDy;
  char name[128];
  char address[128];
  char telephone[64];
  char district[64];
};
static_assert(sizeof(tagMEKPOI) == 424, "tagMEKPOI is 424 bytes");
static_assert(offsetof(tagMEKPOI, name) == 40, "POI name at 40");

// An administrative area (196 bytes).
struct tagMEKADAREA {
  int32_t code;
  char province[64];
  char city[64];
  char district[64];
};
static_assert(sizeof(tagMEKADAREA) == 196, "tagMEKADAREA is 196 bytes");

// One entry of a POI category list (132 bytes): the six-digit category code
// and its name, zero-terminated.
struct tagMEKCATEGORYITEM {
  int32_t code;
  char name[128];
};
static_assert(sizeof(tagMEKCATEGORYITEM) == 132, "tagMEKCATEGORYITEM is 132 bytes");

// One entry of an admin area list (100 bytes): the admin code, its name
// (GBK, or English in the single-byte coding) and its initial letters, both
// zero-terminated.
struct tagMEKADAREAITEM {
  int32_t code;
  char name[64];
  char initials[32];
};
static_assert(sizeof(tagMEKADAREAITEM) == 100, "tagMEKADAREAITEM is 100 bytes");

// One loaded logo record of the picture module (12 bytes).
struct tagMEKLOGOTYPE {
  int32_t pictureIndex;
  int32_t summaryType;  // also called the logo type
  int32_t logoCode;
};
static_assert(sizeof(tagMEKLOGOTYPE) == 12, "tagMEKLOGOTYPE is 12 bytes");

// Traffic state of a link: 0-5 as reported, 7 when none is known.
constexpr int32_t kMekTrafficStateNone = 7;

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

// Details of the map centre (MEK_GetMapDetailInfo), read by the map view: the
// road nearest the centre, or the admin area's name when no road is near.
struct tagMEKMAPDETAIL {
  int32_t x;          // the map centre
  int32_t y;
  int32_t distance;   // metres to the road; -1 when none
  int32_t meshNo;     // 0 when none
  int32_t roadId;     // 0 when none
  int32_t nearestX;   // the centre when no road
  int32_t nearestY;
  char name[200];     // road name, else admin area name, else "--"
};
static_assert(sizeof(tagMEKMAPDETAIL) == 228, "tagMEKMAPDETAIL is 228 bytes");
static_assert(offsetof(tagMEKMAPDETAIL, name) == 28, "detail name at 28");

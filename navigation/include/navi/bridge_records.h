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

// ---- Records the middleware hands the bridge for the application ----
// Positioning, guidance, favourites, areas, traffic, detours, dealers,
// priority categories and user POIs, as the middleware fills them.

// The GPS record: the current fix, as the parsers or the host write it.
struct tagQGPSDATA {
  int32_t x;  // 1e-6 degree, stored positive; the hemisphere is in the letters
  int32_t y;
  char status;      // 'A' valid, 'V' invalid, 0 before any data
  char eastWest;    // 'E' or 'W'
  char northSouth;  // 'N' or 'S'
  int8_t year;      // two digits: year - 2000
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
  int8_t satellitesInUse;
  char mode;         // the NMEA mode letter
  double speed;      // km/h
  double course;     // degrees
  double dilution;   // horizontal dilution of precision
  double altitude;   // metres
};

// One satellite in view; number -1 marks a free entry.
struct tagQSATELLITE {
  int32_t number;  // PRN
  int32_t inUse;   // 1 when a GSA sentence lists it
  int32_t elevation;
  int32_t azimuth;
  int32_t snr;     // 0 to 60
};

struct tagQSATELLITEINFO {
  int32_t count;
  tagQSATELLITE satellites[12];
};

// What QZMID_GetGpsInfo returns.
struct tagQGPSINFO {
  tagQDATE date;  // year = two-digit year + 2000
  tagQTIME time;
  int8_t reserved;
  int8_t valid;      // 1 for status 'A' or 'a'
  int8_t satellitesInUse;
  int8_t estimated;  // 1 for mode 'E' or status 'e'
  int32_t speed;     // km/h, truncated toward zero
  int32_t course;    // degrees
  int32_t altitude;  // metres
};

// The maneuver ahead; also the entry of the multi-maneuver list.
struct tagQMANEUVERINFO {
  int32_t key;
  int32_t type;
  int32_t roadLength;
  int32_t time;
  int32_t startDistance;  // from the route start
  int32_t statistic21;    // the 21st word of the route statistics
  int32_t x;              // the road's end
  int32_t y;
  char roadName[129];
  char nextRoadName[131];
};

// A service area of a highway maneuver.
struct tagQSERVICEAREA {
  int32_t field16;  // the sixteenth, seventeenth and nineteenth fields of its guide road
  int32_t field17;
  int32_t field19;
  char name[132];
};

struct tagQHIGHWAYMANEUVERINFO {
  int32_t key;
  int32_t type;
  int32_t roadLength;
  int32_t time;
  int32_t tollField16;  // of the first toll station road with a positive sixteenth field
  int32_t tollField17;
  int32_t startDistance;
  int32_t statistic21;
  char roadName[129];
  char nextRoadName[131];
  int32_t serviceAreaCount;
  tagQSERVICEAREA* serviceAreas;
};

struct tagQGUIDEROUTEINFO {
  int32_t value1;  // the engine's route information
  int32_t value2;
  tagQPOI journeyPoints[7];
};

// A traffic event: an engine event or a congested run of the route.
struct tagQEVENTINFO {
  int32_t type;
  int32_t secondWord;
  int32_t x;
  int32_t y;
  int32_t roadId;
  int32_t roadValue;  // the 16-bit road value, sign-extended
  int32_t direction;
  int32_t value1;
  int32_t value2;
  int32_t length;  // metres
  char text1[128];
  char text2[128];
  char text3[128];
  uint16_t detail[768];  // UTF-16
  int32_t distance;      // metres
};

// The cached turn icon: an RGB565 image with an alpha plane.
struct tagQTURNICON {
  int32_t turnId;
  int32_t width;
  int32_t height;
  int32_t bytesPerPixel;
  int32_t bytesPerRow;
  int32_t format;
  int32_t reserved;  // 0
  uint16_t* pixels;
  uint8_t* alpha;
};

// An entry of the maneuver text list.
struct tagQMANEUVERTEXT {
  int32_t key;
  int32_t type;
  int32_t distance;  // as the text says it, metres
  int32_t time;
  int32_t startDistance;
  int32_t trafficState;
  int32_t maneuverCode;
  int32_t secondId;
  int32_t flag;
  int32_t further;
  int32_t roadId;
  int16_t attribute;
  char text[242];
};

// An entry of the guide road list.
struct tagQGUIDEROADINFO {
  int32_t key;
  int32_t type;
  int32_t length;
  int32_t time;
  int32_t startDistance;
  char roadName[129];
  char nextRoadName[131];
  int32_t trafficState;
  int32_t maneuverCode;
  int32_t secondId;
  int32_t flag;
  int32_t further;
  int32_t roadId;
  int16_t attribute;
  int32_t endX;
  int32_t endY;
};

struct tagQGUIDEROADNODELIST {
  int32_t count;
  int32_t* points;  // count pairs of x, y: the roads' ends
  int32_t currentRoad;
};

// The traffic stretch list of the route.
struct tagQGUIDETMCROAD {
  int32_t maneuverCode;
  int32_t remaining;  // from the road's end to the destination
};

struct tagQGUIDETMCSTRETCH {
  int32_t firstKey;
  int32_t lastKey;
  int32_t remaining;  // from the stretch's end to the destination
  int32_t length;
  char* roadNames;    // distinct names joined with ','
  int32_t roadCount;
  tagQGUIDETMCROAD* roads;
  int32_t trafficState;
  int32_t delay;
};

struct tagQGUIDETMCMARK {
  int32_t stretch;
  int32_t distance;
};

struct tagQGUIDETMCLIST {
  int32_t routeLength;
  int32_t currentStretch;
  int32_t currentRemaining;
  tagQGUIDETMCMARK marks[7];  // start, waypoints 1 to 5, end
  int32_t stretchCount;
  tagQGUIDETMCSTRETCH* stretches;
};

// An entry of the favourite list.
struct tagQFAVORITEPOI {
  int32_t index;
  int32_t category;
  int32_t kind;
  tagQPOI poi;
  tagQDATE date;
  tagQTIME time;
};

struct tagQFAVORITECOUNT {
  int32_t capacity;
  int32_t free;
};

struct tagQFAVORITESTATUS {
  int32_t capacity;
  int32_t free;
  tagQFAVORITECOUNT categories[8];
};

struct tagQADAREAINFOEX {
  int32_t code;
  char provinceName[129];
  char cityName[129];
  char districtName[130];
  int32_t addedInfo;
  int32_t x;
  int32_t y;
  int32_t statusPresent;  // 1 when the data status was read
  int32_t dataStatus;
};

// Input suggestions: characters or English words, by kind.
struct tagQCANDIDATECHAR {
  uint16_t character;
  uint16_t zero;
  const char* text;  // the engine's
};

struct tagQCANDIDATEWORD {
  uint8_t length;
  uint8_t firstValue;
  int16_t secondValue;
  char text[34];
};

struct tagQCANDIDATELIST {
  int16_t count;
  int16_t total;  // the engine's answer
  void* entries;  // tagQCANDIDATECHAR or tagQCANDIDATEWORD by kind
  uint8_t kind;   // 1 English words, 0 characters
};

// Floating car data of the current position.
struct tagQFCDINFO {
  char time[16];  // "%d%d%dT%d%d%d"
  float longitude;
  float latitude;
  int32_t direction;  // degrees
  int32_t speed;      // km/h
  int32_t roadValue1;
  int32_t roadValue2;
  int32_t word255;
  int32_t fixValid;
  int32_t zero;
  int32_t locationValue;
  int32_t zeros[4];
};

// A road the route avoids.
struct tagQDETOURROAD {
  int32_t index;
  int32_t roadId;
  int32_t roadValue;
  int32_t x;
  int32_t y;
  int32_t type;  // 0 to 6
  int16_t firstYear;
  int8_t firstMonth;
  int8_t firstDay;
  int8_t firstHour;
  int8_t firstMinute;
  int8_t firstSecond;
  int16_t secondYear;
  int8_t secondMonth;
  int8_t secondDay;
  int8_t secondHour;
  int8_t secondMinute;
  int8_t secondSecond;
  char name[204];
};

struct tagQDEALERCONDITION {
  int32_t adminCode;  // 0: all areas
  int32_t x;
  int32_t y;
  int32_t radius;  // metres
  int32_t brand;
  char keyword[65];
};

struct tagQPRIORITYCATEGORY {
  int32_t index;     // 0 to 6
  int32_t bit;       // 1 << index
  int32_t selected;  // 0 or 1
  char name[132];
};

// A user POI.
struct tagQUPOI {
  int32_t index;  // in the last engine list
  int16_t year;
  int8_t month;
  int8_t day;
  int8_t hour;
  int8_t minute;
  int8_t second;
  int32_t valueA;
  int32_t valueC;
  int32_t valueD;
  int32_t valueB;
  int32_t type;  // 0 to 2
  char text1[129];
  char text3[129];
  char text4[65];
  char text2[129];
  char text5[204];
};

// Hit modes of QZMID_SelectElementsByHit.
enum QHitMode : int32_t { kQHitRoutes = 0, kQHitTrafficEvents = 1 };
// A tap on the map: the element kind (mode kQHitRoutes: 3, the routes; mode
// kQHitTrafficEvents: the element channel), the screen point and the mode.
struct tagQHITINFO {
  int32_t kind;
  int32_t x;
  int32_t y;
  int32_t mode;
};

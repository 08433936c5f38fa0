// Records of the positioning module: the location it reports, the GPS fix
// guidance receives with it, and the samples, configuration, stored state and
// road lists that cross its MEK_LOC_ calls.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

// The positioning module's answer (ten signed 32-bit words), as it fills it.
struct tagMEKLOCINFO {
  int32_t x;                // displayed longitude, 1e-6 degree
  int32_t y;                // displayed latitude, 1e-6 degree
  int32_t heading;          // counter-clockwise from east: 1/100 degree (9000 north, 0-35999) as
                            // positioning fills it; whole degrees (90 north) in the record handed
                            // to guidance, the map and the view, which take it divided by 100
  int32_t reserved[3];      // always 0
  int32_t roadKey;          // key of the matched road, 0 when not matched
  int32_t matched;          // 1 when roadKey is not 0
  int32_t reserved8;        // always 0
  int32_t previousRoadKey;  // key of the road matched before (the map view reads it)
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

// ---- Positioning input and output records (MEK_LOC_ calls) -----------------

// Sign types of the samples handed to MEK_LOC_SetSignInfo.
enum MEKSignType : int32_t {
  MEK_SIGN_EMPTY = 0,
  MEK_SIGN_NMEA = 1,
  MEK_SIGN_POSITION = 17,
  MEK_SIGN_AZIMUTH = 18,
  MEK_SIGN_SPEED = 19,
  MEK_SIGN_SATELLITES = 20,
  MEK_SIGN_ALTITUDE = 21,
  MEK_SIGN_DATE = 22,
  MEK_SIGN_TIME = 23,
  MEK_SIGN_DOP = 24,
  MEK_SIGN_PAC = 25,
  MEK_SIGN_BLOCK = 26,
  MEK_SIGN_STATUS = 27,
  MEK_SIGN_GPS_MODE = 28,
  MEK_SIGN_COMPASS = 29,
  MEK_SIGN_TMP = 30,
  MEK_SIGN_A3D = 31,
  MEK_SIGN_4WH = 32,
  MEK_SIGN_EXTERNAL_DR = 33,
  MEK_SIGN_GYRO = 256,
  MEK_SIGN_ODOMETER = 512,
  MEK_SIGN_DRR = 768,
};

// The sample records, one per sign type; each ends in its millisecond time
// stamp. Headings and azimuths in 1/100 degree, coordinates in 1e-6 degree.
struct tagMEKSIGNNMEA {  // type 1
  char text[128];        // zero-terminated when shorter
  int32_t time;
};
struct tagMEKSIGNPOS {   // type 17
  char hemisphere[2];    // as received: east/west, north/south letters
  uint8_t pad[2];
  int32_t x;             // map coordinates
  int32_t y;
  int32_t receivedX;     // before conversion
  int32_t receivedY;
  int32_t time;
};
struct tagMEKSIGNVALUE {  // types 18-21, 25, 30
  int32_t value;  // azimuth clockwise from north, speed 1/100 km/h, satellites, altitude 1/100 m, ...
  int32_t time;
};
struct tagMEKSIGNTRIPLE {  // types 22 (year, month, day), 23 (hour, minute, second), 24 (DOP x 100)
  int32_t values[3];
  int32_t time;
};
struct tagMEKSIGNBLOCK {  // type 26
  uint8_t data[100];
  int32_t time;
};
struct tagMEKSIGNCHAR {  // types 27 (status 'A'/'V'), 28 (GPS mode letter)
  char value;
  uint8_t pad[3];
  int32_t time;
};
struct tagMEKSIGNCOMPASS {  // type 29
  int8_t mounting;          // 1 to 4
  uint8_t pad[3];
  int32_t azimuth;          // clockwise from north
  int32_t time;
};
struct tagMEKSIGNA3D {  // type 31
  int32_t axes[3];
  int32_t value;
  int32_t time;
};
struct tagMEKSIGN4WH {  // type 32
  int32_t values[5];
  int32_t value;
  int32_t time;
};
struct tagMEKSIGNEXTDR {    // type 33: an external dead-reckoning result
  int32_t errorEstimate;
  int32_t value;
  int32_t distance;         // metres x 10000
  int32_t headingChange;    // 1/100 degree x 100
  int32_t state;            // 1 = not usable
  int32_t checks[5];        // all nonzero for the result to be used
  int32_t time;
};
struct tagMEKSIGNGYRO {  // type 256
  int32_t count;         // readings, 1 to 10
  int32_t kind;          // gyro kind 0 to 4
  int32_t readings[10];
  int32_t interval;      // milliseconds between readings
  int32_t time;
};
struct tagMEKSIGNPULSE {  // type 512
  int32_t pulses;         // negative while reversing
  int32_t value;
  int32_t time;
};
struct tagMEKSIGNDRR {  // type 768
  int32_t values[7];
  int32_t time;
};

// One sample, read by its sign type; a caller may hand over just the record
// of its type (the module never reads past it).
union tagMEKSIGNDATA {
  int32_t words[33];
  tagMEKSIGNNMEA nmea;
  tagMEKSIGNPOS position;
  tagMEKSIGNVALUE value;
  tagMEKSIGNTRIPLE triple;
  tagMEKSIGNBLOCK block;
  tagMEKSIGNCHAR letter;
  tagMEKSIGNCOMPASS compass;
  tagMEKSIGNA3D a3d;
  tagMEKSIGN4WH wheels;
  tagMEKSIGNEXTDR externalDr;
  tagMEKSIGNGYRO gyro;
  tagMEKSIGNPULSE pulse;
  tagMEKSIGNDRR drr;
};
static_assert(sizeof(tagMEKSIGNDATA) == 132, "tagMEKSIGNDATA is the NMEA record's 132 bytes");

// The start-up configuration of MEK_LOC_Init.
struct tagMEKLOCCONFIG {
  int32_t mode;        // positioning mode
  int32_t outputRate;  // display steps per second
};

// State carried over a restart (MEK_LOC_GetStorage, MEK_LOC_Init): the gyro
// bias as sign and three decimal digits, and the position.
struct tagMEKLOCSTORAGE {
  int8_t sign;      // 1 when the bias is zero or negative
  int8_t digit1;    // int(|bias| x 10)
  int8_t digit2;    // int(|bias| x 100) mod 10
  int8_t digit3;    // int(|bias| x 1000) mod 10
  int32_t x;
  int32_t y;
  int32_t heading;  // 1/100 degree
};

// The car position of MEK_LOC_SetCarPos.
struct tagMEKCARPOS {
  int32_t x;
  int32_t y;
  int32_t heading;  // 1/100 degree
  int32_t roadKey;  // 0 = no road
};

// One road running beside the matched road (MEK_LOC_GetParallelRoad).
struct tagMEKPARALLELROAD {
  int32_t meshNo;
  int32_t roadId;     // within the mesh
  int32_t key;
  char name[100];     // GBK, zero-terminated, with a main/auxiliary suffix of a same-name pair
};

// A road connected to the matched road (MEK_LOC_GetConnectRoad).
struct tagMEKCONNECTROAD {
  int32_t meshNo;
  int32_t roadId;
  int32_t key;
};

// Records of POI and admin area search. Texts are zero-terminated GBK bytes;
// coordinates 1e-6 degree.
//
// Field order is the engine's; sizes are asserted only for records without
// pointers, since the host is 64-bit and the original target was 32-bit.
// Stored files are never read by casting these records: readers go through
// common/bytes and fill them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Callbacks of a POI search: progress (two words that carry nothing; the
// result is not used) and result (count records, valid only during the
// call; the result is not used).
typedef int32_t (*MEKSearchProgress)(int32_t, int32_t);
typedef int32_t (*MEKSearchResult)(const tagMEKPOI* records, int32_t count);

// A POI search request: eleven words, the keyword, the road list and the
// progress callback pointer-wide.
struct tagMEKSEARCHCOND {
  int32_t kind;       // low 16 bits the search kind, high 16 bits the sub-kind
  int32_t category;   // six-digit category code, 0 = none
  int32_t adminCode;  // 0 = nationwide
  int32_t radius;     // metres (searches around a point)
  int32_t range;      // keyword type, or the kind before a rewrite
  int32_t x;          // reference point, 1e-6 degree
  int32_t y;
  const char* keyword;     // zero-terminated, or null
  int32_t roadCount;       // entries of the (mesh, key) list
  const void* roadList;    // 8-byte entries
  MEKSearchProgress progress;
};

// One entry of a next-character list (8 bytes): a character that can follow
// the keyword (two GBK bytes, or an ASCII byte and 0) and how many names
// it follows the keyword in.
struct tagMEKNEXTCHAR {
  uint16_t code;
  uint16_t reserved;
  int32_t count;
};
static_assert(sizeof(tagMEKNEXTCHAR) == 8, "tagMEKNEXTCHAR is 8 bytes");

// An English word of the dictionary that begins with a keyword (20 bytes):
// its length and its text (not terminated when it fills the field).
struct tagMEKENGLISHWORD {
  uint8_t reserved[2];
  uint8_t length;
  char text[17];
};
static_assert(sizeof(tagMEKENGLISHWORD) == 20, "tagMEKENGLISHWORD is 20 bytes");

// A gate (entrance) of a POI with the label its gate picture places (144
// bytes): the label's kind and point on the picture, the gate's point in
// 1e-6 degree and the label text.
struct tagMEKPOIGATE {
  int32_t labelKind;
  int16_t labelX;
  int16_t labelY;
  int32_t x;
  int32_t y;
  char label[128];
};
static_assert(sizeof(tagMEKPOIGATE) == 144, "tagMEKPOIGATE is 144 bytes");

// A POI's gate picture, owned by the caller once filled: released with
// MEK_FreePoiGatePicBuf.
struct tagMEKPOIGATEPIC {
  int32_t kind;  // left 0
  int32_t size;  // bytes of picture data
  uint8_t* data;
};

// A POI related to another one (140 bytes): its number in its city, its
// point and its name.
struct tagMEKRELATEDPOI {
  int32_t poiNumber;
  int32_t x;
  int32_t y;
  char name[128];
};
static_assert(sizeof(tagMEKRELATEDPOI) == 140, "tagMEKRELATEDPOI is 140 bytes");

// A POI listed as a member of an area POI (148 bytes): the area's and the
// member's numbers, the member's point, the list's two values and its name.
struct tagMEKAREAMEMBER {
  int32_t areaPoi;
  int32_t memberPoi;
  int32_t x;
  int32_t y;
  int16_t value16;
  uint8_t value8;
  uint8_t reserved;
  char name[128];
};
static_assert(sizeof(tagMEKAREAMEMBER) == 148, "tagMEKAREAMEMBER is 148 bytes");

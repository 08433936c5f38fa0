// Layout of navi/mek_loc_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_loc_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKLOCINFO) == 40);
static_assert(offsetof(tagMEKLOCINFO, x) == 0);
static_assert(offsetof(tagMEKLOCINFO, y) == 4);
static_assert(offsetof(tagMEKLOCINFO, heading) == 8);
static_assert(offsetof(tagMEKLOCINFO, reserved) == 12);
static_assert(offsetof(tagMEKLOCINFO, roadKey) == 24);
static_assert(offsetof(tagMEKLOCINFO, matched) == 28);
static_assert(offsetof(tagMEKLOCINFO, reserved8) == 32);
static_assert(offsetof(tagMEKLOCINFO, previousRoadKey) == 36);

static_assert(sizeof(tagMEKGPSPOINT) == 56);
static_assert(offsetof(tagMEKGPSPOINT, head) == 0);
static_assert(offsetof(tagMEKGPSPOINT, hour) == 14);
static_assert(offsetof(tagMEKGPSPOINT, minute) == 15);
static_assert(offsetof(tagMEKGPSPOINT, second) == 16);
static_assert(offsetof(tagMEKGPSPOINT, pad) == 17);
static_assert(offsetof(tagMEKGPSPOINT, speedKmh) == 24);
static_assert(offsetof(tagMEKGPSPOINT, tail) == 32);

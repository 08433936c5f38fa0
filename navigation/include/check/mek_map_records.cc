// Layout of navi/mek_map_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_map_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKBINDROAD) == 268);
static_assert(offsetof(tagMEKBINDROAD, meshNo) == 0);
static_assert(offsetof(tagMEKBINDROAD, roadId) == 4);
static_assert(offsetof(tagMEKBINDROAD, nodePosition) == 8);
static_assert(offsetof(tagMEKBINDROAD, bindKind) == 12);
static_assert(offsetof(tagMEKBINDROAD, sideFlag) == 16);
static_assert(offsetof(tagMEKBINDROAD, chinaRoadId) == 20);
static_assert(offsetof(tagMEKBINDROAD, roadClass) == 24);
static_assert(offsetof(tagMEKBINDROAD, x) == 28);
static_assert(offsetof(tagMEKBINDROAD, y) == 32);
static_assert(offsetof(tagMEKBINDROAD, perpendicular) == 36);
static_assert(offsetof(tagMEKBINDROAD, segmentIndex) == 40);
static_assert(offsetof(tagMEKBINDROAD, segmentX) == 44);
static_assert(offsetof(tagMEKBINDROAD, segmentY) == 48);
static_assert(offsetof(tagMEKBINDROAD, nearestX) == 52);
static_assert(offsetof(tagMEKBINDROAD, nearestY) == 56);
static_assert(offsetof(tagMEKBINDROAD, distance) == 60);
static_assert(offsetof(tagMEKBINDROAD, alongDistance) == 64);
static_assert(offsetof(tagMEKBINDROAD, name) == 68);

static_assert(sizeof(tagMEKAREADIR) == 268);
static_assert(offsetof(tagMEKAREADIR, kind) == 0);
static_assert(offsetof(tagMEKAREADIR, flag) == 4);
static_assert(offsetof(tagMEKAREADIR, path) == 8);

static_assert(sizeof(tagMEKMESHDATA) == 140);
static_assert(offsetof(tagMEKMESHDATA, words) == 0);
static_assert(offsetof(tagMEKMESHDATA, info3d) == 32);

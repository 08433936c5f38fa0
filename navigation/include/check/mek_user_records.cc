// Layout of navi/mek_user_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_user_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKAVOIDINFO) == 248);
static_assert(offsetof(tagMEKAVOIDINFO, meshNo) == 0);
static_assert(offsetof(tagMEKAVOIDINFO, roadNo) == 4);
static_assert(offsetof(tagMEKAVOIDINFO, routeLinkId) == 8);
static_assert(offsetof(tagMEKAVOIDINFO, guideRoadNo) == 16);
static_assert(offsetof(tagMEKAVOIDINFO, roadClass) == 20);
static_assert(offsetof(tagMEKAVOIDINFO, x) == 24);
static_assert(offsetof(tagMEKAVOIDINFO, y) == 28);
static_assert(offsetof(tagMEKAVOIDINFO, exclusion) == 32);
static_assert(offsetof(tagMEKAVOIDINFO, reserved) == 36);
static_assert(offsetof(tagMEKAVOIDINFO, name) == 48);

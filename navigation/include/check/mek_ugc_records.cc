// Layout of navi/mek_ugc_records.h. This unit compiles the header alone and
// first, then pins the offset of every field and the size of every record.
#include "navi/mek_ugc_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKUGCPOI) == 556);
static_assert(offsetof(tagMEKUGCPOI, id) == 0);
static_assert(offsetof(tagMEKUGCPOI, areaCode) == 4);
static_assert(offsetof(tagMEKUGCPOI, year) == 8);
static_assert(offsetof(tagMEKUGCPOI, second) == 13);
static_assert(offsetof(tagMEKUGCPOI, syncStatus) == 14);
static_assert(offsetof(tagMEKUGCPOI, type) == 15);
static_assert(offsetof(tagMEKUGCPOI, category) == 16);
static_assert(offsetof(tagMEKUGCPOI, x) == 20);
static_assert(offsetof(tagMEKUGCPOI, y) == 24);
static_assert(offsetof(tagMEKUGCPOI, name) == 28);
static_assert(offsetof(tagMEKUGCPOI, text2) == 60);
static_assert(offsetof(tagMEKUGCPOI, text3) == 124);
static_assert(offsetof(tagMEKUGCPOI, text4) == 204);
static_assert(offsetof(tagMEKUGCPOI, text5) == 236);

static_assert(sizeof(tagMEKUGCAREA) == 36);
static_assert(offsetof(tagMEKUGCAREA, code) == 0);
static_assert(offsetof(tagMEKUGCAREA, name) == 4);

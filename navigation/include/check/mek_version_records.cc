// Layout of navi/mek_version_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_version_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKVERSION) == 40);
static_assert(offsetof(tagMEKVERSION, first) == 0);
static_assert(offsetof(tagMEKVERSION, second) == 2);
static_assert(offsetof(tagMEKVERSION, third) == 4);
static_assert(offsetof(tagMEKVERSION, fourth) == 6);
static_assert(offsetof(tagMEKVERSION, text) == 8);

static_assert(sizeof(tagMEKDATAINFO) == 242);
static_assert(offsetof(tagMEKDATAINFO, textC) == 0);
static_assert(offsetof(tagMEKDATAINFO, textE) == 32);
static_assert(offsetof(tagMEKDATAINFO, textD) == 64);
static_assert(offsetof(tagMEKDATAINFO, textA) == 96);
static_assert(offsetof(tagMEKDATAINFO, textB) == 128);
static_assert(offsetof(tagMEKDATAINFO, engineVersion) == 160);
static_assert(offsetof(tagMEKDATAINFO, dataVersion) == 200);
static_assert(offsetof(tagMEKDATAINFO, dataByte1) == 240);
static_assert(offsetof(tagMEKDATAINFO, dataByte2) == 241);

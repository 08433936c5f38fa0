// Layout of navi/mek_icon_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_icon_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKLOGOTYPE) == 12);
static_assert(offsetof(tagMEKLOGOTYPE, pictureIndex) == 0);
static_assert(offsetof(tagMEKLOGOTYPE, summaryType) == 4);
static_assert(offsetof(tagMEKLOGOTYPE, logoCode) == 8);

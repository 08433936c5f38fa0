// Layout of navi/mek_icon_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/mek_icon_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKLOGOTYPE) == 12);
static_assert(offsetof(tagMEKLOGOTYPE, pictureIndex) == 0);
static_assert(offsetof(tagMEKLOGOTYPE, summaryType) == 4);
static_assert(offsetof(tagMEKLOGOTYPE, logoCode) == 8);

static_assert(sizeof(tagMEKMERGICON) == 28);
static_assert(offsetof(tagMEKMERGICON, word5) == 0);
static_assert(offsetof(tagMEKMERGICON, word2) == 4);
static_assert(offsetof(tagMEKMERGICON, word2Again) == 8);
static_assert(offsetof(tagMEKMERGICON, word3) == 12);
static_assert(offsetof(tagMEKMERGICON, word3Again) == 16);
static_assert(offsetof(tagMEKMERGICON, word1) == 20);
static_assert(offsetof(tagMEKMERGICON, word6) == 24);
static_assert(sizeof(tagMEKCROSSPOINT) == 8);
static_assert(offsetof(tagMEKCROSSPOINT, x) == 0);
static_assert(offsetof(tagMEKCROSSPOINT, y) == 4);

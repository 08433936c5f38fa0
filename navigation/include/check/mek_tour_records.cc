// Layout of navi/mek_tour_records.h. This unit compiles the header alone and
// first, then pins the offset of every field and the size of every record.
#include "navi/mek_tour_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKTOURCLASS) == 132);
static_assert(offsetof(tagMEKTOURCLASS, code) == 0);
static_assert(offsetof(tagMEKTOURCLASS, name) == 4);

static_assert(sizeof(tagMEKTOURADMIN) == 100);
static_assert(offsetof(tagMEKTOURADMIN, code) == 0);
static_assert(offsetof(tagMEKTOURADMIN, name) == 4);
static_assert(offsetof(tagMEKTOURADMIN, initials) == 68);

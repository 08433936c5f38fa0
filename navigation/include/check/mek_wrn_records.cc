// Layout of navi/mek_wrn_records.h. This unit compiles the header alone and
// first, then pins the offset of every field and the size of every record.
#include "navi/mek_wrn_records.h"

#include <cstddef>

static_assert(sizeof(tagMEKUSERSAFEPOINT) == 76);
static_assert(offsetof(tagMEKUSERSAFEPOINT, callerByte) == 0);
static_assert(offsetof(tagMEKUSERSAFEPOINT, alertState) == 1);
static_assert(offsetof(tagMEKUSERSAFEPOINT, type) == 2);
static_assert(offsetof(tagMEKUSERSAFEPOINT, direction) == 4);
static_assert(offsetof(tagMEKUSERSAFEPOINT, speedLimit) == 6);
static_assert(offsetof(tagMEKUSERSAFEPOINT, x) == 8);
static_assert(offsetof(tagMEKUSERSAFEPOINT, y) == 12);
static_assert(offsetof(tagMEKUSERSAFEPOINT, callerData) == 16);

static_assert(sizeof(tagMEKUSERSAFE) == 80);
static_assert(offsetof(tagMEKUSERSAFE, point) == 0);
static_assert(offsetof(tagMEKUSERSAFE, saveFlag) == 76);

static_assert(sizeof(tagMEKSAFEALERT) == 16);
static_assert(offsetof(tagMEKSAFEALERT, type) == 0);
static_assert(offsetof(tagMEKSAFEALERT, speedLimit) == 1);
static_assert(offsetof(tagMEKSAFEALERT, direction) == 2);
static_assert(offsetof(tagMEKSAFEALERT, x) == 4);
static_assert(offsetof(tagMEKSAFEALERT, y) == 8);
static_assert(offsetof(tagMEKSAFEALERT, distance) == 12);

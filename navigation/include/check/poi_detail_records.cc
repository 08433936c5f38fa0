// Layout of navi/poi_detail_records.h. Offsets up to a record's first pointer
// are pinned as numbers (the same on the device); past it each field follows
// the one before it at the next offset its alignment allows.
#include "navi/poi_detail_records.h"

#include <cstddef>

#include "record_order.h"

static_assert(offsetof(tagQRELATIONSHIPPOI, x) == 4);
static_assert(offsetof(tagQRELATIONSHIPPOI, name) == 8);
static_assert(sizeof(tagQRELATIONSHIPPOI) == 140);
static_assert(offsetof(tagQRELATIONSHIPLIST, count) == 0);
CHECK_FOLLOWS(tagQRELATIONSHIPLIST, items, count);
CHECK_ENDS_WITH(tagQRELATIONSHIPLIST, items);

static_assert(offsetof(tagQSETTAREAPOI, y) == 4);
static_assert(offsetof(tagQSETTAREAPOI, number) == 8);
static_assert(offsetof(tagQSETTAREAPOI, name) == 12);
static_assert(sizeof(tagQSETTAREAPOI) == 144);
static_assert(offsetof(tagQSETTAREAINFO, areaName) == 4);
static_assert(offsetof(tagQSETTAREAINFO, count) == 136);
CHECK_FOLLOWS(tagQSETTAREAINFO, items, count);
CHECK_ENDS_WITH(tagQSETTAREAINFO, items);

static_assert(offsetof(tagQPOIGATE, labelX) == 4);
static_assert(offsetof(tagQPOIGATE, labelY) == 6);
static_assert(offsetof(tagQPOIGATE, x) == 8);
static_assert(offsetof(tagQPOIGATE, y) == 12);
static_assert(offsetof(tagQPOIGATE, name) == 16);
static_assert(sizeof(tagQPOIGATE) == 148);
static_assert(offsetof(tagQPOIGATEPICTURE, size) == 0);
CHECK_FOLLOWS(tagQPOIGATEPICTURE, data, size);
CHECK_ENDS_WITH(tagQPOIGATEPICTURE, data);
static_assert(offsetof(tagQPOIGATEINFO, count) == 0);
CHECK_FOLLOWS(tagQPOIGATEINFO, gates, count);
CHECK_FOLLOWS(tagQPOIGATEINFO, picture, gates);
CHECK_ENDS_WITH(tagQPOIGATEINFO, picture);

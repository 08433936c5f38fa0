// Layout of navi/bus_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/bus_records.h"

#include <cstddef>

#include "record_order.h"

static_assert(sizeof(BusStop) == 76);
static_assert(offsetof(BusStop, kind) == 0);
// The name starts at the odd offset 1, directly behind the one-byte kind. Up to x at 68 there are
// 67 bytes, and padding that aligns x comes out of that span.
static_assert(offsetof(BusStop, name) == 1);
static_assert(offsetof(BusStop, x) == 68);
static_assert(offsetof(BusStop, y) == 72);

static_assert(offsetof(BusSegment, id) == 0);
// Five texts follow each other at steps of 64 bytes: 4, 68, 132, 196 and 260, ending at 324 where
// length begins.
static_assert(offsetof(BusSegment, lineName) == 4);
static_assert(offsetof(BusSegment, busFrom) == 68);
static_assert(offsetof(BusSegment, busTo) == 132);
static_assert(offsetof(BusSegment, startStop) == 196);
static_assert(offsetof(BusSegment, endStop) == 260);
static_assert(offsetof(BusSegment, length) == 324);
static_assert(offsetof(BusSegment, stopCount) == 328);
// The count ends at 332, so bytes 332 to 335 are padding in front of an eight-byte pointer.
static_assert(offsetof(BusSegment, stops) == 336);

static_assert(offsetof(BusTravelScheme, id) == 0);
static_assert(offsetof(BusTravelScheme, totalLength) == 4);
static_assert(offsetof(BusTravelScheme, firstWalkLength) == 8);
static_assert(offsetof(BusTravelScheme, lastWalkLength) == 12);
static_assert(offsetof(BusTravelScheme, expense) == 16);
static_assert(offsetof(BusTravelScheme, stopCount) == 20);
static_assert(offsetof(BusTravelScheme, description) == 24);

static_assert(offsetof(BusPlanRequest, startLongitude) == 12);
static_assert(offsetof(BusPlanRequest, endLatitude) == 24);
static_assert(offsetof(BusPlanRequest, mode) == 28);
static_assert(offsetof(BusPlanRequest, batch) == 32);
static_assert(offsetof(BusPlanRequest, encoding) == 36);

static_assert(offsetof(tagQBUSSTOP, kind) == 0);
static_assert(offsetof(tagQBUSSTOP, x) == 4);
static_assert(offsetof(tagQBUSSTOP, y) == 8);
static_assert(offsetof(tagQBUSSTOP, text) == 12);

static_assert(offsetof(tagQBUSSEGMENT, index) == 0);
// Here stopCount comes before length, the reverse of BusSegment, and the texts stand 128 bytes
// apart rather than 64. Data has to pass between the two records field by field.
static_assert(offsetof(tagQBUSSEGMENT, stopCount) == 4);
static_assert(offsetof(tagQBUSSEGMENT, length) == 8);
static_assert(offsetof(tagQBUSSEGMENT, lineName) == 12);
static_assert(offsetof(tagQBUSSEGMENT, startStop) == 140);
static_assert(offsetof(tagQBUSSEGMENT, endStop) == 268);
// 268 + 128 = 396, rounded up to 400 for an eight-byte pointer.
static_assert(offsetof(tagQBUSSEGMENT, stops) == 400);

static_assert(offsetof(tagQBUSSCHEME, index) == 0);
static_assert(offsetof(tagQBUSSCHEME, firstWalk) == 4);
static_assert(offsetof(tagQBUSSCHEME, finalWalk) == 8);
static_assert(offsetof(tagQBUSSCHEME, x) == 12);
static_assert(offsetof(tagQBUSSCHEME, y) == 16);
static_assert(offsetof(tagQBUSSCHEME, value) == 20);
static_assert(offsetof(tagQBUSSCHEME, segmentCount) == 24);
// From here the order of members is checked instead of fixed numbers. A four-byte count ends at
// 28, where a four-byte pointer could start, while an eight-byte one would begin at 32.
CHECK_FOLLOWS(tagQBUSSCHEME, segments, segmentCount);
CHECK_FOLLOWS(tagQBUSSCHEME, text, segments);
CHECK_ENDS_WITH(tagQBUSSCHEME, text);

static_assert(sizeof(tagQBUSREQUEST) == 20);
// The end point starts behind two four-byte start values, and its own two lead to mode at 16.
static_assert(offsetof(tagQBUSREQUEST, endX) == 8);
static_assert(offsetof(tagQBUSREQUEST, mode) == 16);

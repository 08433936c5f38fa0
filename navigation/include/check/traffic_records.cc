// Layout of navi/traffic_records.h. This unit compiles the header alone and first, then
// pins the offset of every field (up to a record's first pointer, past which
// the layout is the host's) and the size of every record without pointers.
#include "navi/traffic_records.h"

#include <cstddef>

static_assert(offsetof(TrafficEventDetail, messageId) == 0);
static_assert(offsetof(TrafficEventDetail, generalFlag) == 4);
static_assert(offsetof(TrafficEventDetail, durationText) == 8);
static_assert(offsetof(TrafficEventDetail, reserved0) == 24);
static_assert(offsetof(TrafficEventDetail, startYear) == 42);
static_assert(offsetof(TrafficEventDetail, startMonth) == 44);
static_assert(offsetof(TrafficEventDetail, startDay) == 45);
static_assert(offsetof(TrafficEventDetail, startHour) == 46);
static_assert(offsetof(TrafficEventDetail, startMinute) == 47);
static_assert(offsetof(TrafficEventDetail, reserved1) == 48);
static_assert(offsetof(TrafficEventDetail, x) == 60);
static_assert(offsetof(TrafficEventDetail, y) == 64);
static_assert(offsetof(TrafficEventDetail, firstText) == 72);

static_assert(offsetof(TrafficContent, supplementary_code) == 0);
static_assert(offsetof(TrafficContent, category) == 4);
static_assert(offsetof(TrafficContent, location) == 8);
static_assert(offsetof(TrafficContent, direction) == 12);
static_assert(offsetof(TrafficContent, extent) == 16);
static_assert(offsetof(TrafficContent, duration) == 20);
static_assert(offsetof(TrafficContent, diversion) == 24);
static_assert(offsetof(TrafficContent, event_code) == 28);
static_assert(offsetof(TrafficContent, additional_event) == 32);
static_assert(offsetof(TrafficContent, detail) == 40);

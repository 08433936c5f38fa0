// The coordinate offset step: a fix's position and time handed to the
// transform in its units (1/1024 arc-second, GPS week and millisecond). The
// transform installed at start-up is the identity: the map data is in
// WGS-84, as the receiver's fixes are.
#include <cstdint>

#include "clamp/clamp.h"
#include "guidemid/midloc.h"
#include "midloc_state.h"
#include "navi/bridge_records.h"

namespace {

constexpr double kMicroDegrees = 1000000.0;
constexpr double kTransformUnitsPerDegree = 3600.0 * 1024.0;
constexpr int32_t kTransformMode = 1;
constexpr int32_t kOffsetRuns = 3;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kDaysPerWeek = 7;

// The shipped transform: map coordinates are the receiver's own.
int32_t wgtochina_lb(int32_t, uint32_t x, uint32_t y, int32_t, int32_t, uint32_t, uint32_t* outX, uint32_t* outY) {
  *outX = x;
  *outY = y;
  return 0;
}

MidOffsetTransform g_transform = &wgtochina_lb;

// Days since 1 January 1970 of a Gregorian date.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Whether a coordinate has a value in the transform's units (unsigned 32
// bits, which end past 1165 degrees).
bool InTransformRange(int32_t microDegrees) {
  return microDegrees >= 0 && microDegrees / kMicroDegrees * kTransformUnitsPerDegree <= double{UINT32_MAX};
}

uint32_t ToTransformUnits(int32_t microDegrees) {
  return static_cast<uint32_t>(microDegrees / kMicroDegrees * kTransformUnitsPerDegree);
}

int32_t FromTransformUnits(uint32_t units) {
  return static_cast<int32_t>(units / 1024.0 / 3600.0 * kMicroDegrees);
}

}  // namespace

void MidLoc_SetOffsetTransform(MidOffsetTransform transform) {
  g_transform = transform != nullptr ? transform : &wgtochina_lb;
}

int32_t MidLoc_OffsetPoint(const MidOffsetFix* fix, int32_t* outX, int32_t* outY) {
  if (fix == nullptr || outX == nullptr || outY == nullptr) return 0;
  if (fix->month < 1 || fix->month > 12 || fix->day < 1 || fix->day > 31) return 0;
  const int64_t days = DaysFromCivil(fix->year, fix->month, fix->day) - DaysFromCivil(1980, 1, 6);
  // The GPS calendar starts on 6 January 1980: earlier dates have no week.
  if (days < 0 || !InTransformRange(fix->x) || !InTransformRange(fix->y)) return 0;
  const int64_t weekSeconds =
      (days % kDaysPerWeek) * kSecondsPerDay + fix->hour * 3600 + fix->minute * 60 + fix->second;
  uint32_t x = 0;
  uint32_t y = 0;
  if (g_transform(kTransformMode, ToTransformUnits(fix->x), ToTransformUnits(fix->y), fix->altitude,
                  static_cast<int32_t>(days / kDaysPerWeek + 1), static_cast<uint32_t>(weekSeconds * 1000), &x,
                  &y) != 0) {
    return 0;
  }
  *outX = FromTransformUnits(x);
  *outY = FromTransformUnits(y);
  return 1;
}

int32_t MidLoc_OffsetFix(const tagQGPSDATA* gps, int32_t* outX, int32_t* outY) {
  if (gps == nullptr) return 0;
  const MidOffsetFix fix{gps->year + 2000,
                         gps->month,
                         gps->day,
                         gps->hour,
                         gps->minute,
                         gps->second,
                         clamp::Truncate<int32_t>(gps->altitude),
                         gps->x,
                         gps->y};
  return MidLoc_OffsetRepeated(&fix, outX, outY);
}

int32_t MidLoc_OffsetRepeated(const MidOffsetFix* fix, int32_t* outX, int32_t* outY) {
  int32_t converted = 0;
  // The transform may answer differently on a second try; the last success
  // is kept.
  for (int32_t run = 0; run < kOffsetRuns; ++run) converted |= MidLoc_OffsetPoint(fix, outX, outY);
  return converted;
}

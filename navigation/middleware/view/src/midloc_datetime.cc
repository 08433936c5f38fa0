// The view's date and time: the GPS's while it has a fix, else the clock's.
#include "guidemid/midloc_fix.h"
#include "guidemid/midview_carinfo.h"

namespace {

constexpr int32_t kFromGps = 2;
constexpr int32_t kFromClock = 1;
constexpr int32_t kNoRecord = 0;
constexpr int8_t kValidGpsFix = 1;

}  // namespace

extern "C" {

int32_t MidLoc_GetDateTime(MidDateTime* now) {
  if (now == nullptr) return kNoRecord;
  tagQGPSINFO gps{};
  QZMID_GetGpsInfo(&gps);
  if (gps.valid != kValidGpsFix) {
    MidSys_GetLocalDateTime(now);
    return kFromClock;
  }
  now->year = uint16_t(gps.date.year);
  now->month = uint8_t(gps.date.month);
  now->day = uint8_t(gps.date.day);
  now->hour = uint8_t(gps.time.hour);
  now->minute = uint8_t(gps.time.minute);
  now->second = uint8_t(gps.time.second);
  return kFromGps;
}

}  // extern "C"

// Exported helpers of the traffic codec: record copies, calendar seconds and
// 64-bit decimal text.
#include <cstdlib>
#include <cstring>

#include "exportguard/export_guard.h"
#include "rt_internal.h"

namespace {

// Calendar years count from 1900, as in struct tm, while the seconds count from 1970.
constexpr int kEpochYear = 1970;
constexpr int kTmYearBase = 1900;
constexpr int64_t kSecondsPerDay = 86400;
// Days of a common year before each month, January at 0. rep_mktime adds the leap day itself for
// months after February.
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Null input gives null without raising the flag, so an absent text differs from a failed copy.
// The flag is never cleared here, so one flag can cover several calls.
char* Duplicate(const char* text, bool* failed) {
  if (text == nullptr) return nullptr;
  char* copy = strdup(text);
  if (copy == nullptr) *failed = true;
  return copy;
}

}  // namespace

extern "C" {

// Deep copy: each copied record gets its own detail and texts. Details that destination already
// held are overwritten, not freed. On 0 after a failed allocation, the records before the failing
// one are complete and own their details.
int TmcEventDataCopy(TrafficContent* destination, const TrafficContent* source, int count) try {
  if (destination == nullptr || source == nullptr) return 0;
  for (int i = 0; i < count; ++i) {
    std::memset(&destination[i], 0, sizeof destination[i]);
    destination[i] = source[i];
    // Cleared at once, so an early return never leaves the record sharing the source's detail.
    destination[i].detail = nullptr;
    if (source[i].detail == nullptr) continue;
    auto* detail = static_cast<TrafficEventDetail*>(std::malloc(sizeof(TrafficEventDetail)));
    if (detail == nullptr) return 0;
    *detail = *source[i].detail;
    // The struct copy still points at the source's texts. Both pointers are replaced before the
    // check, so FreeDetail never gets a text of the source.
    bool failed = false;
    detail->firstText = Duplicate(source[i].detail->firstText, &failed);
    detail->secondText = Duplicate(source[i].detail->secondText, &failed);
    if (failed) {
      rt::FreeDetail(detail);
      return 0;
    }
    destination[i].detail = detail;
  }
  return 1;
} EXPORT_GUARD(0)

int RT_isLeapYear(int year) try {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
} EXPORT_GUARD(0)

int64_t rep_mktime(const RtCalendar* calendar) try {
  if (calendar == nullptr) return 0;
  const int64_t year = static_cast<int64_t>(calendar->year) + kTmYearBase;
  const int month = calendar->month;
  if (month < 0 || month > 11) return 0;
  // Leap days between 1970 and the year by the rule of four (1901 to 2099):
  // multiples of 4 below the year, less those below 1970.
  const int64_t leapDays = (year - 1) / 4 - (kEpochYear - 1) / 4;
  // Month counts from 0, day from 1, and no time zone is applied. For 1 March 2024 (year 124,
  // month 2): 54 * 365 + 13 + 59 + 1 - 1 = 19782, and the leap day makes 19783.
  int64_t days = (year - kEpochYear) * 365 + leapDays + kDaysBeforeMonth[month] + calendar->day - 1;
  if (month > 1 && year % 4 == 0) ++days;
  return days * kSecondsPerDay + int64_t{calendar->hour} * 3600 + int64_t{calendar->minute} * 60 + calendar->second;
} EXPORT_GUARD(0)

int64_t LogoDebug(int64_t value) try { return value; } EXPORT_GUARD(0)

char* Myitoa64(int64_t value, char* output) try {
  if (output == nullptr) return nullptr;
  char digits[21];
  int n = 0;
  // Works on the magnitude as unsigned, so the smallest value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Runs at least once, so 0 gives "0". Digits come out lowest first and are written backwards;
  // output needs up to 21 bytes with sign and terminator.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* p = output;
  if (value < 0) *p++ = '-';
  while (n > 0) *p++ = digits[--n];
  *p = '\0';
  return output;
} EXPORT_GUARD(nullptr)

}  // extern "C"

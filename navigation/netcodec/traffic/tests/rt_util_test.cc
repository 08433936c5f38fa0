// The exported helpers of the traffic codec.
#include <ctime>

#include "rt_test_util.h"

namespace {

TEST(RtUtil, CalendarSecondsMatchTheCLibraryForUtc) {
  // Fields run from second to year, with months from 0 and years from 1900, so {0, 0, 12, 29, 1,
  // 100} is noon on 29 February 2000. Dates before 1970 give negative seconds, and 13 December
  // 1901 at midnight lies below the 32-bit range.
  const RtCalendar cases[] = {{0, 0, 0, 1, 0, 70},   {59, 59, 23, 31, 11, 99}, {0, 0, 12, 29, 1, 100},
                              {1, 2, 3, 1, 2, 124},  {0, 0, 0, 1, 0, 1},       {30, 30, 6, 28, 1, 199},
                              {0, 0, 0, 13, 11, 1}, {5, 4, 3, 2, 1, 68}};
  for (const RtCalendar& c : cases) {
    std::tm tm{};
    tm.tm_sec = c.second;
    tm.tm_min = c.minute;
    tm.tm_hour = c.hour;
    tm.tm_mday = c.day;
    tm.tm_mon = c.month;
    tm.tm_year = c.year;
    EXPECT_EQ(rep_mktime(&c), static_cast<int64_t>(timegm(&tm))) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(RtUtil, LeapYearsAndDecimalText) {
  EXPECT_EQ(RT_isLeapYear(2000), 1);
  // 1900 divides by 100 but not by 400, unlike 2000.
  EXPECT_EQ(RT_isLeapYear(1900), 0);
  EXPECT_EQ(RT_isLeapYear(2024), 1);
  EXPECT_EQ(RT_isLeapYear(2023), 0);
  // Room for the longest result: a sign, 19 digits and the terminator.
  char text[21];
  EXPECT_STREQ(Myitoa64(0, text), "0");
  EXPECT_STREQ(Myitoa64(-42, text), "-42");
  // This value has no positive counterpart in 64 bits, so plain negation would overflow.
  EXPECT_STREQ(Myitoa64(INT64_MIN, text), "-9223372036854775808");
  EXPECT_STREQ(Myitoa64(INT64_MAX, text), "9223372036854775807");
  EXPECT_EQ(LogoDebug(-7), -7);
}

TEST(RtUtil, RecordCopiesOwnTheirDetails) {
  TrafficEventDetail detail{};
  detail.messageId = 9;
  char first[] = "first";
  detail.firstText = first;
  TrafficContent source[2] = {};
  source[0].event_code = 124;
  source[1].event_code = 201;
  source[1].detail = &detail;
  TrafficContent copy[2];
  // With every byte set beforehand, the null pointers checked below must have been written by the
  // copy.
  std::memset(copy, 0xFF, sizeof copy);
  ASSERT_EQ(TmcEventDataCopy(copy, source, 2), 1);
  EXPECT_EQ(copy[0].event_code, 124);
  EXPECT_EQ(copy[0].detail, nullptr);
  ASSERT_NE(copy[1].detail, &detail);
  EXPECT_EQ(copy[1].detail->messageId, 9u);
  EXPECT_NE(copy[1].detail->firstText, first);
  EXPECT_STREQ(copy[1].detail->firstText, "first");
  EXPECT_EQ(copy[1].detail->secondText, nullptr);
  // The text goes first, since its pointer is held in the detail freed next. The source's detail
  // and text are on the stack and must not be freed.
  std::free(copy[1].detail->firstText);
  std::free(copy[1].detail);
}

}  // namespace

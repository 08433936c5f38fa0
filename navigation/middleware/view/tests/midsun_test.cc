// Sun times against the worked example, a from-scratch reference of the
// usual sunrise equation, and the polar searches.
#include "guidemid/midsun.h"

#include <cmath>
#include <limits>

#include "gtest/gtest.h"

namespace {

struct HourMinute {
  int32_t hour;
  int32_t minute;
};

HourMinute Sunrise(double latitude, double longitude, int32_t year, int32_t month, int32_t day) {
  int32_t out[2] = {-99, -99};
  MidSun_GetSunrise(latitude, longitude, year, month, day, out);
  return {out[0], out[1]};
}

HourMinute Sunset(double latitude, double longitude, int32_t year, int32_t month, int32_t day) {
  int32_t out[2] = {-99, -99};
  MidSun_GetSunset(latitude, longitude, year, month, day, out);
  return {out[0], out[1]};
}

int32_t Minutes(HourMinute t) { return t.hour * 60 + t.minute; }

// The usual sunrise equation in UTC (full-precision pi, a day count of its
// own, no refinement, the three-harmonic declination), moved to UTC+8. The
// times stay within three minutes of it (the sunset's first pass takes the
// next day's declination, minutes are truncated).
double ReferenceMinutesCst(double latitude, double longitude, int32_t year, int32_t month, int32_t day, bool rising) {
  static const int32_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int32_t dayOfYear = kDaysBefore[month - 1] + day + (leap && month > 2 ? 1 : 0);
  const double gamma = 2.0 * M_PI / (leap ? 366.0 : 365.0) * (dayOfYear - 1 + (rising ? 0.25 : 0.75));
  const double eqtime = 229.18 * (0.000075 + 0.001868 * cos(gamma) - 0.032077 * sin(gamma) -
                                  0.014615 * cos(2 * gamma) - 0.040849 * sin(2 * gamma));
  const double decl = 0.006918 - 0.399912 * cos(gamma) + 0.070257 * sin(gamma) - 0.006758 * cos(2 * gamma) +
                      0.000907 * sin(2 * gamma) - 0.002697 * cos(3 * gamma) + 0.00148 * sin(3 * gamma);
  const double lat = latitude * M_PI / 180.0;
  const double ha = acos(cos(90.833 * M_PI / 180.0) / (cos(lat) * cos(decl)) - tan(lat) * tan(decl)) * 180.0 / M_PI;
  const double utc = 720.0 - 4.0 * (longitude + (rising ? ha : -ha)) - eqtime;
  return utc + 8 * 60;
}

TEST(MidSun, BeijingSolsticesGiveTheWorkedTimes) {
  struct Case {
    int32_t month;
    bool rising;
    HourMinute expected;
  };
  const Case cases[] = {
      {6, true, {4, 46}}, {6, false, {19, 45}}, {12, true, {7, 31}}, {12, false, {16, 53}}};
  for (const Case& c : cases) {
    const HourMinute got = c.rising ? Sunrise(39.9, 116.4, 2010, c.month, 21) : Sunset(39.9, 116.4, 2010, c.month, 21);
    EXPECT_EQ(got.hour, c.expected.hour) << c.month << (c.rising ? " rise" : " set");
    EXPECT_EQ(got.minute, c.expected.minute) << c.month << (c.rising ? " rise" : " set");
  }
}

TEST(MidSun, TimesFollowTheSunriseEquationAcrossChinaAndTheYear) {
  const double places[][2] = {{39.9, 116.4}, {22.3, 114.2}, {31.2, 121.5}, {43.8, 87.6}, {18.2, 109.5}, {53.5, 122.3}};
  for (const auto& place : places) {
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day : {1, 15, 28}) {
        const double rise = ReferenceMinutesCst(place[0], place[1], 2013, month, day, true);
        const double set = ReferenceMinutesCst(place[0], place[1], 2013, month, day, false);
        EXPECT_NEAR(Minutes(Sunrise(place[0], place[1], 2013, month, day)), rise, 3.0)
            << place[0] << "," << place[1] << " " << month << "/" << day;
        EXPECT_NEAR(Minutes(Sunset(place[0], place[1], 2013, month, day)), set, 3.0)
            << place[0] << "," << place[1] << " " << month << "/" << day;
      }
    }
  }
}

TEST(MidSun, DayOfYearCountsTheLeapDay) {
  EXPECT_EQ(MidSun_DayOfYear(2011, 3, 1), 60);
  EXPECT_EQ(MidSun_DayOfYear(2012, 3, 1), 61);
  EXPECT_EQ(MidSun_DayOfYear(2012, 1, 1), 1);
  EXPECT_EQ(MidSun_DayOfYear(2012, 12, 31), 366);
  EXPECT_EQ(MidSun_DayOfYear(2011, 12, 31), 365);
}

TEST(MidSun, EastOfTheStandardMeridianIsEarlierAndHoursAreNotWrapped) {
  EXPECT_LT(Minutes(Sunrise(30.0, 125.0, 2012, 5, 5)), Minutes(Sunrise(30.0, 115.0, 2012, 5, 5)));
  EXPECT_LT(Minutes(Sunset(30.0, 125.0, 2012, 5, 5)), Minutes(Sunset(30.0, 115.0, 2012, 5, 5)));
  // 100 degrees west: the sun sets after midnight of the Chinese day.
  const HourMinute lateSet = Sunset(39.9, -100.0, 2010, 6, 21);
  EXPECT_GE(lateSet.hour, 24);
  EXPECT_NEAR(Minutes(lateSet), ReferenceMinutesCst(39.9, -100.0, 2010, 6, 21, false), 2.0);
  // 60 degrees east of Greenwich the other way round: before midnight.
  const HourMinute earlyRise = Sunrise(-30.0, 170.0, 2010, 6, 21);
  EXPECT_LT(earlyRise.hour, 4);
  EXPECT_NEAR(Minutes(earlyRise), ReferenceMinutesCst(-30.0, 170.0, 2010, 6, 21, true), 2.0);
  const HourMinute beforeMidnight = Sunrise(10.0, 179.0, 2010, 1, 1);
  EXPECT_NEAR(Minutes(beforeMidnight), ReferenceMinutesCst(10.0, 179.0, 2010, 1, 1, true), 2.0);
}

// The day the search must stop at, found with a NaN test of the raw minutes.
int32_t FirstUndefinedDay(double (*raw)(int32_t, double, double), int32_t from, double latitude, double longitude,
                          bool forward) {
  int32_t day = from;
  for (int32_t i = 0; i < 400; ++i) {
    if (std::isnan(raw(day, latitude, longitude))) return day;
    day = forward ? (day == 366 ? 1 : day + 1) : (day == 1 ? 365 : day - 1);
  }
  ADD_FAILURE() << "no undefined day";
  return from;
}

// The polar value is a day number fed through the hour conversion.
HourMinute FromDayNumber(int32_t dayNumber, double longitude) {
  const double hours = ((120.0 - longitude) * 8.0 + dayNumber) / 60.0;
  return {int32_t(hours) - 8, int32_t((hours - int32_t(hours)) * 60.0)};
}

TEST(MidSun, PolarLatitudesTakeTheDayOfTheSeasonalSearch) {
  struct Case {
    double latitude;
    int32_t month, day;
    bool forward;
  };
  const Case cases[] = {
      {80.0, 6, 21, false},   // polar day: the day itself
      {70.0, 4, 10, false},   // north, spring: back to the end of the polar night
      {70.0, 8, 20, false},   // north, summer after the polar day: back into it
      {70.0, 11, 1, true},    // north, autumn: on to the polar night
      {-75.0, 6, 21, true},   // south, winter: the day itself
      {-70.0, 2, 1, false},   // south, summer, before day 83
      {-70.0, 4, 10, true},   // south, days 83-263
  };
  for (const Case& c : cases) {
    const int32_t dayOfYear = MidSun_DayOfYear(2010, c.month, c.day);
    const int32_t riseDay = FirstUndefinedDay(MidSun_SunriseMinutes, dayOfYear, c.latitude, 20.0, c.forward);
    const int32_t setDay = FirstUndefinedDay(MidSun_SunsetMinutes, dayOfYear, c.latitude, 20.0, c.forward);
    const HourMinute rise = Sunrise(c.latitude, 20.0, 2010, c.month, c.day);
    const HourMinute set = Sunset(c.latitude, 20.0, 2010, c.month, c.day);
    EXPECT_EQ(Minutes(rise), Minutes(FromDayNumber(riseDay, 20.0))) << c.latitude << " " << dayOfYear;
    EXPECT_EQ(Minutes(set), Minutes(FromDayNumber(setDay, 20.0))) << c.latitude << " " << dayOfYear;
  }
  // The search direction matters: spring at 70 north stops in the winter.
  EXPECT_NE(FirstUndefinedDay(MidSun_SunriseMinutes, 100, 70.0, 20.0, false),
            FirstUndefinedDay(MidSun_SunriseMinutes, 100, 70.0, 20.0, true));
}

TEST(MidSun, EveryPolarDayAndDamagedInputEndsWithHoursWritten) {
  for (double latitude : {66.41, 67.0, 75.0, 90.0, -66.41, -80.0, -90.0}) {
    for (int32_t day = 1; day <= 365; day += 7) {
      const HourMinute rise = Sunrise(latitude, 116.4, 2011, 1, day);
      const HourMinute set = Sunset(latitude, 116.4, 2011, 1, day);
      EXPECT_GE(rise.minute, 0);
      EXPECT_LT(set.minute, 60);
    }
  }
  // Past the pole (a latitude of 180, damaged input) the sun rises every day:
  // the search finds no day and gives back the day it started from.
  const int32_t solstice = MidSun_DayOfYear(2010, 6, 21);
  for (double latitude : {180.0, -180.0}) {
    for (int32_t day = 1; day <= 366; ++day) ASSERT_FALSE(std::isnan(MidSun_SunriseMinutes(day, latitude, 20.0)));
    EXPECT_EQ(Minutes(Sunrise(latitude, 20.0, 2010, 6, 21)), Minutes(FromDayNumber(solstice, 20.0))) << latitude;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const HourMinute far = Sunrise(39.9, 1e300, 2010, 6, 21);
  EXPECT_EQ(far.hour, INT32_MIN);
  const HourMinute noPlace = Sunset(nan, nan, 2010, 6, 21);
  EXPECT_EQ(noPlace.hour, 0);
  EXPECT_EQ(noPlace.minute, 0);
  MidSun_GetSunrise(39.9, 116.4, 2010, 6, 21, nullptr);
  MidSun_GetSunset(39.9, 116.4, 2010, 6, 21, nullptr);
}

TEST(MidSun, HelpersFollowTheirDefinitions) {
  EXPECT_EQ(MidSun_IsUndefined(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(MidSun_IsUndefined(3.0), 1);
  EXPECT_EQ(MidSun_IsUndefined(-2.0), 1);
  EXPECT_EQ(MidSun_IsUndefined(3.5), 0);
  EXPECT_EQ(MidSun_IsUndefined(-2.25), 0);
  // 112.9 degrees: 112 x 2 / 15 = 14 whole hours; the sign is dropped.
  EXPECT_EQ(MidSun_DayLengthHours(112.9 * kMidSunPi / 180.0), 14);
  EXPECT_EQ(MidSun_DayLengthHours(-112.9 * kMidSunPi / 180.0), 14);
  EXPECT_EQ(MidSun_DayLengthHours(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(MidSun_HourAngle(39.9, 0.4, 1), -MidSun_HourAngle(39.9, 0.4, 0));
  EXPECT_TRUE(std::isnan(MidSun_HourAngle(80.0, 0.4, 1)));
  EXPECT_DOUBLE_EQ(MidSun_FractionalYear(366), 365 * kMidSunRadiansPerDay);
  EXPECT_DOUBLE_EQ(MidSun_FractionalYearAt(2, 12), 1.5 * kMidSunRadiansPerDay);
  // Solar noon at Beijing near the June solstice: 12:00 at 120 east less 3.6 x 4 minutes, eqtime about -1.5.
  EXPECT_NEAR(MidSun_SolarNoonMinutes(172, 116.4) - 720.0 - 4 * 116.4, 1.5, 0.5);
}

// Solar noon takes the year angle at the whole hours of the longitude
// (truncated toward zero) past noon, west of Greenwich as east of it.
TEST(MidSun, SolarNoonTakesTheYearAtTheLongitudesWholeHours) {
  struct Case {
    double longitude;
    int hour;
  };
  for (const Case& c : {Case{116.4, 19}, Case{0.0, 12}, Case{-7.5, 12}, Case{-100.0, 6}, Case{-179.0, 1}}) {
    const double g = (171 + c.hour / 24.0) * 0.01721420602739726;
    const double eqtime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                    0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    EXPECT_DOUBLE_EQ(MidSun_SolarNoonMinutes(172, c.longitude), 720.0 + 4 * c.longitude - eqtime) << c.longitude;
  }
}

}  // namespace

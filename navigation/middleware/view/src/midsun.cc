// Sun times: see guidemid/midsun.h.
#include "guidemid/midsun.h"

#include <cmath>
#include <cstdint>

#include "clamp/clamp.h"

namespace {

constexpr int32_t kLastDayOfLeapYear = 366;
constexpr int32_t kLastSearchWrapDay = 365;  // the backward search wraps from day 1 to 365
constexpr double kChinaStandardMeridian = 120.0;
constexpr double kChinaStandardOffsetHours = 8.0;
constexpr double kMinutesPerDegree = 4.0;
constexpr double kNoonMinutes = 720.0;

double Radians(double degrees) { return degrees * kMidSunPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kMidSunPi; }

// One pass of the raw minute scale for a fractional year.
double RawMinutes(double gamma, double latitude, double longitude, int32_t rising) {
  const double hourAngle = Degrees(MidSun_HourAngle(latitude, MidSun_Declination(gamma), rising));
  return kNoonMinutes + kMinutesPerDegree * (longitude - hourAngle) - MidSun_EquationOfTime(gamma);
}

// The first pass, then again with the year taken at the first pass's hour.
double RefinedMinutes(int32_t dayOfYear, double firstGamma, double latitude, double longitude, int32_t rising) {
  const double first = RawMinutes(firstGamma, latitude, longitude, rising);
  // A NaN first pass (no sunrise that day) gives NaN again whatever the hour.
  const int32_t hour = clamp::Truncate<int32_t>(first) / 60;
  return RawMinutes(MidSun_FractionalYearAt(dayOfYear, hour), latitude, longitude, rising);
}

using RawFunction = double (*)(int32_t, double, double);

// The nearest day, from dayOfYear on, whose raw minutes are undefined. The
// search stops after a whole year (a latitude just inside the circle may
// have no such day), giving the day it started from.
double SearchUndefinedDay(RawFunction raw, int32_t dayOfYear, double latitude, double longitude, bool forward) {
  int32_t day = dayOfYear;
  for (int32_t step = 0; step <= kLastDayOfLeapYear; ++step) {
    if (MidSun_IsUndefined(raw(day, latitude, longitude)) != 0) return day;
    if (forward) {
      day = day >= kLastDayOfLeapYear ? 1 : day + 1;
    } else {
      day = day <= 1 ? kLastSearchWrapDay : day - 1;
    }
  }
  return dayOfYear;
}

// North of the circle the search runs backward from spring to autumn
// (days 80-266), south of it backward outside days 83-263.
double PolarValue(RawFunction raw, int32_t dayOfYear, double latitude, double longitude) {
  bool backward;
  if (latitude > kMidSunPolarLatitude) {
    backward = dayOfYear >= 80 && dayOfYear <= 266;
  } else {
    backward = dayOfYear < 83 || dayOfYear > 263;
  }
  return SearchUndefinedDay(raw, dayOfYear, latitude, longitude, !backward);
}

void WriteHourMinute(RawFunction raw, double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                     int32_t* out) {
  if (out == nullptr) return;
  const int32_t dayOfYear = MidSun_DayOfYear(year, month, day);
  double minutes;
  if (latitude > kMidSunPolarLatitude || latitude < -kMidSunPolarLatitude) {
    minutes = PolarValue(raw, dayOfYear, latitude, longitude);
  } else {
    minutes = raw(dayOfYear, latitude, longitude);
  }
  // Local mean minutes at the China Standard meridian, in hours.
  const double hours =
      ((kChinaStandardMeridian - longitude) * kMinutesPerDegree * 2.0 + minutes) / 60.0;
  // NaN hours (no sunrise at a latitude just inside the circles) give 0:00.
  const double whole = std::trunc(hours);
  out[0] = clamp::Truncate<int32_t>(whole - kChinaStandardOffsetHours);
  out[1] = std::isfinite(hours) ? int32_t((hours - whole) * 60.0) : 0;
}

}  // namespace

extern "C" {

void MidSun_GetSunrise(double latitude, double longitude, int32_t year, int32_t month, int32_t day, int32_t* out) {
  WriteHourMinute(MidSun_SunriseMinutes, latitude, longitude, year, month, day, out);
}

void MidSun_GetSunset(double latitude, double longitude, int32_t year, int32_t month, int32_t day, int32_t* out) {
  WriteHourMinute(MidSun_SunsetMinutes, latitude, longitude, year, month, day, out);
}

int32_t MidSun_DayOfYear(int32_t year, int32_t month, int32_t day) {
  const double y = double(float(year));
  const double n1 = std::floor(275.0 * month / 9.0);
  const double n2 = std::floor((month + 9) / 12.0);
  const double n3 = 1.0 + std::floor((y - 4.0 * std::floor(y / 4.0) + 2.0) / 3.0);
  return int32_t(n1 - n3 * n2 + day - 30.0);
}

double MidSun_SunriseMinutes(int32_t dayOfYear, double latitude, double longitude) {
  return RefinedMinutes(dayOfYear, MidSun_FractionalYear(dayOfYear), latitude, longitude, 1);
}

// The first pass takes the following day's year angle.
double MidSun_SunsetMinutes(int32_t dayOfYear, double latitude, double longitude) {
  return RefinedMinutes(dayOfYear, dayOfYear * kMidSunRadiansPerDay, latitude, longitude, 0);
}

double MidSun_FractionalYear(int32_t dayOfYear) { return (dayOfYear - 1) * kMidSunRadiansPerDay; }

double MidSun_FractionalYearAt(int32_t dayOfYear, int32_t hour) {
  return (dayOfYear - 1 + hour / 24.0) * kMidSunRadiansPerDay;
}

double MidSun_EquationOfTime(double gamma) {
  return 229.18 * (0.000075 + 0.001868 * std::cos(gamma) - 0.032077 * std::sin(gamma) -
                   0.014615 * std::cos(2.0 * gamma) - 0.040849 * std::sin(2.0 * gamma));
}

double MidSun_Declination(double gamma) {
  return 0.006918 - 0.399912 * std::cos(gamma) + 0.070257 * std::sin(gamma) - 0.006758 * std::cos(2.0 * gamma) +
         0.000907 * std::sin(2.0 * gamma);
}

double MidSun_HourAngle(double latitude, double declination, int32_t rising) {
  const double lat = Radians(latitude);
  const double angle = std::acos(std::cos(Radians(kMidSunZenithDegrees)) / (std::cos(lat) * std::cos(declination)) -
                                 std::tan(lat) * std::tan(declination));
  return rising == 1 ? angle : -angle;
}

double MidSun_SolarNoonMinutes(int32_t dayOfYear, double longitude) {
  // The longitude's whole hours, truncated toward zero, past noon.
  const int32_t hour = clamp::Saturate<int32_t>(int64_t{clamp::Truncate<int32_t>(longitude / 15.0)} + 12);
  return kNoonMinutes + kMinutesPerDegree * longitude - MidSun_EquationOfTime(MidSun_FractionalYearAt(dayOfYear, hour));
}

int32_t MidSun_DayLengthHours(double hourAngle) {
  const int64_t whole = clamp::Truncate<int32_t>(std::fabs(Degrees(hourAngle)));
  return int32_t(whole * 2 / 15);
}

int32_t MidSun_IsUndefined(double x) {
  const double fraction = x - std::trunc(x);
  return !(fraction < 0.0) && !(fraction > 0.0) ? 1 : 0;
}

}  // extern "C"

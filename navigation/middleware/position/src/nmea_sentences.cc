/*
 * Reads RMC, GGA, GSA and GSV sentences into the shared position record and satellite table. Each
 * parser checks the checksum first and returns -1 without touching that data when it fails. Many
 * empty fields leave the earlier value standing, so the record gathers its contents over several
 * sentences. GSV sentences of one set must come in order, the first marked as such, because a
 * write index per family carries on from one to the next. GSA marks satellites already in the
 * table, so it has to follow GSV.
 */
#include "nmea_sentences.h"

#include <algorithm>
#include <cstdint>

#include "midloc_state.h"
#include "nmea_fields.h"

namespace midloc {
namespace {

constexpr double kKnotsToKmh = 1.852;
constexpr size_t kSpeedChars = 8;
constexpr size_t kGgaNumberChars = 20;
constexpr int32_t kChinaHours = 8;
constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kSnrMax = 60;
constexpr int32_t kLastWriteIndex = 11;
constexpr int32_t kGpsFirstSatellite = 1;
constexpr int32_t kGpsLastSatellite = 32;
constexpr int32_t kBeidouFirstSatellite = 161;
constexpr int32_t kBeidouLastSatellite = 197;
constexpr size_t kGsaFirstSatelliteField = 2;
constexpr size_t kGsaLastSatelliteField = 13;
constexpr size_t kGsvFirstBlockField = 3;
constexpr size_t kGsvBlocks = 4;
constexpr size_t kGsvBlockFields = 4;

// Index 0 serves the GPS family and 1 the other one.
int32_t g_gsvWriteIndex[2] = {0, 0};

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range, as a damaged date can leave, gets 31 days, so the table is never indexed
  // outside its 12 entries.
  if (month < 1 || month > 12) return 31;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The receiver's UTC moved to UTC+8, the date advanced past midnight.
void ToChinaTime(tagQGPSDATA& gps) {
  // 20:00 UTC on 31 December 23 becomes hour 28, so 04:00 on 1 January 24.
  int32_t hour = gps.hour + kChinaHours;
  if (hour < kHoursPerDay) {
    gps.hour = static_cast<int8_t>(hour);
    return;
  }
  gps.hour = static_cast<int8_t>(hour - kHoursPerDay);
  int32_t day = gps.day + 1;
  int32_t month = gps.month;
  int32_t year = gps.year;
  // The record holds two-digit years; the leap year rule needs the full one.
  if (day > DaysInMonth(2000 + year, month)) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  gps.day = static_cast<int8_t>(day);
  gps.month = static_cast<int8_t>(month);
  gps.year = static_cast<int8_t>(std::min<int32_t>(year, INT8_MAX));
}

// hhmmss with optional decimals; one or two hour digits.
bool ReadTime(std::string_view field, tagQGPSDATA& gps) {
  // Without a point find gives npos, and min turns that into the whole length.
  const size_t whole = std::min(field.find('.'), field.size());
  if (whole < 5 || whole > 6) return false;
  // All digits are checked before anything is stored, so a bad field leaves the earlier time
  // whole.
  for (size_t i = 0; i < whole; ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
  }
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  // Counted from the right, so that the hour may have one digit: "93015" gives 9, 30 and 15.
  NmeaDigits(field.substr(0, whole - 4), 2, &hour);
  NmeaDigits(field.substr(whole - 4, 2), 2, &minute);
  NmeaDigits(field.substr(whole - 2, 2), 2, &second);
  gps.hour = static_cast<int8_t>(hour);
  gps.minute = static_cast<int8_t>(minute);
  gps.second = static_cast<int8_t>(second);
  return true;
}

// Stores all three parts or none: "230394" gives day 23, month 3, year 94, and a short or
// non-numeric field keeps the earlier date.
void ReadDate(std::string_view field, tagQGPSDATA& gps) {
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
  if (field.size() < 6 || !NmeaDigits(field.substr(0, 2), 2, &day) || !NmeaDigits(field.substr(2, 2), 2, &month) ||
      !NmeaDigits(field.substr(4, 2), 2, &year)) {
    return;
  }
  gps.day = static_cast<int8_t>(day);
  gps.month = static_cast<int8_t>(month);
  gps.year = static_cast<int8_t>(year);
}

bool KeepsSatellite(NmeaFamily family, int32_t number) {
  if (family == NmeaFamily::kGps) return number >= kGpsFirstSatellite && number <= kGpsLastSatellite;
  return number >= kBeidouFirstSatellite && number <= kBeidouLastSatellite;
}

}  // namespace

// Field numbers count from the first value after the sentence name. The date must be read before
// the shift to UTC+8, which may move it to the next day.
int ParseRmc(NmeaFamily family, std::string_view sentence) {
  if (!NmeaChecksumValid(sentence)) return -1;
  const NmeaFields fields(sentence);
  tagQGPSDATA& gps = CurrentGps();
  // A default for sentences without a mode field; field 11 replaces it below when present.
  if (family == NmeaFamily::kGps) gps.mode = 'A';
  const bool timeRead = ReadTime(fields[0], gps);
  if (!fields[1].empty()) gps.status = fields[1][0];
  if (!fields[2].empty()) gps.y = NmeaCoordinate(fields[2]);
  if (!fields[3].empty()) gps.northSouth = fields[3][0];
  if (!fields[4].empty()) gps.x = NmeaCoordinate(fields[4]);
  if (!fields[5].empty()) gps.eastWest = fields[5][0];
  // Unlike the position and course, an empty speed is not kept from before but becomes 0. A field
  // of 10.0 knots gives 18.52 km/h.
  gps.speed = fields[6].empty() ? 0.0 : NmeaDecimal(fields[6], kSpeedChars) * kKnotsToKmh;
  if (!fields[7].empty()) gps.course = NmeaDecimal(fields[7], kSpeedChars);
  ReadDate(fields[8], gps);
  if (!fields[11].empty()) gps.mode = fields[11][0];
  // The hour kept from an earlier sentence is already local time.
  if (family == NmeaFamily::kGps && timeRead) ToChinaTime(gps);
  return 0;
}

int ParseGga(std::string_view sentence) {
  if (!NmeaChecksumValid(sentence)) return -1;
  const NmeaFields fields(sentence);
  tagQGPSDATA& gps = CurrentGps();
  // An empty count reads as 0 satellites, whereas dilution and altitude keep their earlier values.
  int32_t inUse = 0;
  NmeaDigits(fields[6], 2, &inUse);
  gps.satellitesInUse = static_cast<int8_t>(inUse);
  if (!fields[7].empty()) gps.dilution = NmeaDecimal(fields[7], kGgaNumberChars);
  if (!fields[8].empty()) gps.altitude = NmeaDecimal(fields[8], kGgaNumberChars);
  return 0;
}

int ParseGsa(std::string_view sentence) {
  if (!NmeaChecksumValid(sentence)) return -1;
  const NmeaFields fields(sentence);
  tagQSATELLITE* satellites = Satellites();
  // Cleared first, so a satellite missing from this sentence does not stay marked.
  for (size_t i = 0; i < kSatelliteSlots; ++i) satellites[i].inUse = 0;
  for (size_t f = kGsaFirstSatelliteField; f <= kGsaLastSatelliteField; ++f) {
    int32_t number = 0;
    // An empty field must be skipped: its number 0 would otherwise match table entries whose
    // number is 0.
    if (!NmeaDigits(fields[f], 2, &number)) continue;
    for (size_t i = 0; i < kSatelliteSlots; ++i) {
      if (satellites[i].number == number) satellites[i].inUse = 1;
    }
  }
  return 0;
}

int ParseGsv(NmeaFamily family, std::string_view sentence, bool firstOfSet) {
  if (!NmeaChecksumValid(sentence)) return -1;
  const NmeaFields fields(sentence);
  int32_t& writeIndex = g_gsvWriteIndex[family == NmeaFamily::kGps ? 0 : 1];
  // The first sentence of a set empties the table; the later ones add to it.
  if (firstOfSet) {
    ClearSatellites();
    writeIndex = 0;
  }
  tagQSATELLITE* satellites = Satellites();
  for (size_t block = 0; block < kGsvBlocks; ++block) {
    // Block 2 starts at 3 + 2 * 4 = 11 and covers fields 11 to 14: number, elevation, azimuth and
    // signal.
    const size_t first = kGsvFirstBlockField + block * kGsvBlockFields;
    // Absent fields read as empty, so a sentence with fewer than four satellites needs no length
    // check.
    if (fields[first].empty() && fields[first + 1].empty() && fields[first + 2].empty() && fields[first + 3].empty()) {
      continue;
    }
    tagQSATELLITE& entry = satellites[writeIndex];
    // BeiDou numbers run to three digits.
    NmeaDigits(fields[first], 3, &entry.number);
    NmeaDigits(fields[first + 1], 2, &entry.elevation);
    NmeaDigits(fields[first + 2], 3, &entry.azimuth);
    int32_t snr = 0;
    const std::string_view snrField = fields[first + 3];
    if (!snrField.empty() && snrField[0] == '-') {
      entry.snr = 0;
    } else if (NmeaDigits(snrField, 2, &snr)) {
      // A reading of 75 is stored as 60.
      entry.snr = std::min(snr, kSnrMax);
    }
    // The index moves on only past a number of the family's range, so the next block overwrites a
    // satellite that is not kept. It stops at 11, where further satellites replace the last entry.
    if (KeepsSatellite(family, entry.number) && writeIndex < kLastWriteIndex) ++writeIndex;
  }
  return 0;
}

// Part of ResetRounds; it resets the write indexes and leaves the satellite table as it is.
void ResetSentenceState() { g_gsvWriteIndex[0] = g_gsvWriteIndex[1] = 0; }

}  // namespace midloc

/*
 * Checks an NMEA sentence, cuts it into fields and turns single fields into numbers. A sentence
 * parser calls NmeaChecksumValid first, then builds NmeaFields and passes its fields to the number
 * readers. The fields are views, not copies, so the sentence's text must outlive them. The readers
 * keep no state and stop at the first character that does not fit, so damaged fields give
 * shortened numbers, not errors.
 */
#include "nmea_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "guidemid/midsys.h"

namespace midloc {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Fraction digits beyond these cannot move a 1e-6 degree result; reading
// them would overflow the integer that collects them.
constexpr size_t kFractionDigitsKept = 15;
constexpr size_t kIntegerDigitsKept = 9;
constexpr double kMicroDegrees = 1000000.0;

}  // namespace

bool NmeaChecksumValid(std::string_view sentence) {
  if (sentence.empty() || sentence[0] != '$') return false;
  const size_t star = sentence.find('*');
  // Both digits after the star must exist before they are read.
  if (star == std::string_view::npos || star + 2 >= sentence.size()) return false;
  unsigned sum = 0;
  // For "$GP*17" the sum is 0x47 ^ 0x50 = 0x17, which matches. The unsigned cast keeps bytes above
  // 0x7F from setting higher bits of the sum.
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  const int high = HexValue(sentence[star + 1]);
  const int low = HexValue(sentence[star + 2]);
  return high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == sum;
}

NmeaFields::NmeaFields(std::string_view sentence) {
  const size_t star = sentence.find('*');
  if (star != std::string_view::npos) sentence = sentence.substr(0, star);
  size_t comma = sentence.find(',');
  // The name before the first comma is skipped, so field 0 is the first value; "$X,a,,c*00" gives
  // "a", "" and "c". Fields past the 24th are ignored.
  while (comma != std::string_view::npos && count_ < kMaxFields) {
    const size_t next = sentence.find(',', comma + 1);
    const size_t end = next == std::string_view::npos ? sentence.size() : next;
    fields_[count_++] = sentence.substr(comma + 1, end - comma - 1);
    comma = next;
  }
}

int32_t NmeaCoordinate(std::string_view field) {
  size_t at = 0;
  int64_t integer = 0;
  size_t integerDigits = 0;
  for (; at < field.size() && IsDigit(field[at]); ++at) {
    // Digits past the ninth are dropped but still stepped over, so that the decimal point is
    // found.
    if (integerDigits++ < kIntegerDigitsKept) integer = integer * 10 + (field[at] - '0');
  }
  double fraction = 0.0;
  if (at < field.size() && field[at] == '.') {
    int64_t digits = 0;
    size_t kept = 0;
    for (++at; at < field.size() && IsDigit(field[at]); ++at) {
      if (kept < kFractionDigitsKept) {
        digits = digits * 10 + (field[at] - '0');
        ++kept;
      }
    }
    fraction = static_cast<double>(digits) / std::pow(10.0, static_cast<double>(kept));
  }
  const double value = static_cast<double>(integer) + fraction;
  // For 11623.5 the degrees are 116 and the minutes 23.5, giving 116 + 23.5 / 60 and the result
  // 116391666.
  const double degrees = std::floor(value / 100.0);
  const double minutes = value - 100.0 * degrees;
  // A field of many integer digits lies beyond any coordinate: kept in range.
  const double micro = (degrees + minutes / 60.0) * kMicroDegrees;
  return static_cast<int32_t>(std::clamp(micro, 0.0, static_cast<double>(INT32_MAX)));
}

// Leaves value untouched on false, so callers can set a default beforehand. maxDigits must stay at
// 9 or less for the result to fit 32 bits.
bool NmeaDigits(std::string_view field, size_t maxDigits, int32_t* value) {
  int32_t result = 0;
  size_t at = 0;
  for (; at < field.size() && at < maxDigits && IsDigit(field[at]); ++at) result = result * 10 + (field[at] - '0');
  if (at == 0) return false;
  *value = result;
  return true;
}

double NmeaDecimal(std::string_view field, size_t maxChars) {
  constexpr size_t kLongest = 20;
  char text[kLongest + 1] = {};
  // A view has no terminator, so the characters go into a zeroed buffer; 20 is the ceiling
  // whatever maxChars says.
  const size_t length = std::min({field.size(), maxChars, kLongest});
  std::memcpy(text, field.data(), length);
  return MidSys_Atof(text);
}

}  // namespace midloc

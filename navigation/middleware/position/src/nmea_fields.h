// The pieces of one NMEA sentence: its checksum, its comma-separated fields
// and the numbers written in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace midloc {

// True when the sentence ("$...*hh") carries two hexadecimal digits after '*'
// equal to the XOR of the characters between '$' and '*'.
bool NmeaChecksumValid(std::string_view sentence);

// The fields after the sentence name, up to '*'; absent fields read empty.
class NmeaFields {
 public:
  explicit NmeaFields(std::string_view sentence);
  std::string_view operator[](size_t index) const { return index < count_ ? fields_[index] : std::string_view(); }

 private:
  static constexpr size_t kMaxFields = 24;
  std::string_view fields_[kMaxFields];
  size_t count_ = 0;
};

// Degrees and minutes as NMEA writes them (dddmm.mmmm) in 1e-6 degree,
// truncated toward zero; an empty field gives 0.
int32_t NmeaCoordinate(std::string_view field);
// The leading digits of a field, at most maxDigits of them; false when it
// starts with none.
bool NmeaDigits(std::string_view field, size_t maxDigits, int32_t* value);
// A decimal number read from at most maxChars characters of the field.
double NmeaDecimal(std::string_view field, size_t maxChars);

}  // namespace midloc

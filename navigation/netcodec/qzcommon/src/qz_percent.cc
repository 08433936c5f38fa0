/*
 * Percent-encodes text into a bounded buffer for request parameters, and rounds six-digit city
 * codes down to a coarser unit. The encoder asks Kept about a byte first and then checks the room
 * that byte needs, so a full buffer cuts the text between escapes and not inside one. The two
 * parts share no state.
 */
#include "guidenet/qz_percent.h"

#include <cstdint>
#include <cstring>

#include "guidenet/qz_city.h"


// Exported with the common functions (guidenet/qz_common.h).
extern "C" __attribute__((visibility("default"))) const char T_HEXC[17] = "0123456789ABCDEF";

namespace qz {
namespace {

constexpr size_t kEncodedSize = 3;

bool Kept(unsigned char c, KeepAsIs keep) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // strchr also finds the terminator of its set, so NUL is excluded before the search.
  return keep == KeepAsIs::kQueryValue && c != '\0' && std::strchr("-._~,:/@", c) != nullptr;
}

}  // namespace

size_t PercentEncode(const char* value, size_t limit, char* output, size_t outputSize, KeepAsIs keep) {
  if (output == nullptr || outputSize == 0) return 0;
  size_t written = 0;
  for (size_t i = 0; value != nullptr && i < limit && value[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const bool kept = Kept(c, keep);
    // The comparison with >= holds one byte back for the terminator.
    if (written + (kept ? 1 : kEncodedSize) >= outputSize) break;
    if (kept) {
      output[written++] = static_cast<char>(c);
    } else {
      output[written++] = '%';
      output[written++] = T_HEXC[c >> 4];
      output[written++] = T_HEXC[c & 0xF];
    }
  }
  output[written] = '\0';
  return written;
}

}  // namespace qz

namespace qz {
namespace {

constexpr int32_t kCityMin = 100000;
constexpr int32_t kCityMax = 999999;
// Cities whose codes keep only their first two digits.
constexpr int32_t kTwoDigitCities[] = {11, 12, 31, 50};
constexpr int32_t kTwoDigitUnit = 10000;
constexpr int32_t kFourDigitUnit = 100;

}  // namespace

int32_t NormalisedCityCode(int32_t city) {
  // Anything but six digits gives 0, negative values included.
  if (city < kCityMin || city > kCityMax) return 0;
  for (int32_t prefix : kTwoDigitCities) {
    if (city / kTwoDigitUnit == prefix) return city / kTwoDigitUnit * kTwoDigitUnit;
  }
  // Integer division drops the low digits: 440305 becomes 440300, while 110105 has a listed prefix
  // and became 110000 above.
  return city / kFourDigitUnit * kFourDigitUnit;
}

}  // namespace qz

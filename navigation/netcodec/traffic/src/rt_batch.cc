// City codes and batch times.
#include <cstdio>

#include "rt_internal.h"

namespace rt {
namespace {

constexpr int32_t kCityMin = 100000;
constexpr int32_t kCityMax = 999999;
// Cities whose codes keep only their first two digits.
constexpr int32_t kTwoDigitCities[] = {11, 12, 31, 50};
constexpr int32_t kTwoDigitUnit = 10000;
constexpr int32_t kFourDigitUnit = 100;

int Hours(uint16_t time) { return time >> 11; }
int Minutes(uint16_t time) { return time >> 5 & 0x3F; }
int HalfSeconds(uint16_t time) { return time & 0x1F; }

}  // namespace

int32_t NormalisedCity(int32_t city) {
  if (city < kCityMin || city > kCityMax) return 0;
  for (int32_t prefix : kTwoDigitCities) {
    if (city / kTwoDigitUnit == prefix) return city / kTwoDigitUnit * kTwoDigitUnit;
  }
  return city / kFourDigitUnit * kFourDigitUnit;
}

bool ValidBatchTime(uint16_t time) { return Hours(time) < 24 && Minutes(time) < 60 && HalfSeconds(time) < 30; }

void FormatBatchTime(uint16_t time, char* output) {
  std::snprintf(output, RT_BATCH_TIME_TEXT_SIZE, "%02d%02d%02d", Hours(time), Minutes(time), HalfSeconds(time) * 2);
}

int ControlMarkError(uint8_t mark) {
  const int kind = mark >> 5;
  if (kind == 0) return 0;
  return kind <= 5 ? RT_ERR_CONTROL_MARK_1 + kind - 1 : RT_ERR_CONTROL_MARK_6;
}

}  // namespace rt

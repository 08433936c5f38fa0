// City codes and batch times.
#include <cstdio>

#include "guidenet/qz_city.h"
#include "rt_internal.h"

namespace rt {
namespace {

// Unpacks 16-bit clock times for checking and printing, and turns control-mark bytes into error
// codes.
int Hours(uint16_t time) { return time >> 11; }
int Minutes(uint16_t time) { return time >> 5 & 0x3F; }
int HalfSeconds(uint16_t time) { return time & 0x1F; }

}  // namespace

int32_t NormalisedCity(int32_t city) { return qz::NormalisedCityCode(city); }

bool ValidBatchTime(uint16_t time) { return Hours(time) < 24 && Minutes(time) < 60 && HalfSeconds(time) < 30; }

void FormatBatchTime(uint16_t time, char* output) {
  std::snprintf(output, RT_BATCH_TIME_TEXT_SIZE, "%02d%02d%02d", Hours(time), Minutes(time), HalfSeconds(time) * 2);
}

// The kind is the top three bits: mark 0x60 gives 3 and so 1019, while kinds 6 and 7 share 1022.
int ControlMarkError(uint8_t mark) {
  const int kind = mark >> 5;
  if (kind == 0) return 0;
  return kind <= 5 ? RT_ERR_CONTROL_MARK_1 + kind - 1 : RT_ERR_CONTROL_MARK_6;
}

}  // namespace rt

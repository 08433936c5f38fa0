// The distance and time texts of the guide posts, and the facility icons of
// a post's flag word.
#include <cstdio>

#include "guidemid/midoverlay_posts.h"
#include "guidemid/midtext_bounded.h"
#include "post_support.h"

namespace {

constexpr uint32_t kFirstFacilityBit = 15;
constexpr uint32_t kLowFacilityIcon = 0x0A030021;    // bit 15
// Room for the longest time text: two full 32-bit numbers and "hmin".
constexpr size_t kTimeTextRoom = 32;

}  // namespace

extern "C" {

void MidPost_FormatDistance(int32_t metres, int32_t zeroAsMetres, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  const long value = metres;
  if (metres <= 0 && zeroAsMetres == 0) {
    std::snprintf(text, size, "...");
  } else if (metres < 1000) {
    std::snprintf(text, size, "%ldm", value);
  } else if (metres < 10000) {
    std::snprintf(text, size, "%0.2fkm", double(metres) / 1000.0);
  } else if (metres < 100000) {
    std::snprintf(text, size, "%0.1fkm", double(metres) / 1000.0);
  } else {
    std::snprintf(text, size, "%ldkm", value / 1000);
  }
}

void MidPost_FormatTime(int32_t minutes, char* text, size_t size) {
  if (text == nullptr || size == 0) return;
  // Below a minute (a negative time included) reads "<1min", never "-1h0min".
  if (minutes < 1) {
    std::snprintf(text, size, "<1min");
    return;
  }
  const int32_t hours = minutes / 60;
  char formatted[kTimeTextRoom];
  if (hours != 0) {
    std::snprintf(formatted, sizeof formatted, "%dh%dmin", int(hours), int(minutes - 60 * hours));
  } else {
    std::snprintf(formatted, sizeof formatted, "%dmin", int(minutes));
  }
  CopyBoundedText(text, size, formatted, sizeof formatted);
}

int32_t MidPost_GetFacilityIcon(uint32_t bit, uint32_t* iconId, uint32_t flagWord) {
  uint32_t id = 0;
  int32_t result = 1;
  for (uint32_t position = kFirstFacilityBit; position < 32; ++position) {
    if (bit != uint32_t{1} << position) continue;
    result = (flagWord & bit) != 0 ? 0 : 3;
    if (result != 0) continue;
    id = position == kFirstFacilityBit ? kLowFacilityIcon : midpost::kFacilityIconFirst + (position - 16);
  }
  if (iconId != nullptr) *iconId = id;
  return result;
}

}  // extern "C"

// The map distance of the overlays and its short text.
#include <cstdio>

#include "guidemid/midoverlay_marks.h"
#include "mapengine/mapengine.h"

namespace {

constexpr int32_t kMetresShown = 999;

}  // namespace

extern "C" {

int32_t MidMap_CalcDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return MEK_CalcDistance(x1, y1, x2, y2);
}

int32_t MidText_FormatDistance(int32_t metres, char* text, int32_t size) {
  if (text == nullptr || size < 1) return 0;
  // The limit is inclusive: 999 gives "999m" and 1000 gives "1.0km". Negative values also take the
  // metre form.
  const int32_t length = metres <= kMetresShown ? std::snprintf(text, size_t(size), "%dm", metres)
                                                : std::snprintf(text, size_t(size), "%0.1fkm", metres / 1000.0);
  // snprintf returns the length the whole text needs, so a cut text reports size - 1, the
  // characters really in the buffer.
  return length < 0 ? 0 : (length < size ? length : size - 1);
}

}  // extern "C"

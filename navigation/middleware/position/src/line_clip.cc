// A polyline clipped to its own bounding box and projected by the main map
// object into the parts the engine reports in the line-clip buffer.
#include <algorithm>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midutil.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_view.h"
#include "midloc_state.h"

namespace {

constexpr int kClipDone = 0;
constexpr int kClipRefused = 1;
// The engine writes at most 10 points' worth of words here.
constexpr size_t kLineClipWords = 20;

int32_t g_lineClip[kLineClipWords] = {};

}  // namespace

namespace midloc {
void ResetLineClip() { std::memset(g_lineClip, 0, sizeof g_lineClip); }
}  // namespace midloc

int QZMID_LineClipConvert(const int32_t* points, int count, int32_t** enginePoints, int32_t** clipped,
                          int* clippedCount) try {
  if (points == nullptr || enginePoints == nullptr || clipped == nullptr || clippedCount == nullptr || count <= 1) {
    return kClipRefused;
  }
  int32_t minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, points[2 * i]);
    maxX = std::max(maxX, points[2 * i]);
    minY = std::min(minY, points[2 * i + 1]);
    maxY = std::max(maxY, points[2 * i + 1]);
  }
  *clippedCount =
      MEK_LineToLine(points, count, enginePoints, g_lineClip, minX, maxY, maxX, minY, MEK_GetMainMapObject());
  *clipped = g_lineClip;
  return kClipDone;
} EXPORT_GUARD(-1)

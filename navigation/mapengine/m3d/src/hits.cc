/*
 * Picks the records whose boxes meet the view and converts their steps to world coordinates. Steps
 * count from the mesh origin, not from the previous point, at 4 units in x and 3 in y, with y
 * running downward.
 */
#include <algorithm>

#include "m3d/draw_objects.h"
#include "modules/view.h"

namespace m3d {
namespace {

constexpr uint8_t kFlagOneClassBase = 100;
constexpr int32_t kStepX = 4;
constexpr int32_t kStepY = 3;

}  // namespace

std::vector<Hit> CollectHits(const M3dState& s, const std::vector<int>& entries, const WorldBox& view, bool lines) {
  std::vector<Hit> hits;
  for (int entry : entries) {
    const CacheEntry& e = s.cache[size_t(entry)];
    const int32_t x0 = e.meshData.OriginX(), y0 = e.meshData.OriginY();
    const int64_t left = (int64_t(view.left) - x0) / kStepX, right = (int64_t(view.right) - x0) / kStepX;
    // The flip makes top the smaller value: with y0 = 1000, a view from 700 down to 400 becomes
    // 100 to 200.
    const int64_t top = (int64_t(y0) - view.top) / kStepY, bottom = (int64_t(y0) - view.bottom) / kStepY;
    for (const RecordBox& b : lines ? e.decoded.lineBoxes : e.decoded.areaBoxes) {
      if (b.minDx > right || b.maxDx < left || b.maxDy < top || b.minDy > bottom) continue;
      // Further records are dropped without notice.
      if (hits.size() == size_t(kMaxHits)) return hits;
      const bool inside = b.minDx >= left && b.maxDx <= right && b.maxDy <= bottom && b.minDy >= top;
      hits.push_back({entry, b.offset, inside});
    }
  }
  return hits;
}

bool AbsolutePoints(M3dState& s, const CacheEntry& e, const std::vector<Step>& steps) {
  // Refused before s.points is touched; on success the shared buffer is overwritten, so use it
  // before the next call.
  if (steps.size() > size_t(kViewPointCapacity)) return false;
  const int32_t x0 = e.meshData.OriginX(), y0 = e.meshData.OriginY();
  s.points.resize(steps.size() * 2);
  for (size_t i = 0; i < steps.size(); ++i) {
    s.points[2 * i] = x0 + steps[i].dx * kStepX;
    s.points[2 * i + 1] = y0 - steps[i].dy * kStepY;
  }
  return true;
}

// Without steps the box comes back inverted.
WorldBox AbsoluteBox(const CacheEntry& e, const std::vector<Step>& steps) {
  const int32_t x0 = e.meshData.OriginX(), y0 = e.meshData.OriginY();
  WorldBox box{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  for (const Step& p : steps) {
    const int32_t x = x0 + p.dx * kStepX, y = y0 - p.dy * kStepY;
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, x);
    box.bottom = std::min(box.bottom, y);
    box.top = std::max(box.top, y);
  }
  return box;
}

// On a flagged block 105 becomes 5, while 100 stays 100.
uint8_t DrawClass(const CacheEntry& e, uint8_t raw) {
  return e.flag == kFlagOne && raw > kFlagOneClassBase ? uint8_t(raw - kFlagOneClassBase) : raw;
}

}  // namespace m3d

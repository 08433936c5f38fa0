// Direction arrows along a route: the route's lines are joined into runs
// where one begins at the other's end, each run is sampled at a fixed step
// into pairs of points 2 m apart, and a pair whose two points the view shows
// becomes an arrow (the heading of the pair, turned with the view, at the
// first point's screen position).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "comm/geometry.h"
#include "map/view_objects.h"
#include "modules/map.h"
#include "modules/view.h"

namespace mapdata {
namespace {

constexpr int kRouteArrowScale = 9;  // arrows above this scale level
constexpr int32_t kLeastSpacing = 40;
constexpr int32_t kJoinUnits = 20;

// The samples of the run that lie in the rectangle, each with the value word
// of the point its segment starts at.
struct Pair {
  int32_t a[2], b[2];
  uint32_t value;
};

bool InRect(const int32_t p[2], const tagMEKMAPOBJECT& o) {
  return p[0] >= o.worldLeft && p[0] <= o.worldRight && p[1] >= o.worldBottom && p[1] <= o.worldTop;
}

int MAP_SampleLineMarksEx(const int32_t* points, int count, int32_t step, const tagMEKMAPOBJECT* o, Pair* pairs) {
  constexpr int kMaxMarks = 2000;
  int64_t length = 0;
  for (int i = 0; points != nullptr && i + 1 < count; ++i) {
    const int32_t* a = points + 3 * i;
    length += COMM_CalcRoughDistance(a[0], a[1], a[3], a[4]);
  }
  return WalkLineMarks(points, count, 3, length, step, kMaxMarks,
                       [&](const int32_t* a, const int32_t* b, int32_t along, int made) {
                         Pair p{};
                         COMM_GetPointOnSegment(a[0], a[1], b[0], b[1], &p.a[0], &p.a[1], along);
                         COMM_GetPointOnSegment(a[0], a[1], b[0], b[1], &p.b[0], &p.b[1], along + kMarkPairGap);
                         p.value = static_cast<uint32_t>(a[2]);
                         if (!InRect(p.a, *o) || !InRect(p.b, *o)) return false;
                         pairs[made] = p;
                         return true;
                       });
}

int MAP_SampleArrowPoints(const tagMEKROUTELINE* lines, int32_t count, int32_t spacing, const tagMEKMAPOBJECT* o,
                          std::vector<tagMEKARROWOBJECT>* arrows) {
  arrows->clear();
  if (lines == nullptr || o == nullptr || o->mode == kMekView3D || VIEW_GetScaleLevel(o) <= kRouteArrowScale) return 0;
  spacing = std::max(spacing, kLeastSpacing);
  std::vector<Pair> pairs(2000);
  const auto sample = [&](const std::vector<int32_t>& run) {
    const int n = MAP_SampleLineMarksEx(run.data(), static_cast<int>(run.size() / 3), spacing, o, pairs.data());
    for (int k = 0; k < n && arrows->size() < size_t(kMekRouteArrowCapacity); ++k) {
      int32_t a[2], b[2];
      const Pair& p = pairs[size_t(k)];
      if (!VIEW_WorldToScreen(p.a[0], p.a[1], a, o, 1) || !VIEW_WorldToScreen(p.b[0], p.b[1], b, o, 1)) continue;
      tagMEKARROWOBJECT arrow{};
      arrow.heading = static_cast<int16_t>(COMM_CalcAngle(a[0], a[1], b[0], b[1]));
      VIEW_WorldToScreenPlain(a[0], a[1], &arrow.x, &arrow.y, o);
      arrow.value[0] = static_cast<uint8_t>(p.value);
      arrow.value[1] = static_cast<uint8_t>(p.value >> 16);
      arrows->push_back(arrow);
    }
  };
  std::vector<int32_t> run;  // x, y, value word per point
  for (int32_t l = 0; l < count; ++l) {
    const tagMEKROUTELINE& line = lines[l];
    if (line.points == nullptr || line.pointCount <= 0) continue;
    const bool joins = !run.empty() && std::llabs(int64_t(line.points[0]) - run[run.size() - 3]) <= kJoinUnits &&
                       std::llabs(int64_t(line.points[1]) - run[run.size() - 2]) <= kJoinUnits;
    if (!joins) {
      sample(run);
      run.clear();
    }
    for (int32_t k = 0; k < line.pointCount; ++k) {
      run.insert(run.end(), {line.points[2 * k], line.points[2 * k + 1], static_cast<int32_t>(line.value)});
    }
  }
  sample(run);
  return arrows->empty() ? 0 : 1;
}

}  // namespace
}  // namespace mapdata

int MAP_GetPathArrowPoints(tagMEKARROWOBJECT** out, const tagMEKROUTELINE* lines, int32_t count, int32_t spacing,
                           const tagMEKMAPOBJECT* mapObject) {
  std::vector<tagMEKARROWOBJECT> arrows;
  if (out == nullptr || !mapdata::MAP_SampleArrowPoints(lines, count, spacing, mapObject, &arrows)) return 0;
  auto* handed = static_cast<tagMEKARROWOBJECT*>(std::malloc(sizeof(tagMEKARROWOBJECT) * kMekRouteArrowCapacity));
  if (handed == nullptr) return 0;
  std::memcpy(handed, arrows.data(), sizeof(tagMEKARROWOBJECT) * arrows.size());
  *out = handed;
  return static_cast<int>(arrows.size());
}

void MAP_FreeBuffer(void* buffer) { std::free(buffer); }

// The guide arrows of the next junctions, kept until the next call.
#include <algorithm>
#include <cstdlib>

#include "guide/guidance.h"
#include "guide/map_views.h"

namespace guide {
namespace {

// Owns the array and what each arrow in it points to. One list serves all calls, so the arrows
// belong to it and the caller must not free them.
class ArrowList {
 public:
  ~ArrowList() { Clear(); }
  void Clear() {
    for (int32_t i = 0; i < count_; ++i) GUIDE_FreeArrow(&arrows_[i]);
    std::free(arrows_);
    arrows_ = nullptr;
    count_ = 0;
  }
  // Room for n cleared arrows; false when memory runs out.
  bool Reserve(int32_t n) {
    Clear();
    // Zeroed memory lets Clear free an arrow that Next has handed out but that was never built.
    arrows_ = static_cast<tagMEKGUIDEARROW*>(std::calloc(size_t(n), sizeof(tagMEKGUIDEARROW)));
    return arrows_ != nullptr;
  }
  // Does not check the room; the caller must keep Count() below the reserved n.
  tagMEKGUIDEARROW* Next() { return &arrows_[count_++]; }
  tagMEKGUIDEARROW* Arrows() const { return arrows_; }
  int32_t Count() const { return count_; }

 private:
  tagMEKGUIDEARROW* arrows_ = nullptr;
  int32_t count_ = 0;
};

ArrowList& Arrows() {
  static ArrowList list;
  return list;
}

}  // namespace
}  // namespace guide

int32_t GUIDE_GetGuideArrow(tagMEKGUIDEARROW** out, int32_t n, int32_t back, int32_t forward,
                            const tagMEKMAPOBJECT* mapObject) {
  using namespace guide;
  ArrowList& list = Arrows();
  // Comes before the argument checks, so pointers from the previous call are dead even when this
  // one returns 0.
  list.Clear();
  if (out != nullptr) *out = nullptr;
  const Guidance* g = State();
  if (out == nullptr || mapObject == nullptr || g == nullptr || !g->Guiding() || g->Current() == nullptr) return 0;
  const tagMEKROUTE& route = *g->Current();
  if (route.points == nullptr || n < 1 || n > route.pointCount || !list.Reserve(n)) return 0;
  const int32_t from = std::max(g->Info().maneuverPoint, g->Progress().currentPoint);
  for (int32_t j = std::max(from, 0); j < route.pointCount && list.Count() < n; ++j) {
    const tagMEKGUIDEPOINT& p = route.points[j];
    if (!IsJunctionPoint(p)) continue;
    // Only running out of memory discards the whole list. An arrow with no visible parts still
    // takes its place and counts.
    if (GUIDE_BuildArrow(&route, list.Next(), j, back, forward, mapObject) == kArrowNoMemory) {
      list.Clear();
      return 0;
    }
  }
  if (list.Count() == 0) {
    list.Clear();
    return 0;
  }
  *out = list.Arrows();
  return list.Count();
}

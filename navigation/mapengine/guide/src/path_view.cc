// The path view: a route around the car (or its start) at a scale level on
// a caller's screen, kept by guidance with its one path object until the
// next call.
#include <algorithm>
#include <cstring>

#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/map_views.h"
#include "modules/view.h"

namespace guide {
namespace {

constexpr int32_t kPathViewTurn = 360;

// data_.paths points at path_, so the view handed out and the path it shows must live in the same
// object. The caller gets a pointer into this object and owns nothing; the path is freed by the
// next Rebuild or by the destructor.
class KeptPathView {
 public:
  ~KeptPathView() { GUIDE_FreePathObject(&path_); }
  tagMEKOVERVIEWDATA* Rebuild(const tagMEKROUTE& route, const tagMEKMAPOBJECT& source, int level, int32_t angle);

 private:
  tagMEKMAPOBJECT view_{};
  tagMEKPATHOBJECT path_{};
  tagMEKOVERVIEWDATA data_{};
};

KeptPathView& KeptView() {
  static KeptPathView kept;
  return kept;
}

tagMEKOVERVIEWDATA* KeptPathView::Rebuild(const tagMEKROUTE& route, const tagMEKMAPOBJECT& source, int level,
                                          int32_t angle) {
  // The old path goes before any early return, so a failed rebuild leaves an empty view rather
  // than a stale one.
  GUIDE_FreePathObject(&path_);
  std::memset(&data_, 0, sizeof data_);
  const Guidance* g = State();
  // The route is compared by address: any route other than the one being guided is shown from its
  // start, even while the car is driving.
  const bool guided = g != nullptr && g->Guiding() && g->Current() == &route && g->Progress().currentPoint >= 0;
  int32_t x = route.journey[0].x, y = route.journey[0].y, heading = 0;
  if (guided) {
    x = g->Progress().x;
    y = g->Progress().y;
    heading = LocationHeadingDegrees(g->Progress().location);
  } else if (route.pointCount > 0 && route.points[0].shape != nullptr) {
    x = route.points[0].shape[0];
    y = route.points[0].shape[1];
  }
  const int32_t width = source.screenRight - source.screenLeft, height = source.screenBottom - source.screenTop;
  if (width <= 0 || height <= 0) return nullptr;
  int32_t ux = 0, uy = 0;
  VIEW_GetLevelUnits(level, &ux, &uy);
  // A negative angle asks for the car's heading, which is 0 when not guided. Others are reduced to
  // one turn: 450 gives 90.
  const int32_t turn = angle >= 0 ? angle % kPathViewTurn : heading;
  VIEW_BuildMapObject(x, y, 0, 0, width, height, ux, uy, width / 2, height / 2, source.mode, 0, double(turn), &view_);
  if (!BuildPathObject(&route, &path_, &view_, 1, guided)) return nullptr;  // no view without its route
  data_.level = VIEW_GetScaleLevel(&view_);
  data_.scaleLabel = VIEW_GetScaleLabel(data_.level);
  data_.angle = int16_t(view_.angle);
  data_.mode = view_.mode;
  data_.pathCount = 1;
  data_.paths = &path_;
  int32_t s[2] = {};
  VIEW_WorldToScreen(x, y, s, &view_, 0);
  // The car may lie far off the screen. A plain cast would wrap, 40000 becoming -25536, so the
  // position stops at the edge of the 16-bit range.
  data_.car.screenX = int16_t(std::clamp<int32_t>(s[0], INT16_MIN, INT16_MAX));
  data_.car.screenY = int16_t(std::clamp<int32_t>(s[1], INT16_MIN, INT16_MAX));
  data_.car.worldX = x;
  data_.car.worldY = y;
  // The remainder of a negative sum is negative in C++, so a turn is added and reduced again:
  // heading 10 with a view angle of -30 gives -20, then 340.
  const int32_t onScreen = ((heading + view_.angle) % kPathViewTurn + kPathViewTurn) % kPathViewTurn;
  data_.car.angle = int16_t(onScreen);
  if (guided) {
    data_.car.widthClass = route.points[g->Progress().currentPoint].widthClass;
    data_.car.sector = COMM_GetAngleSector(onScreen, g->Params().sectors);
  }
  return &data_;
}

}  // namespace
}  // namespace guide

int GUIDE_GetPathView(const tagMEKROUTE* route, const tagMEKMAPOBJECT* source, int32_t level, int32_t angle,
                      tagMEKOVERVIEWDATA** out) try {
  if (out == nullptr) return 0;
  *out = nullptr;
  const guide::Guidance* g = guide::State();
  if (g == nullptr || source == nullptr) return 0;
  // Without a route the current one is shown. Guidance must exist even when the caller brings a
  // route.
  const tagMEKROUTE* r = route != nullptr ? route : g->Current();
  if (r == nullptr || r->points == nullptr) return 0;
  *out = guide::KeptView().Rebuild(*r, *source, std::clamp(level, 0, 12), angle);
  return *out != nullptr ? 1 : 0;
} catch (...) {
  // A throw may come after *out was cleared or while the view was being built; the caller sees
  // null and 0 either way.
  if (out != nullptr) *out = nullptr;
  return 0;
}

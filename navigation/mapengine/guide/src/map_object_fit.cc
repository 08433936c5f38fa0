// Map objects fitted to a world rectangle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "comm/geometry.h"
#include "guide/map_views.h"
#include "modules/view.h"

namespace guide {
namespace {

constexpr double kAspect = 0.98;
constexpr int32_t kLeastScale = 3;
constexpr int32_t kTooFineScale = 2;
// Views coarser than this level are never turned.
constexpr int kTurnedLevelLimit = 2;
constexpr double kRadiansPerDegree = 3.14159265358979 / 180;

struct MetreSize {
  int64_t width, height;
};

// Measures the box along the two lines through its centre.
MetreSize MetresOf(const WorldBox& box) {
  // Summed in 64 bits, since two large coordinates of the same sign could overflow 32.
  const int32_t cx = int32_t((int64_t(box.left) + box.right) / 2);
  const int32_t cy = int32_t((int64_t(box.bottom) + box.top) / 2);
  return {COMM_CalcDistance(box.left, cy, box.right, cy), COMM_CalcDistance(cx, box.bottom, cx, box.top)};
}

// The extent of a size seen in a view turned so that the heading points up.
MetreSize TurnedSize(const MetreSize& s, int32_t heading) {
  const double a = double(90 - int64_t{heading}) * kRadiansPerDegree;  // any heading a host gives
  const double c = std::fabs(std::cos(a)), n = std::fabs(std::sin(a));
  // At heading 90 a box of 200 by 100 metres keeps its size; at heading 0 the sides swap to 100 by
  // 200. Between them both sides add to each extent.
  return {int64_t(s.width * c + s.height * n), int64_t(s.width * n + s.height * c)};
}

}  // namespace

// Accepts any two opposite corners, in either order.
WorldBox BoxOfCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Width and height must be above zero, as both are divisors; adding half of them rounds to the
// nearest unit.
FitScales FitScalesFor(int64_t widthMetres, int64_t heightMetres, int32_t width, int32_t height) {
  int64_t x = (widthMetres * kFitUnitsPerMetre + width / 2) / width;
  int64_t y = (heightMetres * kFitUnitsPerMetre + height / 2) / height;
  // The smaller scale is raised, never the larger lowered, so the box still fits both ways. 100
  // and 50 become 100 and 98; 50 and 98 also become 100 and 98.
  if (double(x) * kAspect > double(y)) {
    y = int64_t(double(x) * kAspect + 0.5);
  } else {
    x = int64_t(double(y) / kAspect + 0.5);
  }
  if (x <= kTooFineScale && y <= kTooFineScale) x = y = kLeastScale;
  // Limited before the cast, since a huge box in a tiny view can exceed 32 bits.
  auto clampToInt = [](int64_t v) { return int32_t(std::min<int64_t>(v, INT32_MAX)); };
  return {clampToInt(x), clampToInt(y)};
}

}  // namespace guide

int GUIDE_FitMapObject(tagMEKMAPOBJECT* mapObject, int32_t width, int32_t height, int32_t angle,
                       const guide::WorldBox& box) {
  using namespace guide;
  if (mapObject == nullptr || width <= 0 || height <= 0) return 0;
  const MetreSize size = MetresOf(box);
  FitScales scales = FitScalesFor(size.width, size.height, width, height);
  bool turned = angle != 0;
  if (turned) {
    int32_t levelX = 0, levelY = 0;
    VIEW_GetLevelUnits(kTurnedLevelLimit, &levelX, &levelY);
    if (scales.x < levelX && scales.y < levelY) {
      // The turned box covers a different extent, so the fit is repeated for it. If the new scales
      // pass the level on either axis, the turn is given up and the first, unturned scales stay.
      const MetreSize seen = TurnedSize(size, angle);
      const FitScales again = FitScalesFor(seen.width, seen.height, width, height);
      if (again.x > levelX || again.y > levelY) {
        turned = false;
      } else {
        scales = again;
      }
    }
  }
  const int32_t cx = int32_t((int64_t(box.left) + box.right) / 2);
  const int32_t cy = int32_t((int64_t(box.bottom) + box.top) / 2);
  VIEW_BuildMapObject(cx, cy, 0, 0, width, height, scales.x, scales.y, -1, -1,
                      turned ? kMekViewHeadingUp : kMekViewNorthUp, 0, turned ? double(angle) : 0.0, mapObject);
  return 1;
}

// rect holds x and y of two opposite corners. The caller owns the result and hands it to
// GUIDE_DestroyMapObject; bad arguments or lack of memory give null.
tagMEKMAPOBJECT* GUIDE_CreateMapObject(int32_t kind, int32_t width, int32_t height, int32_t angle,
                                       const int32_t* rect) {
  if (rect == nullptr || width <= 0 || height <= 0) return nullptr;
  auto* o = new (std::nothrow) tagMEKMAPOBJECT{};
  if (o == nullptr) return nullptr;
  // The fit refuses only a null object or an empty size, both refused above.
  GUIDE_FitMapObject(o, width, height, angle, guide::BoxOfCorners(rect[0], rect[1], rect[2], rect[3]));
  // Set after the fit, so that nothing the fit writes to the object can replace it.
  o->kind = kind;
  return o;
}

void GUIDE_DestroyMapObject(tagMEKMAPOBJECT* mapObject) { delete mapObject; }

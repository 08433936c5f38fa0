// Guide arrows: the route from some metres before a junction to some metres
// after it, projected into a map object, with its tip and the tip's direction.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clamp/clamp.h"
#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/map_views.h"
#include "modules/view.h"
#include "path_lines.h"

namespace guide {
namespace {

constexpr size_t kArrowLines = 32;
constexpr size_t kArrowPoints = 1024;
constexpr int kDoubledLevel = 10;
constexpr int32_t kOffScreen = kMekArrowOffScreen;
constexpr float kOffScreen3D = -20.0f;

struct Vertex {
  int32_t x, y;
};

// One road's share of the stretch.
struct Piece {
  int32_t point;
  std::vector<int32_t> xy;
};

Vertex Between(Vertex a, Vertex b, double share) {
  // Held within int: a share past the stretch's end between far points would
  // otherwise wrap to the other side of the map.
  return {clamp::Truncate<int32_t>(std::round(a.x + (double(b.x) - a.x) * share)),
          clamp::Truncate<int32_t>(std::round(a.y + (double(b.y) - a.y) * share))};
}

Vertex ShapeVertex(const tagMEKGUIDEPOINT& p, int k) { return {p.shape[2 * k], p.shape[2 * k + 1]}; }

int UsedCount(const tagMEKGUIDEPOINT& p) { return std::min<int>(p.lastShape, p.shapeCount - 1) + 1; }

bool HasShape(const tagMEKGUIDEPOINT& p) { return p.shape != nullptr && p.shapeCount >= 2; }

// The pieces from `back` metres before the end of point j's used shape (over
// earlier points when it is shorter) to `forward` metres after it.
std::vector<Piece> Stretch(const tagMEKROUTE& route, int32_t j, int32_t back, int32_t forward) {
  std::vector<Piece> before;
  int32_t left = back;
  for (int32_t i = j; i >= 0 && left > 0; --i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    if (!HasShape(p)) break;
    Piece piece{i, {}};
    std::vector<Vertex> kept;
    int k = UsedCount(p) - 1;
    kept.push_back(ShapeVertex(p, k));
    for (; k > 0 && left > 0; --k) {
      const Vertex a = ShapeVertex(p, k), b = ShapeVertex(p, k - 1);
      const int32_t d = COMM_CalcDistance(a.x, a.y, b.x, b.y);
      if (d >= left) {
        kept.push_back(d > 0 ? Between(a, b, double(left) / d) : b);
        left = 0;
      } else {
        kept.push_back(b);
        left -= d;
      }
    }
    for (auto v = kept.rbegin(); v != kept.rend(); ++v) piece.xy.insert(piece.xy.end(), {v->x, v->y});
    before.push_back(std::move(piece));
  }
  std::vector<Piece> pieces(before.rbegin(), before.rend());
  left = forward;
  for (int32_t i = j + 1; i < route.pointCount && left > 0; ++i) {
    const tagMEKGUIDEPOINT& p = route.points[i];
    if (!HasShape(p)) break;
    Piece piece{i, {p.shape[0], p.shape[1]}};
    const int used = UsedCount(p);
    for (int k = 1; k < used && left > 0; ++k) {
      const Vertex a = ShapeVertex(p, k - 1), b = ShapeVertex(p, k);
      const int32_t d = COMM_CalcDistance(a.x, a.y, b.x, b.y);
      const Vertex end = d >= left ? (d > 0 ? Between(a, b, double(left) / d) : b) : b;
      left = d >= left ? 0 : left - d;
      piece.xy.insert(piece.xy.end(), {end.x, end.y});
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// In 3D views: the tip as a ground vertex when the screen shows it, and the
// last segment's direction on the ground (degrees counter-clockwise from
// the view's right).
void SetGroundTip(Vertex before, Vertex tip, const tagMEKMAPOBJECT& o, tagMEKGUIDEARROW* arrow) {
  int32_t screen[2] = {};
  if (VIEW_WorldToScreen(tip.x, tip.y, screen, &o, 0) != 1) return;
  int32_t turned[4] = {before.x, before.y, tip.x, tip.y};  // the view turns them in place
  float* ground = nullptr;
  int32_t n = 0;
  VIEW_ProjectPointsF(turned, 2, &ground, &n, &o);
  if (ground == nullptr || n != 2) return;
  std::copy(ground + 3, ground + 6, arrow->tip3D);
  // Ground x grows to the west of the view's centre, z to its north.
  double a = std::atan2(double(ground[5]) - ground[2], double(ground[0]) - ground[3]) * kDegreesPerRadian;
  if (a < 0) a += 360;
  arrow->angle3D = int32_t(std::lround(a)) % 360;
}

}  // namespace

void SetArrowTip(int32_t fromX, int32_t fromY, int32_t tipX, int32_t tipY, const tagMEKMAPOBJECT& o,
                 tagMEKGUIDEARROW* arrow) {
  constexpr int32_t kFullCircle = 360;
  int32_t s[2] = {}, r[2] = {};
  const bool inView = VIEW_WorldToScreen(tipX, tipY, s, &o, 0) == 1;
  VIEW_WorldToScreen(fromX, fromY, r, &o, 0);
  arrow->tipX = inView ? s[0] : kOffScreen;
  arrow->tipY = inView ? s[1] : kOffScreen;
  double a = std::atan2(double(r[1]) - s[1], double(s[0]) - r[0]) * kDegreesPerRadian;
  if (a < 0) a += kFullCircle;
  arrow->tipAngle = int16_t(std::lround(a) % kFullCircle);
}

}  // namespace guide

int GUIDE_BuildArrow(const tagMEKROUTE* route, tagMEKGUIDEARROW* arrow, int32_t point, int32_t back, int32_t forward,
                     const tagMEKMAPOBJECT* mapObject) try {
  using namespace guide;
  if (arrow == nullptr) return 0;
  std::memset(arrow, 0, sizeof *arrow);
  arrow->tipX = arrow->tipY = kOffScreen;
  arrow->tip3D[0] = arrow->tip3D[1] = arrow->tip3D[2] = kOffScreen3D;
  if (route == nullptr || route->points == nullptr || mapObject == nullptr || point < 0 || point >= route->pointCount) {
    return 0;
  }
  if (VIEW_GetScaleLevel(mapObject) == kDoubledLevel) {
    back = int32_t(std::min<int64_t>(int64_t(back) * 2, INT32_MAX));
    forward = int32_t(std::min<int64_t>(int64_t(forward) * 2, INT32_MAX));
  }
  const std::vector<Piece> pieces = Stretch(*route, point, std::max(back, 0), std::max(forward, 0));
  PathLines parts;
  if (!parts.Allocate(kArrowLines, kArrowPoints)) return kArrowNoMemory;
  const bool ground = WantsGroundLines(*mapObject);
  GroundLines parts3D;
  if (ground && !parts3D.Allocate(kArrowLines, kArrowPoints)) return kArrowNoMemory;
  arrow->widthClass = route->points[point].widthClass;
  Vertex tip{}, before{};
  bool haveTip = false;
  for (const Piece& piece : pieces) {
    const size_t n = piece.xy.size() / 2;
    if (n < 2) continue;
    const tagMEKGUIDEPOINT& p = route->points[piece.point];
    tagMEKPATHLINE head{};
    head.roadClass = uint8_t(p.roadClass);
    head.widthClass = p.widthClass;
    head.trafficState = p.trafficState;
    head.flags = kMekPathAhead;
    parts.AddClipped(piece.xy.data(), int(n), head, *mapObject);
    if (ground) {
      int32_t box[4];
      BoxOfPolyline(piece.xy.data(), int(n), box);
      parts3D.AddGround(piece.xy.data(), int(n), box, GroundHead(head), *mapObject);
    }
    // The tip's direction from the last segment of any length.
    for (size_t k = n - 1; k > 0; --k) {
      const Vertex a{piece.xy[2 * k - 2], piece.xy[2 * k - 1]}, b{piece.xy[2 * k], piece.xy[2 * k + 1]};
      if (a.x != b.x || a.y != b.y) {
        tip = b;
        before = a;
        haveTip = true;
        break;
      }
    }
  }
  arrow->parts = parts.Release(&arrow->partCount);
  arrow->parts3D = parts3D.Release(&arrow->partCount3D);
  if (haveTip) SetArrowTip(before.x, before.y, tip.x, tip.y, *mapObject, arrow);
  if (haveTip && ground) SetGroundTip(before, tip, *mapObject, arrow);
  return arrow->partCount;
} catch (...) {
  GUIDE_FreeArrow(arrow);
  return kArrowNoMemory;
}

void GUIDE_FreeArrow(tagMEKGUIDEARROW* arrow) {
  if (arrow == nullptr) return;
  guide::FreePathLines(arrow->parts);
  arrow->parts = nullptr;
  arrow->partCount = 0;
  guide::FreeGroundLines(arrow->parts3D);
  arrow->parts3D = nullptr;
  arrow->partCount3D = 0;
}

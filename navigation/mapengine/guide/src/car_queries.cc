// Questions about the guided route around the car: how far and at what angle
// the route lies from it, the shapes ahead of it, and the route's roads near
// a point.
#include <algorithm>
#include <cstdint>

#include "comm/geometry.h"
#include "guide/guidance.h"
#include "guide/route_object.h"

namespace guide {
namespace {

constexpr int32_t kFullCircle = 360;
constexpr int32_t kAllMetres = 268435456;

// Boxes and search rectangles are (left, top, right, bottom), y up.
bool BoxMeetsSearchRect(const int32_t box[4], const int32_t rect[4]) {
  return box[0] <= rect[2] && box[2] >= rect[0] && box[3] <= rect[1] && box[1] >= rect[3];
}

}  // namespace

int Guidance::GetStartDirection(int32_t* distance, int32_t* angle) const {
  if (!Guiding() || current_ == nullptr || progress_.currentPoint < 0) return 0;
  const tagMEKLOCINFO& car = progress_.location;
  if (distance != nullptr) *distance = COMM_CalcDistance(car.x, car.y, progress_.x, progress_.y);
  if (angle != nullptr) {
    const int32_t towards = COMM_CalcAngle(car.x, car.y, progress_.x, progress_.y);
    *angle = ((LocationHeadingDegrees(car) - towards) % kFullCircle + kFullCircle) % kFullCircle;
  }
  return 1;
}

int32_t Guidance::GetRoadShapePoint(int32_t** shapes, int32_t* counts, int32_t* outCount, int whole,
                                    int32_t metres) const {
  if (!Guiding() || current_ == nullptr || current_->points == nullptr) return -1;
  const tagMEKROUTE& route = *current_;
  if (shapes == nullptr || counts == nullptr) return route.pointCount;
  const int32_t here = std::max(progress_.currentPoint, 0);
  int32_t n = 0;
  if (whole == 1) {
    for (int32_t i = 0; i < route.pointCount; ++i, ++n) {
      shapes[n] = route.points[i].shape;
      counts[n] = route.points[i].shapeCount;
    }
  } else {
    const int32_t wanted = metres > 0 ? metres : kAllMetres;
    int64_t used = 0;  // a saved route's lengths may sum past int
    for (int32_t i = here + 1; i < route.pointCount && used < wanted; ++i, ++n) {
      shapes[n] = route.points[i].shape;
      counts[n] = route.points[i].shapeCount;
      used += route.points[i].length;
    }
  }
  if (outCount != nullptr) *outCount = n;
  return whole == 1 ? here : 0;
}

int32_t Guidance::GetGuideRoadID(int32_t x, int32_t y, int32_t n, int32_t* out, int32_t max) const {
  if (!Guiding() || current_ == nullptr || current_->points == nullptr || current_->planKind == kStraightKind ||
      out == nullptr) {
    return 0;
  }
  int32_t rect[4];
  COMM_MakeSearchRect(x, y, n, rect);
  int32_t count = 0;
  for (int32_t i = 0; i < current_->pointCount && count < max; ++i) {
    if (BoxMeetsSearchRect(current_->points[i].bound, rect)) out[count++] = current_->points[i].guideRoadNo;
  }
  return count;
}

}  // namespace guide

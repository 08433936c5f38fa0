// The progress update's junction views: which junction ahead opens one, and
// opening and dropping it through the builder's hooks.
#include <algorithm>

#include "guide/guidance.h"
#include "guide/route_progress.h"

namespace guide {
namespace {

constexpr int8_t kViewHighwayClass = 10, kViewClass11 = 11;

// Codes that show a junction view: 6-16, 19-21 and 23-127.
bool ViewCode(int8_t code) { return (code >= 6 && code <= 16) || (code >= 19 && code <= 21) || code >= 23; }

}  // namespace

// Needs a current route, as current_ is used unchecked.
bool Guidance::QualifiesForView(int32_t point) const {
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& q = route.points[point];
  if (!ViewCode(q.maneuver)) return false;
  // A point already passed gets distance 0 and so counts as near rather than negative.
  const int32_t d = std::max(PointEnd(q) - progress_.driven, 0);
  const int8_t roadClass = route.points[progress_.currentPoint].roadClass;
  // The class of the road being driven can only widen the range: with limits of 300 and 1000, a
  // junction 800 ahead qualifies on class 10 but not on an ordinary road.
  return d < params_.junctionDistance || (roadClass == kViewHighwayClass && d < params_.junctionHighway) ||
         (roadClass == kViewClass11 && d < params_.junctionClass11);
}

// The notice point is tried first if it has a picture; the maneuver gets its turn when the notice
// does not qualify. Comparing with view_.point keeps an open view from being opened again on each
// update.
void Guidance::OpenQualifyingView(int32_t maneuver) {
  tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& here = route.points[progress_.currentPoint];
  if (IsConnectingOrRoundabout(here) && !IsWaypointCode(here.maneuver)) return;
  const int32_t notice = progress_.noticePoint;
  if (notice >= 0 && notice != view_.point && HasJunctionPicture(&route.points[notice])) {
    if (QualifiesForView(notice)) {
      OpenJunctionView(notice);
      return;
    }
  }
  if (maneuver != view_.point && QualifiesForView(maneuver)) OpenJunctionView(maneuver);
}

// The old view is dropped before the point is checked, so a refused point also leaves no view
// open.
bool Guidance::OpenJunctionView(int32_t point) {
  DropJunctionView();
  if (current_ == nullptr || point < 0 || point >= current_->pointCount) return false;
  view_ = JunctionViewAt(*current_, point);
  params_.junctionOpen = 1;
  // The hook runs with view_ and junctionOpen already set. If it refuses, dropping the view takes
  // both back.
  if (viewHooks_.open != nullptr && !viewHooks_.open(current_, point)) {
    DropJunctionView();
    return false;
  }
  return true;
}

// The drop hook is called even when no view is open, and before view_ is cleared.
void Guidance::DropJunctionView() {
  if (viewHooks_.drop != nullptr) viewHooks_.drop();
  view_ = JunctionView{};
  params_.junctionOpen = 0;
  params_.junctionShown = 1;
}

}  // namespace guide

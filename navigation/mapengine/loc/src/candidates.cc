/*
 * Matches a position to the road table: a search keeps the segments within a distance and an angle
 * of the heading, Score rates them, and Order puts the lowest score first. Scored entries hold
 * indexes into the candidate list, so Score must follow each new search before they are read.
 * Score also fills in each candidate's foot and projection code. Separately, Snapper puts a
 * position onto one given road and, if asked, prefers the road used before it when that one lies
 * nearer.
 */
#include "loc/candidates.h"

#include <algorithm>
#include <cstdlib>

#include "clamp/clamp.h"

namespace loc {
namespace {

constexpr int32_t kUnknownDirectionAngle = 18000;
constexpr int32_t kConnectedReach = 50;        // metres, a direct neighbour's entry point
constexpr int32_t kSecondLevelReach = 49;      // metres, a neighbour's neighbour's entry point
constexpr int32_t kNearExit = 70;              // metres to the current road's exit end
constexpr int32_t kConnectedBonus = 15;
constexpr int32_t kConnectedGuideBonus = 25;
constexpr uint8_t kGuideForm = 2;
constexpr int32_t kSnapReach = 10000;
constexpr int32_t kSnapFeetApart = 20;

struct Travel {
  int32_t bearing;
  int32_t difference;
  int32_t reversed;
};

// A two-way segment takes the sense closer to the heading, a tie going to backward. With bearings
// 0 and 18000 and heading 17000 the differences are 17000 and 1000, so the result is bearing
// 18000, reversed 1.
Travel TravelOf(uint8_t direction, Point a, Point b, int32_t heading) {
  const int32_t forward = Bearing(a, b);
  const int32_t backward = Bearing(b, a);
  const Travel ahead{forward, std::abs(Turn(forward, heading)), 0};
  const Travel back{backward, std::abs(Turn(backward, heading)), 1};
  switch (direction) {
    case kOneWayForward: return ahead;
    case kOneWayBackward: return back;
    case kTwoWay: return back.difference <= ahead.difference ? back : ahead;
    // Half a turn, so a road of unknown direction passes only a search whose maxAngle is 18000 or
    // more.
    default: return {forward, kUnknownDirectionAngle, 0};
  }
}

// The end point through which a neighbour is entered.
Point EntryPoint(const Road& r, int32_t code) {
  return code == kFirstMeetsFirst || code == kFirstMeetsLast ? r.points[0] : r.points[r.pointCount - 1];
}

bool GuideRoad(const RoadTable& table, const Road& r) {
  return r.mark == kGuideMark || (table.marksApplied() && r.form == kGuideForm);
}

}  // namespace

template <typename Keep>
void CandidateList::Collect(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance, int32_t maxAngle,
                            Keep keep) {
  candidates_.clear();
  for (int32_t i = 0; i < table.count(); ++i) {
    const Road& r = table.road(i);
    if (!keep(r)) continue;
    for (int32_t s = 0; s + 1 < r.pointCount; ++s) {
      const Point a = r.points[s], b = r.points[s + 1];
      if (a == b) continue;
      const int32_t d = SegmentDistance(p, a, b, false);
      if (d > maxDistance) continue;
      const Travel travel = TravelOf(r.direction, a, b, heading);
      if (travel.difference > maxAngle) continue;
      // Tested only after a segment has passed the filters. A full list ends the whole scan, so it
      // holds the first matches in table order, not the nearest ones.
      if (static_cast<int>(candidates_.size()) >= kMaxCandidates) return;
      // The code and foot are placeholders until Score projects the position.
      candidates_.push_back({i, s, d, travel.difference, travel.bearing, kOnSegment, travel.reversed, {0, 0}});
    }
  }
}

void CandidateList::Search(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance, int32_t maxAngle) {
  Collect(table, p, heading, maxDistance, maxAngle, [](const Road&) { return true; });
}

int CandidateList::SearchKeys(const RoadTable& table, Point p, int32_t heading, int32_t maxDistance,
                              int32_t maxAngle, const int32_t* keys, int n) {
  // No keys means no candidates, rather than an unrestricted search.
  if (keys == nullptr || n <= 0) {
    candidates_.clear();
    return 0;
  }
  const int32_t* end = keys + n;
  Collect(table, p, heading, maxDistance, maxAngle, [&](const Road& r) { return std::find(keys, end, r.key) != end; });
  return static_cast<int>(candidates_.size());
}

// The current road counts as connected at any distance. Another road must turn up within two
// levels of its connections, with its entry point near the car.
bool CandidateList::Connected(const RoadTable& table, const ScoreContext& context, int32_t road) const {
  const int32_t current = context.currentRoad;
  if (road == current) return true;
  const Road& cr = table.road(current);
  if (cr.pointCount == 0) return false;
  // The exit end: for a two-way road the one its candidate travels towards.
  bool exitAtFirst = cr.direction == kOneWayBackward;
  if (cr.direction == kTwoWay) {
    // The first listed candidate of the current road decides, so the answer depends on the last
    // search; without one the exit is the last point.
    auto own = std::find_if(candidates_.begin(), candidates_.end(), [&](const Candidate& c) { return c.road == current; });
    exitAtFirst = own != candidates_.end() && own->reversed == 1;
  }
  const Point exit = exitAtFirst ? cr.points[0] : cr.points[cr.pointCount - 1];
  const bool nearExit = Distance(context.current, exit) < kNearExit;
  bool connected = false;
  // The second level is reached only when the car is within 70 m of the exit; direct neighbours
  // are tested at both ends regardless.
  table.WalkConnections(
      current, 2,
      [&](int32_t k, int depth, int32_t code) {
        if (k != road) return false;
        const int32_t reach = Distance(EntryPoint(table.road(k), code), context.current);
        connected = depth == 1 ? reach < kConnectedReach : reach <= kSecondLevelReach;
        // Returning false for an entry point too far away lets the walk go on, since the same road
        // may turn up again through its other end.
        return connected;
      },
      [&](int32_t) { return nearExit; });
  return connected;
}

void CandidateList::Score(const RoadTable& table, Point p, const ScoreWeights& w, const ScoreContext& context) {
  scored_.clear();
  const bool withCurrent = table.valid(context.currentRoad);
  for (size_t i = 0; i < candidates_.size(); ++i) {
    Candidate& c = candidates_[i];
    const Road& r = table.road(c.road);
    const Point a = r.points[c.segment], b = r.points[c.segment + 1];
    const Projection pr = Project(a, b, p);
    // Summed in 64 bits so the weighted products do not wrap, then saturated to 32 bits when
    // stored.
    int64_t overshoot = 0;
    if (pr.code == kOnSegment) {
      c.foot = pr.foot;
    } else {
      c.foot = pr.code == kBeforeStart ? a : b;
      // pr.foot lies on the segment's extended line, so this is how far it overshoots the end: 12
      // m at a weight of 3 adds 36.
      overshoot = int64_t(w.beyond) * Distance(pr.foot, c.foot);
    }
    c.code = pr.code;
    const int32_t d = Distance(p, c.foot);
    int64_t score = overshoot + int64_t(w.angle) * c.angleDifference + int64_t(w.distance) * d;
    if (r.mark == kGuideMark) score -= w.guideBonus;
    if (context.ringState && r.form == kRingForm) score -= w.ringBonus;
    // Tested apart from the mark, so a road with both mark 2 and form 2 gets the guide bonus
    // twice.
    if (table.marksApplied() && r.form == kGuideForm) score -= w.guideBonus;
    int32_t connected = 0;
    // Without a valid current road nothing is penalised and entries stay unconnected, which also
    // denies them the bonus in AdjustedDistance.
    if (withCurrent) {
      connected = Connected(table, context, c.road) ? 1 : 0;
      if (!connected) score += w.unconnectedPenalty;
    }
    scored_.push_back({static_cast<int32_t>(i), clamp::Saturate<int32_t>(score), connected});
  }
}

void CandidateList::Order() {
  // Stable, so equal scores keep table order.
  std::stable_sort(scored_.begin(), scored_.end(),
                   [](const ScoredCandidate& a, const ScoredCandidate& b) { return a.score < b.score; });
}

// entry indexes the scored list, not the candidates. The result may be negative: a connected guide
// road 10 m away gives 10 - 25 = -15.
int32_t CandidateList::AdjustedDistance(const RoadTable& table, int entry) const {
  const ScoredCandidate& e = scored_[entry];
  const Candidate& c = candidates_[e.candidate];
  if (!e.connected) return c.distance;
  const bool guide = table.marksApplied() && GuideRoad(table, table.road(c.road));
  return c.distance - (guide ? kConnectedGuideBonus : kConnectedBonus);
}

namespace {

struct SnapAt {
  int32_t segment = -1;
  Projection projection{};
  int32_t distance = 0;  // to the foot clamped onto the segment
};

SnapAt NearestSegment(const RoadTable& table, Point p, int32_t road) {
  SnapAt at;
  if (!table.valid(road)) return at;
  const Road& r = table.road(road);
  int32_t best = kSnapReach;
  for (int32_t s = 0; s + 1 < r.pointCount; ++s) {
    const int32_t d = SegmentDistance(p, r.points[s], r.points[s + 1], false);
    // Equal distances go to the later segment, as at a point two segments share.
    if (d <= best) {
      best = d;
      at.segment = s;
    }
  }
  if (at.segment < 0) return at;
  const Point a = r.points[at.segment], b = r.points[at.segment + 1];
  at.projection = Project(a, b, p);
  const Point clamped = at.projection.code == kOnSegment ? at.projection.foot
                        : at.projection.code == kBeforeStart ? a
                                                             : b;
  at.distance = Distance(p, clamped);
  return at;
}

Point Clamped(const RoadTable& table, int32_t road, const SnapAt& at) {
  const Road& r = table.road(road);
  if (at.projection.code == kBeforeStart) return r.points[at.segment];
  if (at.projection.code == kBeyondEnd) return r.points[at.segment + 1];
  return at.projection.foot;
}

}  // namespace

// The foot returned is the unclamped projection; ClampedFoot bounds it. The segment is -1 when the
// road is invalid or nothing lies within reach.
SnapResult Snapper::Snap(const RoadTable& table, Point p, int32_t road, bool preferPrevious) {
  const SnapAt given = NearestSegment(table, p, road);
  SnapResult result{road, given.segment, given.projection.foot, given.projection.code};
  if (!preferPrevious || !table.valid(road)) return result;
  const int32_t key = table.road(road).key;
  // Keys outlive a table rebuild, unlike indexes. Only a change shifts them: keys 7, 7, 9 leave 7
  // as the previous one.
  if (key != lastKey_) {
    previousKey_ = lastKey_;
    lastKey_ = key;
  }
  const int32_t previous = table.IndexOfKey(previousKey_);
  if (given.segment < 0 || previous < 0 || previous == road) return result;
  const SnapAt before = NearestSegment(table, p, previous);
  if (before.segment < 0) return result;
  // The previous road wins only when strictly nearer and with the clamped feet under 20 m apart.
  // At 25 m against 30 m it wins with feet 12 m apart, but not with feet 40 m apart. lastKey_
  // still names the given road.
  if (given.distance > 0 && before.distance < given.distance &&
      Distance(Clamped(table, road, given), Clamped(table, previous, before)) < kSnapFeetApart) {
    return {previous, before.segment, before.projection.foot, before.projection.code};
  }
  return result;
}

// Needs Score to have run: until then the code says on-segment and the foot is still zero.
Point ClampedFoot(const RoadTable& table, const Candidate& c) {
  const Road& road = table.road(c.road);
  if (c.code == kBeforeStart) return road.points[c.segment];
  if (c.code == kBeyondEnd) return road.points[c.segment + 1];
  return c.foot;
}

// snap.road must be valid and snap.segment not -1, as both serve as indexes.
Point ClampedFoot(const RoadTable& table, const SnapResult& snap) {
  const Road& road = table.road(snap.road);
  if (snap.code == kBeforeStart) return road.points[snap.segment];
  if (snap.code == kBeyondEnd) return road.points[snap.segment + 1];
  return snap.foot;
}

}  // namespace loc

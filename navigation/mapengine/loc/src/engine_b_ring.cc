// Engine B on ring roads: entering the ring state from the road, the ring
// step with its leaving rules, and the ring GPS rule.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "loc/engine_b.h"
#include "loc/positioning.h"
#include "loc/rings.h"

namespace loc {
namespace {

// Scored so that ring roads (4000) and guide roads (5000) stand out; the
// ring bonus applies while engine B is in its ring state.
constexpr SearchSet kRingSet{85, 10000, {500, 1, 1000, 4000, 5000, 2000}};

// Entering.
constexpr int kRingWalkRoads = 128;
constexpr int32_t kRingEndSegmentReach = 30;  // metres; a ring's first or last segment nearer than this
constexpr int32_t kRingTurnAway = 1000;       // heading off the track's segment, modulo a half turn
constexpr int32_t kRingSideReach = 29;        // metres to a ring segment ahead while turning
constexpr int32_t kEngineBRingCentreReach = 400;
constexpr double kRingAllowance = 30;
// The ring step.
constexpr double kRingSettle = 30;         // metres in the ring state before the circle pulls
constexpr int32_t kRingPullBeyond = 10;    // metres outside the circle before the pull
constexpr int32_t kRingOutward = 6000;     // bearing from the centre this far off the heading: not leaving
constexpr int32_t kRingRoadBonus = 10;     // metres nearer for ring roads among the members
constexpr int32_t kRingTurnToLeave = 1000;
constexpr double kRingPassBy = 30;         // metres beyond the radius driven without turning
constexpr int kRingEmptySteps = 5;
constexpr double kRingEmptyDistance = 15;
constexpr double kRingLeaveDistance = 30, kRingLeaveAstray = 20;
constexpr int32_t kRingAstray = 20;        // metres between the display and the position
// The ring GPS rule.
constexpr int kRingRuleFixes = 7;
constexpr int kRingRuleSteadyFixes = 5;
constexpr int32_t kRingRuleRadius = 50;
constexpr size_t kRingRuleTrack = 19;
constexpr int kRingSectorRecords = 5;
constexpr int32_t kRingSectorReach = 40;
constexpr int32_t kRingCrossTrackClear = 5;
constexpr int32_t kRingFixSpeed = 1500;
constexpr int32_t kRingSameSideGap = 3;
constexpr int32_t kRingSmallestHalf = 2;
constexpr int32_t kRingAlignedSegment = 4500;

bool RingEndNear(const Road& r, Point p) {
  if (r.form != kRingForm || r.pointCount < 2) return false;
  const int32_t n = r.pointCount;
  return SegmentDistance(p, r.points[0], r.points[1], false) < kRingEndSegmentReach ||
         SegmentDistance(p, r.points[n - 2], r.points[n - 1], false) < kRingEndSegmentReach;
}

// A ring segment whose nearest point lies within reach and ahead of the car
// (within a quarter turn of its heading); -1 when none.
int32_t RingAhead(const RoadTable& table, Point p, int32_t heading) {
  for (int32_t i = 0; i < table.count(); ++i) {
    const Road& r = table.road(i);
    if (r.form != kRingForm) continue;
    for (int32_t s = 0; s + 1 < r.pointCount; ++s) {
      const Foot f = SegmentFoot(r.points[s], r.points[s + 1], p);
      if (f.distance > kRingSideReach) continue;
      if (f.distance == 0 || std::abs(Turn(heading, Bearing(p, f.point))) <= kQuarterTurn) return i;
    }
  }
  return -1;
}

bool OnRingCircle(const EngineBRing& ring, Point p) {
  return ring.radius > 0 && Distance(ring.centre, p) < ring.radius;
}

}  // namespace

// The matched road's connections, depth first, each road once: a ring whose
// end segment is near enters the ring; so does, while turning away from the
// track's segment, a ring segment just ahead, or a matched ring road.
int32_t EngineB::RingTest(const Positioning& m, int32_t matched) const {
  const RoadTable& table = m.table_;
  if (!table.valid(matched)) return -1;
  const Point here{m.current_.x, m.current_.y};
  std::vector<bool> seen(table.count(), false);
  std::vector<int32_t> stack;
  auto pushNeighbours = [&](int32_t road) {
    const size_t from = stack.size();
    for (int32_t e = table.road(road).firstConnection; e >= 0; e = table.connection(e).next) {
      if (!seen[table.connection(e).road]) stack.push_back(table.connection(e).road);
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());  // first neighbour on top
  };
  seen[matched] = true;
  pushNeighbours(matched);
  for (int visited = 0; !stack.empty() && visited < kRingWalkRoads;) {
    const int32_t road = stack.back();
    stack.pop_back();
    if (seen[road]) continue;
    seen[road] = true;
    ++visited;
    if (RingEndNear(table.road(road), here)) return road;
    pushNeighbours(road);
  }
  if (motion_ != kTurning) return -1;
  if (!track_.empty()) {
    int32_t away = std::abs(Turn(track_.front().segmentBearing, m.current_.heading));
    if (away > kQuarterTurn) away = kHalfTurn - away;
    if (away > kRingTurnAway) {
      const int32_t ahead = RingAhead(table, here, m.current_.heading);
      if (ahead >= 0) return ahead;
    }
  }
  return table.road(matched).form == kRingForm ? matched : -1;
}

void EngineB::EnterRing(Positioning& m, int32_t ring) {
  const CandidateList& list = m.candidates_;
  if (list.scored().empty()) {
    PushFree(m);
  } else {
    Push(m, 0, list.candidates()[list.scored()[0].candidate].travelBearing);
  }
  ring_ = EngineBRing{};
  ring_.members = RingMembers(m.table_, ring);
  ring_.radius = RingCentre(m.table_, {m.current_.x, m.current_.y}, kEngineBRingCentreReach, RingFeet::kEngineB,
                            &ring_.centre);
  ring_.allowance = kRingAllowance;
  stateDistance_ = 0;
  state_ = kBRing;
}

void EngineB::PullTowardsRing(Positioning& m) const {
  if (ring_.radius <= 0) return;
  const Point here{m.current_.x, m.current_.y};
  const int32_t fromCentre = Distance(ring_.centre, here);
  const int32_t bearing = Bearing(ring_.centre, here);
  double to;
  if (fromCentre < ring_.radius / 3.0) {
    to = 2.0 * ring_.radius / 3;
  } else if (fromCentre > ring_.radius + kRingPullBeyond &&
             std::abs(Turn(bearing, m.current_.heading)) >= kRingOutward) {
    to = ring_.radius;
  } else {
    return;
  }
  const Point p = Move(ring_.centre, to, bearing);
  m.current_.x = p.x;
  m.current_.y = p.y;
}

// The scored entry on a member road nearest to the car, ring roads counted
// nearer; -1 when no member road is among the candidates.
int EngineB::NearestRingMember(const Positioning& m) const {
  const CandidateList& list = m.candidates_;
  int nearest = -1;
  int32_t nearestDistance = 0;
  for (size_t i = 0; i < list.scored().size(); ++i) {
    const Candidate& c = list.candidates()[list.scored()[i].candidate];
    const Road& r = m.table_.road(c.road);
    if (std::find(ring_.members.begin(), ring_.members.end(), r.key) == ring_.members.end()) continue;
    const int32_t d = c.distance - (r.form == kRingForm ? kRingRoadBonus : 0);
    if (nearest < 0 || d < nearestDistance) {
      nearest = static_cast<int>(i);
      nearestDistance = d;
    }
  }
  return nearest;
}

// Without a turn of more than 10 degrees the car only passed by; after one it
// leaves when no road is found, or once it has driven away from the circle
// on a road that is not a ring.
bool EngineB::RingLeaves(const Positioning& m, int best) {
  if (std::abs(ring_.turn) > kRingTurnToLeave) ring_.turned = true;
  if (!ring_.turned) return stateDistance_ > ring_.radius + kRingPassBy;
  const double move = std::abs(lastMove_);
  if (best < 0) {
    ++ring_.emptySteps;
    ring_.emptyDistance += move;
    if (ring_.emptySteps > kRingEmptySteps && ring_.emptyDistance > kRingEmptyDistance) return true;
  } else {
    ring_.emptySteps = 0;
    ring_.emptyDistance = 0;
  }
  const Point here{m.current_.x, m.current_.y};
  const bool onRingRoad =
      best >= 0 && m.table_.road(m.candidates_.candidates()[m.candidates_.scored()[best].candidate].road).form ==
                       kRingForm;
  if (OnRingCircle(ring_, here) || onRingRoad) {
    ring_.outside = 0;
  } else if (best >= 0) {
    ring_.outside += move;
  }
  const bool astray = Distance({m.display_.x, m.display_.y}, here) > kRingAstray;
  return ring_.outside > ring_.allowance + (astray ? kRingLeaveAstray : kRingLeaveDistance);
}

void EngineB::LeaveRing(Positioning& m, int entry) {
  state_ = kBOnRoad;
  stateDistance_ = 0;
  headingLock_ = false;
  corrections_.afterRing = true;
  if (entry < 0) {
    reachable_.clear();
    PushFree(m);
    return;
  }
  const Candidate& c = m.candidates_.candidates()[m.candidates_.scored()[entry].candidate];
  reachable_.assign(1, c.road);
  Push(m, entry, c.travelBearing);
}

void EngineB::RingStep(Positioning& m) {
  const bool settled = stateDistance_ >= kRingSettle || OnRingCircle(ring_, {m.current_.x, m.current_.y});
  if (settled) PullTowardsRing(m);
  CandidateList& list = m.candidates_;
  const Point here{m.current_.x, m.current_.y};
  list.Search(m.table_, here, m.current_.heading, kRingSet.radius, kRingSet.angle);
  list.Score(m.table_, here, kRingSet.weights, {here, m.table_.IndexOfKey(m.matchedKey_), true});
  list.Order();
  ring_.headingTurned = false;
  const int best = list.scored().empty() ? -1 : 0;
  if (RingLeaves(m, best)) {
    LeaveRing(m, best);
    return;
  }
  if (best < 0) {
    PushFree(m);
    return;
  }
  const int member = settled ? NearestRingMember(m) : -1;
  const int entry = member >= 0 ? member : best;
  Push(m, entry, list.candidates()[list.scored()[entry].candidate].travelBearing);
}

// Stands in for the GPS correction in the ring, with steady fixes around a
// ring of some size and a track long enough to judge them.
void EngineB::RingGpsRule(Positioning& m, int32_t type) {
  if (m.fixes_.count() <= kRingRuleFixes || !SteadyGps(m, kRingRuleSteadyFixes) ||
      ring_.radius < kRingRuleRadius || track_.size() <= kRingRuleTrack) {
    return;
  }
  const GpsFix& f0 = m.fixes_.fix(0);
  if (f0.x <= 0 || f0.y <= 0) return;
  if (type == MEK_SIGN_ODOMETER) {
    RingPulseCorrection(m);
    RingPullToFix(m);
  } else if (type == MEK_SIGN_GYRO) {
    RingHeadingTurn(m);
  }
}

// Fix 0 seen in one sector by the newest five records: ahead, the next
// pulses count double; behind, half. Cleared while fix 0 lies within 5 m of
// the heading line.
void EngineB::RingPulseCorrection(const Positioning& m) {
  const GpsFix& f0 = m.fixes_.fix(0);
  const Point fix{f0.x, f0.y};
  const TrackRecord& newest = track_.front();
  const Point at{newest.reckoned.x, newest.reckoned.y};
  const int sector = Sector(at, newest.reckoned.heading, fix);
  bool same = sector >= 0;
  for (int i = 1; i < kRingSectorRecords && same; ++i) {
    const TrackRecord& t = track_[i];
    same = Sector({t.reckoned.x, t.reckoned.y}, t.reckoned.heading, fix) == sector;
  }
  if (same && Distance(at, fix) <= kRingSectorReach) {
    if (sector >= 1 && sector <= 3) pulseCorrection_ = 1;
    if (sector >= 5 && sector <= 7) pulseCorrection_ = -1;
  }
  if (CrossTrack(at, newest.reckoned.heading, fix) < kRingCrossTrackClear) pulseCorrection_ = 0;
}

// Once per fix: the position goes to fix 0 when the newest match and the fix
// lie on one side of the circle some way apart from each other, and halfway
// towards it when they lie on either side.
void EngineB::RingPullToFix(Positioning& m) {
  const GpsFix& f0 = m.fixes_.fix(0);
  if (f0.status != 'A' || f0.speed <= kRingFixSpeed) return;
  if (ring_.pulledOnce && f0.time == ring_.pulledFixTime) return;
  ring_.pulledOnce = true;
  ring_.pulledFixTime = f0.time;
  const Point track{track_.front().matched.x, track_.front().matched.y};
  const Point fix{f0.x, f0.y};
  const int32_t b = Distance(track, ring_.centre);
  const int32_t r = Distance(fix, ring_.centre);
  Point to = fix;
  if ((b < ring_.radius) == (r < ring_.radius)) {
    if (std::abs(b - r) <= kRingSameSideGap) return;
  } else {
    const int32_t half = Distance(track, fix) / 2;
    if (half < kRingSmallestHalf) return;
    PointAlong(track, fix, half, &to);
  }
  m.current_.x = to.x;
  m.current_.y = to.y;
}

// Once per track record: when the matched segment and fix 0 both turn the
// same way from the track heading, the heading turns by the smaller turn.
void EngineB::RingHeadingTurn(Positioning& m) {
  const GpsFix& f0 = m.fixes_.fix(0);
  const TrackRecord& t = track_.front();
  if (ring_.headingTurned || f0.heading < 0 || t.roadKey == 0) return;
  const int32_t heading = t.reckoned.heading;
  int32_t segment = t.segmentBearing;
  if (std::abs(Turn(heading, segment)) > kQuarterTurn) segment = Normalise(segment + kHalfTurn);
  const int32_t toSegment = Turn(heading, segment);
  const int32_t toFix = Turn(heading, f0.heading);
  if (std::abs(toSegment) > kRingAlignedSegment || toSegment == 0 || toFix == 0 || (toSegment > 0) != (toFix > 0)) {
    return;
  }
  m.current_.heading = Normalise(m.current_.heading + (std::abs(toSegment) < std::abs(toFix) ? toSegment : toFix));
  ring_.headingTurned = true;
}

}  // namespace loc

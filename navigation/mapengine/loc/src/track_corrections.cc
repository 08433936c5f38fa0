// Engine B's track corrections on the road: snaps of the dead-reckoned
// position back onto the matched road.
#include "loc/track_corrections.h"

#include <cmath>
#include <cstdlib>

#include "loc/engine_b.h"
#include "loc/positioning.h"

namespace loc {
namespace {

// On-road trust.
constexpr int32_t kTrustNear = 5;
constexpr double kTrustLongSegment = 30;
constexpr int32_t kTrustAngleLong = 2000, kTrustAngleTurning = 4000, kTrustAngle = 3000;
constexpr int32_t kTrustReach = 25, kTrustReachTurningLong = 12, kTrustReachTurning = 20;
// Corner snap: a turn of about a quarter (or more than a near half) turn
// judged after some straight driving.
constexpr double kCornerStraight = 10;
constexpr int32_t kCornerTurnLow = 7001, kCornerTurnHigh = 10999, kCornerTurnBack = 16000;
constexpr int32_t kCornerAligned = 2000;
// Straight and turning snaps look back over the track.
constexpr size_t kSnapTrackRecords = 6;
constexpr int32_t kStraightSpacing = 19;   // metres since the last straight snap
constexpr int32_t kStraightWalk = 20;
constexpr int32_t kStraightHeadings = 1000;
constexpr int32_t kStraightApartLow = 15, kStraightApartHigh = 25;
constexpr int32_t kStraightEndReach = 25;
constexpr double kStraightLongSegment = 30;
constexpr int32_t kTurningSpacing = 49;
constexpr int32_t kTurningWalk = 10;
constexpr double kTurningShortSegment = 40;
// Shielded snap.
constexpr int32_t kShieldedFromFirst = 60, kShieldedFromLast = 40, kShieldedSpacing = 50;
constexpr int32_t kShieldedAligned = 1500;

Point Reckoned(const TrackRecord& t) { return {t.reckoned.x, t.reckoned.y}; }
Point Matched(const TrackRecord& t) { return {t.matched.x, t.matched.y}; }

double SegmentLength(const Road& r, int32_t segment) {
  if (segment < 0 || segment + 1 >= r.pointCount) return 0;
  return DistanceReal(r.points[segment], r.points[segment + 1]);
}

bool InList(const RoadTable& table, int32_t road, int32_t other) {
  for (int32_t e = table.road(road).firstConnection; e >= 0; e = table.connection(e).next) {
    if (table.connection(e).road == other) return true;
  }
  return false;
}

// The same road, or one that meets it at an end.
bool RoadsMeet(const RoadTable& table, int32_t keyA, int32_t keyB) {
  if (keyA == keyB) return true;
  const int32_t a = table.IndexOfKey(keyA), b = table.IndexOfKey(keyB);
  return a >= 0 && b >= 0 && (InList(table, a, b) || InList(table, b, a));
}

bool StraightOrStopped(int32_t motion) { return motion == kStraight || motion == kStopped; }

}  // namespace

int32_t OnRoadTrust(const RoadTable& table, const Candidate& c, bool turning) {
  if (c.distance <= kTrustNear) return 1;
  const bool longSegment = SegmentLength(table.road(c.road), c.segment) > kTrustLongSegment;
  const int32_t angle = longSegment ? kTrustAngleLong : turning ? kTrustAngleTurning : kTrustAngle;
  const int32_t reach = !turning ? kTrustReach : longSegment ? kTrustReachTurningLong : kTrustReachTurning;
  return c.angleDifference < angle && c.distance < reach ? 1 : 0;
}

// Run after the match of every odometer sample; the snaps only on the road.
void EngineB::CorrectTrack(Positioning& m) {
  corrections_.last = kNoCorrection;
  FollowTurns(m);
  if (state_ != kBOnRoad || track_.empty() || track_.front().roadKey == 0) {
    corrections_.afterRing = false;  // left the ring onto no road: nothing to snap to
    return;
  }
  if (CornerSnap(m) || AfterRingSnap(m)) return;
  StraightSnap(m);
  TurningSnap(m);
  ShieldedSnap(m);
}

void EngineB::SnapToDisplay(Positioning& m, int32_t heading, TrackCorrection rule) {
  m.current_ = {m.display_.x, m.display_.y, heading};
  fractionX_ = fractionY_ = 0;
  corrections_.last = rule;
}

// Remembers where each turn began (heading and road) and how far the car has
// driven straight since it ended.
void EngineB::FollowTurns(const Positioning& m) {
  TrackCorrectionState& c = corrections_;
  if (motion_ == kTurning) {
    if (!c.turnHeld) {
      c.turnHeld = true;
      c.turnStartHeading = c.beforeTurnHeading;
      c.turnStartRoad = c.beforeTurnRoad;
    }
    c.straightAfterTurn = 0;
    return;
  }
  if (c.turnHeld && motion_ == kStraight) c.straightAfterTurn += std::fabs(lastMove_);
  c.beforeTurnHeading = m.current_.heading;
  c.beforeTurnRoad = track_.empty() ? 0 : track_.front().roadKey;
}

// Judged once per turn, after more than 10 m of straight driving: a corner
// between the road the turn began on and the matched road, with the heading
// along the matched segment.
bool EngineB::CornerSnap(Positioning& m) {
  TrackCorrectionState& c = corrections_;
  if (!c.turnHeld || c.straightAfterTurn <= kCornerStraight) return false;
  c.turnHeld = false;
  const TrackRecord& t = track_.front();
  const int32_t change = std::abs(Turn(c.turnStartHeading, m.current_.heading));
  const bool corner = (change >= kCornerTurnLow && change <= kCornerTurnHigh) || change > kCornerTurnBack;
  if (!corner || std::abs(Turn(t.segmentBearing, m.current_.heading)) > kCornerAligned ||
      !RoadsMeet(m.table_, t.roadKey, c.turnStartRoad)) {
    return false;
  }
  SnapToDisplay(m, t.segmentBearing, kCornerSnap);
  return true;
}

bool EngineB::AfterRingSnap(Positioning& m) {
  if (!corrections_.afterRing) return false;
  corrections_.afterRing = false;
  SnapToDisplay(m, track_.front().segmentBearing, kAfterRingSnap);
  return true;
}

// Every 20 m or so of straight driving on one road: when the match moved as
// far as the car did (15 to 25 m) and is trusted, the car goes onto it.
void EngineB::StraightSnap(Positioning& m) {
  const size_t n = track_.size();
  if (n <= kSnapTrackRecords) return;
  const TrackRecord& newest = track_[0];
  const Point at = Reckoned(newest);
  if (Distance(corrections_.lastTrack, at) <= kStraightSpacing || newest.carried != 0 ||
      !StraightOrStopped(track_[1].motion)) {
    return;
  }
  size_t i = 1;
  while (i < n && track_[i].roadKey == newest.roadKey && StraightOrStopped(track_[i].motion) &&
         Distance(Reckoned(track_[i]), at) <= kStraightWalk) {
    ++i;
  }
  if (i >= n) return;
  const TrackRecord& far = track_[i];
  if (Distance(Reckoned(far), at) <= kStraightWalk || newest.motion != kStraight || far.roadKey != newest.roadKey ||
      std::abs(Turn(far.reckoned.heading, newest.reckoned.heading)) >= kStraightHeadings || newest.trusted == 0) {
    return;
  }
  const int32_t apart = Distance(Matched(far), Matched(newest));
  const int32_t road = m.table_.IndexOfKey(newest.roadKey);
  if (apart < kStraightApartLow || apart > kStraightApartHigh || road < 0) return;
  const Road& r = m.table_.road(road);
  const Point shown{m.display_.x, m.display_.y};
  const bool midRoad = Distance(shown, r.points[0]) > kStraightEndReach &&
                       Distance(shown, r.points[r.pointCount - 1]) > kStraightEndReach;
  const bool alongSegment = midRoad && SegmentLength(r, newest.segment) > kStraightLongSegment;
  SnapToDisplay(m, alongSegment ? newest.segmentBearing : m.current_.heading, kStraightSnap);
  corrections_.lastTrack = shown;
}

// While turning on a short segment of the one reachable road, the car goes
// onto the match once it has turned over more than 10 m on that road.
void EngineB::TurningSnap(Positioning& m) {
  const size_t n = track_.size();
  if (n <= kSnapTrackRecords) return;
  const TrackRecord& newest = track_[0];
  const Point at = Reckoned(newest);
  if (Distance(corrections_.lastTrack, at) <= kTurningSpacing || newest.carried != 0 || newest.motion != kTurning) {
    return;
  }
  size_t i = 1;
  while (i < n && track_[i].motion == kTurning && Distance(Reckoned(track_[i]), at) <= kTurningWalk) ++i;
  if (i >= n) return;
  const TrackRecord& far = track_[i];
  const int32_t road = m.table_.IndexOfKey(newest.roadKey);
  if (far.motion != kTurning || Distance(Reckoned(far), at) <= kTurningWalk || far.roadKey != newest.roadKey ||
      reachable_.size() != 1 || road < 0 || SegmentLength(m.table_.road(road), newest.segment) >= kTurningShortSegment) {
    return;
  }
  SnapToDisplay(m, newest.segmentBearing, kTurningSnap);
}

// With the GPS out on a shielded road, well inside it and far from the last
// remembered track position, the car is put onto the matched segment.
void EngineB::ShieldedSnap(Positioning& m) {
  if (m.gpsStatus_ == 'A') return;
  const TrackRecord& newest = track_[0];
  const int32_t road = m.table_.IndexOfKey(newest.roadKey);
  if (road < 0) return;
  const Road& r = m.table_.road(road);
  if (!IsShielded(r) || newest.segment < 0 || newest.segment + 1 >= r.pointCount) return;
  const Point here{m.current_.x, m.current_.y};
  if (Distance(here, r.points[0]) <= kShieldedFromFirst || Distance(here, r.points[r.pointCount - 1]) <= kShieldedFromLast ||
      Distance(here, corrections_.lastTrack) <= kShieldedSpacing ||
      std::abs(Turn(m.current_.heading, newest.segmentBearing)) > kShieldedAligned) {
    return;
  }
  const Foot foot = SegmentFoot(r.points[newest.segment], r.points[newest.segment + 1], here);
  m.current_ = {foot.point.x, foot.point.y, newest.segmentBearing};
  m.display_ = m.current_;
  corrections_.last = kShieldedSnap;
}

}  // namespace loc

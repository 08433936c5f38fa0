/*
 * Keeps the car matched to a shielded road while its GPS fixes run beside that road. ShieldedRule
 * watches for this during normal road following and switches the engine to the shifted state.
 * ShiftedStep then moves the last position by the motion of the fixes, not to the fixes
 * themselves, and matches the result against a limited list of roads. ShiftedMatching holds that
 * list, the anchor and offset of the shift, and the distance driven off shielded roads. The list
 * must be started before a shifted step can use it.
 */
#include "loc/shifted_matching.h"

#include <algorithm>

#include "loc/engine_a.h"
#include "loc/positioning.h"

namespace loc {
namespace {

constexpr int kChainEntries = 48;         // connection entries looked at per listed road
constexpr int32_t kSteadyFixReach = 80;      // metres: record 0 within this of records 1 and 2
constexpr int32_t kAnchorReach = 50;      // metres from the anchor before it moves
constexpr int32_t kShiftReach = 80;       // metres from the current position: rebase
constexpr int32_t kRoadStartReach = 100;  // metres from the road's (or segment's) first point
constexpr int32_t kShiftedLost = 701;     // metres from the fix to the matched road
constexpr int32_t kShieldedGap = 25;      // metres between fix and shielded road to start
constexpr int32_t kLeaveReach = 30, kLeaveAngle = 1000;
// Metres driven without a break off shielded roads before shifted matching ends.
constexpr double kOffShieldedMode1 = 200, kOffShieldedMode2 = 100;
constexpr SearchSet kShiftedSet{100, 9000, {500, 3, 500, 0, 7500, 7500}};

Point ShiftPlus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point ShiftMinus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

int ConnectionsOfKey(const RoadTable& table, int32_t key) {
  const int32_t road = table.IndexOfKey(key);
  return road < 0 ? 0 : table.ConnectionCount(road);
}

}  // namespace

bool ShiftedMatching::Listed(int32_t key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void ShiftedMatching::Add(int32_t key, int8_t flag) {
  // A key already listed keeps its first flag, even if it is met again with one that would walk
  // further.
  if (static_cast<int>(keys_.size()) >= kMaxKeys || Listed(key)) return;
  keys_.push_back(key);
  flags_.push_back(flag);
}

void ShiftedMatching::Start(const RoadTable& table, int32_t matchedKey) {
  *this = ShiftedMatching();
  keys_.push_back(matchedKey);
  // The first road is expanded as part of the chain whatever its kind.
  flags_.push_back(kExpandChain);
  rememberedKey_ = matchedKey;
  initialised_ = true;
  Grow(table, matchedKey);
}

// Walks breadth-first through a list that grows while it is read. Shielded neighbours continue the
// chain; an ordinary road next to the chain is expanded once more, and ordinary roads behind that
// one end the walk. From shielded S through ordinary A to ordinary B, the flags are kExpandChain,
// kExpandOneMore and kEndOfWalk. Calling it again is harmless to existing entries, since Add skips
// listed keys.
void ShiftedMatching::Grow(const RoadTable& table, int32_t matchedKey) {
  for (size_t i = 0; i < keys_.size() && static_cast<int>(keys_.size()) < kMaxKeys; ++i) {
    const int8_t flag = flags_[i];
    if (flag == kEndOfWalk) break;
    const int32_t road = table.IndexOfKey(keys_[i]);
    // Keys are stored instead of indices, so one that the present table lacks is passed over but
    // stays listed.
    if (road < 0) continue;
    int n = 0;
    for (int32_t e = table.road(road).firstConnection; e >= 0 && n < kChainEntries; e = table.connection(e).next, ++n) {
      const Road& next = table.road(table.connection(e).road);
      Add(next.key, IsShielded(next) ? kExpandChain : flag == kExpandChain ? kExpandOneMore : kEndOfWalk);
    }
  }
  const int32_t matched = table.IndexOfKey(matchedKey);
  if (matched < 0) return;
  // Adds the matched road's direct neighbours even if the walk ended before reaching that road.
  for (int32_t e = table.road(matched).firstConnection; e >= 0; e = table.connection(e).next) {
    Add(table.road(table.connection(e).road).key, kEndOfWalk);
  }
}

// Restarts the shift from the current position plus the latest movement of the fixes. With r1
// (1000, 0), r0 (1010, 0) and current (1000, 50), the offset is (10, 0) and the result (1010, 50).
Point ShiftedMatching::Rebase(const Fixes& fixes, Point current) {
  offset_ = ShiftMinus(fixes.r0, fixes.r1);
  reference_ = fixes.r1;
  anchor_ = current;
  offsetValid_ = true;
  return ShiftPlus(current, offset_);
}

Point ShiftedMatching::Shift(const Fixes& fixes, Point current, bool keepAnchor) {
  const bool steady =
      fixes.count >= 3 && Distance(fixes.r0, fixes.r1) <= kSteadyFixReach && Distance(fixes.r0, fixes.r2) <= kSteadyFixReach;
  Point shifted;
  if (!steady) {
    // Too few fixes or a jump among them: the newest movement is not used, and the last offset
    // carries the position on.
    shifted = ShiftPlus(current, offset_);
    reference_ = fixes.r1;
    anchor_ = current;
  } else if (offsetValid_ && (keepAnchor || Distance(current, anchor_) <= kAnchorReach)) {
    // Adds all fix movement since the reference to the anchor, so a constant sideways error
    // cancels out. After a rebase with reference (1000, 0) and anchor (1000, 50), a fix at (1025,
    // 0) gives (1025, 50).
    shifted = ShiftPlus(ShiftMinus(fixes.r0, reference_), anchor_);
    offset_ = ShiftMinus(fixes.r0, fixes.r1);
  } else {
    shifted = Rebase(fixes, current);
  }
  if (Distance(shifted, current) > kShiftReach) shifted = Rebase(fixes, current);
  return shifted;
}

void ShiftedMatching::Remember(int32_t matchedKey) {
  // Repeats are ignored, so previousKey_ is the road before this one, not the road at the previous
  // fix.
  if (matchedKey == rememberedKey_) return;
  previousKey_ = rememberedKey_;
  rememberedKey_ = matchedKey;
}

double ShiftedMatching::CountOffShielded(bool shielded, double metres) {
  // Touching a shielded road resets the sum, so only an unbroken stretch counts.
  offShielded_ = shielded ? 0 : offShielded_ + metres;
  return offShielded_;
}

// After the on-road step: a shielded road whose fixes run more than 25 m
// beside it starts shifted matching (mode 1, and mode 2 when the external
// dead reckoning allows), unless a road that is not shielded lies nearer to
// the fix than the shielded road does and no route says otherwise.
void EngineA::ShieldedRule(Positioning& m) {
  const RoadTable& table = m.table_;
  const MatchRecord& r = records_[0];
  const int32_t road = table.IndexOfKey(r.roadKey);
  if (road < 0 || !IsShielded(table.road(road))) {
    shifted_.LeaveShieldedRoads();
    return;
  }
  if (state_ != kOnRoad || m.mode_ == kModeGpsAuto) return;
  int32_t a = m.mode_ == kModeGpsExternal ? ExternalShieldedDistance(m) : r.roadDistance;
  bool enter = a > kShieldedGap && (m.mode_ == kModeGps || m.externalWord5_ == 0);
  const CandidateList& list = m.candidates_;
  for (size_t i = 0; enter && i < list.scored().size(); ++i) {
    const Candidate& c = list.candidates()[list.scored()[i].candidate];
    if (c.distance >= a) continue;
    if (c.road == road) {
      // The shielded road's own candidate may lower the limit for those after it. With a at 40 and
      // its candidate at 35, an ordinary road at 37 later in the order no longer prevents the
      // start, but an earlier one does.
      a = c.distance;
    } else if (!IsShielded(table.road(c.road)) && table.road(road).mark != kGuideMark) {
      enter = false;
    }
  }
  if (!shifted_.initialised()) {
    // The list is started on the first shielded road even if shifted matching does not begin yet.
    // On entering, growth is left to ShiftedStep, which does it first.
    shifted_.Start(table, r.roadKey);
  } else if (!enter) {
    shifted_.Grow(table, r.roadKey);
  }
  if (!enter) return;
  state_ = kShifted;
  if (m.mode_ == kModeGpsExternal) ResetExternalForShifted(m);
}

void EngineA::ShiftedStep(Positioning& m) {
  MatchRecord& r = records_[0];
  const RoadTable& table = m.table_;
  const int32_t road = table.IndexOfKey(m.matchedKey_);
  shifted_.Grow(table, m.matchedKey_);
  const SnapResult snap = road >= 0 ? m.snapper_.Snap(table, r.fix, road, false) : SnapResult{-1, -1, {}, 0};
  // A matched key missing from the table also ends here, so the road index is valid below.
  if (snap.segment < 0 || Distance(r.fix, ClampedFoot(table, snap)) >= kShiftedLost) {
    Unmatched();
    state_ = kAcquiring;
    return;
  }
  // Must come before the chain test, which reads both remembered keys.
  shifted_.Remember(m.matchedKey_);
  const Point current{m.current_.x, m.current_.y};
  const Road& matched = table.road(road);
  // Near the start of the road the anchor is kept across the junction, unless
  // the car came along a plain chain of roads (one connection each).
  const bool chain = ConnectionsOfKey(table, shifted_.rememberedKey()) == 1 &&
                     ConnectionsOfKey(table, shifted_.previousKey()) == 1;
  const bool nearStart = !chain && (Distance(current, matched.points[0]) <= kRoadStartReach ||
                                    Distance(current, matched.points[snap.segment]) <= kRoadStartReach);
  // Missing older records are filled with the newest fix; the count lets Shift see that they are
  // not real.
  const ShiftedMatching::Fixes fixes{r.fix, count_ > 1 ? records_[1].fix : r.fix, count_ > 2 ? records_[2].fix : r.fix,
                                     count_};
  const Point shifted = shifted_.Shift(fixes, current, nearStart);
  m.log_.AppendFormatted("@OFF %ld %ld ", static_cast<long>(shifted.x), static_cast<long>(shifted.y));

  CandidateList& list = m.candidates_;
  const auto& keys = shifted_.keys();
  // Searches around the shifted point and among listed keys only, so a nearby road that is not in
  // the list cannot be taken.
  list.SearchKeys(table, shifted, r.fixHeading, kShiftedSet.radius, kShiftedSet.angle, keys.data(),
                  static_cast<int>(keys.size()));
  if (list.candidates().empty()) {
    Unmatched();
    state_ = kAcquiring;
    return;
  }
  list.Score(table, shifted, kShiftedSet.weights, {current, road, false});
  list.Order();
  const auto& scored = list.scored();
  auto candidate = [&](size_t i) -> const Candidate& { return list.candidates()[scored[i].candidate]; };
  // The best score wins unless the current road is no farther away. The current road then gives
  // way only to a better-scored one that is strictly nearer. With distances 20, 12 and own 15 in
  // score order, own beats 20, then 12 is taken.
  size_t chosen = 0;
  size_t own = 0;
  while (own < scored.size() && candidate(own).road != road) ++own;
  if (own < scored.size() && candidate(own).distance <= candidate(0).distance) {
    chosen = own;
    for (size_t i = 0; i < own; ++i) {
      if (candidate(i).distance < candidate(own).distance) {
        chosen = i;
        break;
      }
    }
  }
  const Candidate& c = candidate(chosen);
  const Road& taken = table.road(c.road);
  r.matched = ClampedFoot(table, c);
  r.matchedHeading = r.roadBearing = r.outputHeading = c.travelBearing;
  // This distance is measured from the shifted point, not from the fix.
  r.roadDistance = c.distance;
  r.roadKey = taken.key;

  // Back to following roads once the GPS lies on an ordinary road again, or
  // after a stretch driven off shielded roads.
  const bool fixOnRoad =
      SegmentDistance(r.fix, taken.points[c.segment], taken.points[c.segment + 1], false) < kLeaveReach;
  if (fixOnRoad && c.angleDifference < kLeaveAngle && !IsShielded(taken)) {
    state_ = kOnRoad;
    // The next steady shift must then rebase instead of continuing from an old anchor.
    shifted_.InvalidateOffset();
  }
  const double step = count_ > 1 ? DistanceReal(records_[1].fix, r.fix) : 0;
  const double limit = m.mode_ == kModeGpsExternal ? kOffShieldedMode2 : kOffShieldedMode1;
  // With fixes 15 m apart in mode 2, the seventh step off shielded roads brings the sum to 105 and
  // ends shifted matching.
  if (shifted_.CountOffShielded(IsShielded(taken), step) > limit) state_ = kOnRoad;
}

}  // namespace loc

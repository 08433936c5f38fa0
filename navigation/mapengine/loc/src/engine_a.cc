#include "loc/engine_a.h"

#include <algorithm>
#include <cstdlib>

#include "loc/fix_corrections.h"
#include "loc/fix_history.h"
#include "loc/positioning.h"
#include "loc/rings.h"

namespace loc {
namespace {

constexpr int32_t kNoValue = -1;
constexpr int32_t kStaleTime = 300000;     // ms behind the last match: start over
constexpr int32_t kFixJump = 100;          // metres between records: refused
// The way driven, for a fix without a course of its own: from the fix up to
// this many records back (a longer base evens out the fixes' noise), at
// least this many metres.
constexpr int32_t kTravelledHeadingFixes = 3;
constexpr int32_t kTravelledHeadingStep = 5;
constexpr int32_t kSmoothFloor = 1000;     // 1/100 km/h
constexpr int32_t kSmoothFrom = 800;
constexpr int32_t kFewSatellites = 3;
constexpr int32_t kSteadyStepMin = 2, kSteadyStepMax = 50;
constexpr int32_t kFixGap01 = 1500, kFixGap02 = 4000, kFixGap12 = 1500;
constexpr int32_t kSlowForBearing = 500;
constexpr int32_t kBearingDisagrees = 2000;
constexpr int32_t kFixTurnTooSharp = 6000;
constexpr int32_t kSamePlace = 1;          // metres

constexpr SearchSet kAcquireSet{40, 4000, {500, 2, 500, 0, 4000, 0}};
constexpr SearchSet kFollowSet{100, 9000, {500, 3, 500, 0, 10000, 20000}};
constexpr int32_t kFollowGuideBonusExternal = 17500;
constexpr int32_t kHandOverFixes = 2;  // in a row nearer than the matched road
constexpr int32_t kConfirmFixes = 5;   // a road taken without a connection is unconfirmed this long

// Acquisition limits (parameter 4 = 0, then = 1).
constexpr int32_t kAcquireScore = 20000, kAcquireDistance = 30, kAcquireAngle = 1500, kAcquireSpeed = 1499;
constexpr int32_t kAcquireNearDistance = 14, kAcquireNearAngle = 999, kAcquireNearSpeed = 500;
constexpr int32_t kAnchorDistance = 9, kAnchorAngle = 2999, kAnchorTurn = 4500, kAnchorTravel = 60;
constexpr int32_t kAcquireCount = 3;
constexpr int32_t kStrictScore = 30000, kStrictDistance = 40, kStrictAngle = 3000, kStrictSpeed = 300;
constexpr int32_t kStrictCount = 1;

// Display.
constexpr int32_t kStationaryReach = 24;   // metres
constexpr int32_t kJumpTurn = 4500;
constexpr int32_t kJumpDistance = 100;
constexpr int32_t kReverseBearing = 15000;
constexpr int32_t kGlideTime = 1000;       // ms of gliding after a match
constexpr int32_t kDisplayMoveUnits = 6;
constexpr int32_t kSlowOdometer = 200;

// Dead reckoning along shielded roads while the GPS is out.
constexpr int32_t kGpsSilence = 3000;        // ms without a fix sample, mode 0
constexpr int32_t kFixesBeforeSilence = 6;
constexpr int kShieldedConnections = 36;
constexpr int32_t kShieldedReach = 50;       // metres to a shielded road ahead
constexpr int32_t kFastOdometer = 6000;
constexpr double kFastFactor = 1.2, kSlowFactor = 1.4;
constexpr int32_t kCrawlSpeed = 1000;        // 1/100 km/h
constexpr double kCrawlMetresPerSecond = 2.7777777777777777;
constexpr int32_t kSuccessorReach = 30;      // metres from the successor's line
constexpr int32_t kMinMoveGap = 100;         // ms between moves that advance the state
constexpr int kMaxSuccessors = 10;

}  // namespace

void EngineA::Reset() {
  count_ = 0;
  state_ = kAcquiring;
  smoothedSpeed_ = 0;
  acquisitionCounter_ = 0;
  anchorHeld_ = false;
  handOver_ = {};
  unconfirmedFixes_ = 0;
  ringMembers_.clear();
  shifted_ = ShiftedMatching();
  compass_ = CompassHeading();
  external_.Reset();
}

void EngineA::Open() {
  std::move_backward(records_.begin(), records_.end() - 1, records_.end());
  records_[0] = MatchRecord{{kNoValue, kNoValue}, kNoValue, kNoValue, kNoAltitude, {kNoValue, kNoValue}, kNoValue,
                            kNoValue, kNoAltitude, 0, 0, 0, 0, 0, kNoValue};
  count_ = std::min(count_ + 1, kRecords);
}

void EngineA::Place(Point foot, int32_t roadKey) {
  if (state_ == kAcquiring) state_ = kOnRoad;
  if (count_ == 0) Open();
  records_[0].fix = records_[0].matched = foot;
  records_[0].roadKey = roadKey;
}

void EngineA::Unmatched() {
  MatchRecord& r = records_[0];
  r.matched = r.fix;
  r.matchedHeading = r.fixHeading;
  r.roadKey = 0;
  r.outputHeading = r.fixHeading;
}

int32_t EngineA::Step(Positioning& m, int32_t type) {
  const SampleStore& store = m.store_;
  // Stale only behind a match: with none yet (0) there is nothing to be behind.
  const int64_t staleBefore = int64_t{m.lastMatchedTime_} - kStaleTime;
  if ((type == MEK_SIGN_POSITION || type == MEK_SIGN_AZIMUTH) && m.lastMatchedTime_ != 0 &&
      store.Count(MEK_SIGN_POSITION) > 0 && store.Count(MEK_SIGN_AZIMUTH) > 0 &&
      store.NewestTime(MEK_SIGN_POSITION) < staleBefore && store.NewestTime(MEK_SIGN_AZIMUTH) < staleBefore) {
    m.lastMatchedTime_ = 0;
    m.store_.ClearAll();
    m.fixes_.Clear();
    Reset();
    m.matchedKey_ = 0;
    return 0;
  }
  if (m.mode_ == kModeGpsExternal) external_.Update(m, type, state_);
  m.fixes_.AddToFix(type, store, m.mode_);
  if (count_ == 0) {
    Open();
    MatchRecord& r = records_[0];
    r.fix = r.matched = {m.current_.x, m.current_.y};
    r.fixHeading = r.matchedHeading = m.current_.heading;
    r.fixSpeed = r.matchedSpeed = m.currentSpeed_;
    r.roadKey = m.matchedKey_;
    r.outputHeading = m.current_.heading;
  }
  if (type == MEK_SIGN_SPEED && m.gpsStatus_ != 'V') {
    const int32_t speed = store.Peek(MEK_SIGN_SPEED, 0)->value.value;
    // In 64 bits: a speed anywhere in its range; the mean fits again.
    if (speed > kSmoothFrom) smoothedSpeed_ = static_cast<int32_t>((int64_t{speed} + 3 * int64_t{smoothedSpeed_}) / 4);
    smoothedSpeed_ = std::max(smoothedSpeed_, kSmoothFloor);
  }
  const FixHistory& fixes = m.fixes_;
  if (fixes.count() > 0 && fixes.fix(0).time != 0 && fixes.fix(0).time != records_[0].fixTime) {
    Open();
    records_[0].fixTime = fixes.fix(0).time;
  }
  if (type == MEK_SIGN_SPEED) TakeLateSpeed(m);
  if (!Intake(m)) return FinishStep(m, 0);

  m.lastMatched_ = m.display_;
  m.lastMatchedSpeed_ = m.displaySpeed_;
  m.lastMatchedAltitude_ = m.displayAltitude_;
  MatchRecord& r = records_[0];
  if (m.gpsStatus_ == 'V') {
    r.matched = {m.current_.x, m.current_.y};
    r.matchedHeading = m.current_.heading;
    r.outputHeading = m.outputHeading_;
    m.displayStepDistance_ = m.displayHeadingStep_ = 0;
  } else {
    Match(m);
    StepAhead(m);
    m.current_ = {r.matched.x, r.matched.y, r.matchedHeading};
    m.currentSpeed_ = r.matchedSpeed;
    m.currentAltitude_ = r.matchedAltitude;
    m.matchedKey_ = r.roadKey;
    m.outputHeading_ = r.outputHeading;
    SetTarget(m);
    m.CheckPacketNeeded();
  }
  // 0 is "no match yet" (a start or a start over): the first match's time is
  // taken as it is, so a clock that wrapped to negative readings is not found
  // stale again at every fix.
  if (type != MEK_SIGN_COMPASS) {
    const int32_t newest = store.NewestTime(type);
    m.lastMatchedTime_ = m.lastMatchedTime_ == 0 ? newest : std::max(m.lastMatchedTime_, newest);
  }
  r.done = 1;
  return FinishStep(m, 1);
}

// A receiver sends a fix's speed after its azimuth, so the fix is matched
// before its speed arrives: the speed goes to the matched record and the car
// when it comes, and a display held as standing on the stale speed is set
// again. Without it every record took its speed from the record before, and
// the car never had one.
void EngineA::TakeLateSpeed(Positioning& m) {
  MatchRecord& r = records_[0];
  if (count_ == 0 || r.done == 0 || m.fixes_.count() == 0 || m.gpsStatus_ == 'V') return;
  const GpsFix& f = m.fixes_.fix(0);
  if (f.speed < 0 || f.time != r.fixTime) return;
  r.fixSpeed = r.matchedSpeed = f.speed;
  m.currentSpeed_ = f.speed;
  if (m.stationary_) {
    m.stationary_ = false;
    SetTarget(m);
  }
}

int32_t EngineA::FinishStep(Positioning& m, int32_t matched) {
  const int32_t result = CompassStep(m, matched);
  // The mode-2 correction follows a matched fix: between a position sample
  // and its azimuth it would put the origin back onto the previous match.
  if (matched > 0 && m.mode_ == kModeGpsExternal && external_.Active() && state_ != kAcquiring &&
      state_ != kShifted) {
    external_.Correction(m, *this);
  }
  return result;
}

// Whether record 0 now holds a usable fix. Fix 0 must carry a heading of its
// own (the azimuth of its fix period): a position whose azimuth is still to
// come is matched when the azimuth arrives, not with the previous heading.
bool EngineA::Intake(Positioning& m) {
  const FixHistory& fixes = m.fixes_;
  MatchRecord& r0 = records_[0];
  // A record once matched keeps its fix: the samples that follow it within
  // its fix period must not pull record 1's position into it.
  if (fixes.count() == 0 || r0.done != 0) return false;
  const GpsFix& f = fixes.fix(0);
  const MatchRecord* r1 = count_ > 1 ? &records_[1] : nullptr;
  if (HasPosition(f)) {
    r0.fix = PositionOf(f);
    r0.fixTime = f.time;
  } else if (r1 && r0.fix.x <= 0) {
    // A refused fix keeps its own position: it is what the next fix is
    // compared with, so after a gap or a wild fix the plausible ones that
    // follow are taken again instead of being held against a stale point.
    r0.fix = r1->fix;
  }
  if (r1 && r0.fix.x > 0 && r1->fix.x > 0 && Distance(r0.fix, r1->fix) > kFixJump) return false;
  r0.fixHeading = f.heading >= 0 ? f.heading : (r1 ? r1->fixHeading : kNoValue);
  // A fix whose receiver gave no course carries the heading of the fix
  // before, which after a turn points along the road left behind: the car
  // heads the way it went over the last fixes instead, once it moved far
  // enough to tell.
  if (f.headingRepeated) TakeTravelledHeading(r0);
  r0.fixSpeed = f.speed >= 0 ? f.speed : (r1 ? r1->fixSpeed : kNoValue);
  r0.fixAltitude = f.altitude != kNoAltitude ? f.altitude : (r1 ? r1->fixAltitude : kNoAltitude);
  const bool usable = HasPosition(f) && f.heading >= 0;
  if (f.status == 'A' || f.status == 'V') m.gpsStatus_ = f.status;

  const int32_t matched = m.table_.IndexOfKey(m.matchedKey_);
  if (m.mode_ == kModeGpsAuto && matched >= 0) {
    const bool shielded = IsShielded(m.table_.road(matched));
    if (shielded && f.satellites >= 0 && f.satellites <= kFewSatellites && m.gpsStatus_ == 'A') {
      m.gpsStatus_ = 'V';
      return false;
    }
    if (m.store_.azimuthMissing() && m.gpsStatus_ == 'A') m.gpsStatus_ = 'V';
    if (shielded && m.gpsStatus_ == 'A') {
      bool steady = fixes.count() >= 3;
      for (int i = 0; steady && i < 2; ++i) {
        const int32_t step = Distance({fixes.fix(i).x, fixes.fix(i).y}, {fixes.fix(i + 1).x, fixes.fix(i + 1).y});
        steady = step >= kSteadyStepMin && step <= kSteadyStepMax;
      }
      steady = steady && fixes.fix(0).time - fixes.fix(1).time <= kFixGap01 &&
               fixes.fix(0).time - fixes.fix(2).time <= kFixGap02 && fixes.fix(1).time - fixes.fix(2).time <= kFixGap12;
      if (!steady) m.gpsStatus_ = 'V';
    }
  }
  stepAhead_ = 0;
  if (usable && m.mode_ == kModeGpsAuto) {
    Corrections(m);
    // On a road and while acquiring, the road is chosen at the measured
    // point and the match then steps ahead along it (StepAhead): a fix
    // stepped ahead before matching reached the next road 10 to 15 m before
    // the car did at every junction. In the ring and shifted states the
    // stepped fix is matched.
    const Point measured = r0.fix;
    ExtrapolateFix(fixes, r0);
    if (state_ == kOnRoad || state_ == kAcquiring) {
      stepAhead_ = DistanceReal(measured, r0.fix);
      r0.fix = measured;
    }
  }
  return usable;
}

void EngineA::TakeTravelledHeading(MatchRecord& r0) const {
  if (r0.fix.x <= 0) return;
  const int32_t back = std::min(count_ - 1, kTravelledHeadingFixes);
  for (int32_t i = back; i >= 1; --i) {
    const Point from = records_[static_cast<size_t>(i)].fix;
    if (from.x > 0 && Distance(from, r0.fix) >= kTravelledHeadingStep) {
      r0.fixHeading = Bearing(from, r0.fix);
      return;
    }
  }
}

void EngineA::Corrections(Positioning& m) {
  const FixHistory& fixes = m.fixes_;
  if (fixes.count() < 3 || count_ < 2 || m.gpsStatus_ != 'A') return;
  MatchRecord& r0 = records_[0];
  const MatchRecord& r1 = records_[1];
  if (r0.fixSpeed < m.params_[kParamHeadingTrustSpeed - 1]) r0.fixHeading = r1.fixHeading;
  if (r0.fixSpeed < kSlowForBearing && r0.fix != r1.fix &&
      std::abs(Turn(Bearing(r1.fix, r0.fix), r0.fixHeading)) > kBearingDisagrees) {
    r0.fixHeading = r1.fixHeading;
  }
  if (fixes.fix(1).heading >= 0 && std::abs(Turn(fixes.fix(0).heading, fixes.fix(1).heading)) > kFixTurnTooSharp) {
    r0.fixHeading = r1.fixHeading;
  }
  if (r1.fix.x > 0 && Distance(r0.fix, r1.fix) < kSamePlace) r0.fix = r1.fix;
  CorrectFixJump(fixes, r0);
}

void EngineA::Match(Positioning& m) {
  MatchRecord& r = records_[0];
  r.matchedSpeed = r.fixSpeed;
  r.matchedAltitude = r.fixAltitude;
  m.stationary_ = false;
  m.displayDriven_ = false;
  if (state_ == kAcquiring) {
    Acquire(m);
  } else if (state_ == kRingRoad) {
    RingStep(m);
  } else if (state_ == kShifted) {
    ShiftedStep(m);
  } else {
    Follow(m);
  }
}

void EngineA::StepAhead(Positioning& m) {
  if (stepAhead_ <= 0) return;
  MatchRecord& r = records_[0];
  const int32_t road = r.roadKey != 0 ? m.table_.IndexOfKey(r.roadKey) : -1;
  if (road < 0) {
    r.matched = Move(r.matched, stepAhead_, r.fixHeading);
    return;
  }
  // Along the matched road, held at its end.
  const SnapResult snap = m.snapper_.Snap(m.table_, Move(r.matched, stepAhead_, r.roadBearing), road, false);
  if (snap.segment >= 0) r.matched = ClampedFoot(m.table_, snap);
}

void EngineA::TakeCandidate(Positioning& m, int entry) {
  MatchRecord& r = records_[0];
  const Candidate& c = m.candidates_.candidates()[m.candidates_.scored()[entry].candidate];
  const Road& road = m.table_.road(c.road);
  r.matched = ClampedFoot(m.table_, c);
  r.matchedHeading = r.fixHeading;
  r.roadKey = road.key;
  r.roadBearing = c.travelBearing;
  r.roadDistance = c.distance;
  r.outputHeading = r.fixHeading;
}

void EngineA::Acquire(Positioning& m) {
  MatchRecord& r = records_[0];
  CandidateList& list = m.candidates_;
  list.Search(m.table_, r.fix, r.fixHeading, kAcquireSet.radius, kAcquireSet.angle);
  if (list.candidates().empty()) {
    Unmatched();
    acquisitionCounter_ = 0;
    return;
  }
  list.Score(m.table_, r.fix, kAcquireSet.weights, {{m.current_.x, m.current_.y}, -1, false});
  list.Order();
  const ScoredCandidate& best = list.scored()[0];
  const Candidate& c = list.candidates()[best.candidate];
  const int32_t speed = r.fixSpeed;
  bool take = false;
  if (m.params_[kParamStrictRules - 1] == 0) {
    const bool good = (best.score <= kAcquireScore && c.distance <= kAcquireDistance &&
                       c.angleDifference <= kAcquireAngle && speed > kAcquireSpeed) ||
                      (c.distance <= kAcquireNearDistance && c.angleDifference <= kAcquireNearAngle &&
                       speed > kAcquireNearSpeed);
    acquisitionCounter_ = good ? acquisitionCounter_ + 1 : 0;
    if (c.distance > kAnchorDistance || c.angleDifference > kAnchorAngle) {
      anchorHeld_ = false;
    } else {
      if (!anchorHeld_ || std::abs(Turn(anchor_.heading, r.fixHeading)) >= kAnchorTurn) {
        anchor_ = {r.fix.x, r.fix.y, r.fixHeading};
        anchorHeld_ = true;
      }
      if (Distance({anchor_.x, anchor_.y}, r.fix) > kAnchorTravel) acquisitionCounter_ = kAcquireCount + 1;
    }
    take = acquisitionCounter_ > kAcquireCount;
  } else {
    const bool bad = best.score > kStrictScore || c.distance > kStrictDistance || c.angleDifference > kStrictAngle ||
                     speed < kStrictSpeed;
    acquisitionCounter_ = bad ? 0 : acquisitionCounter_ + 1;
    take = acquisitionCounter_ > kStrictCount;
  }
  if (!take) {
    Unmatched();
    return;
  }
  TakeCandidate(m, 0);
  state_ = kOnRoad;
  handOver_ = {};
}

void EngineA::Follow(Positioning& m) {
  MatchRecord& r = records_[0];
  CandidateList& list = m.candidates_;
  const int32_t current = m.table_.IndexOfKey(m.matchedKey_);
  list.Search(m.table_, r.fix, r.fixHeading, kFollowSet.radius, kFollowSet.angle);
  if (list.candidates().empty() || current < 0) {
    Unmatched();
    state_ = kAcquiring;
    return;
  }
  ScoreWeights weights = kFollowSet.weights;
  if (m.mode_ == kModeGpsExternal) weights.guideBonus = kFollowGuideBonusExternal;
  list.Score(m.table_, r.fix, weights, {{m.current_.x, m.current_.y}, current, false});
  list.Order();
  TakeCandidate(m, FollowedEntry(m, current));
  BlendHeading(m);
  if (m.mode_ == kModeGpsExternal) external_.Creep(m, *this);
  EnterRingIfNear(m);
  if (OffRoad(m)) {
    Unmatched();
    state_ = kAcquiring;
  }
  ShieldedRule(m);
}

int EngineA::FollowedEntry(const Positioning& m, int32_t current) {
  const CandidateList& list = m.candidates_;
  const auto& scored = list.scored();
  int matchedEntry = -1;
  for (size_t i = 0; i < scored.size(); ++i) {
    if (list.candidates()[scored[i].candidate].road == current) {
      matchedEntry = static_cast<int>(i);
      break;
    }
  }
  // A road taken without a connection from the matched one (the car lost
  // it, or a road beside took over) starts unconfirmed.
  auto take = [&](int entry) {
    handOver_ = {};
    if (!scored[entry].connected) unconfirmedFixes_ = kConfirmFixes;
    return entry;
  };
  if (matchedEntry < 0) return take(0);
  // A road ranked before the matched one takes over when it is nearer (by
  // the adjusted distance); the matched road is kept otherwise.
  const int32_t keep = list.AdjustedDistance(m.table_, matchedEntry);
  for (int i = 0; i < matchedEntry; ++i) {
    if (list.AdjustedDistance(m.table_, i) < keep) return take(i);
  }
  if (unconfirmedFixes_ > 0) --unconfirmedFixes_;
  // An unconnected road (a carriageway or service road beside the matched
  // one) ranks behind it by its penalty even when the car plainly runs on
  // it. It takes over once it has been the nearer road for two fixes in a
  // row, so single noisy fixes beside the road are not followed: by the
  // matched road's connected bonus once that road is confirmed, by any
  // margin while it is not (one fix, as after a gap, decides between two
  // roads side by side no better than a coin). Not from a shielded road:
  // there the fixes run beside the road by nature.
  if (IsShielded(m.table_.road(current))) {
    handOver_ = {};
    return matchedEntry;
  }
  const int32_t held =
      unconfirmedFixes_ > 0 ? list.candidates()[scored[matchedEntry].candidate].distance : keep;
  int nearer = -1;
  for (int i = matchedEntry + 1; i < static_cast<int>(scored.size()); ++i) {
    if (!scored[i].connected && list.AdjustedDistance(m.table_, i) < held) {
      nearer = i;
      break;
    }
  }
  if (nearer < 0) {
    handOver_ = {};
    return matchedEntry;
  }
  const int32_t key = m.table_.road(list.candidates()[scored[nearer].candidate].road).key;
  handOver_.fixes = handOver_.roadKey == key ? handOver_.fixes + 1 : 1;
  handOver_.roadKey = key;
  if (handOver_.fixes < kHandOverFixes) return matchedEntry;
  handOver_ = {};
  unconfirmedFixes_ = 0;  // two fixes in a row chose it
  return nearer;
}

void EngineA::BlendHeading(Positioning& m) {
  if (m.mode_ != kModeGpsAuto) return;
  MatchRecord& r = records_[0];
  const int32_t d = Turn(r.roadBearing, r.fixHeading);
  const int32_t a = std::abs(d);
  double factor = 0;
  if (m.params_[kParamStrictRules - 1] == 1 && state_ == kOnRoad) {
    factor = a > 8000 ? 0.62 : a > 7000 ? 0.55 : a > 6000 ? 0.65 : a > 5000 ? 0.5 : a > 4000 ? 0.4 : a > 3000 ? 0.2 : 0;
  } else if (a <= 1000) {
    if (r.fixSpeed > 799) r.outputHeading = r.roadBearing;
    return;
  } else {
    factor = a <= 6499 ? 0.8 : a <= 8000 ? 0.6 : 0.5;
  }
  r.outputHeading = Normalise(r.fixHeading - static_cast<int32_t>(factor * d));
}

bool EngineA::OffRoad(const Positioning& m) const {
  if (count_ <= 2) return false;
  const int second = m.mode_ == kModeGpsExternal ? 4 : 1;
  const int third = m.mode_ == kModeGpsExternal ? 9 : 2;
  if (count_ <= third) return false;
  auto angle = [&](int i) { return std::abs(Turn(records_[i].fixHeading, records_[i].roadBearing)); };
  const int32_t c = angle(0), f = angle(second), h = angle(third);
  const int32_t l = records_[0].roadDistance, mm = records_[second].roadDistance, n = records_[third].roadDistance;
  if (c > 3500 && f > 3500 && h > 3500 && l > 50 && mm > 50 && n > 50) return true;
  if (!(l > mm && mm > n)) return false;
  if (m.params_[kParamStrictRules - 1] == 1) return l > 25 && ((h < f && f < c && h > 3500) || n >= 70);
  return (l > 40 && h < f && f < c && c > 3500) || (l > 30 && c > 4500 && f > 4500 && h > 4500) ||
         (l > 20 && c > 6000 && f > 6000 && h > 6000) || l > 70;
}

void EngineA::SetTarget(Positioning& m) {
  m.displayStepDistance_ = m.displayHeadingStep_ = 0;
  m.displayStepBearing_ = m.mode_ == kModeGpsAuto ? m.outputHeading_ : m.current_.heading;
  const Point current{m.current_.x, m.current_.y};
  const Point last{m.lastMatched_.x, m.lastMatched_.y};
  const int32_t target = m.mode_ == kModeGpsAuto ? m.outputHeading_ : m.current_.heading;
  if (m.outputRate_ <= 1 || m.mode_ == kModeGpsExternal) {
    if (m.currentSpeed_ <= 0 && Distance(current, last) <= kStationaryReach) {
      m.stationary_ = true;
      return;
    }
    if (std::abs(Turn(Bearing(current, last), m.current_.heading)) > kJumpTurn ||
        (std::abs(current.x - last.x) > 3 && std::abs(current.y - last.y) > 4 &&
         std::abs(Turn(m.lastMatched_.heading, m.current_.heading)) > 500)) {
      if (!m.displayDriven_) m.display_ = m.current_;
      m.displaySpeed_ = m.currentSpeed_;
      m.displayAltitude_ = m.currentAltitude_;
    }
    return;
  }
  const Point display{m.display_.x, m.display_.y};
  if (Distance(display, current) > kJumpDistance) {
    m.display_ = {current.x, current.y, target};
    m.displaySpeed_ = m.currentSpeed_;
    m.displayAltitude_ = m.currentAltitude_;
    return;
  }
  if (count_ >= 7 && Distance(display, records_[1].matched) <= kStationaryReach &&
      m.currentSpeed_ < m.params_[kParamDisplayHoldSpeed - 1]) {
    return;
  }
  bool hold = false;
  if (count_ >= 4) {
    hold = (std::abs(Turn(Bearing(display, records_[0].matched), m.current_.heading)) > kReverseBearing &&
            Distance(records_[1].matched, records_[2].matched) <= kStationaryReach) ||
           Distance(records_[2].matched, current) < Distance(records_[2].matched, records_[1].matched);
  }
  if (!hold) {
    const int32_t metres = Distance(display, current);
    m.displayStepDistance_ = metres;
    m.displayStepBearing_ = Bearing(display, current);
    const Point moved = Move(display, std::max(1, metres / m.outputRate_), m.displayStepBearing_);
    if (metres > 0) {
      m.display_.x = moved.x;
      m.display_.y = moved.y;
    }
  }
  m.displaySpeed_ = m.currentSpeed_;
  m.displayAltitude_ = m.currentAltitude_;
  const int32_t turn = Turn(m.display_.heading, target);
  // The heading step was cleared on entry, so the step always becomes the
  // turn: the hold of a step that turns the other way is never reached.
  if (m.displayHeadingStep_ == 0 || (m.displayHeadingStep_ > 0) == (turn > 0)) {
    m.displayHeadingStep_ = turn;
    m.display_.heading = Normalise(m.display_.heading + turn / m.outputRate_);
  } else {
    m.displayHeadingStep_ = 0;
  }
}

void EngineA::DisplayStep(Positioning& m, int32_t time) {
  const bool glide = m.mode_ != kModeGpsExternal && time >= m.lastMatchedTime_;
  if (m.mode_ == kModeGpsExternal && !m.stationary_ && !m.displayDriven_) {
    m.display_.x = m.current_.x;
    m.display_.y = m.current_.y;
    m.display_.heading = m.currentSpeed_ >= 100 ? m.current_.heading : m.lastMatched_.heading;
  }
  if (ShieldedStep(m, time)) return;
  deadReckoningTime_ = m.lastMatchedTime_;
  if (int64_t{time} - m.lastMatchedTime_ > kGlideTime) return;
  if (!glide || (m.displayStepDistance_ == 0 && m.displayHeadingStep_ == 0)) return;
  const double seconds = (time - m.lastMatchedTime_) / 1000.0;
  const Point from{m.lastMatched_.x, m.lastMatched_.y};
  Point ahead = from;
  const double metres = seconds * m.displayStepDistance_;
  if (metres >= 1) ahead = Move(from, metres, m.displayStepBearing_);
  const int32_t road = m.table_.IndexOfKey(m.matchedKey_);
  if (road >= 0) {
    const SnapResult snap = m.snapper_.Snap(m.table_, ahead, road, true);
    if (snap.segment >= 0) ahead = ClampedFoot(m.table_, snap);
  }
  const int32_t target = m.mode_ == kModeGpsAuto ? m.outputHeading_ : m.current_.heading;
  const int32_t turned = Normalise(m.lastMatched_.heading + static_cast<int32_t>(seconds * m.displayHeadingStep_));
  const int32_t heading = std::abs(Turn(turned, target)) < std::abs(Turn(m.lastMatched_.heading, target))
                              ? turned
                              : m.lastMatched_.heading;
  if (std::abs(ahead.x - m.display_.x) + std::abs(ahead.y - m.display_.y) > kDisplayMoveUnits) {
    m.display_.x = ahead.x;
    m.display_.y = ahead.y;
  }
  if (m.mode_ != kModeGpsAuto || m.lastOdometerSpeed_ >= kSlowOdometer || m.lastOdometerSpeed_ == -1000) {
    m.display_.heading = heading;
  } else {
    m.display_ = m.lastMatched_;
  }
  m.displaySpeed_ = m.currentSpeed_;
  m.displayAltitude_ = m.currentAltitude_;
}

int32_t EngineA::ShieldedRoad(Positioning& m) const {
  const RoadTable& table = m.table_;
  const int32_t matched = table.IndexOfKey(m.matchedKey_);
  if (matched < 0) return -1;
  if (IsShielded(table.road(matched))) return matched;
  int n = 0;
  for (int32_t e = table.road(matched).firstConnection; e >= 0 && n < kShieldedConnections;
       e = table.connection(e).next, ++n) {
    if (IsShielded(table.road(table.connection(e).road))) return matched;
  }
  int32_t heading = m.current_.heading;
  if (m.fixes_.count() > 3 && m.fixes_.fix(2).status == 'A') heading = m.fixes_.fix(2).heading;
  return NearestShielded(table, {m.current_.x, m.current_.y}, heading, kShieldedReach);
}

int32_t EngineA::ShieldedMetres(Positioning& m, int32_t time) {
  const int32_t c = m.lastOdometerSpeed_;
  int32_t e = smoothedSpeed_;
  if (m.mode_ == kModeGpsAuto && c > 0) {
    e = static_cast<int32_t>(c * (c > kFastOdometer ? kFastFactor : kSlowFactor));
    smoothedSpeed_ = e;
  }
  const double seconds = static_cast<double>(int64_t{time} - deadReckoningTime_) / 1000.0;
  const bool crawl = c < 0 && e < kCrawlSpeed;
  // The fraction is carried with a known odometer speed too: cut at every
  // display step (two to four a second) it lost up to a metre each time, and
  // 11.67 m/s were carried as 10.
  const double metres = (crawl ? seconds * kCrawlMetresPerSecond : seconds * e * 10 / 3600) + carriedMetres_;
  const int32_t whole = static_cast<int32_t>(metres);
  // The time base moves only with the car, so the fraction is kept only then.
  if (whole > 0) carriedMetres_ = metres - whole;
  return whole;
}

bool EngineA::ShieldedStep(Positioning& m, int32_t time) {
  if (m.mode_ == kModeGpsAuto && m.fixes_.count() > kFixesBeforeSilence &&
      int64_t{time} - m.fixes_.lastSampleTime() > kGpsSilence) {
    m.gpsStatus_ = 'V';
  }
  if (m.gpsStatus_ != 'V' || m.matchedKey_ == 0) return false;
  int32_t road = ShieldedRoad(m);
  if (road < 0) return false;
  RoadTable& table = m.table_;
  m.matchedKey_ = table.road(road).key;
  const int32_t d = ShieldedMetres(m, time);
  if (d <= 0) return true;
  // From the last match, whose time the distance is counted from; the display
  // may still be gliding up to 40 m behind it, which started the car that far
  // back in a tunnel. After the first move the two are the same point.
  const Point from{m.current_.x, m.current_.y};
  SnapResult snap = m.snapper_.Snap(table, Move(from, d, m.displayStepBearing_), road, false);
  if (snap.segment < 0) return false;
  const int sense = table.TravelSense(m.displayStepBearing_, road);
  const bool pastFirst = snap.code == kBeforeStart && snap.segment == 0 && sense == 1;
  const bool pastLast = snap.code == kBeyondEnd && snap.segment == table.road(road).pointCount - 2 && sense == 0;
  if (pastFirst || pastLast) {
    int32_t next[kMaxSuccessors];
    const int n = table.Successors(road, pastFirst, next);
    int32_t taken = n == 1 ? next[0] : -1;
    for (int i = 0; i < n && taken < 0; ++i) {
      if (table.road(next[i]).mark == kGuideMark) taken = next[i];
    }
    // Off the guidance route, at a junction where one road goes on under
    // cover, the car that lost the sky there went that way.
    const auto shielded = [&](int32_t k) { return IsShielded(table.road(k)); };
    if (taken < 0 && std::count_if(next, next + n, shielded) == 1) taken = *std::find_if(next, next + n, shielded);
    if (taken < 0) return false;
    const Point ahead = Move(from, d, m.displayStepBearing_);
    snap = m.snapper_.Snap(table, ahead, taken, false);
    // The snap must land near the successor itself: a car carried onto a
    // road that starts far from where it stands would jump.
    if (snap.segment < 0) return false;
    const Road& next_road = table.road(taken);
    if (SegmentDistance(ahead, next_road.points[snap.segment], next_road.points[snap.segment + 1], false) >
        kSuccessorReach) {
      return false;
    }
    road = taken;
    m.matchedKey_ = table.road(road).key;
  }
  const Road& r = table.road(road);
  const Point a = r.points[snap.segment], b = r.points[snap.segment + 1];
  const Point foot = ClampedFoot(table, snap);
  int32_t heading = Bearing(a, b);
  if (std::abs(Turn(heading, m.current_.heading)) > kQuarterTurn) heading = Normalise(heading + kHalfTurn);
  m.display_ = {foot.x, foot.y, heading};
  if (int64_t{time} - lastMoveTime_ < kMinMoveGap) return true;
  lastMoveTime_ = time;
  deadReckoningTime_ = time;
  m.lastMatchedTime_ = time;
  m.lastMatched_ = m.current_ = m.display_;
  m.outputHeading_ = heading;
  m.currentSpeed_ = m.lastMatchedSpeed_ = smoothedSpeed_;
  m.displayStepBearing_ = heading;
  return true;
}

}  // namespace loc

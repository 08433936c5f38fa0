/*
 * Tracks a car by dead reckoning from odometer pulses and gyro readings, and matches the reckoned
 * pose to nearby roads. Step is the entry: a sample first updates the fix history and the gyro
 * bias, then moves or turns m.current_, after which GPS fixes may correct it. Matching runs on
 * odometer samples alone, through the handler that state_ selects, and puts a record at the front
 * of track_, whose matched pose becomes the one shown. The reckoned pose and the matched one stay
 * separate, so on a road the display can follow the road while reckoning goes on from pulses and
 * gyro.
 */
#include "loc/engine_b.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "clamp/clamp.h"
#include "loc/positioning.h"

namespace loc {
namespace {

constexpr SearchSet kInitialSet{55, 10000, {100, 1, 250, 0, 500, 1000}};
constexpr SearchSet kOnRoadSet{55, 10000, {100, 1, 500, 500, 2000, 2000}};
constexpr SearchSet kFreeSet{45, 7000, {100, 1, 250, 500, 1500, 0}};

constexpr int32_t kMode100 = 100;
constexpr int32_t kMode100SinglePulse = 1;  // no movement in mode 100
constexpr float kMode100Turn = 1.1f;
// Counts odometer samples without movement in a row, not milliseconds. Past it, Gyro ignores its
// readings until the car moves again.
constexpr int32_t kMaxStandstill = 299999;
constexpr double kMetresToSpeed = 3600;  // m per ms to 1/100 km/h, with the x 100 below

// Gyro kind 1: a 12-bit sensor centred on 2048.
constexpr int32_t kCentre = 2048, kTop = 4096;
constexpr int32_t kStillBeforeCalibration = 2000;  // ms
constexpr int32_t kCalibrationReadings = 5000;     // ms of readings
// Divides the sum over the whole of estimates_ in Calibrate, so it must equal that array's size.
constexpr int kEstimates = 6;

// Motion class.
constexpr size_t kMaxIntervals = 10;
// Both are measured from the start of the newest interval, not from the previous sample.
constexpr int32_t kJoinInterval = 1100, kNewInterval = 10000;  // ms
constexpr size_t kClassifyIntervals = 4;

// Initial state.
constexpr int32_t kInitialReach = 9, kInitialAngle = 1000;
// On road.
constexpr int32_t kOnRoadReach = 9;
constexpr int kOnRoadLook = 11;  // the best candidate and the next ten
constexpr int32_t kOffAngle = 4001;
constexpr double kNoCandidateReach = 20;
constexpr int32_t kFastOnRoad = 3000;
constexpr uint8_t kFormParking = 5;
constexpr int32_t kEndReach = 50, kReachableReach = 49;
constexpr size_t kMaxReachable = 64;
// The gap between the lock and unlock limits is a hysteresis: a difference of 2200 leaves the
// heading lock as it was, so it doesn't flicker around one limit.
constexpr int32_t kLockTurn = 2500, kUnlockTurn = 1999, kTrackStep = 500, kTrackStepMode13 = 100;
constexpr int32_t kTrackDeadband = 199;
constexpr int32_t kMode13 = 13;
// Free driving and re-joining.
constexpr int32_t kRejoinScore = 8000, kFreeTurn = 2000;
constexpr int kSteadyFixes = 5;

// Metres, which OffRoad halves for its angle rule and doubles for its turning rule.
int32_t ClassTolerance(uint8_t roadClass) {
  switch (roadClass) {
    case 10: return 25;
    case 11: return 20;
    case 13: return 15;
    default: return 10;
  }
}

}  // namespace

// Signed: negative pulses give a negative distance, which moves the car backwards along its
// heading.
double PulseDistance(int32_t mode, int32_t pulses) {
  if (mode == kMode100 && pulses == kMode100SinglePulse) return 0;
  return pulses * PulseFactor(mode);
}

// Adds up the turn of at most ten readings, each lasting interval ms, and returns it as a whole
// number. The bias enters for kinds 0 to 2 only. Gyro subtracts the result from the heading, so a
// positive turn lowers it.
int32_t GyroTurn(int32_t kind, int32_t count, const int32_t* readings, int32_t interval, double bias,
                 int32_t mode) {
  if (count <= 0) return 0;
  const int32_t n = std::min(count, 10);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t r = readings[i];
    switch (kind) {
      case 0: sum += static_cast<double>(clamp::TruncateWithNan<int32_t>(interval * bias, 0)) + r; break;
      case 1: {
        // The sum is formed in 64 bits and held to the sensor's range, so an extreme reading or
        // bias can't overflow.
        const auto v = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{clamp::TruncateWithNan<int32_t>(bias, 0)} + r, 0, kTop));
        // The leading 100.0 makes the whole product floating point; integer division would lose
        // the fraction. A value at the centre adds nothing, one below it a negative turn.
        sum += 100.0 * (v - kCentre) * 5 / kTop * 1000 / 25 * 0.001 * interval * 0.001;
        break;
      }
      case 2: {
        const int64_t raw = mode == kModeGyroAuto ? int64_t{r} - 2000 : r;
        // The division flips the sign and drops the remainder of each reading: a raw 250 adds -2.
        sum += static_cast<double>(clamp::TruncateWithNan<int32_t>(interval * bias, 0)) + static_cast<double>(raw / -100);
        break;
      }
      // Each reading is cut to a whole number before it is summed: 100 ms at 150 gives 15000 /
      // 10000, so 1.
      case 3: sum += static_cast<int64_t>(interval) * r / 10000; break;
      case 4: sum += clamp::TruncateWithNan<int32_t>(r * 8.75, 0); break;
      default: return 0;
    }
  }
  // Ten readings at int's ends sum past int: the turn is held to its range.
  return clamp::TruncateWithNan<int32_t>(sum, 0);
}

// Also forgets the calibration estimates, but the bias in use lives in Positioning and stays.
void EngineB::Reset() { *this = EngineB(); }

// Starts over on a given road, or in free driving when the index is negative. The car's position
// isn't touched: a caller such as GpsJump sets it itself.
void EngineB::Place(int32_t road) {
  track_.clear();
  reachable_.clear();
  state_ = road >= 0 ? kBOnRoad : kBFree;
  if (road >= 0) reachable_.push_back(road);
  stateDistance_ = freeDistance_ = 0;
  corrections_ = TrackCorrectionState{};
}

// Returns 1 when the step handled an odometer sample or jumped to a fix, otherwise 0. The sample
// is read back from the store, so it must be there before the call.
int32_t EngineB::Step(Positioning& m, int32_t type) {
  if (type >= MEK_SIGN_POSITION && type <= MEK_SIGN_GPS_MODE) m.fixes_.AddToFix(type, m.store_, m.mode_);
  const tagMEKSIGNDATA* s = m.store_.Peek(type, 0);
  if (s == nullptr) return 0;
  if (type == MEK_SIGN_STATUS) m.gpsStatus_ = s->letter.value == 'A' ? 'A' : 'V';
  const tagMEKSIGNDATA* speed = m.store_.Peek(MEK_SIGN_SPEED, 0);
  const tagMEKSIGNDATA* azimuth = m.store_.Peek(MEK_SIGN_AZIMUTH, 0);
  // Until speed, azimuth and status have all arrived with usable values, the status is forced to
  // V, which keeps GpsCorrection from running.
  if (!speed || !azimuth || !m.store_.Peek(MEK_SIGN_STATUS, 0) || speed->value.value < 0 ||
      azimuth->value.value < 0) {
    m.gpsStatus_ = 'V';
  }
  Calibrate(m, type, *s);
  if (type == MEK_SIGN_ODOMETER) Odometer(m, s->pulse);
  if (type == MEK_SIGN_GYRO) Gyro(m, s->gyro);
  // The jump has already set the displayed pose, so matching is skipped for this step.
  if (GpsJump(m)) return 1;
  if (state_ == kBRing) {
    RingGpsRule(m, type);
  } else if (m.gpsStatus_ == 'A') {
    GpsCorrection(m, type);
  }
  int32_t result = 0;
  if (type == MEK_SIGN_ODOMETER) {
    ClassifyMotion();
    MatchStep(m);
    if (!track_.empty()) {
      const TrackRecord& t = track_.front();
      m.display_ = t.matched;
      m.matchedKey_ = t.roadKey;
      if (state_ != kBOnRoad) corrections_.lastTrack = {t.matched.x, t.matched.y};
    }
    result = 1;
    CorrectTrack(m);
  }
  m.CheckPacketNeeded();
  return result;
}

// Takes the absolute count, so reversing is movement too. Gyro uses this to keep sensor drift from
// turning a standing car.
bool EngineB::RecentlyStill(int32_t mode) const {
  const int32_t moving = mode == kMode100 ? 2 : 1;
  return std::all_of(recentPulses_.begin(), recentPulses_.end(), [&](int32_t p) { return std::abs(p) < moving; });
}

// Learns the gyro bias while the car stands. Phase 0 waits for more than 2000 ms of stillness,
// phase 1 sums readings until they cover 5000 ms, phase 2 makes one estimate, and -1 rests.
// Movement at any point discards the partial sums and returns to phase 0.
void EngineB::Calibrate(Positioning& m, int32_t type, const tagMEKSIGNDATA& s) {
  if (type == MEK_SIGN_ODOMETER) {
    const bool still = m.mode_ == kMode100 ? s.pulse.pulses < 2 : s.pulse.pulses == 0;
    if (!still) {
      stillTime_ = 0;
      readingSum_ = 0;
      readingTime_ = 0;
      phase_ = 0;
    } else if (phase_ == 0) {
      // Times a host hands in are held within int's range.
      stillTime_ = clamp::Saturate<int32_t>(int64_t{stillTime_} + s.pulse.value);
      if (stillTime_ > kStillBeforeCalibration) phase_ = 1;
    }
    return;
  }
  if (type != MEK_SIGN_GYRO) return;
  const tagMEKSIGNGYRO& g = s.gyro;
  if (phase_ == 1 && g.count > 0) {
    for (int i = 0; i < std::min(g.count, 10); ++i) readingSum_ += g.kind == 2 ? g.readings[i] / 100 : g.readings[i];
    readingTime_ = clamp::Saturate<int32_t>(int64_t{readingTime_} + int64_t{g.count} * g.interval);
    if (readingTime_ >= kCalibrationReadings) {
      phase_ = 2;
      gyroKind_ = g.kind;
    }
  }
  if (phase_ == 2) {
    // The mean is negated because GyroTurn adds the bias to the readings; for kind 1 it is the
    // offset that brings the mean back to the centre.
    const double estimate = gyroKind_ == 1 ? kCentre - readingSum_ / readingTime_ : -readingSum_ / readingTime_;
    // The first estimate fills the history with the bias in use, so it shifts the mean by only a
    // sixth: from bias 0, an estimate of 6 gives 1.
    if (!estimatesHeld_) estimates_.fill(m.gyroBias_);
    estimatesHeld_ = true;
    // Shifts the entries one place back and brings the oldest to the front, where the next line
    // overwrites it.
    std::rotate(estimates_.rbegin(), estimates_.rbegin() + 1, estimates_.rend());
    estimates_[0] = estimate;
    double sum = 0;
    for (double e : estimates_) sum += e;
    m.gyroBias_ = sum / kEstimates;
    phase_ = -1;  // until the car moves
  }
}

// Moves the reckoned position along the current heading. The raw count goes into recentPulses_
// before any correction, so the stillness tests see what the sensor reported.
void EngineB::Odometer(Positioning& m, const tagMEKSIGNPULSE& s) {
  newestOdometerTime_ = s.time;
  int32_t p = s.pulses;
  if (m.mode_ == kModeGyroAuto) {
    reversing_ = p < 0;
    if (reversing_) pulseCorrection_ = 0;
  }
  std::rotate(recentPulses_.rbegin(), recentPulses_.rbegin() + 1, recentPulses_.rend());
  recentPulses_[0] = p;
  const bool still = m.mode_ == kMode100 ? p < 2 : p == 0;
  // Returns before the pulse correction is used up, so a pending one waits for the next sample
  // with movement.
  if (still) {
    m.currentSpeed_ = 0;
    ++standstill_;
    lastMove_ = 0;
    Collect(s.time, 0);
    return;
  }
  // A count or an interval anywhere in the 32-bit range: the doubled count
  // and the speed are held at the ends of the range.
  if (pulseCorrection_ > 0) p = clamp::Saturate<int32_t>(int64_t{p} * 2);
  // Rounds towards zero: 5 pulses become 2, and a single one becomes 0.
  if (pulseCorrection_ < 0) p /= 2;
  pulseCorrection_ = 0;
  const double d = PulseDistance(m.mode_, p);
  if (s.value > 0) {
    // Cut to whole km/h before the scaling: 10.2 m in 1000 ms is 36.72 km/h, held as 3600. Without
    // a positive interval the former speed stays.
    const int32_t whole = clamp::Truncate<int32_t>(std::fabs(d) / s.value * kMetresToSpeed);
    m.currentSpeed_ = clamp::Saturate<int32_t>(int64_t{whole} * 100);
  }
  // The fractions carry what whole coordinates can't hold into the next step, so short moves
  // aren't lost. Code that puts the car on a fix clears them.
  const Point moved = MoveCarrying({m.current_.x, m.current_.y}, d, m.current_.heading, &fractionX_, &fractionY_);
  m.current_.x = moved.x;
  m.current_.y = moved.y;
  lastMove_ = d;
  stateDistance_ += std::fabs(d);
  standstill_ = 0;
  Collect(s.time, d);
}

// Groups samples into intervals for ClassifyMotion and sums their signed metres. With a sample
// every 1000 ms, the second joins the first and the third, 2000 ms after the start, opens a new
// interval.
void EngineB::Collect(int32_t time, double metres) {
  // Elapsed on the millisecond clock, across its wrap at the end of the 32-bit range.
  const auto since = intervals_.empty() ? 0
                                        : static_cast<int32_t>(static_cast<uint32_t>(time) -
                                                               static_cast<uint32_t>(intervals_.back().start));
  if (intervals_.empty() || since >= kJoinInterval) {
    // After a gap of more than 10 seconds the older intervals no longer describe the present
    // motion, and classification waits for enough new ones.
    if (!intervals_.empty() && since > kNewInterval) intervals_.clear();
    intervals_.push_back({time, 0, 0});
    if (intervals_.size() > kMaxIntervals) intervals_.erase(intervals_.begin());
  }
  intervals_.back().metres += metres;
}

void EngineB::Gyro(Positioning& m, const tagMEKSIGNGYRO& s) {
  if (standstill_ > kMaxStandstill) return;
  int32_t turn = 0;
  if (!RecentlyStill(m.mode_)) {
    double t = GyroTurn(s.kind, s.count, s.readings, s.interval, m.gyroBias_, m.mode_);
    if (m.mode_ == kMode100) t = static_cast<float>(t) * kMode100Turn;
    // Readings are negated while the car reverses, which in this mode the sign of the pulses
    // tells.
    if (m.mode_ == kModeGyroAuto && reversing_) t = -t;
    turn = clamp::Truncate<int32_t>(t);
  }
  // Readings anywhere in their range: the heading takes the turn modulo a
  // full turn, and the sums of turns are held at the ends of the range.
  m.current_.heading = Normalise(m.current_.heading - Normalise(turn));
  // Carries the sign of the heading change, whereas the interval below keeps the sign of the gyro
  // turn.
  if (state_ == kBRing) ring_.turn = clamp::Saturate<int32_t>(int64_t{ring_.turn} - turn);
  if (!intervals_.empty()) intervals_.back().turn = clamp::Saturate<int32_t>(int64_t{intervals_.back().turn} + turn);
}

// Keeps the former class until there are five intervals. The two newest decide on stopping,
// reversing and sharp turns; gentler turns need the sum over five.
void EngineB::ClassifyMotion() {
  if (intervals_.size() <= kClassifyIntervals) return;
  const size_t n = intervals_.size();
  const double recent = intervals_[n - 1].metres + intervals_[n - 2].metres;
  if (recent == 0) {
    motion_ = kStopped;
    return;
  }
  if (recent < 0) {
    motion_ = kReversing;
    return;
  }
  if (std::abs(intervals_[n - 1].turn) > 1000 || std::abs(intervals_[n - 2].turn) > 1000) {
    motion_ = kTurning;
    return;
  }
  int32_t sum = 0;
  double metres = 0;
  bool sharpSingle = false;
  for (size_t i = 0; i < std::min<size_t>(5, n); ++i) {
    const Interval& v = intervals_[n - 1 - i];
    // Signed, so swerves cancel: 400 followed by -400 adds up to no turn.
    sum += v.turn;
    metres += v.metres;
    if (std::abs(v.turn) > 500) sharpSingle = true;
  }
  const int32_t a = std::abs(sum);
  // The longer the stretch, the smaller the turn that counts: 950 over 120 m is a turn, but over
  // 100 m it isn't.
  const bool turning = a > 1500 || (a > 1200 && metres > 55) || (a > 1000 && metres > 80) ||
                       (a > 900 && metres > 110) || (sharpSingle && a > 1000);
  motion_ = turning ? kTurning : kStraight;
}

// Looks at the newest fixes only, and a history shorter than asked for is not steady.
bool EngineB::SteadyGps(const Positioning& m, int fixes) const {
  if (m.fixes_.count() < fixes) return false;
  for (int i = 0; i < fixes; ++i) {
    if (m.fixes_.fix(i).status != 'A') return false;
  }
  return true;
}

void EngineB::MatchStep(Positioning& m) {
  switch (state_) {
    case kBInitial: Initial(m); break;  // unreachable: nothing sets state 0 (engine_b.h)
    case kBOnRoad: OnRoad(m); break;
    case kBRing: RingStep(m); break;
    default: Free(m); break;
  }
}

// Here entry indexes the scored list, which in turn points into the candidates. The record pairs
// the reckoned pose with the foot on the road; m.current_ isn't moved.
void EngineB::Push(Positioning& m, int entry, int32_t heading) {
  const CandidateList& list = m.candidates_;
  const Candidate& c = list.candidates()[list.scored()[entry].candidate];
  const Point foot = ClampedFoot(m.table_, c);
  TrackRecord t{m.current_, {foot.x, foot.y, heading}, m.table_.road(c.road).key, c.segment, c.travelBearing,
                state_, motion_};
  t.trusted = OnRoadTrust(m.table_, c, motion_ == kTurning);
  track_.insert(track_.begin(), t);
  if (track_.size() > kTrackRecords) track_.pop_back();
}

// Without a road the matched pose is the reckoned one, so the display shows the car where
// reckoning puts it.
void EngineB::PushFree(Positioning& m) {
  TrackRecord t{m.current_, m.current_, 0, -1, m.current_.heading, state_, motion_};
  t.carried = 1;
  track_.insert(track_.begin(), t);
  if (track_.size() > kTrackRecords) track_.pop_back();
}

void EngineB::Initial(Positioning& m) {
  CandidateList& list = m.candidates_;
  const Point here{m.current_.x, m.current_.y};
  list.Search(m.table_, here, m.current_.heading, kInitialSet.radius, kInitialSet.angle);
  list.Score(m.table_, here, kInitialSet.weights, {here, m.table_.IndexOfKey(m.matchedKey_), false});
  list.Order();
  for (size_t i = 0; i < list.scored().size(); ++i) {
    const Candidate& c = list.candidates()[list.scored()[i].candidate];
    if (c.distance <= kInitialReach && c.angleDifference < kInitialAngle) {
      state_ = kBOnRoad;
      reachable_.assign(1, c.road);
      const Point foot = ClampedFoot(m.table_, c);
      m.current_.x = foot.x;
      m.current_.y = foot.y;
      Push(m, static_cast<int>(i), m.current_.heading);
      return;
    }
  }
  state_ = kBFree;
  stateDistance_ = freeDistance_ = 0;
  PushFree(m);
}

// Updates the set of roads the car may be on. Roads with less than 50 m left in the travel
// direction add their connections; then only those with a candidate within 49 m are kept. It reads
// the candidate list, so Search must have run for this position.
void EngineB::Reachable(const Positioning& m, int32_t matched) {
  const RoadTable& table = m.table_;
  const CandidateList& list = m.candidates_;
  std::vector<int32_t> next = reachable_.empty() ? std::vector<int32_t>{matched} : reachable_;
  // Fixed before the loop appends to next, so roads added now aren't expanded themselves: the set
  // grows by one connection per step.
  const size_t examined = next.size();
  for (size_t i = 0; i < examined; ++i) {
    const int32_t road = next[i];
    for (const Candidate& c : list.candidates()) {
      if (c.road != road) continue;
      if (table.RoadRemaining(road, c.segment, ClampedFoot(table, c), c.reversed != 0) >= kEndReach) continue;
      for (int32_t e = table.road(road).firstConnection; e >= 0; e = table.connection(e).next) {
        const int32_t k = table.connection(e).road;
        if (std::find(next.begin(), next.end(), k) == next.end()) next.push_back(k);
      }
      break;
    }
  }
  reachable_.clear();
  for (int32_t road : next) {
    if (reachable_.size() >= kMaxReachable) break;
    const bool near = std::any_of(list.candidates().begin(), list.candidates().end(),
                                  [&](const Candidate& c) { return c.road == road && c.distance <= kReachableReach; });
    if (near) reachable_.push_back(road);
  }
}

// Decides whether the car has left the road; best is -1 without candidates. It adds the last move
// to its distance counters, so it must run once per step.
bool EngineB::OffRoad(const Positioning& m, int best) {
  const CandidateList& list = m.candidates_;
  if (best < 0) {
    noCandidateDistance_ += std::fabs(lastMove_);
    return noCandidateDistance_ > kNoCandidateReach;
  }
  noCandidateDistance_ = 0;
  // One good candidate within 9 m among the first eleven is enough to stay, and clears the
  // evidence gathered so far.
  const int look = std::min<int>(kOnRoadLook, static_cast<int>(list.scored().size()));
  for (int i = 0; i < look; ++i) {
    if (list.candidates()[list.scored()[i].candidate].distance <= kOnRoadReach) {
      offAngleDistance_ = offTurnDistance_ = 0;
      return false;
    }
  }
  if (motion_ == kReversing) return true;
  const Candidate& c = list.candidates()[list.scored()[best].candidate];
  if (c.angleDifference >= kOffAngle) offAngleDistance_ += std::fabs(lastMove_);
  if (motion_ == kTurning) offTurnDistance_ += std::fabs(lastMove_);
  // Comes after the sums above, so metres driven at speed still count once the car slows to 30
  // km/h or less.
  if (m.currentSpeed_ > kFastOnRoad) return false;
  const Road& road = m.table_.road(c.road);
  if (road.form == kFormParking) return true;
  const int32_t t = ClassTolerance(road.roadClass);
  // For class 10 the tolerance is 25: the car leaves when misaligned for 12.5 m and at least 12.5
  // m off, or when turning, more than 50 m off and after more than 50 m of it.
  return (c.angleDifference >= kOffAngle && offAngleDistance_ >= t / 2.0 && c.distance >= t / 2.0) ||
         (motion_ == kTurning && c.distance > 2 * t && offTurnDistance_ > 2 * t);
}

// The ring test comes before the off-road test, so a car entering a ring isn't taken for one
// leaving the road.
void EngineB::OnRoad(Positioning& m) {
  CandidateList& list = m.candidates_;
  const Point here{m.current_.x, m.current_.y};
  const int32_t matched = m.table_.IndexOfKey(m.matchedKey_);
  list.Search(m.table_, here, m.current_.heading, kOnRoadSet.radius, kOnRoadSet.angle);
  list.Score(m.table_, here, kOnRoadSet.weights, {here, matched, false});
  list.Order();
  const int best = list.scored().empty() ? -1 : 0;
  Reachable(m, matched);
  const int32_t ring = RingTest(m, matched);
  if (ring >= 0) {
    EnterRing(m, ring);
    return;
  }
  if (OffRoad(m, best)) {
    // Lets Free return to this road sooner, through StaysOnRoadLeft.
    RememberRoadLeft(m, best);
    offAngleDistance_ = offTurnDistance_ = 0;
    state_ = kBFree;
    stateDistance_ = freeDistance_ = 0;
    freeHeading_ = m.current_.heading;
    PushFree(m);
    return;
  }
  // No candidate, but not yet far enough to leave: the state stays on road while the reckoned pose
  // is shown.
  if (best < 0) {
    PushFree(m);
    return;
  }
  // The first entry in score order on a reachable road; the best one when it
  // is both nearer and better aligned, or when no road is reachable.
  int chosen = -1;
  for (size_t i = 0; i < list.scored().size() && chosen < 0; ++i) {
    const int32_t road = list.candidates()[list.scored()[i].candidate].road;
    if (std::find(reachable_.begin(), reachable_.end(), road) != reachable_.end()) chosen = static_cast<int>(i);
  }
  if (chosen < 0) chosen = best;
  const Candidate& b = list.candidates()[list.scored()[best].candidate];
  const Candidate& c = list.candidates()[list.scored()[chosen].candidate];
  if (b.distance < c.distance && b.angleDifference < c.angleDifference) chosen = best;
  const Candidate& winner = list.candidates()[list.scored()[chosen].candidate];
  // The shown heading follows the road, in limited steps, unless the car
  // turns away from it; the reckoned heading stays with the gyro.
  int32_t target = winner.travelBearing;
  const int32_t away = std::abs(Turn(m.current_.heading, target));
  if (away > kLockTurn) headingLock_ = true;
  if (away < kUnlockTurn) headingLock_ = false;
  if (headingLock_) target = m.current_.heading;
  const int32_t previous = track_.empty() ? m.current_.heading : track_.front().matched.heading;
  const int32_t turn = Turn(previous, target);
  const int32_t limit = m.mode_ == kMode13 ? kTrackStepMode13 : kTrackStep;
  // From 9000 towards 9800 the shown heading goes to 9500, then 9800. A difference of 199 or less
  // is ignored, which keeps the display from trembling.
  const int32_t heading = std::abs(turn) <= kTrackDeadband ? previous : Normalise(previous + std::clamp(turn, -limit, limit));
  Push(m, chosen, heading);
}

// Asks for more free driving the farther the road is: with steady fixes over 20 m within 15 m of
// it, or over 60 m within 30 m. Otherwise it takes more than 200 m.
bool EngineB::Rejoin(const Positioning& m, int best) {
  const Candidate& c = m.candidates_.candidates()[m.candidates_.scored()[best].candidate];
  const bool steady = SteadyGps(m, kSteadyFixes);
  const double d = freeDistance_;
  return (c.distance <= 15 && d > (steady ? 20 : 200)) || (c.distance <= 30 && d > (steady ? 60 : 200)) ||
         (c.distance <= 75 && d > 200);
}

void EngineB::Free(Positioning& m) {
  CandidateList& list = m.candidates_;
  const Point here{m.current_.x, m.current_.y};
  list.Search(m.table_, here, m.current_.heading, kFreeSet.radius, kFreeSet.angle);
  list.Score(m.table_, here, kFreeSet.weights, {here, -1, false});
  list.Order();
  // A turn of more than 2000 from the reference heading restarts the distance, so Rejoin needs a
  // fairly straight run.
  if (std::abs(Turn(freeHeading_, m.current_.heading)) > kFreeTurn) {
    freeDistance_ = 0;
    freeHeading_ = m.current_.heading;
  }
  const bool usable = !list.scored().empty() && list.scored()[0].score <= kRejoinScore;
  freeDistance_ = usable ? freeDistance_ + std::fabs(lastMove_) : 0;
  // This call and the next update their own counters, so both run on every free step; inside the
  // condition below, short-circuiting would skip some counts.
  const bool onRoadLeft = StaysOnRoadLeft(m, usable ? 0 : -1);
  const bool fast = FastAndSteady(m, usable);
  if (usable && (fast || Rejoin(m, 0) || onRoadLeft)) {
    const Candidate& c = list.candidates()[list.scored()[0].candidate];
    state_ = kBOnRoad;
    stateDistance_ = 0;
    // Reachability starts again from this road alone, and the shown heading takes its bearing at
    // once instead of in limited steps.
    reachable_.assign(1, c.road);
    headingLock_ = false;
    Push(m, 0, c.travelBearing);
    return;
  }
  // Runs before PushFree, so the new record already holds the pose taken from the fix.
  if (GpsResetTest(m)) TakeResetFix(m);
  PushFree(m);
}

}  // namespace loc

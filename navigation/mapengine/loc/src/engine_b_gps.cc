// Engine B's use of GPS fixes: a jump to a fix far from the dead-reckoned
// car, the corrections that pull the car towards trustworthy fixes (resets
// onto far fixes, steady fixes, the pulse correction, the dead-reckoned
// heading or side drifting from the road, the free-driving pull), the reset
// test of free driving and the re-join on the road left.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "loc/engine_b.h"
#include "loc/positioning.h"

namespace loc {
namespace {

// The jump: a valid fix this far away (metres) and at most this old against
// the newest match (ms); the jump phase ends when three fixes agree.
constexpr int32_t kGpsJumpDistance = 3000, kGpsJumpAge = 1500;
constexpr int kJumpPhaseFixes = 3;
constexpr int32_t kJumpPhaseSpeed = 500, kJumpPhaseTurn = 1000;

// Every correction: at most one reset every 8000 ms (fix time), fixes at most
// 2000 ms older than the newest odometer sample.
constexpr int kCorrectionMinFixes = 2;
constexpr int32_t kCorrectionEvery = 8000, kCorrectionAge = 2000;  // ms
constexpr double kResetAhead = 1;                                  // metres ahead of the fix

// Far fixes that reset the car: three fixes 1000 m away, or eight 100 m away.
constexpr int kFarFixes = 5, kFarRun = 3;
constexpr int32_t kFarDistance = 1000, kFarSpeed = 1000, kFarTurnSum = 500;
constexpr double kFarSteps = 10;
constexpr int kNearFixes = 8, kNearRun = 8;
constexpr int32_t kNearDistance = 100, kNearSpeed = 2000, kNearTurn = 200, kNearTurnSum = 800;

// Steady fixes: each a speed's step (speed / 360 m) after the one before.
constexpr int kSteadyRun = 6;
constexpr int32_t kSteadySpeed = 1000, kSteadyTurn = 500, kSteadyTurnSum = 1000;
constexpr double kStepLow = 0.8, kStepHigh = 1.2, kSpeedToStep = 360;
constexpr int32_t kOneMetreAheadMode = 13;

// Pulse correction: eight sightings of fix 0 in one sector, 10 m away.
constexpr int kSideFixes = 8;
constexpr int32_t kSideDistance = 10, kSideSpeed = 1000;

// The dead-reckoned heading turned away from the matched one.
constexpr int kTurnedFixes = 7;
constexpr int32_t kTurnedAway = 2000, kFixAlongRoad = 1500;

// The dead-reckoned position drifted across the road from fix 1.
constexpr int kDriftFixes = 6, kDriftTrack = 6;
constexpr int32_t kDriftDistance = 16, kDriftSpeed = 1000;

// The free-driving pull, over fixes 0 to 5 whose distance matches their speeds.
constexpr int kPullFixes = 6, kPullRun = 6;
constexpr int32_t kPullMoving = 100, kPullFixSpeed = 50, kPullDop = 200, kPullTurn = 1500;
constexpr double kPullAgreement = 0.1, kSpeedToMetres = 10.0 / 3600;
constexpr int32_t kPullMin = 5, kPullToFix = 5000, kPullThird = 41, kPullFour = 11;
constexpr int32_t kPullFar = 4, kPullNear = 1;
constexpr double kPullMoved = 0.01;
constexpr int32_t kPullHeadingBig = 500, kPullHeadingSmall = 100;
// Two places where the pull is not applied between 1 and 99 m.
constexpr Point kPullExcluded[] = {{125237664, 43840880}, {125234965, 43843212}};
constexpr int32_t kExcludedNear = 1, kExcludedFar = 99;

// The free-driving reset test.
constexpr int kResetTestFixes = 4, kResetTestRun = 5;
constexpr int32_t kResetTestSpeed = 1499, kResetTestWait = 500, kResetTestRestart = 2000;
constexpr int32_t kResetTestAway = 14, kResetTestAngle = 1500;

// Re-joining at speed with steady fixes: on the ninth free step in a row.
constexpr int32_t kFastRejoinSpeed = 3000;
constexpr int kFastRejoinSteps = 9;

// Re-joining the road left: metres with steady fixes, and without.
constexpr double kRoadLeftSteady = 70, kRoadLeftUnsteady = 200;
constexpr int kRoadLeftSteadyFixes = 5;

// Milliseconds from one time stamp to a later one, without overflow.
int64_t MsBetween(int32_t from, int32_t to) { return static_cast<int64_t>(to) - from; }
bool Valid(const GpsFix& f) { return f.status == 'A' && HasPosition(f); }

// The side of b seen from a against heading: 1 right (sectors 0, 1 and 7),
// -1 left (3, 4 and 5), 0 ahead, behind or on a. Sector itself tells no side
// where b shares a coordinate with a, as a point straight across an
// east-west or north-south road does with its foot: the octant still does.
int SideOf(Point a, int32_t heading, Point b) {
  if (a == b) return 0;
  switch (Octant(a, heading, b)) {
    case 0: case 1: case 7: return 1;
    case 3: case 4: case 5: return -1;
    default: return 0;
  }
}

// Fixes 0 to run-1 valid, with headings, at least minSpeed; the heading
// changes between them each at most turn and summed at most turnSum.
bool FixesAgree(const FixHistory& f, int run, int32_t minSpeed, int32_t turn, int32_t turnSum) {
  if (f.count() < run) return false;
  int32_t sum = 0;
  for (int i = 0; i < run; ++i) {
    const GpsFix& a = f.fix(i);
    if (!Valid(a) || a.heading < 0 || a.speed < minSpeed) return false;
    if (i == 0) continue;
    const int32_t t = std::abs(Turn(a.heading, f.fix(i - 1).heading));
    if (t > turn) return false;
    sum += t;
  }
  return sum <= turnSum;
}

double FixSteps(const FixHistory& f, int run) {
  double sum = 0;
  for (int i = 0; i + 1 < run; ++i) sum += DistanceReal(PositionOf(f.fix(i + 1)), PositionOf(f.fix(i)));
  return sum;
}

Point Shifted(Point p, Point from, Point to) {
  return {static_cast<int32_t>(p.x + static_cast<int64_t>(to.x) - from.x),
          static_cast<int32_t>(p.y + static_cast<int64_t>(to.y) - from.y)};
}

Point Midpoint(Point a, Point b) {
  return {static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
          static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

// A heading of two-way travel matches either direction of the segment.
bool AlongRoad(const Road& road, int32_t travelBearing, int32_t heading) {
  if (std::abs(Turn(travelBearing, heading)) <= kResetTestAngle) return true;
  return road.direction == kTwoWay && std::abs(Turn(Normalise(travelBearing + kHalfTurn), heading)) <= kResetTestAngle;
}

}  // namespace

// A valid fix more than 3 km from the car moves the car there; fixes that
// then agree in heading take it onto the newest fix. Both show at once.
bool EngineB::GpsJump(Positioning& m) {
  const FixHistory& f = m.fixes_;
  if (f.count() == 0) return false;
  const GpsFix& f0 = f.fix(0);
  bool moved = false;
  if (Valid(f0) && f0.heading >= 0 && f0.speed > 0 && MsBetween(f0.time, newestOdometerTime_) < kGpsJumpAge &&
      DistanceReal({m.current_.x, m.current_.y}, PositionOf(f0)) > kGpsJumpDistance) {
    // The road and the track behind are of no use there: drive on free.
    Place(-1);
    m.matchedKey_ = 0;
    gps_.jumpPhase = true;
    m.current_ = {f0.x, f0.y, f0.heading};
    fractionX_ = fractionY_ = 0;
    moved = true;
  }
  // Turns are compared signed: fixes turning counter-clockwise always agree.
  if (gps_.jumpPhase && f.count() > kJumpPhaseFixes) {
    bool agree = true;
    for (int i = 0; i < kJumpPhaseFixes; ++i) {
      const GpsFix& a = f.fix(i);
      agree = agree && Valid(a) && a.heading >= 0 && a.speed > kJumpPhaseSpeed;
    }
    const int32_t h0 = f0.heading, h1 = f.fix(1).heading, h2 = f.fix(2).heading;
    if (agree && Turn(h0, h1) < kJumpPhaseTurn && Turn(h0, h2) < kJumpPhaseTurn && Turn(h1, h2) < kJumpPhaseTurn) {
      m.current_ = {f0.x, f0.y, f0.heading};
      fractionX_ = fractionY_ = 0;
      gps_.jumpPhase = false;
      moved = true;
    }
  }
  if (moved) m.display_ = m.current_;
  return moved;
}

void EngineB::GpsCorrection(Positioning& m, int32_t type) {
  const FixHistory& f = m.fixes_;
  if (f.count() <= kCorrectionMinFixes || state_ > kBFree) return;
  const GpsFix& f0 = f.fix(0);
  if (!Valid(f0) || f0.speed <= 0) return;
  if (MsBetween(f0.time, newestOdometerTime_) > kCorrectionAge) return;
  if (corrected_ && MsBetween(lastCorrectionTime_, f0.time) < kCorrectionEvery) return;
  if (FarFixReset(m) || SteadyFixes(m)) return;
  SidePulseCorrection(m);
  if (TurnedAwayFromRoad(m) || DriftedAcrossRoad(m)) return;
  if (state_ == kBFree && type == MEK_SIGN_ODOMETER) PullTowardsFix(m);
}

// The car 1 m ahead of fix 0 along its heading, free, shown there.
void EngineB::ResetToFix(Positioning& m) {
  const GpsFix& f0 = m.fixes_.fix(0);
  const Point p = Move(PositionOf(f0), kResetAhead, f0.heading);
  m.current_ = {p.x, p.y, f0.heading};
  m.display_ = m.current_;
  fractionX_ = fractionY_ = 0;
  lastCorrectionTime_ = f0.time;
  corrected_ = true;
  state_ = kBFree;
  stateDistance_ = freeDistance_ = 0;
  freeHeading_ = f0.heading;
  gps_.roadLeftKey = 0;
}

// Fixes far from the car that agree with one another reset it onto them.
bool EngineB::FarFixReset(Positioning& m) {
  const FixHistory& f = m.fixes_;
  const double away = DistanceReal({m.current_.x, m.current_.y}, PositionOf(f.fix(0)));
  const bool far = f.count() >= kFarFixes && away >= kFarDistance &&
                   FixesAgree(f, kFarRun, kFarSpeed, kFarTurnSum, kFarTurnSum) && FixSteps(f, kFarRun) >= kFarSteps;
  const bool near = f.count() > kNearFixes && away >= kNearDistance &&
                    FixesAgree(f, kNearRun, kNearSpeed, kNearTurn, kNearTurnSum);
  if (!far && !near) return false;
  ResetToFix(m);
  return true;
}

// Steady fixes (each a speed's step after the one before, along its heading)
// put the car a second's step ahead of the newest fix.
bool EngineB::SteadyFixes(Positioning& m) {
  const FixHistory& f = m.fixes_;
  if (f.count() <= kSteadyRun || !FixesAgree(f, kSteadyRun, kSteadySpeed, kSteadyTurn, kSteadyTurnSum)) return false;
  for (int i = 0; i + 1 < kSteadyRun; ++i) {
    const GpsFix& a = f.fix(i);
    const GpsFix& b = f.fix(i + 1);
    const double step = Distance(PositionOf(b), PositionOf(a));
    const double expected = a.speed / kSpeedToStep;
    if (std::abs(Turn(Bearing(PositionOf(b), PositionOf(a)), a.heading)) > kSteadyTurn || step < kStepLow * expected ||
        step > kStepHigh * expected) {
      return false;
    }
  }
  const GpsFix& f0 = f.fix(0);
  const double ahead = m.mode_ == kOneMetreAheadMode ? 1 : f0.speed / kSpeedToStep;
  const Point p = Move(PositionOf(f0), ahead, f0.heading);
  m.current_ = {p.x, p.y, f0.heading};
  fractionX_ = fractionY_ = 0;
  lastCorrectionTime_ = f0.time;
  corrected_ = true;
  return true;
}

// Fix 0 seen ahead of the car eight times in a row means the odometer counts
// short: the next sample counts double. Seen behind, farther than two
// seconds of its speed, the next sample counts half.
void EngineB::SidePulseCorrection(const Positioning& m) {
  const FixHistory& f = m.fixes_;
  if (f.count() <= kSideFixes) return;
  const GpsFix& f0 = f.fix(0);
  const Point here{m.current_.x, m.current_.y};
  const int sector = Sector(here, m.current_.heading, PositionOf(f0));
  std::rotate(gps_.sectors.rbegin(), gps_.sectors.rbegin() + 1, gps_.sectors.rend());
  gps_.sectors[0] = sector;
  gps_.sectorCount = std::min(gps_.sectorCount + 1, GpsRuleState::kSectors);
  if (gps_.sectorCount < GpsRuleState::kSectors ||
      std::any_of(gps_.sectors.begin(), gps_.sectors.end(), [&](int s) { return s != sector; })) {
    return;
  }
  const int32_t d = Distance(here, PositionOf(f0));
  if (d < kSideDistance || m.currentSpeed_ < kSideSpeed) return;
  if (sector >= 1 && sector <= 3) pulseCorrection_ = 1;
  if (sector >= 5 && sector <= 7 && f0.speed > 0 && f0.speed < static_cast<int64_t>(d) / 2 * 360) pulseCorrection_ = -1;
}

// The dead-reckoned heading drifted away from the road while fix 0 still
// runs along it and lies nearer the match: the car takes fix 0 (once). Not
// while the car turns: the shown heading then lags a real turn, and fix 0,
// up to a second old, may still run along the road before the corner.
bool EngineB::TurnedAwayFromRoad(Positioning& m) {
  const FixHistory& f = m.fixes_;
  const GpsFix& f0 = f.fix(0);
  if (f.count() < kTurnedFixes || track_.empty() || motion_ == kTurning || f0.heading < 0 ||
      f0.time == gps_.fixTakenTime) {
    return false;
  }
  TrackRecord& t = track_.front();
  const Point matched{t.matched.x, t.matched.y};
  if (std::abs(Turn(t.reckoned.heading, t.matched.heading)) <= kTurnedAway ||
      std::abs(Turn(f0.heading, t.matched.heading)) > kFixAlongRoad ||
      DistanceReal(PositionOf(f0), matched) >= DistanceReal({t.reckoned.x, t.reckoned.y}, matched)) {
    return false;
  }
  m.current_ = {f0.x, f0.y, f0.heading};
  fractionX_ = fractionY_ = 0;
  gps_.fixTakenTime = f0.time;
  return true;
}

// The dead-reckoned position drifted more than 16 m to one side of the road
// while fix 1 lies on the other: the car moves half the way back. The sides
// are taken against the road's travel bearing.
bool EngineB::DriftedAcrossRoad(Positioning& m) {
  const FixHistory& f = m.fixes_;
  if (f.count() <= kDriftFixes || static_cast<int>(track_.size()) <= kDriftTrack) return false;
  const GpsFix& f1 = f.fix(1);
  if (!HasPosition(f1) || f1.speed <= kDriftSpeed) return false;
  TrackRecord& t = track_.front();
  const Point matched{t.matched.x, t.matched.y}, reckoned{t.reckoned.x, t.reckoned.y};
  if (Distance(reckoned, matched) <= kDriftDistance) return false;
  const int car = SideOf(matched, t.segmentBearing, reckoned);
  if (car == 0 || SideOf(matched, t.segmentBearing, PositionOf(f1)) != -car) return false;
  const Point half = Midpoint(reckoned, matched);
  const Point p = Shifted({m.current_.x, m.current_.y}, reckoned, half);
  m.current_.x = p.x;
  m.current_.y = p.y;
  t.reckoned.x = half.x;  // the drift is taken back once
  t.reckoned.y = half.y;
  return true;
}

// Free driving with fixes whose distances match their speeds: the car is
// pulled towards fix 0 on every odometer sample, and turned towards its
// heading.
void EngineB::PullTowardsFix(Positioning& m) {
  const FixHistory& f = m.fixes_;
  if (f.count() <= kPullFixes || std::abs(m.currentSpeed_) <= kPullMoving) return;
  double speeds = 0;
  for (int i = 0; i < kPullRun; ++i) {
    const GpsFix& a = f.fix(i);
    if (!Valid(a) || a.heading < 0 || a.speed < kPullFixSpeed || a.dop[0] > kPullDop) return;
    if (i > 0 && std::abs(Turn(a.heading, f.fix(i - 1).heading)) > kPullTurn) return;
    if (i + 1 < kPullRun) speeds += f.fix(i).speed * kSpeedToMetres;
  }
  if (std::fabs(FixSteps(f, kPullRun) - speeds) > kPullAgreement * speeds) return;
  const GpsFix& f0 = f.fix(0);
  for (const Point& p : kPullExcluded) {
    const int32_t d = Distance(PositionOf(f0), p);
    if (d >= kExcludedNear && d <= kExcludedFar) return;
  }
  Point from{m.current_.x, m.current_.y};
  if (!track_.empty()) from = {track_.front().matched.x, track_.front().matched.y};
  const int32_t d = Distance(from, PositionOf(f0));
  if (d > kPullMin) {
    Point to = PositionOf(f0);
    if (d <= kPullToFix) {
      const int32_t step = d >= kPullThird ? d / 3 : d >= kPullFour ? kPullFar : kPullNear;
      PointAlong(from, PositionOf(f0), step, &to);
    }
    const Point p = Shifted({m.current_.x, m.current_.y}, from, to);
    m.current_.x = p.x;
    m.current_.y = p.y;
    if (!track_.empty()) {
      track_.front().matched.x = track_.front().reckoned.x = to.x;
      track_.front().matched.y = track_.front().reckoned.y = to.y;
    }
  }
  if (lastMove_ > kPullMoved) {
    const int32_t turn = Turn(m.current_.heading, f0.heading);
    const int32_t step = std::abs(turn) > kPullHeadingBig ? kPullHeadingBig
                         : std::abs(turn) > kPullHeadingSmall ? kPullHeadingSmall : 0;
    m.current_.heading = Normalise(m.current_.heading + (turn < 0 ? -step : step));
  }
}

// Five fixes in a row, each 0.5 to 2 s after the one before, far enough from
// the car and nearest to a candidate of one road that runs their way.
bool EngineB::GpsResetTest(Positioning& m) {
  const FixHistory& f = m.fixes_;
  const CandidateList& list = m.candidates_;
  if (f.count() <= kResetTestFixes || list.scored().empty()) return false;
  for (int i = 0; i < kResetTestRun; ++i) {
    if (!Valid(f.fix(i)) || f.fix(i).speed <= kResetTestSpeed) return false;
  }
  const GpsFix& f0 = f.fix(0);
  if (f0.heading < 0) return false;
  std::vector<ResetFixRecord>& records = gps_.resetRecords;
  if (!records.empty()) {
    const int64_t newer = MsBetween(records.back().fixTime, f0.time);
    if (newer < kResetTestWait) return false;
    if (newer > kResetTestRestart) records.clear();
  }
  if (Distance({m.current_.x, m.current_.y}, PositionOf(f0)) <= kResetTestAway) return false;
  const Candidate* nearest = nullptr;
  double best = 0;
  for (const ScoredCandidate& e : list.scored()) {
    const Candidate& c = list.candidates()[e.candidate];
    const double d = DistanceReal(c.foot, PositionOf(f0));
    if (nearest == nullptr || d < best) {
      nearest = &c;
      best = d;
    }
  }
  const Road& road = m.table_.road(nearest->road);
  if (!AlongRoad(road, nearest->travelBearing, f0.heading)) return false;
  records.push_back({road.key, f0.time});
  if (static_cast<int>(records.size()) > GpsRuleState::kResetRecords) records.erase(records.begin());
  return static_cast<int>(records.size()) == GpsRuleState::kResetRecords &&
         std::all_of(records.begin(), records.end(), [&](const ResetFixRecord& r) { return r.roadKey == road.key; });
}

void EngineB::TakeResetFix(Positioning& m) {
  const GpsFix& f0 = m.fixes_.fix(0);
  m.current_ = {f0.x, f0.y, f0.heading >= 0 ? f0.heading : m.current_.heading};
  fractionX_ = fractionY_ = 0;
}

void EngineB::RememberRoadLeft(const Positioning& m, int best) {
  const CandidateList& list = m.candidates_;
  gps_.roadLeftKey = best < 0 ? 0 : m.table_.road(list.candidates()[list.scored()[best].candidate].road).key;
  gps_.roadLeftDistance = 0;
}

// True once the best candidate has stayed on the road left for 70 m of
// driving (200 m without steady fixes); best -1 restarts the count.
bool EngineB::StaysOnRoadLeft(const Positioning& m, int best) {
  const CandidateList& list = m.candidates_;
  if (best < 0 || gps_.roadLeftKey == 0 ||
      m.table_.road(list.candidates()[list.scored()[best].candidate].road).key != gps_.roadLeftKey) {
    gps_.roadLeftDistance = 0;
    return false;
  }
  gps_.roadLeftDistance += std::fabs(lastMove_);
  const double needed = SteadyGps(m, kRoadLeftSteadyFixes) ? kRoadLeftSteady : kRoadLeftUnsteady;
  return gps_.roadLeftDistance >= needed;
}

// True on the ninth free step in a row at 30 km/h or more with steady
// fixes; a step without a usable candidate restarts the count.
bool EngineB::FastAndSteady(const Positioning& m, bool usable) {
  const bool counts = usable && m.currentSpeed_ >= kFastRejoinSpeed && SteadyGps(m, kRoadLeftSteadyFixes);
  gps_.fastSteadySteps = counts ? gps_.fastSteadySteps + 1 : 0;
  return gps_.fastSteadySteps >= kFastRejoinSteps;
}

}  // namespace loc

#include "loc/external_dr.h"

#include <algorithm>
#include <cstdlib>

#include "loc/engine_a.h"
#include "loc/positioning.h"

namespace loc {
namespace {

// The unit's result (type 33): w0 its error estimate (1/10000 m), w2 metres
// x 10000 since its last result, w3 its turn (1/100 degree x 100, clockwise),
// w4 1 when not usable, w5 to w9 checks of which w5, w7, w8, w9 must be
// nonzero for the GPS to count as usable.
constexpr int32_t kResultNotUsable = 1;
constexpr int32_t kLargestUsableError = 130000;
constexpr int32_t kUsableCeiling = 31;
constexpr int32_t kUsableForGps = 25;    // consecutive usable results before the GPS is trusted again
constexpr int32_t kUsableAfterJump = 30;
constexpr double kErrorsToJump = 8;      // the GPS this many error estimates away is taken at once
constexpr double kUnitsPerMetre = 10000;
constexpr int32_t kTurnUnits = 100;
constexpr float kLonger = 1.05f, kShorter = 0.95f;

// Correction.
constexpr double kSteadyStretch = 50;    // metres from the movement anchor
constexpr int32_t kSteadyRecords = 10;
constexpr int kSteadyLookBack = 25;
constexpr int32_t kSteadyRecordSpeed = 500;    // 1/100 km/h
constexpr int32_t kSteadyRecordTurn = 500;
constexpr int32_t kOnRoadAngle = 3500;
constexpr int32_t kNearOrigin = 49;      // metres
constexpr int32_t kAlongOrigin = 1000;
constexpr int32_t kPullFromDisplay = 10; // metres

// Creep.
constexpr int32_t kCreepSpeed = 500;
constexpr int32_t kCreepNearExit = 30, kCreepNearEntry = 20;  // metres
constexpr int32_t kCreepAngle = 2499;
constexpr int32_t kCreepReach = 40;
constexpr int32_t kCreepTurnLimit = 15;  // degrees
constexpr int32_t kDoubledTurn = 3;
constexpr int32_t kEntryAllowance = 15;
constexpr int32_t kStraightRoad = 3;     // metres off the line through the road's ends
constexpr int32_t kHundredthsPerDegree = 100;

bool AheadSector(int s) { return s >= 1 && s <= 3; }
bool BehindSector(int s) { return s >= 5 && s <= 7; }
bool SideSector(int s) { return s >= 0 && s != 2 && s != 6; }

// Forms on which the display never creeps: junction inner links, exits and
// entrances, slip roads and their kin.
bool CreepsOn(uint8_t form) { return form != 2 && !(form >= 9 && form <= 14) && form != 16; }

Point Where(Pose p) { return {p.x, p.y}; }

}  // namespace

void ExternalDeadReckoning::ResetBlend() {
  const int32_t samples = samples_;
  *this = ExternalDeadReckoning{};
  samples_ = samples;
}

void ExternalDeadReckoning::Reset() { *this = ExternalDeadReckoning{}; }

int32_t ExternalDeadReckoning::FixDistance(Point p) const {
  return fixAnchorHeld_ ? Distance(fixAnchor_, p) : -1;
}

void ExternalDeadReckoning::Update(Positioning& m, int32_t type, int32_t state) {
  if (type == MEK_SIGN_EXTERNAL_DR && !Active()) ++samples_;
  if (state == kAcquiring) {
    ResetBlend();
    return;
  }
  if (!Active() || state == kShifted) return;
  const SampleStore& store = m.store_;
  if (type == MEK_SIGN_POSITION) {
    const tagMEKSIGNPOS& s = store.Peek(MEK_SIGN_POSITION, 0)->position;
    fixAnchor_ = {s.x, s.y};
    fixAnchorHeld_ = true;
    fixDistance_ = DistanceReal(fixAnchor_, Where(m.current_));
  } else if (type == MEK_SIGN_AZIMUTH) {
    lastGpsAzimuth_ = store.Peek(MEK_SIGN_AZIMUTH, 0)->value.value;
  } else if (type == MEK_SIGN_EXTERNAL_DR) {
    TakeResult(m);
  }
  if (!useExternal_) return;
  if (type == MEK_SIGN_POSITION) ReplacePosition(m);
  if (type == MEK_SIGN_AZIMUTH) ReplaceAzimuth(m);
}

void ExternalDeadReckoning::TakeResult(Positioning& m) {
  const tagMEKSIGNEXTDR& r = m.store_.Peek(MEK_SIGN_EXTERNAL_DR, 0)->externalDr;
  const bool gpsUsable = r.checks[0] != 0 && r.checks[2] != 0 && r.checks[3] != 0 && r.checks[4] != 0 &&
                         r.state != kResultNotUsable && r.errorEstimate <= kLargestUsableError;
  if (gpsUsable) {
    usableCount_ = std::min(usableCount_ + 1, kUsableCeiling);
  } else {
    usableCount_ = 0;
    if (origin_.x == 0 || !useExternal_) origin_ = m.current_;
  }
  // A fix this far from the car is believed at once: the external result
  // has drifted further than its own error allows.
  if (fixDistance_ > kErrorsToJump * r.errorEstimate / kUnitsPerMetre) {
    usableCount_ = kUsableAfterJump;
    useExternal_ = false;
    useGps_ = true;
    return;
  }
  if (useExternal_ && useGps_) useExternal_ = false;
  if (usableCount_ < kUsableForGps) {
    // Dead reckoning needs a start: without one it would carry the fixes
    // from (0, 0).
    if (origin_.x == 0) origin_ = m.current_;
    useExternal_ = true;
    useGps_ = false;
  } else {
    useGps_ = true;
  }
}

void ExternalDeadReckoning::ReplacePosition(Positioning& m) {
  const tagMEKSIGNDATA* result = m.store_.Peek(MEK_SIGN_EXTERNAL_DR, 0);
  if (result == nullptr) return;
  double metres = result->externalDr.distance / kUnitsPerMetre;
  if (speedCorrection_ > 0) metres *= static_cast<double>(kLonger);
  if (speedCorrection_ < 0) metres *= static_cast<double>(kShorter);
  speedCorrection_ = 0;
  const Point moved = MoveCarrying(Where(origin_), metres, m.current_.heading, &fractionX_, &fractionY_);
  origin_.x = moved.x;
  origin_.y = moved.y;
  WriteOriginIntoFix(m);
}

void ExternalDeadReckoning::ReplaceAzimuth(Positioning& m) {
  const tagMEKSIGNDATA* result = m.store_.Peek(MEK_SIGN_EXTERNAL_DR, 0);
  tagMEKSIGNDATA* azimuth = m.store_.Newest(MEK_SIGN_AZIMUTH);
  if (result == nullptr || azimuth == nullptr) return;
  azimuth->value.value = Normalise(origin_.heading - result->externalDr.headingChange / kTurnUnits);
}

void ExternalDeadReckoning::WriteOriginIntoFix(Positioning& m) const {
  tagMEKSIGNDATA* position = m.store_.Newest(MEK_SIGN_POSITION);
  if (position == nullptr) return;
  position->position.x = origin_.x;
  position->position.y = origin_.y;
}

void ExternalDeadReckoning::Correction(Positioning& m, const EngineA& a) {
  const MatchRecord& r0 = a.record(0);
  // A heading of 0 is east, not a missing one (-1).
  if (!useExternal_ || r0.fix.x <= 0 || r0.fixHeading < 0 || r0.fixSpeed <= 0) return;
  const Point here = Where(m.current_);
  const SampleStore& store = m.store_;
  if (DistanceReal(here, movementAnchor_) > kSteadyStretch && a.count() > kSteadyRecords) {
    bool steady = true;
    for (int i = 1; steady && i <= kSteadyLookBack && i < a.count(); ++i) {
      const MatchRecord& r = a.record(i);
      steady = r.fixSpeed >= kSteadyRecordSpeed && (r.done == 0 || std::abs(Turn(r.fixHeading, r0.fixHeading)) <= kSteadyRecordTurn);
    }
    if (steady && store.Count(MEK_SIGN_POSITION) > 0 && store.Count(MEK_SIGN_AZIMUTH) > 0 &&
        std::abs(Turn(r0.fixHeading, r0.roadBearing)) <= kOnRoadAngle) {
      origin_ = {here.x, here.y, lastGpsAzimuth_};
      movementAnchor_ = here;
    }
  }
  const tagMEKSIGNDATA* newest = store.Peek(MEK_SIGN_POSITION, 0);
  if (newest == nullptr || !fixAnchorHeld_) return;
  const Point sample{newest->position.x, newest->position.y};
  if (Distance(sample, Where(origin_)) <= kNearOrigin &&
      std::abs(Turn(m.current_.heading, origin_.heading)) <= kAlongOrigin) {
    const int s = Sector(Where(origin_), origin_.heading, fixAnchor_);
    if (AheadSector(s)) speedCorrection_ = 1;
    if (BehindSector(s)) speedCorrection_ = -1;
  }
  // Fixes that stand to one side of the display, the replaced one farther
  // out than the GPS itself: the origin is pulled halfway back.
  const Point display = Where(m.display_);
  const int anchorSide = Sector(display, m.display_.heading, fixAnchor_);
  const int32_t fromDisplay = Distance(sample, display);
  if (anchorSide == Sector(display, m.display_.heading, sample) && SideSector(anchorSide) &&
      fromDisplay > kPullFromDisplay && fromDisplay > Distance(fixAnchor_, display)) {
    origin_.x = static_cast<int32_t>((static_cast<int64_t>(sample.x) + display.x) / 2);
    origin_.y = static_cast<int32_t>((static_cast<int64_t>(sample.y) + display.y) / 2);
    WriteOriginIntoFix(m);
  }
}

void ExternalDeadReckoning::Creep(Positioning& m, const EngineA& a) {
  if (a.count() < 2) return;
  const MatchRecord& r0 = a.record(0);
  const MatchRecord& r1 = a.record(1);
  const RoadTable& table = m.table_;
  const int32_t road = table.IndexOfKey(r0.roadKey);
  if (r0.fixSpeed <= kCreepSpeed || road < 0) return;
  const Road& r = table.road(road);
  const int sense = table.TravelSense(r0.fixHeading, road);
  if (!CreepsOn(r.form) || r.pointCount < 2 || sense < 0) return;
  const Point first = r.points[0], last = r.points[r.pointCount - 1];
  const Point display = Where(m.display_);
  const int32_t c = Distance(display, sense == 0 ? last : first);
  const int32_t e = Distance(display, sense == 0 ? first : last);
  if (c >= kCreepNearExit && e >= kCreepNearEntry) return;
  if (std::abs(Turn(r0.fixHeading, r0.roadBearing)) > kCreepAngle ||
      std::abs(Turn(r1.fixHeading, r1.roadBearing)) > kCreepAngle || Distance(display, r0.matched) > kCreepReach) {
    return;
  }
  int32_t t = std::abs(Turn(r1.fixHeading, r0.fixHeading)) / kHundredthsPerDegree;
  if (t > kCreepTurnLimit) return;
  if (t == 0) t = 1;
  else if (t <= kDoubledTurn) t *= 2;
  if (e < c) {
    if (e < kCreepNearEntry && c > kCreepNearExit && e + t > kEntryAllowance) return;
  } else {
    t = std::min(t, c);
  }
  const SnapResult snap = m.snapper_.Snap(table, Move(display, t, r0.fixHeading), road, false);
  if (snap.segment < 0) return;
  const Point foot = ClampedFoot(table, snap);
  if (SegmentDistance(foot, first, last, true) >= kStraightRoad) return;
  // Only a display that crept holds against the fix: held wherever the
  // creep gives up, it would stand still until the car is 40 m on.
  m.display_ = {foot.x, foot.y, r0.fixHeading};
  m.displayDriven_ = true;
}

// Before the blend holds a fix (fewer than 26 results, or just started over)
// the fixes are not replaced, and record 0's own road distance is the fix's.
int32_t EngineA::ExternalShieldedDistance(const Positioning&) const {
  const int32_t fromFix = external_.FixDistance(records_[0].matched);
  return fromFix >= 0 ? fromFix : records_[0].roadDistance;
}

void EngineA::ResetExternalForShifted(Positioning&) { external_.ResetBlend(); }

}  // namespace loc

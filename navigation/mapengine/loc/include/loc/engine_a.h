// Engine A (modes 0 to 2): GPS fixes matched to the road table once per
// complete fix, with a history of fixes and their matches, acquisition of a
// road, following it with heading blending and an off-road test; and the
// display step that glides the displayed position towards each match at the
// display rate.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "loc/compass_heading.h"
#include "loc/external_dr.h"
#include "loc/geometry.h"
#include "loc/shifted_matching.h"

namespace loc {

class Positioning;

struct MatchRecord {
  Point fix;
  int32_t fixHeading;
  int32_t fixSpeed;
  int32_t fixAltitude;
  Point matched;
  int32_t matchedHeading;
  int32_t matchedSpeed;
  int32_t matchedAltitude;
  int32_t roadKey;        // 0 = none
  int32_t fixTime;
  int32_t done;
  int32_t roadBearing;
  int32_t roadDistance;
  int32_t outputHeading;  // proposed for the display
};

enum EngineAState : int32_t { kAcquiring = 0, kOnRoad = 1, kRingRoad = 2, kShifted = 3 };

class EngineA {
 public:
  static constexpr int32_t kRecords = 30;

  // One sample's step; 1 when a fix was matched.
  int32_t Step(Positioning& m, int32_t type);
  // The display step of one frame at time (ms).
  void DisplayStep(Positioning& m, int32_t time);
  void Reset();
  // The car set onto a road: record 0 holds the foot on it.
  void Place(Point foot, int32_t roadKey);

  int32_t state() const { return state_; }
  int32_t count() const { return count_; }
  const MatchRecord& record(int32_t i) const { return records_[i]; }
  // Mode 2's blend of the external dead-reckoning results.
  const ExternalDeadReckoning& external() const { return external_; }

 private:
  void Open();
  // The steps after every sample, matched (1) or not (0): the compass and
  // mode 2's correction; returns the step's result.
  int32_t FinishStep(Positioning& m, int32_t matched);
  void TakeLateSpeed(Positioning& m);
  bool Intake(Positioning& m);
  // Record 0's heading from the way driven to its fix.
  void TakeTravelledHeading(MatchRecord& r0) const;
  void Corrections(Positioning& m);
  void Match(Positioning& m);
  // Mode 0's step ahead of the fix, taken along the road matched at the
  // measured point (along the fix's heading when none is).
  void StepAhead(Positioning& m);
  void Acquire(Positioning& m);
  void Follow(Positioning& m);
  // The scored entry state 1 follows, given the matched road's index.
  int FollowedEntry(const Positioning& m, int32_t current);
  void TakeCandidate(Positioning& m, int entry);
  void BlendHeading(Positioning& m);
  bool OffRoad(const Positioning& m) const;
  void Unmatched();
  // Ring roads (state 2): entered near a ring, left on a road that is not one.
  void EnterRingIfNear(Positioning& m);
  void RingStep(Positioning& m);
  // Shielded roads: entering shifted matching (state 3) and its step.
  void ShieldedRule(Positioning& m);
  void ShiftedStep(Positioning& m);
  // Mode 2's share of the shielded rule, provided by the external dead
  // reckoning: the distance that stands for record 0's road distance (the
  // last fix as received to record 0's match), and the reset of its state
  // when shifted matching starts.
  int32_t ExternalShieldedDistance(const Positioning& m) const;
  void ResetExternalForShifted(Positioning& m);
  // The compass step after every sample; returns the step's result, 1 when
  // the compass set the displayed heading.
  int32_t CompassStep(Positioning& m, int32_t result);
  void SetTarget(Positioning& m);
  // Carries the car along shielded roads while the GPS is invalid; true when
  // it moved the display.
  bool ShieldedStep(Positioning& m, int32_t time);
  int32_t ShieldedRoad(Positioning& m) const;
  int32_t ShieldedMetres(Positioning& m, int32_t time);

  std::array<MatchRecord, kRecords> records_{};
  int32_t count_ = 0;
  int32_t state_ = kAcquiring;
  int32_t smoothedSpeed_ = 0;
  int32_t acquisitionCounter_ = 0;
  bool anchorHeld_ = false;
  Pose anchor_{};
  // An unconnected road nearer than the matched one: its key and for how
  // many fixes in a row.
  struct HandOver {
    int32_t roadKey = 0;
    int32_t fixes = 0;
  } handOver_;
  // Fixes for which the matched road, taken without a connection from the
  // road before it (on acquisition, after a gap, by a hand-over), is still
  // unconfirmed: until then it gets no connected bonus against a road beside.
  int32_t unconfirmedFixes_ = 0;
  double stepAhead_ = 0;  // metres, mode 0's step ahead of the fix being matched
  // Ring road: centre, radius (metres) and the keys of its roads.
  Point ringCentre_{};
  int32_t ringRadius_ = 0;
  std::vector<int32_t> ringMembers_;
  ShiftedMatching shifted_;
  CompassHeading compass_;
  // Dead reckoning along shielded roads.
  int32_t deadReckoningTime_ = 0;
  double carriedMetres_ = 0;
  int32_t lastMoveTime_ = 0;
  ExternalDeadReckoning external_;
};

}  // namespace loc

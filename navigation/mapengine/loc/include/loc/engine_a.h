// Engine A (modes 0 to 2): GPS fixes matched to the road table once per
// complete fix, with a history of fixes and their matches, acquisition of a
// road, following it with heading blending and an off-road test; and the
// display step that glides the displayed position towards each match at the
// display rate.
#pragma once

#include <array>
#include <cstdint>

#include "loc/external_dr.h"
#include "loc/geometry.h"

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
  // The shielded-road rule's distance of the GPS from record 0's match: its
  // road distance, in mode 2 the distance of the last fix as received.
  int32_t ShieldedDistance(const Positioning& m) const;

 private:
  void Open();
  // The steps after every sample, matched or not; returns result.
  int32_t FinishStep(Positioning& m, int32_t result);
  bool Intake(Positioning& m);
  void Corrections(Positioning& m);
  void Match(Positioning& m);
  void Acquire(Positioning& m);
  void Follow(Positioning& m);
  void TakeCandidate(Positioning& m, int entry);
  void BlendHeading(Positioning& m);
  bool OffRoad(const Positioning& m) const;
  void Unmatched();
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
  // Dead reckoning along shielded roads.
  int32_t deadReckoningTime_ = 0;
  double carriedMetres_ = 0;
  int32_t lastMoveTime_ = 0;
  ExternalDeadReckoning external_;
};

}  // namespace loc

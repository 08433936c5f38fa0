// Engine B (modes 3 and above): the car carried forward by odometer pulses
// and gyro turns, matched to the road table after every odometer sample and
// pulled onto GPS fixes when they are steady. The gyro's zero-rate bias is
// learnt while the car stands still. The displayed position is the newest
// match; engine B has no display step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "loc/engine_b_gps.h"
#include "loc/engine_b_ring.h"
#include "loc/geometry.h"
#include "loc/track_corrections.h"
#include "navi/mek_loc_records.h"

namespace loc {

class Positioning;

// State 0 (initial) is never entered: the engine starts and resets in state
// 2 and no step goes back to 0. Its match step (Initial) is kept for the
// state's rules, but no input reaches it.
enum EngineBState : int32_t { kBInitial = 0, kBOnRoad = 1, kBFree = 2, kBRing = 3 };
enum MotionClass : int32_t { kMotionUnknown = 0, kStraight = 1, kTurning = 2, kStopped = 3, kReversing = 4 };

struct TrackRecord {
  Pose reckoned;           // dead-reckoned position and heading
  Pose matched;            // on the road (the reckoned one when free)
  int32_t roadKey;         // 0 = none
  int32_t segment;
  int32_t segmentBearing;  // travel bearing of the segment
  int32_t state;
  int32_t motion;
  int32_t carried = 0;  // 1 when no fresh match made the record
  int32_t trusted = 0;  // OnRoadTrust of the match
};

// The turn (1/100 degree, clockwise positive) of one gyro burst of count
// readings taken interval ms apart, with the bias added per reading.
int32_t GyroTurn(int32_t kind, int32_t count, const int32_t* readings, int32_t interval, double bias,
                 int32_t mode);

// Metres driven for p pulses in a mode.
double PulseDistance(int32_t mode, int32_t pulses);

class EngineB {
 public:
  static constexpr int kTrackRecords = 120;

  // One sample's step; 1 when an odometer sample produced a matched position.
  int32_t Step(Positioning& m, int32_t type);
  void Reset();
  // The car set onto the road (index) at foot, or freed with road -1.
  void Place(int32_t road);

  int32_t state() const { return state_; }
  int32_t motion() const { return motion_; }
  int trackCount() const { return static_cast<int>(track_.size()); }
  const TrackRecord& track(int i) const { return track_[i]; }
  // The newest bias estimate of the standstill calibration (0 before one).
  double lastEstimate() const { return estimates_[0]; }
  const GpsRuleState& gps() const { return gps_; }
  const EngineBRing& ring() const { return ring_; }
  TrackCorrection lastCorrection() const { return corrections_.last; }

 private:
  struct Interval {
    int32_t start;  // ms
    double metres;
    int32_t turn;
  };

  void Calibrate(Positioning& m, int32_t type, const tagMEKSIGNDATA& s);
  void Odometer(Positioning& m, const tagMEKSIGNPULSE& s);
  void Gyro(Positioning& m, const tagMEKSIGNGYRO& s);
  // Adds an odometer sample's metres to the motion intervals.
  void Collect(int32_t time, double metres);
  void ClassifyMotion();
  void GpsCorrection(Positioning& m, int32_t type);
  void MatchStep(Positioning& m);
  void Initial(Positioning& m);
  void OnRoad(Positioning& m);
  void Free(Positioning& m);
  bool OffRoad(const Positioning& m, int best);
  bool Rejoin(const Positioning& m, int best);
  void Reachable(const Positioning& m, int32_t road);
  void Push(Positioning& m, int entry, int32_t heading);
  void PushFree(Positioning& m);
  bool SteadyGps(const Positioning& m, int fixes) const;
  bool RecentlyStill(int32_t mode) const;
  // Ring roads (engine_b_ring.cc).
  int32_t RingTest(const Positioning& m, int32_t matched) const;
  void EnterRing(Positioning& m, int32_t ring);
  void RingStep(Positioning& m);
  bool RingLeaves(const Positioning& m, int best);
  void LeaveRing(Positioning& m, int entry);
  void PullTowardsRing(Positioning& m) const;
  int NearestRingMember(const Positioning& m) const;
  void RingGpsRule(Positioning& m, int32_t type);
  void RingPulseCorrection(const Positioning& m);
  void RingPullToFix(Positioning& m);
  void RingHeadingTurn(Positioning& m);
  // Track corrections of the on-road state (track_corrections.cc).
  void CorrectTrack(Positioning& m);
  void FollowTurns(const Positioning& m);
  bool CornerSnap(Positioning& m);
  bool AfterRingSnap(Positioning& m);
  void StraightSnap(Positioning& m);
  void TurningSnap(Positioning& m);
  void ShieldedSnap(Positioning& m);
  void SnapToDisplay(Positioning& m, int32_t heading, TrackCorrection rule);

  int32_t state_ = kBFree;
  int32_t motion_ = kMotionUnknown;
  double lastMove_ = 0;        // metres of the last odometer sample
  double stateDistance_ = 0;   // metres driven in the current match state
  double fractionX_ = 0, fractionY_ = 0;
  bool reversing_ = false;
  int32_t pulseCorrection_ = 0;
  int32_t standstill_ = 0;
  std::array<int32_t, 3> recentPulses_{1, 1, 1};  // newest first
  // Bias calibration at standstill.
  int32_t stillTime_ = 0;
  double readingSum_ = 0;
  int32_t readingTime_ = 0;
  int32_t phase_ = 0;
  int32_t gyroKind_ = 0;
  bool estimatesHeld_ = false;
  std::array<double, 6> estimates_{};
  // Motion class: odometer intervals, newest last.
  std::vector<Interval> intervals_;
  // Following a road.
  std::vector<int32_t> reachable_;  // road indices
  bool headingLock_ = false;
  double offAngleDistance_ = 0, offTurnDistance_ = 0, noCandidateDistance_ = 0;
  // Free driving.
  double freeDistance_ = 0;
  int32_t freeHeading_ = 0;
  int32_t lastCorrectionTime_ = 0;
  bool corrected_ = false;
  int32_t newestOdometerTime_ = 0;
  std::vector<TrackRecord> track_;  // newest first

  // Pulling the car towards GPS fixes (engine_b_gps.cc).
  bool GpsJump(Positioning& m);
  void ResetToFix(Positioning& m);
  bool FarFixReset(Positioning& m);
  bool SteadyFixes(Positioning& m);
  void SidePulseCorrection(const Positioning& m);
  bool TurnedAwayFromRoad(Positioning& m);
  bool DriftedAcrossRoad(Positioning& m);
  void PullTowardsFix(Positioning& m);
  bool GpsResetTest(Positioning& m);
  void TakeResetFix(Positioning& m);
  void RememberRoadLeft(const Positioning& m, int best);
  bool StaysOnRoadLeft(const Positioning& m, int best);
  bool FastAndSteady(const Positioning& m, bool usable);
  GpsRuleState gps_;
  EngineBRing ring_;
  TrackCorrectionState corrections_;
};

}  // namespace loc

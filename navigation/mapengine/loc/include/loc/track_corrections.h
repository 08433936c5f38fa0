// Engine B's track corrections on the road (state 1): after the match of an
// odometer sample, the dead-reckoned position (and heading) is snapped back
// onto the matched road when the track shows it may be: after a corner
// (rule 1), on the first step after leaving a ring, every 20 m of a straight
// stretch (rule 2), while turning on a short segment (rule 4) and along a
// shielded road while the GPS is out (rule 3), tried in that order. The rules
// are members of EngineB in track_corrections.cc; this is what they keep.
#pragma once

#include <cstdint>

#include "loc/candidates.h"
#include "loc/geometry.h"
#include "loc/road_table.h"

namespace loc {

// The correction that moved the position last (for the tests and the log).
enum TrackCorrection : int32_t {
  kNoCorrection = 0,
  kCornerSnap = 1,
  kStraightSnap = 2,
  kShieldedSnap = 3,
  kTurningSnap = 4,
  kAfterRingSnap = 5,
};

struct TrackCorrectionState {
  // The remembered track position: the newest match while the car is off
  // the on-road state, and where the straight snap last put the car.
  Point lastTrack{};
  // The pose and road before the newest turn (kept while not turning).
  int32_t beforeTurnHeading = 0;
  int32_t beforeTurnRoad = 0;
  // A turn seen and not yet judged by the corner snap.
  bool turnHeld = false;
  int32_t turnStartHeading = 0;
  int32_t turnStartRoad = 0;
  double straightAfterTurn = 0;  // metres driven since the turn ended
  // The ring was left: the first on-road step snaps.
  bool afterRing = false;
  TrackCorrection last = kNoCorrection;
};

// 1 when a match can be trusted to be on its road: the candidate lies within
// 5 m, or it is aligned with its segment (angle difference below 2000 on
// segments longer than 30 m; below 4000 turning and 3000 otherwise on shorter
// ones) and near it (below 25 m; turning, below 12 m on long segments and
// 20 m on short ones).
int32_t OnRoadTrust(const RoadTable& table, const Candidate& c, bool turning);

}  // namespace loc

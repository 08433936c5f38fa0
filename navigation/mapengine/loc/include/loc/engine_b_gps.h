// What engine B keeps for pulling the dead-reckoned car towards GPS fixes:
// the phase after a jump to a far fix, the sides on which the newest fix was
// seen (they steer the pulse correction), the roads of the fixes that free
// driving may reset onto, and the road left when the car went off the road.
// The rules themselves are EngineB's members in engine_b_gps.cc.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace loc {

// One fix of the free-driving reset test: the road of the candidate nearest
// to it.
struct ResetFixRecord {
  int32_t roadKey;
  int32_t fixTime;
};

struct GpsRuleState {
  static constexpr int kSectors = 8;
  static constexpr int kResetRecords = 5;

  bool jumpPhase = false;  // after a jump, until three fixes agree
  // Sectors of fix 0 seen from the car, newest first, and how many are held.
  std::array<int, kSectors> sectors{};
  int sectorCount = 0;
  std::vector<ResetFixRecord> resetRecords;  // oldest first, at most kResetRecords
  int32_t fixTakenTime = 0;  // fix 0 taken by the turned-away rule (0 = none)
  int32_t roadLeftKey = 0;    // remembered by the off-road test; 0 = none
  double roadLeftDistance = 0;  // metres driven with the best candidate on it
  int fastSteadySteps = 0;      // free steps in a row at 30 km/h or more with steady fixes
};

}  // namespace loc

// Mode 2: an external dead-reckoning unit's results (sign type 33: its GPS
// checks, the distance travelled and the turn) blended into the GPS fixes.
// While the unit says the GPS is not usable, each position sample is
// replaced by a dead-reckoned origin carried along the current heading and
// each azimuth by the origin heading less the unit's turn, so the match goes
// on along the road; on long steady stretches the origin is put back onto
// the match. Near road ends the display creeps ahead of the fix (Creep).
// Part of engine A; runs only in mode 2.
#pragma once

#include <cstdint>

#include "loc/geometry.h"

namespace loc {

class EngineA;
class Positioning;

class ExternalDeadReckoning {
 public:
  // Type-33 samples counted before the blend runs (and its ceiling).
  static constexpr int32_t kSamplesBeforeUse = 25;

  // Before the sample joins the fix history: bookkeeping of the fixes and
  // the unit's results, and the replacement of position and azimuth samples
  // while the external result is in use. state is engine A's match state.
  void Update(Positioning& m, int32_t type, int32_t state);
  // After a match: puts the origin back onto the match after a steady
  // stretch, corrects the unit's distance scale against the fixes and pulls
  // the origin towards the display when the fixes stand to one side of it.
  void Correction(Positioning& m, const EngineA& a);
  // After the on-road match: near the road's ends the display moves a few
  // metres ahead along the road and holds against the fix.
  void Creep(Positioning& m, const EngineA& a);
  // Forgets everything but the sample count (acquiring, shifted matching).
  void ResetBlend();
  // Everything (a mode change, a restart).
  void Reset();

  // Metres from the last fix (as received) to p; -1 before any fix. The
  // shielded-road rule measures the GPS's distance from the match with it.
  int32_t FixDistance(Point p) const;
  // More than kSamplesBeforeUse type-33 samples since the last reset.
  bool Active() const { return samples_ > kSamplesBeforeUse; }
  bool usingExternal() const { return useExternal_; }
  Pose origin() const { return origin_; }
  int32_t speedCorrection() const { return speedCorrection_; }

 private:
  void TakeResult(Positioning& m);
  void ReplacePosition(Positioning& m);
  void ReplaceAzimuth(Positioning& m);
  void WriteOriginIntoFix(Positioning& m) const;

  int32_t samples_ = 0;          // type-33 samples, up to kSamplesBeforeUse + 1
  int32_t usableCount_ = 0;      // consecutive results with the GPS usable, 0 to 31
  bool useExternal_ = false;
  bool useGps_ = false;
  Pose origin_{};                // x 0: none
  bool fixAnchorHeld_ = false;
  Point fixAnchor_{};            // the last position sample as received
  int32_t lastGpsAzimuth_ = 0;   // module heading of the last azimuth sample as received
  int32_t speedCorrection_ = 0;  // -1, 0, 1: the next distance 5% shorter, as is, 5% longer
  double fixDistance_ = -1;      // last fix to the current position, metres; -1 unknown
  double fractionX_ = 0, fractionY_ = 0;
  Point movementAnchor_{};
};

}  // namespace loc

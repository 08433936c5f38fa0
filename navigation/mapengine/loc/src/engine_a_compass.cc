// Engine A's compass step: after every sample the newest compass reading may
// set the displayed heading (see CompassHeading).
#include "loc/engine_a.h"
#include "loc/positioning.h"

namespace loc {

int32_t EngineA::CompassStep(Positioning& m, int32_t result) {
  const tagMEKSIGNDATA* sample = m.store_.Peek(MEK_SIGN_COMPASS, 0);
  if (sample == nullptr) return result;
  const int32_t matched = m.table_.IndexOfKey(m.matchedKey_);
  const CompassHeading::Car car{m.currentSpeed_, m.params_[kParamCompassSpeed - 1],
                                matched >= 0 && IsShielded(m.table_.road(matched))};
  int32_t heading = 0;
  if (!compass_.Take(sample->compass, car, &heading)) return result;
  m.display_.heading = heading;
  m.displayStepDistance_ = m.displayHeadingStep_ = 0;
  return 1;
}

}  // namespace loc

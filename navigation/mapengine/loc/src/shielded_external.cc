// Mode 2's share of engine A's shielded-road rule, which the external dead
// reckoning provides. Until it keeps a fix anchor of its own, the fix's
// distance from the road stands in for the anchor's, and it has no state to
// reset when shifted matching starts.
#include "loc/engine_a.h"

namespace loc {

int32_t EngineA::ExternalShieldedDistance(const Positioning&) const { return records_[0].roadDistance; }

void EngineA::ResetExternalForShifted(Positioning&) {}

}  // namespace loc

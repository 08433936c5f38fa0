// The per-fix update's and the map-data pump's state, back to its start for
// the clean-up.
#pragma once

namespace midloc {

void ResetFixUpdate();

}  // namespace midloc

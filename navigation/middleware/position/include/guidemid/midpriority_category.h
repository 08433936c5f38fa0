// The seven POI category groups the map engine shows first (engine
// parameter 15, one bit a group), listed with their phrase-table names.
#pragma once

#include "guidemid/midutil_exports.h"

extern "C" {

// Empties the list handed out last (start-up and clean-up); the list stays
// where it was, its seven entries zero until the next listing.
void MidPriority_ResetList(void);

}  // extern "C"

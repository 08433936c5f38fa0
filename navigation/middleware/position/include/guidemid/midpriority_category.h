// The seven POI category groups the map engine shows first (engine
// parameter 15, one bit a group), listed with their phrase-table names.
#pragma once

#include "guidemid/midlog.h"

struct tagQPRIORITYCATEGORYLIST;

extern "C" {

// Indexes 0-6; 1 for a null array with a count, a negative count or an
// index outside 0-6 (the parameter is left 0). Count 0 clears the set.
GUIDEMID_API int QZMID_SetPriorityCategory(const int* categories, int count);
// The seven entries from the parameter; the list stays the middleware's.
GUIDEMID_API int QZMID_GetPriorityCategoryList(tagQPRIORITYCATEGORYLIST** list);
// Empties the list handed out last (start-up and clean-up); the list stays
// where it was, its seven entries zero until the next listing.
void MidPriority_ResetList(void);

}  // extern "C"

// POI categories (two levels below a code) and the input candidates of a
// keyword: the characters that can follow it, or the English words it
// begins. Results: 0, 1 bad argument, 2 no memory, 3 nothing, 9 the engine
// has no candidates for the area.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

GUIDEMID_API int QZMID_GetPOICategoryList(int value, tagQPOICATEGORYLIST** list);
// Types 0 names, 1 addresses, 2 area names, 3 crossings by name, 4 crossings
// by address; the keyword is cut to 64 bytes. Characters in the codings of
// Chinese (language 0 and 2), English words in English (language 1).
GUIDEMID_API int QZMID_GetCandidateList(const tagQCANDIDATECONDITION* condition, tagQCANDIDATELIST** list);

extern "C" {
// Frees the category list.
void MidCategory_Cleanup(void);
}

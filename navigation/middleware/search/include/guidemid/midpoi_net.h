// The online POI search for a host that searches online: the request fields
// the host sends, and the answer the codec decoded turned into the POI
// search's results (paged with QZMID_GetPOIResult). Results: 0, 1 bad
// argument, 3 an empty answer, -1 the current area could not be read.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/online_poi_records.h"

// Fills (does not clear) the request of a name (0), address (4) or around
// (3) search; other types leave it as it is.
GUIDEMID_API int QZMID_StartNetPOI(const tagQSEARCHCONDITION* condition, tagQNETPOIREQUEST* request);
// The answer's POIs, else its roads, else its crossings replace the held
// results (at most 500); an empty answer keeps them and gives 3.
GUIDEMID_API int QZMID_GetNetPoiData(const PoiSearchResult* answer);

extern "C" {
// Forgets the category name list read for the around search.
void MidPoiNet_Cleanup(void);
}

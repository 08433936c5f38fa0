// The POI search: a condition set up by type (0 names, 1 categories in the
// area, 2 telephones, 3 around a point, 4 addresses, 5 along the route,
// 6 crossings), run synchronously on the engine into the 500-record result
// store, paged by the host. Results: 0 success, 1 bad argument, 3 no result.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

// Host callbacks of the POI search; the first entry is called when results are ready.
struct MidCallbackFuns {
  void (*poiData)();
};

GUIDEMID_API int QZMID_SetCallbackFun(const MidCallbackFuns* funs);
GUIDEMID_API int QZMID_InitSearchCondition(const tagQSEARCHCONDITION* condition);
// Runs the search of the condition set up last, with this condition's keyword.
GUIDEMID_API int QZMID_StartSearchPOI(const tagQSEARCHCONDITION* condition);
// May be called from the POI data callback: the search keeps no more records.
GUIDEMID_API int QZMID_AbortSearchPOI();
// Points *page at the window's header (middleware-owned, valid until the next search).
GUIDEMID_API int QZMID_GetPOIResult(const tagQPOIREQUEST* request, tagQPOIRESULT** page);
GUIDEMID_API int QZMID_RequestNearestPOI(int x, int y);
GUIDEMID_API int QZMID_GetNearestPOI(tagQPOI* poi);

extern "C" {
// Forgets the results, the engine records, the keyword and the road list.
void MidPoi_Cleanup(void);
}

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

// Called at each step of a search with the engine's two values and the count
// of steps so far; its answer goes back to the engine.
typedef int32_t (*MidPoiHeartbeat)(int32_t first, int32_t second, int32_t count);

GUIDEMID_API int QZMID_SetCallbackFun(const MidCallbackFuns* funs);
GUIDEMID_API int QZMID_RegisterPOIHeartbeat(MidPoiHeartbeat heartbeat);
GUIDEMID_API int QZMID_InitSearchCondition(const tagQSEARCHCONDITION* condition);
// Runs the search of the condition set up last, with this condition's keyword.
GUIDEMID_API int QZMID_StartSearchPOI(const tagQSEARCHCONDITION* condition);
// May be called from the POI data callback: the search keeps no more records.
GUIDEMID_API int QZMID_AbortSearchPOI();
// Points *page at the window's header (middleware-owned, valid until the next search).
GUIDEMID_API int QZMID_GetPOIResult(const tagQPOIREQUEST* request, tagQPOIRESULT** page);
GUIDEMID_API int QZMID_RequestNearestPOI(int x, int y);
GUIDEMID_API int QZMID_GetNearestPOI(tagQPOI* poi);

// The POI module alone, for a host that searches without the map: no
// middleware start-up, and until QZMID_UninitPOI QZMID_Startup and
// QZMID_CreateView do nothing. A search's centre is then always the
// condition's point and searches around it take no admin code.
GUIDEMID_API int QZMID_InitPOI(const char* mapDataRoot, const char* poiDataRoot, const char* userFolder);
// Forgets every search, area and category list and stops the POI module.
GUIDEMID_API int QZMID_UninitPOI();

extern "C" {
// Forgets the results, the engine records, the keyword and the road list.
void MidPoi_Cleanup(void);
// 1 between QZMID_InitPOI and QZMID_UninitPOI.
int32_t MidPoi_IsStandAlone(void);
}

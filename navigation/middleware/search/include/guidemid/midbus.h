// Bus transfer schemes: the schemes the host decoded, copied and shown on
// the map (one scheme, its overview or one station), taps near the start
// and the stations of the shown scheme, and the request of a bus transfer
// query. Results: 0, 1 bad argument or nothing near, 2 no memory, 3 no
// schemes, -1 no such scheme or no hit.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_requests.h"
#include "navi/bus_records.h"

// The configuration's bus flag.
GUIDEMID_API int QZMID_IsSupportBus();
// Replaces the held schemes by copies of these (what was copied before
// memory ran out stays).
GUIDEMID_API int QZMID_BusImportData(const BusTravelScheme* schemes, int count);
// The shown form of the held schemes (valid until the next import).
GUIDEMID_API int QZMID_GetByBusScheme(tagQBUSSCHEME** schemes, int* count);
GUIDEMID_API int QZMID_ByBusSchemeOverview(int index, int width, int height);
// show 0 hides the shown scheme and station; otherwise shows the scheme.
GUIDEMID_API int QZMID_ViewByBusScheme(int index, int show);
// Shows the station and moves the map to it.
GUIDEMID_API int QZMID_ViewBusStation(const tagQBUSSTOP* station);
// A tap at screen (x, y) near the start or a boarding or final station of
// the selected scheme shows that station, or hides it when it is shown.
GUIDEMID_API int QZMID_ViewNearBusStation(int x, int y);
// The query of a bus transfer from start (the car when not given) to end;
// the POI nearest the end goes into the history.
GUIDEMID_API int QZMID_ByBusRequestNet(const tagQBUSREQUEST* request, BusPlanRequest* out);

extern "C" {
// The start and end points of the last request (the shown scheme's); 1.
int32_t MidBus_GetEndpoints(tagQCOORD* start, tagQCOORD* end);
// With the bus flag: reads the two endpoint icons' sizes, clears the
// selection and the schemes.
void MidBus_Startup(void);
// With the bus flag: frees the schemes.
void MidBus_Cleanup(void);
}

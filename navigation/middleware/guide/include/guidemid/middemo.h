// The demonstrations: the simulated drive along the guided route, the demo
// journeys of "routedemo.ini" and the camera round the models of
// "modeldemo.ini" (both in the resource folder, read once on first request).
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_requests.h"

inline constexpr uint16_t kMidParamRotation = 0x401;

extern "C" {

GUIDEMID_API int QZMID_StartDemo();
GUIDEMID_API int QZMID_Demoing(int tick);
GUIDEMID_API int QZMID_ContinueDemo(int unused);
GUIDEMID_API int QZMID_StopDemo();
GUIDEMID_API int QZMID_GetDemoJourneyList(tagQDEMOJOURNEYLIST** list);
GUIDEMID_API int QZMID_LoadDemoJourney(int row);
GUIDEMID_API int QZMID_StopRouteDemo();
GUIDEMID_API int QZMID_GetDemoModelList(tagQDEMOMODELGROUP** groups, int* count);
GUIDEMID_API int QZMID_ModelDemoing();
// The camera to the model (3 when it lies outside every administrative
// area), the map mode, scale, elevation, rotation and two view settings
// saved; the stop puts them back and the car where it was.
GUIDEMID_API int QZMID_StartModelDemo(const tagQMODELDEMO* model);
GUIDEMID_API int QZMID_StopModelDemo();
// Opens (made or emptied) the NMEA log of the simulated drive: each step
// appends five fixed sentences of a good fix. -1 when it cannot be opened.
// The log closes when the drive stops.
GUIDEMID_API int QZMID_GenNMEAByCurRoute(const char* path);

// Clean-up: the lists are read again at the next request.
void MidDemo_Cleanup(void);

}  // extern "C"

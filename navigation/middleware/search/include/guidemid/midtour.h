// The travel guide over the engine's tour data: areas, levels and classes,
// sight searches and tour routes (nearest the car first), introductions and
// pictures. Lists live in one static slot per kind until the next request of
// that kind or clean-up. Results: 0, 1 bad argument or an id outside its
// list, 2 no memory, 3 nothing, -1 the engine refused the data path.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"
#include "navi/mek_version_records.h"
#include "navi/tour_records.h"

GUIDEMID_API int QZMID_GetTDataVersion(int value, tagMEKVERSION* version);
// Kinds 0-2 pick the picture resolution.
GUIDEMID_API int QZMID_SetTDataPath(const char* path, int kind, int value1, int value2);
// Two levels of areas below the code (0: provinces).
GUIDEMID_API int QZMID_GetTAdareaList(int code, tagQADAREALIST** list);
// The levels of kind 100 or 300.
GUIDEMID_API int QZMID_GetTPOILevelList(int kind, tagQPOICATEGORYLIST** list);
// Class groups and their sub-classes.
GUIDEMID_API int QZMID_GetTPOICategoryList(int code, tagQPOICATEGORYLIST** list);
GUIDEMID_API int QZMID_SearchTPOI(const tagQTOURCONDITION* condition, tagQTOURPOILIST** list);
GUIDEMID_API int QZMID_SearchTRoute(const tagQTOURCONDITION* condition, tagQTOURROUTELIST** list);
GUIDEMID_API int QZMID_GetTIntroduction(const tagQTOURREQUEST* request, tagQTOURINTRO** intro);
// *picture: a new record the caller frees with QZMID_FreePicture.
GUIDEMID_API int QZMID_GetTPicture(int id, tagQTOURPICTURE** picture);
GUIDEMID_API int QZMID_FreePicture(tagQTOURPICTURE** picture);

extern "C" {
// Frees every tour list and the introduction.
void MidTour_Cleanup(void);
}

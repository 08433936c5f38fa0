// The details of one POI, named by its city code and POI key: the POIs
// related to it, the area it lies in with the POIs inside, and its gates with
// their picture. Results: 0 success, 1 bad argument, 2 no memory, 3 no
// result; each record is the caller's until its free call.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/poi_detail_records.h"

GUIDEMID_API int QZMID_GetRelationshipPOI(const tagQPOI* poi, tagQRELATIONSHIPLIST** list);
GUIDEMID_API int QZMID_FreeRelationshipPOI(tagQRELATIONSHIPLIST** list);
GUIDEMID_API int QZMID_GetSettAreaInfo(const tagQPOI* poi, tagQSETTAREAINFO** info);
GUIDEMID_API int QZMID_FreeSettAreaInfo(tagQSETTAREAINFO** info);
GUIDEMID_API int QZMID_GetPOIGateInfo(const tagQPOI* poi, tagQPOIGATEINFO** info);
// The two values are the host's and not read. 2 when there is nothing to free.
GUIDEMID_API int QZMID_FreePOIGateInfo(tagQPOIGATEINFO** info, int first, int second);

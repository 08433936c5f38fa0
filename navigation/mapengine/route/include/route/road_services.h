// The route module's services on its files for the engine's other callers.
#pragma once

#include <cstdint>

#include "modules/route.h"  // ROUTE_ReadLinkRecordWrap
#include "navi/mek_map_records.h"

// Body of MEK_GetRoutePathCityList: for 2-7 journey records, the cities
// between the admin codes of those with a position, in roucity.dat's order;
// their number, *cities pointing into the module's list (valid until the
// next call). 0 when the file or a code is missing.
int32_t ROUTE_GetRoutePathCityList(const tagMEKBINDROAD* journey, int32_t count, const uint32_t** cities);


// The links of a route mesh at a level: their count, the mesh's down-length
// count + 1, and per link its attribute value + 1 (*list valid until the
// next call); 1 when the mesh was found.
int ROUTE_GetLinkRoadList(int level, int32_t meshNo, int32_t* linkCount, int32_t* secondCount, const uint16_t** list);

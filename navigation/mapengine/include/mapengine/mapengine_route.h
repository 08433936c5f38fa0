// The route module's part of the flat engine interface (see mapengine.h).
#pragma once

#include <cstdint>

#include "mapengine/mapengine.h"
#include "navi/mek_route_records.h"

// Plans a route of the plan kind of parameter 21 through the request's
// journey points: a new route object (tagMEKROUTE*) as an integer; 0 with the
// last error set; or -1 cancelled, -2 ends closer than 20 m, -3 too far, -4
// the route object cannot be built (or a neighbour mesh cannot be loaded), -5
// a link with id 0, -6 the search cannot start.
MEK_API intptr_t MEK_GetRoutePlan(const tagMEKROUTEREQUEST* request);
// For plan kinds 0-3 the used-avoid flags of that kind's last plan; -1 else.
MEK_API int MEK_HasAvoidRoad(int32_t kind);
// One route object per plan kind 0-3 that parameter 48 leaves in, stored from
// routes[0] without gaps (the client's array of four): their number; 0 with
// the last error set; or a negative code as MEK_GetRoutePlan's.
MEK_API intptr_t MEK_GetMultiRoutePlan(const tagMEKROUTEREQUEST* request, tagMEKROUTE* routes[4]);
// The city codes along a route through 2-7 journey records (the cities
// between their admin codes, roucity.dat's order): their number, *cities
// valid until the next call; 0 when none.
MEK_API int32_t MEK_GetRoutePathCityList(const tagMEKBINDROAD* journey, int32_t count, const uint32_t** cities);
// The location-reference route: the level-0 route links strictly between a
// first and a last link (mesh, link position | travel << 16), in travel
// order; their number, *links valid until the next run (null when none).
// Between MEK_OLR_RouteStart (1 when rouidx.dat opened) and MEK_OLR_RouteEnd.
MEK_API int MEK_OLR_RouteStart();
MEK_API int32_t MEK_OLR_RouteRun(int32_t fromMesh, int32_t fromWord, int32_t toMesh, int32_t toWord,
                                 const tagMEKOLRLINK** links);
MEK_API int MEK_OLR_RouteEnd();

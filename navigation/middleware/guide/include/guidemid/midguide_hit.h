// What a tap on the map hits (QZMID_SelectElementsByHit).
//
// Mode kQHitRoutes with kind 3: the guide routes whose drawn lines in the
// main map object pass within 20 pixels of the point, the nearest (or all
// equally near); *list an array of route handles (int). 6 when the view
// holds no route path objects, -1 when the engine has no guide routes.
// Mode kQHitTrafficEvents: the traffic icons of the element channel `kind`
// under the point (congestion icons and the route event icons, while taps on
// events (registry id 0x1114) and traffic display (0x600) are both on);
// *list an array of tagQEVENTINFO, one a hit in element order. 3 when the
// channel has no elements, -1 when the guided route has no roads; otherwise
// the result of the last record (3 when no road has its guidance point).
// Other modes: 0 and nothing. Missing arguments or mode 0 with another kind:
// 1. The list stays valid until the next call or until guidance stops.
#pragma once

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"

extern "C" {

GUIDEMID_API int QZMID_SelectElementsByHit(const tagQHITINFO* hit, void** list, int* count);

}  // extern "C"

// Exports of the map view that the host bridge calls: the day/night and
// element callbacks, the palette list, the path and zoom view copies, the map view record and
// the car road change. Copies handed out by pointer stay the view's and are
// valid until the same export runs again or the map part is cleaned up.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

// Asked in automatic day/night mode (the argument is not used): 1 day, else night.
using MidDayNightFun = int (*)(int);
// Asked for the host's custom map elements: writes the array and its count.
using MidGetElementFun = void (*)(tagQCUSTOMELEMENT** elements, int32_t* count);

// Store the callback (null clears); 0.
GUIDEMID_API int QZMID_SetDayNightModeCallback(MidDayNightFun callback);
GUIDEMID_API int QZMID_SetGetElementCB(MidGetElementFun callback);

// The path view of a route: route is a host route handle (as the route
// exports hand out), source a map view handle, kind 0-11 the scale level,
// value the heading (below 0 the car's). 0, 1 bad argument (a handle 0 or one
// that names nothing), -1 no path view, 3 no paths, 2 no memory.
GUIDEMID_API int QZMID_GetPathView(int32_t route, int32_t source, int kind, int value, tagQPATHVIEW** view);
// The zoom view of the junction ahead of the guided car, converted from the
// engine's zoom object (the copy stays the view's). 0; 3 when the engine shows
// no zoom view or it holds no group A points (*zoom still written when the
// engine gave an object); 2 no memory.
GUIDEMID_API int QZMID_GetZoomViewObject(tagQZOOMVIEW** zoom);
// The palette list of the theme (flag: 1 the sets' first names, else their
// second); the list stays the theme's. 0; -1 null list; 3 no list.
GUIDEMID_API int QZMID_GetPaletteList(int flag, tagQPALETTELIST** list);
// The main map view and the frame geometry: 0, 3 for null or no frame.
GUIDEMID_API int QZMID_GetMapView(tagQMAPVIEW* view);
// Binds the car to a road by its road id: 0, or -1.
GUIDEMID_API int QZMID_ChangeCarRoad(int road);

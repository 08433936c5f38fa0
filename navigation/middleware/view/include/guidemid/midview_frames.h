// The frame entry points the host draws a map frame with: a pre-draw that
// fetches what the frame shows and a draw that renders it, for the plain map
// by frame class and for a map view by its handle (the class following from
// the object's kind). The GL flag of the map part picks the GL ES frame path
// or the software one for the library's whole life; their results pass
// through: 0 drawn, 3 nothing to draw (no surface, or a draw already
// running), 5 a pre-draw already running, -1 a bad map view.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/mek_view_records.h"

// Frame classes.
enum MidFrameClass : int32_t {
  kMidFrameMain = 0,
  kMidFrameRouteOverview = 2,
  kMidFrameJunction = 3,
  kMidFrameMapViewKind2 = 5,
  kMidFrameRouteOverview3 = 6,
  kMidFramePoiView = 7,
  kMidFrameBusScheme = 8,
  kMidFrameTrafficEvent = 9,
  kMidFrameOverview8 = 10,
  kMidFrameSpecialPoint = 11,
  kMidFrameJourneyOverview = 12,
};

extern "C" {

GUIDEMID_API int QZMID_PreDrawMap(int frameClass);
GUIDEMID_API int QZMID_DrawMap(int frameClass);
// handle 0 pre-draws the main map (class 0); a handle whose map object's
// kind lies outside 0-9 gives -1.
GUIDEMID_API int QZMID_PreDrawMapView(int handle);
// As the pre-draw, but handle 0 is asked for its kind like any other.
GUIDEMID_API int QZMID_DrawMapView(int handle);
// Writes the class of the frame drawn before the last one: 0; 1 for a null
// pointer, 3 without a view.
GUIDEMID_API int QZMID_GetPreDrawMapStatus(int* frameClass);
// The element channel the overlays read: the class of the frame being drawn
// (0 the main map; 0 without a view).
int32_t MidView_GetElementChannel(void);

}  // extern "C"

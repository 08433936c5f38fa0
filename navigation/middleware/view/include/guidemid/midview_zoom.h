// The host's zoom and move exports: the main map through the middleware
// parameters, one map view (named by its host handle, 0 the main map)
// through the engine. Zooms may be animated over the host's frames (step 0,
// 1, 2 ...). Moving a map marks it browsed (away from the car); going back
// to the car clears the mark. Results: 0 done, 1 bad argument, 3 nothing to
// show or no view, -1 an engine call failed.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

extern "C" {

GUIDEMID_API int QZMID_ZoomIn(int step);
GUIDEMID_API int QZMID_ZoomOut(int step);
GUIDEMID_API int QZMID_ZoomInEx(void);
GUIDEMID_API int QZMID_ZoomOutEx(void);
GUIDEMID_API int QZMID_ZoomTo(int level);
GUIDEMID_API int QZMID_MapViewZoomTo(int view, int level, int step);
GUIDEMID_API int QZMID_MapViewZoomInEx(int view, int step);
GUIDEMID_API int QZMID_MapViewZoomOutEx(int view, int step);
// Kind 4 centres on the map point (dx, dy); any other kind moves by the
// screen offset. The first offset move of a heading-up map view not yet
// browsed writes the vertical offset it used back into the record.
GUIDEMID_API int QZMID_MoveMap(const tagQMOVEMAP* move);
GUIDEMID_API int QZMID_MoveMapView(tagQMOVEMAP* move, int view);
GUIDEMID_API int QZMID_MoveMapByGeoCoord(int x, int y);
GUIDEMID_API int QZMID_GoToCCP(void);
GUIDEMID_API int QZMID_GoToCCPMapView(int view);
GUIDEMID_API int QZMID_ViewPOI(const tagQPOI* poi, int show);
GUIDEMID_API int QZMID_MapViewPOI(const tagQPOI* poi, int show);
// code: the special point's text code.
GUIDEMID_API int QZMID_ViewSP(const char* code, int show);
GUIDEMID_API int QZMID_MapViewSP(const char* code, int show);
GUIDEMID_API int QZMID_SetShowPOIName(int flag);
GUIDEMID_API int QZMID_ViewCross(int index);

// The zoom animations and the saved zoom-out information back to their start.
void MidView_ResetZoomState(void);

}  // extern "C"

// The compositions of the software frame: what a frame kind's pre-draw
// fetches into the view, and the order in which the main map, the junction
// zoom view, the route list and the route choice are laid on a draw target.
// One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// Fetches the map object's (null: the main one) areas, lines, paths (kind 5:
// the guide routes), traffic lines, points, arrows, car, map information and
// events into the view.
void MidFrame_FetchObjects(int32_t kind, tagMEKMAPOBJECT* mapObject);
// The main map layers on the target: 1 with a target, else 0.
int32_t MidFrame_DrawMainMap(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// Areas, line pass, highlights, points and the overlays; world objects in
// their own order.
void MidFrame_DrawMapLayers(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The lanes over everything: 1 with a target, else 0.
int32_t MidFrame_DrawTopOverlay(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The junction zoom view of the kind-0 frame into the zoom layer, copied into
// the main frame: 0 drawn or skipped, 3 when the blits cannot be pointed back
// at the main frame.
int32_t MidFrame_DrawZoomView(tagMEKMAPOBJECT* mapObject);
// The guide route list (kind 5); nothing without a target.
void MidFrame_DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The route choice (kind 6) of the map view object: 1 drawn, 0 not.
int32_t MidFrame_DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKOVERVIEWDATA* object);

}  // extern "C"

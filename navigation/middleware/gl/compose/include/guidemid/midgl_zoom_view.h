// The junction zoom view of the GL ES main map frame (kind 0), drawn over
// the main map on a 2D stage at the zoom rectangle. Runs on the thread that
// holds the GL context.
#pragma once

#include "guidemid/midbitmap.h"
#include "navi/mek_view_records.h"

extern "C" {

// Only while engine parameter 0x24 is not 0, the map object is not in slot
// 1, setting 9 is not 0 and the pre-draw found a zoom object; with parameter
// 0x417 at 1 the stage opens and closes empty. Kind 0 (a drawn junction
// with line records): the pack's background 0x0C010007 over the rectangle
// (class 91 without it), the junction roads in three strokes (92 outline,
// 92 fill, 93 inner line), the zoom route, its route arrows and forced turn
// arrow, the road numbers, the route's events, the car and the distance bar.
// Other kinds (junction pictures, not while setting 42 is set): the picture
// decoded again when parameter 0, day/night or its ids change, scaled over
// the rectangle, the car placed on it scaled alike, the distance bar.
void MidGL_DrawZoomView(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);

}  // extern "C"

// The sizes of the view's frame bitmaps and the screen layout from the
// middleware's layout rectangles. A resize that frees the frame's pixels
// points the blits and the canvas at the new pixels, or leaves them unbound
// when none could be allocated, so nothing draws into freed memory.
#pragma once

#include <stdint.h>
#include "guidemid/midlog.h"  // GUIDEMID_API
#include "guidemid/midview_services.h"  // settings, screen sizes, day/night, saved car

extern "C" {

// Sizes the second bitmap for a zoom kind from the rectangle of 0x102 (kind
// 0), 0x104 (kind 1) or 0x103 (other kinds).
void MidView_SizeSubLayer(int32_t zoomKind);
// Lays the screen out from the rectangles of layout set 1 (0x200-0x204) or
// any other set (0x100-0x104): 1, or 0 when a rectangle is empty (only the
// sub-layer marker then changed).
int32_t MidView_LayoutScreen(int32_t layoutSet);
// 0 and the zoom view state (0, 1 or 2), its signed byte and the zoom
// object's first word; 3 without a view or zoom view shown; 1 for null.
GUIDEMID_API int32_t QZMID_GetCurrentZoomViewInfo(int32_t* info);

}  // extern "C"

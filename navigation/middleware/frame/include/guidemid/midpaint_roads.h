// Road painters of the software frame: the engine's line objects of the
// frame drawn into the view's frame bitmap in the palette of the current
// scale level. One thread draws.
#pragma once

#include <stdint.h>

#include "navi/mek_view_objects.h"

extern "C" {

// The plain road style: every record of road class 10-14 as a wide polyline
// of its class's inner width and first colour; other classes are not drawn.
// With the filter flag set only records of the given draw layer are drawn
// (the frame passes 0 and draws them all). Nothing for a missing list or
// without a frame bitmap.
void MidPaint_RoadsSimple(const tagMEKLINEOBJECT* lines, int32_t count, int32_t layer, int32_t filter);

}  // extern "C"

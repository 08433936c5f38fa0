// Area painters of the software frame: the engine's area objects of the
// frame filled into the view's frame bitmap in the palette of the current
// scale level. One thread draws.
#pragma once

#include <stdint.h>

#include "navi/mek_view_objects.h"

extern "C" {

// The world map's areas: the whole frame in the colour of palette class
// 151, then every record (its class the low seven bits of the class byte)
// filled in the colour of its class + 151; while the pre-draw's copy of
// setting 20 is 0, classes 25-40 get a one-pixel outline in the class's
// second colour and classes 1-24 and 41-126 one in its first. Nothing for a
// missing list or without a frame bitmap and raster context.
void MidPaint_WorldAreas(const tagMEKAREAOBJECT* areas, int32_t count);

}  // extern "C"

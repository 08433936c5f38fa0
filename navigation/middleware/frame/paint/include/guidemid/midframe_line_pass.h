// The line pass of the software frame: everything between the areas and the
// points (roads, one-way arrows, the route or routes, route arrows and the
// turn arrow of the next maneuver), with the sources and the order of the
// frame kind. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_records.h"

extern "C" {

// Kinds 0, 2, 3, 8, 9 and 12 paint their lines and path once, then the
// kind's traffic, the path's route arrows, turn arrow and event icons; kind
// 6 the route-choice object's routes, every route first while parameter
// 0x410 is 1, the chosen one (parameter 0xb01, a path's plan kind) last and
// selected; kind 5 the main map's lines under the same routes, the others
// first, then the events of all; kind 10 the overview's guide routes in
// route colour 0, the guided one (found among the engine's guide routes)
// last in colour 1 and selected, nothing without the overview's lines.
// The by-layer flag is 0 from every caller: all records, layer 0, no filter.
// A missing map view object of the kind paints nothing of it.
void MidFrame_DrawLinePass(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t kind, int32_t byLayer);

}  // extern "C"

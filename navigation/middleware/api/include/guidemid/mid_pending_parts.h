// What the view's frame entry points call of middleware parts that are not
// built yet: the two frame paths. The shipped
// library links the stand-ins of pending/parts.cc (each answers as its part
// does before it starts), the tests a recording double.
// A part that lands moves its lines into its own header and deletes its
// stand-in and its share of the double.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"  // tagMEKMAPOBJECT

extern "C" {

// The GL ES frame path: pre-draw and draw of a frame class (0-12) on a map
// object (null: the main map). 0 drawn; 3 nothing to draw, no surface or a
// draw already running; 5 a pre-draw already running; -1 a bad map view.
int32_t MidGl_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);
int32_t MidGl_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);

}  // extern "C"

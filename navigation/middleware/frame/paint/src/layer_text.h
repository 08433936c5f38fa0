// The draw layer of a road under the car, written across the main frame.
#pragma once

#include "navi/mek_view_objects.h"

namespace roadstyle {

// While setting 59 is on: phrase 2 and the record's draw layer ("%s: %d")
// in the middle of the view's frame bitmap, 20 x 20 glyphs in the under-car
// class's colour for text and outline.
void DrawLayerText(const tagMEKLINEOBJECT& line);

}  // namespace roadstyle

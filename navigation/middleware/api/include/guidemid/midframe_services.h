// The software frame's pre-draw and draw of one frame kind (0-12), which the
// view's frame exports hand every frame to while OpenGL ES is off. Defined
// in frame/compose, above the view that calls them.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"

extern "C" {

// Fetches what the frame kind draws (map object null: the main one).
// 0 done, 3 no object, 5 busy.
int32_t MidFrame_PreDraw(int32_t kind, tagMEKMAPOBJECT* mapObject);
// Paints the frame kind into the view's frame bitmap. 0 drawn, 3 not drawn,
// -1 for a kind outside 0-12.
int32_t MidFrame_Draw(int32_t kind, tagMEKMAPOBJECT* mapObject);

}  // extern "C"

// The pre-draw and draw of one frame kind (0-12) that the view's frame
// exports hand every frame to: the software frame while OpenGL ES is off
// (defined in frame/compose), the GL ES frame while it is on (gl/compose),
// both above the view that calls them.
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

// The same on the drawing engine, on the thread that holds the GL context.
// Pre-draw: 0 done, 3 no object, 5 busy (also a route list's while another
// pre-draw runs). Draw: 0 drawn; 3 not drawn (kind 1, no frame bitmap, the
// drawing engine not ready, a kind's object missing); 5 a draw running; 1
// kind 4 or a kind outside 0-12; -1 after every kind-10 draw. Parameter 2
// at 1 suspends both (0, the pre-draw busy flag cleared).
int32_t MidGL_PreDraw(int32_t kind, tagMEKMAPOBJECT* mapObject);
int32_t MidGL_Draw(int32_t kind, tagMEKMAPOBJECT* mapObject);

}  // extern "C"

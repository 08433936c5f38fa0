// The map part's start-up and clean-up, called by the middleware's start-up
// chain, and the host's map view made over the view's frame bitmap.
#pragma once

#include <stdint.h>

struct MidBitmap;

extern "C" {

// The GL flag (registry id 0x1109), the unit table, the view, positioning,
// the theme and its day or night style set, the screen layout, the font
// sizes, the software path's line buffer and canvas, the first settings and
// the screen ratios: 0, 2 when the view could not be made or the theme had no
// memory, 3 when the theme, its style set or the screen layout failed. What
// was made up to a failing step stays for MidMap_Cleanup.
int32_t QZMIDMap_Startup(void);
// Releases whatever the start-up made (any part of it) and forgets the GL
// flag and the host's scene words; the map part is then not started.
void MidMap_Cleanup(void);
// Keeps the host value as the view's 3D-scene flag (the 3D city scene is
// drawn only while it is not 0), points the view at the frame and lets the
// map engine draw; on the GL path sends the styles, sets GL ES up and gives
// the drawing engine the lane marks. 1.
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame);
// Engine parameter 12 (merged icon width | height << 16, 0 when there is
// none): on the GL path from the map engine's merged icon sheet, which is
// uploaded as the drawing engine's icon atlas; on the software path from the
// decoded logo picture 0x8000002C.
void MidMap_SetMergedIconSize(void);
// Gives the map engine its merged icon sheet back if one is still held.
void MidMap_UnloadMergedIcon(void);

}  // extern "C"

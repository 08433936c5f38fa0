// What the software frame's painters read of the map view: the frame bitmap
// they draw into and the palette of the current scale level. Built in view/
// (guidemid_view, whose record header includes this one); declared here,
// below both, because the view itself draws through the frame's canvas.
// Programs that link the painters link the view beside them.
#pragma once

#include <stdint.h>

struct MidBitmap;

extern "C" {

// The frame bitmap, or null without a view.
MidBitmap* MidView_GetFrameBitmap(void);
// Colour slot (0-11) of a theme class at the current scale level as RGB565
// (grey in grey mode), and the signed byte of its class table entry (byte 0
// the inner line width, byte 1 the outline); 0 outside the tables.
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot);
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot);

}  // extern "C"

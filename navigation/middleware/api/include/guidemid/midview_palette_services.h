// What the software frame's painters read of the map view: the frame bitmap
// and raster context they draw into, the palette of the current scale level
// and the setting copies of the frame. Built in view/
// (guidemid_view, whose record header includes this one); declared here,
// below both, because the view itself draws through the frame's canvas.
// Programs that link the painters link the view beside them.
#pragma once

#include <stdint.h>

struct MidBitmap;
struct MidRasterContext;

extern "C" {

// The frame bitmap, or null without a view.
MidBitmap* MidView_GetFrameBitmap(void);
// Colour slot (0-11) of a theme class at the current scale level as RGB565
// (grey in grey mode), and the signed byte of its class table entry (byte 0
// the inner line width, byte 1 the outline); 0 outside the tables.
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot);
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot);
// The raster context bound to the frame bitmap (software path), or null.
MidRasterContext* MidView_GetRasterContext(void);
// The copy of setting 20 the pre-draw took for the area painters; 0 without
// a view.
int32_t MidView_GetSetting20Copy(void);

}  // extern "C"

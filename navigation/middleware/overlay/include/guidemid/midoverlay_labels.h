// The text calls of the software label painters, the road label over its
// engine-made picture, the decoded picture drawn, and a label's size and
// colours by its kind (a negative kind through the engine's summary type).
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_objects.h"

extern "C" {

// The text (at most 127 bytes, full-width blanks and ASCII made half-width)
// in the rectangle (left, top, right, bottom) of the frame. On the GL path
// only the font colours, size and format are set: no text is drawn there.
void MidText_DrawLabel(MidBitmap* frame, const char* text, int32_t length, const int32_t* rect, int32_t fontWidth,
                       int32_t fontHeight, uint16_t colour, uint16_t secondColour, int32_t format, float lastValue);
// The decoder's current picture at (x, y) from (sourceX, sourceY), then
// released.
void MidTex_DrawDecoded(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY);
// A road label centred on its anchor over its picture (data decoded as PNG
// when decode is 1, else the decoder's current picture): 1 drawn or an empty
// name, 0 without a label, data or view, or a picture that does not decode.
int32_t MidText_DrawLogoLabel(MidBitmap* frame, const uint8_t* data, int32_t size, const tagMEKLABELOBJECT* label,
                              int32_t decode);
// The label's size (width, height): the view's value pair of its display
// word when both are set, else its class's size (20 x 20 for none).
void MidText_GetLabelSize(const tagMEKLABELOBJECT* label, int32_t* size);
void MidText_GetLabelColours(const tagMEKLABELOBJECT* label, uint16_t* colour, uint16_t* secondColour);

}  // extern "C"

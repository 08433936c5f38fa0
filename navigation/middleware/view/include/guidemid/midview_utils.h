// Small helpers of the view module.
#pragma once

#include <stdint.h>

#include "guidemid/midparam.h"

extern "C" {

// A 32-bit middleware parameter; 0 when the registry does not know it.
int32_t MidView_ParamWord(MidParamId id);
// Pixels of an inclusive span (last + 1 - first), saturated to int32.
int32_t MidView_SpanOf(int32_t first, int32_t last);
// Direction code of an angle in degrees: 0 or 360 -> 5, 1-89 -> 1, 90 -> 7,
// 91-179 -> 2, 180 -> 6, 181-269 -> 3, 270 -> 8, 271-359 -> 4; other angles
// are brought into 0-359 first (450 is 90).
int32_t MidView_AngleToOctant(int32_t degrees);
// A screen size a caller gives for a map object drawn into the frame, held to
// the current view's frame (0 x 0 without one): the frame shows no more, and
// the engine fetches everything the whole size covers.
void MidView_ClipToFrame(int32_t* width, int32_t* height);
// A caller's screen rectangle (left, top, right, bottom) held to the frame in
// the same way, each corner within 0 .. the frame's width and height; left as
// it is while the view has no frame.
void MidView_ClipRectToFrame(int32_t* rect);

}  // extern "C"

// The engine's point objects on the software frame: their pictures from the
// engine's logo and mark pictures, then their names, one line or two halves
// of a long name, in the label colours and glyph size of the point's summary
// type, through the drawing engine's text call on the draw target. One
// thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_objects.h"

extern "C" {

// Pictures of the points (the mark picture first with setting 30, else the
// logo of the point's type) decoded with the key colour RGB (153, 255, 187)
// and blitted centred on the point (bottom on it in map mode 2); a point of
// summary type 90-97 with neither picture gets the road shield of its kind
// with its name. Then the labels: the wrapped ones while engine parameter
// 0x22 is 1, else the one- and two-line ones. Points of type 61 get no
// picture here. Parameters
// 0x419 and 0x420 hide kinds of pictures; setting 31 off ends the pictures
// at the first point of types 37-53. Setting 38 is reset to 0; with 0x419 at
// 2 the city shield picture is loaded once.
void MidPaint_Points(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count);

// Skips an empty name, a name wider than 36 full-width characters, summary
// types 61 and 90-97 (pictures and shields carry them) and the types
// parameters 0x419 and 0x420 and setting 31 hide. Names are cut to the
// 127 bytes of the label buffer. With 0x419 at 2 the city shield picture
// goes above the names of types 10-20 from level 5 on, off map mode 2.
void MidPaint_PointLabels(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count);

// The same filters with a limit of 42 full-width characters; the name broken
// at blanks into at most three lines (MidView_BreakLabel), each centred on
// the anchor one glyph height below the last, written with the overlay's
// label call (alignment 2) in the point's text and outline colours. Sets the
// view's font-size class from parameter 0x405.
void MidPaint_PointLabelsWrapped(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count);

}  // extern "C"

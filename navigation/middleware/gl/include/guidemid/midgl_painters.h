// Road and area painters of the GL ES frame: each sorts its records into
// the index lists of guidemid/midgl_lists.h (carved from the GL frame's work
// buffer) and hands every list to the drawing engine in one call, outlines
// before fills and higher classes before lower ones, so that minor roads end
// up under major ones. Widths and colours are the view's theme (road class,
// slot). Nothing is drawn without records. One thread draws, the one that
// holds the GL context.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"
#include "navi/mek_view_objects.h"

extern "C" {

// Road classes 14 down to 10 in width and colour (class, 0).
void MidGL_DrawRoadsSimple(const tagMEKLINEOBJECT* lines, int32_t count);
// Road classes 10-40: elevated lists (outline, fill), ordinary outlines of
// classes 23-10, then per class 40-10 the ordinary fill and the flag-4 and
// flag-2 highlights. At scale level 1 class 40 takes class 39's style and
// class 39 is drawn as a four-stroke frame round the bounding box of its
// points (at most 100 points are collected; the later ones are left out).
void MidGL_DrawRoads(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count);
// Area runs of classes 1-4 and of top-bit classes 0x80-0x84; nothing while
// setting 1 is not 0.
void MidGL_DrawAreas2D(const tagMEKAREAOBJECT* areas, int32_t count);

}  // extern "C"

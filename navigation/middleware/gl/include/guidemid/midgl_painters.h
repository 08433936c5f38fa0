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
#include "guidemid/midbitmap.h"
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
// World roads in 2D, outside map mode 2 while the engine's world layer
// (parameter 0x43) is on: the one-pixel lines, then with parameter 0x409 at
// 2 the road style (flags in the records' third byte, the flag-4 switch
// on), else each road class in the style of theme class class + 251.
void MidGL_DrawWorldLines2D(tagMEKMAPOBJECT* mapObject, const tagMEKLINEOBJECT* lines, int32_t count);
// With setting 21 above 0, records from the last to the first: flag 0x04
// (setting 19 at 1) in the value 0xFF, flag 0x02 (parameter 0x416 at 1,
// browsed main view only) in colour (82, 0), both in width (class, 0).
void MidGL_DrawRoadHighlights(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKLINEOBJECT* lines,
                              int32_t count);
// Area runs of classes 1-4 and of top-bit classes 0x80-0x84; nothing while
// setting 1 is not 0.
void MidGL_DrawAreas2D(const tagMEKAREAOBJECT* areas, int32_t count);
// World areas in 2D, outside map mode 2 while the engine's world layer is
// on: the styled areas, then runs of classes 101-103 (other classes are
// skipped without ending a run) in theme classes 252-254.
void MidGL_DrawWorldAreas2D(const tagMEKAREAOBJECT* areas, int32_t count);

}  // extern "C"

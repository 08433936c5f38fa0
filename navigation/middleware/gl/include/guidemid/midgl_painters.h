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
#include "navi/mek_guide_objects.h"
#include "navi/mek_rtic_records.h"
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
// World areas on the 2.5D ground (the map module's tagMEKWORLDAREAOBJ list):
// runs of one class (at most 511), kept as the view's run count; unless
// setting 1 is set, class 1 in (1, 0), 2 in (2, 0) and 3 in (3, 0), other
// classes not drawn. Returns the run count.
int32_t MidGL_DrawGroundAreas(const tagMEKWORLDAREAOBJ* areas, int32_t count);

// Route, traffic and arrow painters. The route lists and traffic state lists
// of guidemid/midgl_lists.h are drawn outlines first, then fills, the passed
// part of the route (flag 0x20 clear) in colour (43, 0); setting 33 not 0
// leaves the passed part out, setting 36 not 0 draws segment by segment.
// Grey mode is off while a route or traffic painter draws.

// The route in 2D: 1 drawn, or at once while parameter 0x417 is 1; 0
// without a path, or when (without the force flag) map mode 2 has world
// areas or lines, which leaves the route to the 2.5D painter. Width class 95
// while the junction view is drawn, else 41; colours of class 45 + the
// current route id while a route list is drawn.
int32_t MidGL_DrawRoute2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHOBJECT* path, int32_t layer,
                          int32_t force);
// The route's 3D segment list in map mode 2; nothing while parameter 0x417
// is 1.
void MidGL_DrawRoute25D(MidBitmap* frame, const tagMEKPATHOBJECT* path);
// Traffic lines in 2D with setting 35 on and the route shown, while
// parameter 0x600 is not 0: the engine's traffic lines (parameter 0x601 at
// 0) or, with parameter 0x1113 at 1, the states of the frame kind's route.
void MidGL_DrawTraffic2D(int32_t kind);
// The path's 3D segments by their traffic state in map mode 2: 1 drawn, 0
// not (parameter 0x600 at 0, no records).
int32_t MidGL_DrawTrafficLinks25D(const tagMEKPATHLINE3D* links, int32_t count);
// The engine's 3D traffic lines: 1 drawn or out of memory, 0 not.
int32_t MidGL_DrawTrafficInfo25D(const tagMEKTRAFFICLINE* lines, int32_t count);
// Arrow icons (one-way 0x04070001 by day, 0x04070004 by night; route arrows
// 0x04070002 and 0x04070005) turned to each record's heading from cached
// texture 6. An icon that fails to load once is given up for the process:
// the painter then returns 0 and the caller draws the shapes.
int32_t MidGL_DrawOneWayIcons(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count);
int32_t MidGL_DrawRouteArrowIcons(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count);
// The car-arrow icon (0x04070003 by day, 0x04070006 by night) at the
// one-way arrows of the world order, given up for the process as above.
int32_t MidGL_DrawCarArrowIcons(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count);
// Direction marks 20 x 20 in colour (42, 0), of kind 8, 9 or 10 for the
// setting's value 0, 1 or other (setting 5 one-way, setting 57 route arrows).
void MidGL_DrawOneWayShapes(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count);
void MidGL_DrawRouteArrowShapes(MidBitmap* frame, const tagMEKARROWOBJECT* arrows, int32_t count);
// The path's route arrows as icons, as marks once the icon is given up.
void MidGL_DrawRouteArrows(MidBitmap* frame, const tagMEKPATHOBJECT* path);
// The turn arrow of the next maneuver in colours (94, 0) and (94, 1): with
// the force flag, or with setting 41 on from scale level 9; nothing while
// parameter 0x417 is not 0 or without parts.
void MidGL_DrawTurnArrow(const tagMEKGUIDEARROW* arrow, int32_t force);
// Forgets the arrow icons (held ids, usable flags) as at start.
void MidGL_ResetArrowIcons(void);

// The line pass of a frame kind: roads, one-way arrows, the route, traffic
// (unless noTraffic), the turn arrow and the event icons of the kind's
// sources (kind 0 the view's lines, one-way arrows and main path; 2, 3 and
// 9 the kind's object and its first path; 8 and 12 the view's lines when
// their object or flag is there; 5, 6 and 10 the route lists of the route
// choice objects). Once per distinct draw layer of the lines and the path
// (at most 20, at least one pass); the painters do not filter by layer. In
// map mode 2 without 3D city data the roads, route and traffic are drawn on
// the ground instead, in one pass.
void MidGL_DrawLinePass(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, int32_t noTraffic);

}  // extern "C"

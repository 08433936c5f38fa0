// The guidance painters of the software frame: the route (flat, map mode 2
// and dashed on the cairo canvas), one-way and route arrows (rotated icons,
// or vector shapes once an icon cannot be loaded), the turn arrow of the next
// maneuver and the traffic lines of the route or of the engine's traffic
// information. The route list's words (multi-route flag, current route id,
// zoom view drawing) are the view record's frame words. Colours and widths come from the view's palette at the current
// scale level; settings are the view's, parameters the registry's. Points are
// frame pixels. One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_rtic_records.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// The painters take a draw target (the frame bitmap or the zoom layer) and
// a filter flag: 0 paints every record, another value only the records of
// the draw layer given (a route piece's third byte, an arrow's first value
// byte). Route pieces with kMekPathAhead are the primary route.

// Always 1; nothing while parameter 0x417 is 1 or without a path. Setting 36
// draws through MidPaint_RouteCanvas instead.
int32_t MidPaint_Route(MidBitmap* target, const tagMEKPATHOBJECT* path, int32_t layer, int32_t reserved,
                       int32_t filter, int32_t passIndex, int32_t passCount);
// Map mode 2: rounded-joint lines, no route arrows (the line pass paints a
// path's arrows after its route). 1.
int32_t MidPaint_Route3D(MidBitmap* target, const tagMEKPATHOBJECT* path, int32_t layer, int32_t reserved,
                         int32_t filter, int32_t passIndex, int32_t passCount);
// Dashed cairo strokes (30 on, 10 off) of the secondary, then the primary
// pieces, on the bound canvas.
void MidPaint_RouteCanvas(MidBitmap* target, const tagMEKPATHLINE* segments, int32_t count, int32_t layer,
                          int32_t filter);

// The arrow icon (day or night) rotated to each record's heading and centred
// on it. The usable flag: 0 once the icon failed to load, for good; the
// caller then draws the shapes.
int32_t MidPaint_OneWayIcons(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                             int32_t filter);
int32_t MidPaint_RouteArrowIcons(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                                 int32_t filter);
// The world map's one-way arrows as the car-arrow icon, likewise (its own
// usable flag).
int32_t MidPaint_CarArrowIcons(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count);
void MidPaint_OneWayShapes(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                           int32_t filter);
void MidPaint_RouteArrowShapes(MidBitmap* target, const tagMEKARROWOBJECT* arrows, int32_t count, int32_t layer,
                               int32_t filter);
// Forgets the held arrow icons and makes every kind usable again (map
// clean-up).
void MidPaint_ResetArrowIcons(void);

// The shaft and the head of the next maneuver's arrow; zoomView 1 in the
// junction zoom view (any level), 0 on the map (setting 41, level 9 and up).
void MidPaint_TurnArrow(MidBitmap* target, const tagMEKGUIDEARROW* arrow, int32_t layer, int32_t zoomView);

// Traffic lines on the frame bitmap in their state's class (states 1-5),
// only while parameter 0x600 is on and the first record has points. 1 drawn.
int32_t MidPaint_TrafficLinks(const tagMEKPATHLINE* segments, int32_t count);
int32_t MidPaint_TrafficInfo(const tagMEKTRAFFICLINE* lines, int32_t count);

// The frame's traffic list for the frame's object fetch: while traffic is
// configured on (the configuration's traffic flag 1) the engine's traffic
// lines of the map object (the view's main one for null) kept in the view
// record's frame words, else an empty list. The count kept; 0 without a view.
int32_t MidPaint_FetchTrafficInfo(const tagMEKMAPOBJECT* mapObject);

// The traffic step of frame kind 0-12: nothing while parameter 0x417 is 1 or
// setting 35 is 0. With parameter 0x601 at 0 the view's fetched traffic list;
// else, while parameter 0x1113 is 1, the traffic
// states of the kind's route: the main path (kinds 0, 7, 11), the first path
// of the overview of kind 2 or 3, the route at the view's selected index of
// the route choice (5, 6) or of the kind-10 overview (10), or the traffic
// stretch's lines (9), whose fourth word carries the state.
void MidPaint_Traffic(int32_t kind);

}  // extern "C"

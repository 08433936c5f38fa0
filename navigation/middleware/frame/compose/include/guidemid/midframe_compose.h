// The compositions of the software frame: what a frame kind's pre-draw
// fetches into the view, and the order in which the main map, the junction
// zoom view, the route list and the route choice are laid on a draw target.
// One thread draws.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midview_car.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// Forgets what the compositions kept from earlier frames (the zoom layer's
// size, the zoom picture decoded, the last maneuver): a new view starts
// from nothing.
void MidFrame_ResetComposeState(void);

// Fetches the map object's (null: the main one) areas, lines, paths (kind 5:
// the guide routes), traffic lines, points, arrows, car, map information and
// events into the view.
void MidFrame_FetchObjects(int32_t kind, tagMEKMAPOBJECT* mapObject);

// The steps the GL ES frame's pre-draw takes as they are here.
// MidFrame_FetchObjects without the events.
void MidFrame_FetchMapObjects(int32_t kind, tagMEKMAPOBJECT* mapObject);
// The car the last fetch placed.
const MidCarPosition* MidFrame_FetchedCar(void);
// Every pre-draw's start: map mode and level copied from the parameters,
// day/night mode, the engine's pre-draw flag, setting 18 off for every kind
// but 0, the product variant's marker selection, the per-frame data cleared.
// Returns the map object's slot.
int32_t MidFrame_PrepareFrame(int32_t kind, tagMEKMAPOBJECT* mapObject);
// The kind-0 junction zoom object and guide and sign posts.
void MidFrame_PreDrawJunction(int32_t slot);
// The pre-draw of the overview kinds 2, 3, 6, 8, 9 and 10: 0 done, 3 no
// object; other kinds 0.
int32_t MidFrame_PreDrawOverview(int32_t kind, tagMEKMAPOBJECT* mapObject);
// The frame's clear colour of a kind (RGB565): the map's ground colour
// above level 1 for kinds 0, 2, 3, 6, 7, 11 and 12, the far colour for the
// rest and below; kinds 2 and 6 take their overview's level first.
uint16_t MidFrame_ClearColour(int32_t kind);
// The main map layers on the target: 1 with a target, else 0.
int32_t MidFrame_DrawMainMap(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// Areas, line pass, highlights, points and the overlays; world objects in
// their own order.
void MidFrame_DrawMapLayers(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The lanes over everything: 1 with a target, else 0.
int32_t MidFrame_DrawTopOverlay(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The junction zoom view of the kind-0 frame into the zoom layer, copied into
// the main frame: 0 drawn or skipped, 3 when the blits cannot be pointed back
// at the main frame.
int32_t MidFrame_DrawZoomView(tagMEKMAPOBJECT* mapObject);
// The guide route list (kind 5); nothing without a target.
void MidFrame_DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* target);
// The route choice (kind 6) of the map view object: 1 drawn, 0 not.
int32_t MidFrame_DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* target, const tagMEKOVERVIEWDATA* object);

}  // extern "C"

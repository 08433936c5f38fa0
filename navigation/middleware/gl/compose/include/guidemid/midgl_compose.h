// The GL ES frame's compositions: what a frame kind's pre-draw fetches into
// the view (2D objects, or the world objects of the 3D city), and the order
// in which the main map in 2D, 2.5D and 3D, the route list and the route
// choice are laid inside the drawing engine's stages the GL ES draw opened.
// Every call runs on the thread that holds the GL context.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// Forgets what the GL ES frame kept from earlier frames (the view matrix,
// the day/night word sent, the zoom picture decoded): a new view starts from
// nothing.
void MidGL_ResetComposeState(void);

// The map object's (null: the main one) areas, lines, paths (kind 5: the
// guide routes), traffic lines, points, arrows, car and map information into
// the view; the world lists emptied.
void MidGL_FetchObjects(int32_t kind, tagMEKMAPOBJECT* mapObject);
// The world areas, lines and points of the 3D city (with the 3D-data flag),
// the path, traffic, arrows, car and map information, and the flat roads
// fetched after them; the view keeps no flat areas or points.
void MidGL_FetchWorldObjects(tagMEKMAPOBJECT* mapObject);

// The main map: 0 without a frame bitmap, else 1. In map mode 2 (or with
// engine parameter 0x55 set) above level 7 for the product variant, above 8
// otherwise, the 3D map; below, map mode 0 and the 2D map.
int32_t MidGL_DrawMainMap(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// Areas, line pass, highlights and points (or the world objects in their
// own order), the overlays, then the car and marks.
void MidGL_DrawMap2D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t noTraffic);
// The 2.5D ground (world area runs, the line pass) or, with 3D city data,
// the 3D scene; then the overlays. 1.
int32_t MidGL_DrawMap3D(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The guide route list (kind 5); nothing without a frame bitmap.
void MidGL_DrawRouteList(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The route choice (kind 6) of the map view object: 1 drawn, 0 not.
int32_t MidGL_DrawRouteChoice(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKOVERVIEWDATA* object);

}  // extern "C"

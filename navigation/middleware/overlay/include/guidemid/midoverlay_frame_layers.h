// The frame's own layers over the map, drawn once a frame by both frame
// paths: journey points and destination flags, the viewed POI's callout,
// text labels of path elements, the 3D cursor, road event icons, the lines
// from the car to the destination and to the cursor, the junction picture,
// the centre mark and the car mark. Each takes the map object drawn (null
// the main map) and picks its back end from the GL flag.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "guidemid/midview_car.h"
#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

struct MidImage;

extern "C" {

// The current journey's points: flat icons, or destination flags in 3D.
void MidFrame_DrawJourneyPoints(tagMEKMAPOBJECT* mapObject);
// The callout of a viewed POI standing on (x, y): 1 drawn, else 0.
int32_t MidFrame_DrawPoiCallout(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const char* text, int32_t x, int32_t y,
                                MidImage* picture, int32_t shown, int32_t plain);
// Text labels of path elements (plates for one-digit kind-30 labels); with
// the filter set only elements of that layer byte.
void MidFrame_DrawTextLabels(MidBitmap* frame, const tagMEKPATHICON* elements, int32_t count, int32_t layer,
                             int32_t filter);
// The 3D cursor at the map point (x, y) with the distance from the car.
void MidFrame_DrawCursor3D(tagMEKMAPOBJECT* mapObject, int32_t x, int32_t y);
// Road event icons (types 1-12) of path elements.
void MidFrame_DrawRoadEventIcons(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, const tagMEKPATHICON* elements,
                                 int32_t count);
// The line from the car to the route's last destination.
void MidFrame_DrawDestinationLine(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The line from the car to the map cursor.
void MidFrame_DrawCursorLine(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The composed junction picture of the view's requests, cached between frames.
void MidFrame_DrawJunctionPicture(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The map-centre mark.
void MidFrame_DrawCenterMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame);
// The car mark of the view's car position record (kind 9 draws nothing).
void MidFrame_DrawCarMark(tagMEKMAPOBJECT* mapObject, MidBitmap* frame, int32_t kind, MidCarPosition car);

}  // extern "C"

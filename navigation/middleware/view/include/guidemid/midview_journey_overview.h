// What the frame paths fetch for a frame: the area, line and point objects
// of a map object, and the journey overview (frame class 12): its own map
// object showing the car and the guided route's journey points, made by its
// pre-draw and drawn by the overlays.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"

// The journey overview the last pre-draw left.
struct MidJourneyOverview {
  tagMEKMAPOBJECT* mapObject;
  tagMEKMAPOBJECTINFO info;  // its scale level and map mode draw it
  int32_t box[4];            // west, south, east, north (1e-6 degree)
  int32_t valid;             // 1 after a pre-draw that made or kept the object
};

extern "C" {

// The map object's area, line and point objects into the view (the engine's
// pre-draw flag, parameter 0x409, held at 0 for the first two): the number of
// point objects; 0 without a view.
int32_t MidView_FetchFrameObjects(tagMEKMAPOBJECT* mapObject);
// The journey overview's pre-draw: a given object is kept as the overview
// while the held one's map mode is unchanged; otherwise a new object of
// layer 9's size around the car and the route's journey points. 0 fetched,
// 3 no object, 5 a pre-draw already running.
int32_t MidView_PreDrawJourneyOverview(tagMEKMAPOBJECT* mapObject);
const MidJourneyOverview* MidView_GetJourneyOverview(void);
// Destroys the object the pre-draw made (clean-up); a given object shown in
// its place is the caller's.
void MidView_ReleaseJourneyOverview(void);

}  // extern "C"

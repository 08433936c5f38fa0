// The route overview objects of the view's frame classes, the car records
// they carry, and the guidance hook of the GLES frame.
#pragma once

#include <stdint.h>

#include "guidemid/midview_car.h"
#include "navi/mek_guide_objects.h"

extern "C" {

// The car position record of a frame class: 1 the zoom object's, 2 the route
// overview's, 3 the junction overview's, 6 the route overview of class 6;
// any other kind the car placed on the map object (MidView_GetCarPosition).
// 1; 0 for a null record, no view or an overview not fetched.
int32_t MidView_GetPositionOf(tagMEKMAPOBJECT* mapObject, int32_t kind, MidCarPosition* record);
// Fetches the overview of the map object (null: one built from the overview
// request of parameters 0xa0c, 0x101 and 0x107, kind 3, or kind 1 for the
// GLES frame) into the view's slot, releasing what the slot held first. The
// engine's result; 0 for a null slot.
int32_t MidView_GetOverview(tagMEKOVERVIEWDATA** slot, tagMEKMAPOBJECT* mapObject);
int32_t MidView_GetOverviewGles(tagMEKOVERVIEWDATA** slot, tagMEKMAPOBJECT* mapObject);
// Called once a GLES frame: with a point record and a current maneuver of
// guidance, runs the view's guidance hook, which draws nothing.
void MidGuide_Hook(const void* point);

}  // extern "C"

// The journey overview (frame class 12) drawn over its pre-draw
// (guidemid/midview_journey_overview.h): the map of the view's lists by the
// painters of the frame path drawing it, then the via point and destination
// flags and the car, at the overview's scale level and map mode.
#pragma once

#include <stdint.h>

#include "guidemid/midbitmap.h"
#include "navi/mek_view_objects.h"
#include "navi/mek_view_records.h"

// The area, line and point painters of one frame path, each drawing the
// view's lists of the overview's object into the target.
struct MidJourneyMapPainters {
  void (*areas)(MidBitmap* target, const tagMEKAREAOBJECT* areas, int32_t count);
  void (*lines)(tagMEKMAPOBJECT* mapObject, MidBitmap* target, int32_t frameClass, int32_t flag);
  void (*points)(MidBitmap* target, const tagMEKLABELOBJECT* points, int32_t count);
};

extern "C" {

// The flags of the route's via points (0x4020000 + slot) and destination
// (0x4010002) anchored on their points of the object: 1, or 0 when a flag
// picture is missing.
int32_t MidView_DrawOverviewFlags(tagMEKMAPOBJECT* mapObject);
// 1 when nothing is drawn (no target, object or valid pre-draw); else the
// flags' result, 0 also when the car is off the object. The map goes under
// them when the caller gives its path's painters.
int32_t MidView_DrawJourneyOverview(void* context, MidBitmap* target, tagMEKMAPOBJECT* mapObject, int32_t flag,
                                    const MidJourneyMapPainters* painters = nullptr);

}  // extern "C"

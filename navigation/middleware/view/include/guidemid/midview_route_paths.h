// The route pieces of the main map object that the hit test measures (one
// path object a guide route, and the guided route's own path object with its
// event icons), and the traffic event type the view shows.
#pragma once

#include <stdint.h>

#include "navi/mek_guide_objects.h"
#include "navi/mek_view_records.h"

extern "C" {

// Fetches again, for the map object, the guided route's path object and one
// path object for each of the engine's guide routes (at most ten), freeing
// the earlier ones. The number of guide route path objects; 0 without a view.
int32_t MidView_FetchRoutePaths(tagMEKMAPOBJECT* mapObject);
// Frees both and sets their counts to 0. Harmless twice or without a view.
void MidView_FreeRoutePaths(void);
// The guide route path objects and their number (null and 0 when none).
const tagMEKPATHOBJECT* MidView_GetRoutePaths(int32_t* count);

// The view's current traffic event type (0 without a view).
void MidView_SetCurrentEventType(int32_t type);
int32_t MidView_GetCurrentEventType(void);

}  // extern "C"

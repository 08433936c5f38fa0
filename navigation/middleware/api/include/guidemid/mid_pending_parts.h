// What the configuration, the parameter registry, the start-up and the view
// call of middleware parts that are not built yet: the rest of the map view
// and its overlays, the journey's start point and the GPS fix. The shipped
// library links the stand-ins of pending/parts.cc (each answers as its part
// does before it starts), the tests a recording double.
// A part that lands moves its lines into its own header and deletes its
// stand-in and its share of the double.
#pragma once

#include <stdint.h>

#include "navi/bridge_records.h"
#include "navi/mek_map_records.h"
#include "navi/mek_view_records.h"

struct MidBitmap;
struct tagMEKLOCINFO;
struct tagMEKVERSION;
struct tagMEKGUIDEROAD;

extern "C" {

// The journey's start point: its x and y cleared.
void MidJourney_ClearStartPoint(void);


// Traffic: the number of traffic events held.
int32_t MidTmc_GetEventCount(void);
// Guidance: the current road name (empty while none).
const char* MidGuide_GetCurrentRoadName(void);
// Demo: the model demo's vertical offset of the car point, in pixels.
int32_t MidDemo_GetVerticalOffset(void);


// The two frame paths, software and GL ES: pre-draw and draw of a frame class
// (0-12) on a map object (null: the main map). 0 drawn; 3 nothing to draw, no
// surface or a draw already running; 5 a pre-draw already running; -1 a bad
// map view.
int32_t MidSoft_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);
int32_t MidSoft_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);
int32_t MidGl_PreDraw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);
int32_t MidGl_Draw(int32_t frameClass, tagMEKMAPOBJECT* mapObject);

// The view's element channel: 0 while no host element list is shown.
int32_t MidView_GetElementChannel(void);
// The view's journey display flag: 1 (its start value) while the frame draws
// the journey points itself.
int32_t MidView_GetJourneyDisplayFlag(void);
// The journey's turn-by-turn mode as QZMID_SetTBTMode set it (0 off).
int32_t MidJourney_GetTurnByTurnMode(void);

// 1 when guidance has a current maneuver (both its counts positive and its
// maneuver set), else 0.
int32_t MidGuide_HasCurrentManeuver(void);


}  // extern "C"

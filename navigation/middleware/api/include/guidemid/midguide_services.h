// What the parts below guidance (the registry's language change, the view's
// junction pictures, the search along the route, the safety search and the
// area announcement of each fix, the per-fix update) call of it. Guidance
// (guidemid_guide) defines them.
#pragma once

#include <stdint.h>

struct tagMEKROUTE;
struct tagMEKGUIDEROAD;

extern "C" {

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);
// The cached guide road list of a route (null: the guided one, from the car)
// in a mode: the count; *list the cache's until the next fetch.
int32_t MidGuide_GetRoadList(struct tagMEKROUTE* route, struct tagMEKGUIDEROAD** list, int32_t mode);
// Whether guidance holds the road list of its route (built when guidance
// starts, dropped when it stops): 1 or 0.
int32_t MidGuide_HasRouteRoads(void);
// Hands a text of a kind (tagQSPEACHTEXT) to the host's sound callback: 1,
// or 0 without a callback or a text.
int32_t MidGuide_SpeakText(const char* text, int32_t kind);
// Whether the list built last (maneuver texts or guide roads) has an entry
// with the key.
int32_t MidGuide_HasCrossView(int32_t key);
// After each move of the car: the traffic events close ahead spoken once
// each to the host's sound callback (parameter 0x612 at 2 keeps them quiet).
void MidTmcPrompt_Announce(void);
// The stretch count of the traffic stretch list last built
// (QZMID_GetGuideRoadTMCList), 0 while none.
int32_t MidTmc_GetEventCount(void);
// The first and last road's maneuver keys of stretch `index` of that list:
// 1, or 0 (keys untouched) for an index outside it or a null output.
int32_t MidTmc_GetStretchKeys(int32_t index, int32_t* firstKey, int32_t* lastKey);
// The current road of the guide information last fetched, empty while none.
const char* MidGuide_GetCurrentRoadName(void);
// 1 when guidance holds its route's roads and the guide information last
// fetched has distance left to go, else 0.
int32_t MidGuide_HasCurrentManeuver(void);
// The route of a host route handle (as the route exports hand out), or null
// for 0 or a handle that names no route.
struct tagMEKROUTE* MidGuide_RouteOfHandle(int32_t handle);
// The model demo's vertical offset of the car point, in pixels (nothing
// moves it: 0).
int32_t MidDemo_GetVerticalOffset(void);

}  // extern "C"

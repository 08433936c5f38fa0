// What the parts below guidance (the registry's language change, the view's
// junction pictures, the search along the route, the per-fix update) call of
// it. Guidance (guidemid_guide) defines them.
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
// Whether the list built last (maneuver texts or guide roads) has an entry
// with the key.
int32_t MidGuide_HasCrossView(int32_t key);
// After each move of the car: the traffic events close ahead spoken once
// each to the host's sound callback (parameter 0x612 at 2 keeps them quiet).
void MidTmcPrompt_Announce(void);

}  // extern "C"

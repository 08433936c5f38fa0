// What positioning calls of the map view with each fix, for the safety
// searches and for coordinate conversion: the map object of a view handle,
// the car slot the view draws the car from, the day/night check and
// the administrative-area announcement. Built in view/ (guidemid_view);
// declared here, below both, so that positioning needs nothing of the view's
// headers. Programs that link positioning link the view beside it.
#pragma once

#include <stdint.h>

struct tagMEKLOCINFO;
struct tagMEKMAPOBJECT;

extern "C" {

// The map view object of a host handle (0: the main map), or null.
tagMEKMAPOBJECT* MidView_MapObjectOf(int32_t handle);
// The car slot parameter 0x800 selects (heading in degrees), or null
// without a view.
const tagMEKLOCINFO* MidView_CarSlot(void);
// Copies the location into the car slot; nothing without a view.
void MidView_StoreCarPosition(const tagMEKLOCINFO* location);
// Automatic day/night mode only: asks the host, then chooses the style half.
void MidView_UpdateDayNightMode(int32_t value);
// Writes the announcement of a new administrative area into text (at most
// size bytes, terminated); 1 when there is one.
int32_t MidLoc_UpdateAdminArea(char* text, int32_t size);
// The pending safety alerts spoken through the host's sound callbacks.
void MidSafe_PlayAlertSound(void);
// Flag 0 clears the POI name shown; 0.
int QZMID_SetShowPOIName(int flag);

}  // extern "C"

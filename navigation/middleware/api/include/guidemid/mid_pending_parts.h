// What the configuration, the parameter registry, the start-up and the view
// call of middleware parts that are not built yet: the rest of the map view
// and the map part's start-up, the journey, the GPS fix, the guide road list
// and the probe buffer. The shipped library links the stand-ins of
// pending/parts.cc (each answers as its part does before it starts), the
// tests a recording double.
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

extern "C" {

// View: the GL flag chosen at map start-up.
int32_t MidView_IsGlPath(void);
// A service of the middleware's exports not built yet. The version of an
// icon resource file: its 32-byte text and the numbers in
// it; 1 for a null argument or a file that cannot be opened, else 0.
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version);

// Start-up and clean-up of the map part (0, 2 out of memory, 3 theme
// failure), the host's view over the frame bitmap (1 created), and the free
// camera (0).
int32_t QZMIDMap_Startup(void);
void MidMap_Cleanup(void);
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame);
int32_t QZMID_SetFreeCamera(int32_t on);

// Location: the host's cross-area callback with a new area code.
void MidLoc_CallCrossArea(int32_t code);

// The journey's start point takes the car's new road binding.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);
// 1 when guidance has a current maneuver (both its counts positive and its
// maneuver set), else 0.
int32_t MidGuide_HasCurrentManeuver(void);

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

// What the configuration, the parameter registry, the start-up and the view
// call of middleware parts that are not built yet: the rest of the map view
// and the map part's start-up, the GPS fix and the probe
// buffer. The shipped library links the stand-ins of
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
// The theme at the current scale level: colour slot (0-11) of a class as
// RGB565, and the signed width byte of a class's entry; the view's night flag.
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot);
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot);
int32_t MidView_IsNight(void);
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

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

// What the configuration, the parameter registry, the start-up and the view
// call of middleware parts that are not built yet: the rest of the map view,
// its overlays and the safety module, the journey, the GPS fix, the guide road list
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

// The theme at the current scale level: colour slot (0-11) of a class as
// RGB565, and the signed width byte of a class's entry; the view's night flag.
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot);
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot);
int32_t MidView_IsNight(void);
// A service of the middleware's exports not built yet. The version of an
// icon resource file: its 32-byte text and the numbers in
// it; 1 for a null argument or a file that cannot be opened, else 0.
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version);

// The free camera left at start-up (0).
int32_t QZMID_SetFreeCamera(int32_t on);
// The safety module's system parameter, handed to the map engine's warnings.
void MidSafe_SetSystemParam(int32_t id, int32_t value);
// When the host's view goes: the view's overlay words and the icon
// overlays' picture caches back to their start values.
void MidView_ResetOverlayState(void);
void MidIcon_ResetState(void);

// Location: the host's cross-area callback with a new area code.
void MidLoc_CallCrossArea(int32_t code);

// The journey's start point takes the car's new road binding.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

// What the configuration and the parameter registry call of middleware parts
// that are not built yet: the rest of the map view, the journey, the phrase tables,
// the guide road list and the probe buffer. The shipped library links the
// stand-ins of pending/parts.cc (each answers as its part does before it
// starts), the tests a recording double. A part that lands moves its lines
// into its own header and deletes its stand-in and its share of the double.
#pragma once

#include <stdint.h>

#include "navi/bridge_records.h"
#include "navi/mek_map_records.h"
#include "navi/mek_view_records.h"

extern "C" {

// View: font sizes, and the GL flag chosen at map start-up.
void MidView_ApplyFontSizes(void);
int32_t MidView_IsGlPath(void);
// Moves the origin and the car.
void MidMap_SetOriginCCP(int32_t x, int32_t y, int32_t heading);

// Phrase tables: fill them, and select language 0, 1 or 2 (others: 2).
void MidText_InitPhrases(void);
void MidText_SelectLanguage(int32_t language);

// Location: the last GPS fix (its valid byte 1 with a fix; the caller
// zeroes the record), and the host's cross-area callback with a new area
// code.
int32_t QZMID_GetGpsInfo(tagQGPSINFO* info);
void MidLoc_CallCrossArea(int32_t code);
// The phrase of an index in the current language's table.
const char* MidText_GetPhrase(int32_t index);

// The journey's start point takes the car's new road binding.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

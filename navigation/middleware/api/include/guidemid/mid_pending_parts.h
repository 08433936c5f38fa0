// What the configuration, the parameter registry and the start-up call of
// middleware parts that are not built yet: the map view, the guide road list
// and the probe buffer. The shipped library links the stand-ins of
// pending/parts.cc (each answers as its part does before it starts), the
// tests a recording double.
// A part that lands moves its lines into its own header and deletes its
// stand-in and its share of the double.
#pragma once

#include <stdint.h>

#include "navi/mek_view_records.h"

struct MidBitmap;
struct tagMEKLOCINFO;
struct tagMEKVERSION;

extern "C" {

// View: screen layout and sizes of the three view layers, the settings
// table (old value, or -1 for an unknown id), day/night mode and style sets,
// the day/night word (into record[0]).
void MidView_ApplyScreenSize(int32_t layoutSet);
void MidView_SetScreenSize(int32_t layer, int32_t width, int32_t height);
int32_t MidView_GetSetting(int32_t id);
int32_t MidView_SetSetting(int32_t id, int32_t value);
void MidView_SetDayNightMode(int32_t mode);
void MidView_ApplyDayNightMode(int32_t styleSet, int32_t mode);
void MidView_GetDayNightMode(int32_t* record);
// What the save keeps of the view: the car (x, y in 1e-6 degree, heading in
// degrees, and the first of its two extra words that is not 0), the GL flag
// chosen at map start-up and the scale level the view remembers (-1 none).
void MidView_GetSavedCar(int32_t* x, int32_t* y, int32_t* heading, int32_t* extra);
int32_t MidView_IsGlPath(void);
int32_t MidView_GetRememberedScaleLevel(void);
// The theme at the current scale level: colour slot (0-11) of a class as
// RGB565, and the signed width byte of a class's entry; the view's frame
// bitmap (null while there is no view) and its night flag.
uint16_t MidView_GetColor(int32_t themeClass, int32_t slot);
int32_t MidView_GetWidth(int32_t themeClass, int32_t slot);
MidBitmap* MidView_GetFrameBitmap(void);
int32_t MidView_IsNight(void);
// Keeps a position record as the view's car position.
void MidView_StoreCarPosition(const tagMEKLOCINFO* location);
// A service of the middleware's exports not built yet. The version of an
// icon resource file: its 32-byte text and the numbers in
// it; 1 for a null argument or a file that cannot be opened, else 0.
int32_t QZMID_GetResourceVersion(const char* path, tagMEKVERSION* version);

// Start-up and clean-up of the view: the settings table (0, or 2 out of
// memory), the map part (0, 2 out of memory, 3 theme failure) and its
// clean-up, the host's view over the frame bitmap (1 created), the texture
// folder set by the host (empty when none), and the free camera (0).
int32_t MidView_InitSettings(void);
void MidView_FreeSettings(void);
int32_t QZMIDMap_Startup(void);
void MidMap_Cleanup(void);
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame);
void MidView_GetTexturePath(char* out);
int32_t QZMID_SetFreeCamera(int32_t on);

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

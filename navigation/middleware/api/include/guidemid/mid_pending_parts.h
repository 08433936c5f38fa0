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
// failure) and the host's view over the frame bitmap (1 created).
int32_t QZMIDMap_Startup(void);
void MidMap_Cleanup(void);
int32_t MidMap_CreateView(int32_t hostValue, MidBitmap* frame);

// Location: the host's cross-area callback with a new area code.
void MidLoc_CallCrossArea(int32_t code);

// The journey's start point takes the car's new road binding; its x and y
// are cleared.
void MidJourney_SetStartBinding(const tagMEKBINDROAD* binding);
void MidJourney_ClearStartPoint(void);

// The cached guide road list is fetched again at its next use.
void MidGuide_MarkRoadListDirty(void);

// Traffic: the number of traffic events held.
int32_t MidTmc_GetEventCount(void);
// Guidance: 1 when it has the cross (junction) picture of the index; the
// current road name (empty while none).
int32_t MidGuide_HasCrossView(int32_t index);
const char* MidGuide_GetCurrentRoadName(void);
// Demo: the model demo's vertical offset of the car point, in pixels.
int32_t MidDemo_GetVerticalOffset(void);

// Safety: the pending camera or user safety point alert (text of
// kMidAlertTextSize bytes, value, alert kind, two further values, play
// flag); 0 when one was pending and has been handed out.
inline constexpr int32_t kMidAlertTextSize = 260;
int32_t MidSafe_GetCameraAlert(char* text, int32_t* value, int32_t* kind, int32_t* second, int32_t* third,
                               int32_t* play);
int32_t MidSafe_GetUserAlert(char* text, int32_t* value, int32_t* kind, int32_t* second, int32_t* third,
                             int32_t* play);
// The host's sound callbacks (null while none is registered): the play-wave
// callback (0, 1 or 3) and the speech-text callback (text, kind 4 or 5).
using MidPlayWaveFun = void (*)(int32_t sound);
using MidSpeechTextFun = void (*)(const char* text, int32_t kind);
MidPlayWaveFun MidHost_GetPlayWaveCallback(void);
MidSpeechTextFun MidHost_GetSpeechTextCallback(void);

// The probe GPS buffer of 60 items: allocated once and cleared, or freed.
void MidProbe_EnableList(int32_t enable);

}  // extern "C"

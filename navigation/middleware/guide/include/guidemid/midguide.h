// Route guidance: the host's sound callback, starting and stopping guidance
// on a route of the engine's guidance module, the maneuver ahead with its
// spoken prompt, the repeat of the last prompt, turn icons, deviation, the
// engine's guide route slots and the small queries of the guidance screen.
// Records handed out stay the middleware's until the next call of the same
// export or until guidance stops.
#pragma once

#include <stdint.h>

#include "guidemid/midguide_services.h"  // MidGuide_MarkRoadListDirty
#include "guidemid/midhost_callbacks.h"  // MidPlayWaveFun
#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/bridge_requests.h"

// The host's speech callback: a GBK prompt text (valid during the call) and its kind.
using MidSoundFun = void (*)(const char* text, tagQSPEACHTEXT kind);
// The one-word record QZMID_SetSoundCallback takes.
struct MidSoundCallback {
  MidSoundFun sound;
};

// The host's play-wave callback (the safety alert sound) in a one-word
// record, and its cross-area callback (the new area code).
struct MidPlayWaveCallback {
  MidPlayWaveFun playWave;
};
using MidCrossAreaFun = void (*)(int32_t code);

// Registry ids guidance reads.
inline constexpr uint16_t kMidParamLanguage = 0x1;
inline constexpr uint16_t kMidParamSpokenGuidance = 0xa05;
inline constexpr uint16_t kMidParamNorthUp = 0x400;
inline constexpr uint16_t kMidParamScaleLevel = 0x403;
inline constexpr uint16_t kMidParamRefreshRoadList = 0xa00;

extern "C" {

GUIDEMID_API int QZMID_SetSoundCallback(const MidSoundCallback* callback);
GUIDEMID_API int QZMID_SetPlayWaveCallback(const MidPlayWaveCallback* callback);
GUIDEMID_API int QZMID_SetCrossAreaCallback(MidCrossAreaFun callback);

GUIDEMID_API int QZMID_SelectGuideRoute(int route);
GUIDEMID_API int QZMID_StartGuidance();
GUIDEMID_API int QZMID_StartGuide(int route);
GUIDEMID_API int QZMID_StopGuide();
GUIDEMID_API int QZMID_StopGuidance();

// The maneuver ahead; speaks a new prompt through the sound callback.
GUIDEMID_API int QZMID_GetManeuverInfo(tagQMANEUVERINFO** info);
// Fills at most 3 records of the caller's buffer (capacity records).
GUIDEMID_API int QZMID_GetMultiManeuverInfo(tagQMANEUVERINFO* buffer, int capacity, int pairOnly, int* count);
GUIDEMID_API int QZMID_SpeakNaviSound();
GUIDEMID_API int QZMID_RepeatNaviSound();
// The turn icon as an RGB565 bitmap with its alpha plane (the cache's).
GUIDEMID_API int QZMID_GetTurnIcon(int turn, int large, tagQBITMAP** image);
GUIDEMID_API int QZMID_CloseZoomView();
GUIDEMID_API int QZMID_GetGuideFlags(int* flags);
GUIDEMID_API int QZMID_CheckDeviate();
GUIDEMID_API int QZMID_GetLastMissedWaypoint(int* waypoint);

// The engine's guide route slots, by route handle.
GUIDEMID_API int QZMID_AddGuideRoute(int route);
GUIDEMID_API int QZMID_DelGuideRoute(int route);
GUIDEMID_API int QZMID_RemoveGuideRoute(int route);
GUIDEMID_API int QZMID_ClearGuideRoute();
GUIDEMID_API int QZMID_GetGuideRouteList(int* routes, int capacity, int* count);
// Statistics of a route (0: the guided one from the car), or with multiple
// those of the four slots.
GUIDEMID_API int QZMID_GetPathStatisticInfo(int route, int update, int multiple, tagQPATHSTATISTICLIST** list);

// The guide road list of a route as the host's entries (mode: the engine's
// every-point flag), and the roads' end points of the route (mode 1).
GUIDEMID_API int QZMID_GetGuideRoadList(int route, int mode, tagQGUIDEROADLIST** list);
GUIDEMID_API int QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list);
// One marked-up text per maneuver of the route (mode 1 list).
GUIDEMID_API int QZMID_GetManeuverTextList(int route, tagQMANEUVERTEXTLIST** list);

// The cached guide road list of a route (null: the guided one, from the
// car) in a mode: fetched again only while registry id 0xa00 is 1 and the
// route or mode changed or the list was marked dirty. The count; *list the
// cache's until the next fetch.
int32_t MidGuide_GetRoadList(struct tagMEKROUTE* route, struct tagMEKGUIDEROAD** list, int32_t mode);
// Whether the list built last (maneuver texts or guide roads) has an entry
// with the key.
int32_t MidGuide_HasCrossView(int32_t key);

// The direction in degrees (0-359, counter-clockwise from east as atan2
// gives it) from a point to a target, at the map's scale level; with north
// up off and a level above 1 the map rotation is added.
int32_t MidGuide_CalcDirection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
// Forgets the play-wave and cross-area callbacks (clean-up).
void MidGuide_ResetHostCallbacks(void);
// Start-up and clean-up of guidance's records.
void MidGuide_Reset(void);
void MidGuide_Cleanup(void);

}  // extern "C"

// The traffic exports: the traffic service configuration, the refresh
// interval and display switch, the traffic city, the decoded traffic
// messages handed to the map engine's real-time traffic module, and the
// event filter of the traffic overlay.
#pragma once

#include <stdint.h>

#include "guidemid/midlog.h"  // GUIDEMID_API
#include "navi/bridge_records.h"
#include "navi/traffic_records.h"

inline constexpr uint16_t kMidParamTrafficShown = 0x600;
inline constexpr uint16_t kMidParamTrafficMinutes = 0x602;
inline constexpr uint16_t kMidParamTrafficSource = 0x611;
inline constexpr int32_t kMidTmcSwitchedOff = 9;
inline constexpr int32_t kMidTmcNotShown = 10;
inline constexpr int32_t kMidTmcSameCity = 7;

// The event filter: the type codes (null when none), their count and the
// mode (0 every event ahead, 1 only events on the guide route).
struct MidTmcEventFilter {
  const int32_t* types;
  int32_t count;
  int32_t mode;
};

extern "C" {

// The five configured texts (storage that outlives the call); the server is
// cut at its last ':', the port after it, 80 when there is none.
GUIDEMID_API void QZMID_TMC_GetConfig(char** address, uint16_t* port, char** provider, char** userId, char** sid,
                                      char** password);
// host: 260 bytes. 0 when the server text has no ':'.
GUIDEMID_API int QZMID_TMC_GetURL(char* host, int* port);
GUIDEMID_API int QZMID_TMC_GetFrequency();
GUIDEMID_API int QZMID_TMC_IsShow();
GUIDEMID_API int QZMID_TMC_IsSupport();
GUIDEMID_API int QZMID_TMC_SelectCity(int* city);
// The decoded messages to the engine; their details (with their texts) are
// copied and kept until the next update or clean-up.
GUIDEMID_API int QZMID_TMC_Update(TrafficContent* content, int count);
GUIDEMID_API int QZMID_TMC_Close();
GUIDEMID_API int QZMID_FilterTMCEvent(const int* eventTypes, int count, int mode);

// The engine's traffic events ahead as the filter asks (route mode: only
// those on a road of the guide route), each with its distance: along the
// route when it lies on it, else straight from the car. The list stays valid
// until the next call or clean-up. 3 when there is none, 2 out of memory.
GUIDEMID_API int QZMID_GetEventInfo(tagQEVENTINFO** list, int* count);
// The roads of an event on the guide route into the avoid list: a
// congestion's run of roads in its state, else the roads its length reaches
// from its own on. -1 when the event is not on the route, 12 when the list
// filled.
GUIDEMID_API int QZMID_AddAvoidEventInfo(const tagQEVENTINFO* event);
// The floating car data of the current position: 9 unless parameter 0x1111
// is 1; the GPS reader's result (only the marker and the fix flag filled)
// without a valid fix.
GUIDEMID_API int QZMID_GetFCDInfo(tagQFCDINFO* info);

MidTmcEventFilter MidTmc_GetEventFilter(void);
// Clean-up: the update's copies and the filter freed, no city selected.
void MidTmc_Cleanup(void);

}  // extern "C"

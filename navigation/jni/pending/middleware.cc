// Stands in the shipped library for the middleware functions libguidemid does
// not export yet: it answers as a middleware that cannot start. Goes when
// libguidemid exports the names (guidejni_pending_test says when).
#include <initializer_list>

#include "guidejni/middleware_calls.h"

namespace {
constexpr int kBadArgument = 1;
}  // namespace

int QZMID_SetSoundCallback(const MidSoundCallback* callback) { return callback == nullptr ? kBadArgument : 0; }

// Everything else answers as a middleware that never started: no view, no
// route, no position, no traffic.
namespace {
constexpr int kNotStarted = -1;
char g_no_text[1] = "";
}  // namespace

#define GUIDEJNI_NOT_STARTED(name, ...) \
  int name(__VA_ARGS__) { return kNotStarted; }

GUIDEJNI_NOT_STARTED(QZMID_CloseZoomView)

void QZMID_TMC_GetConfig(char** address, uint16_t* port, char** provider, char** userId, char** sid,
                         char** password) {
  constexpr uint16_t kDefaultPort = 80;
  for (char** text : {address, provider, userId, sid, password}) *text = g_no_text;
  *port = kDefaultPort;
}
GUIDEJNI_NOT_STARTED(QZMID_TMC_GetURL, char*, int*)
int QZMID_TMC_GetFrequency() { return 0; }
int QZMID_TMC_IsShow() { return 0; }
int QZMID_TMC_IsSupport() { return 0; }
GUIDEJNI_NOT_STARTED(QZMID_TMC_SelectCity, int*)
GUIDEJNI_NOT_STARTED(QZMID_TMC_Update, TrafficContent*, int)
GUIDEJNI_NOT_STARTED(QZMID_TMC_Close)
GUIDEJNI_NOT_STARTED(QZMID_FilterTMCEvent, const int*, int, int)


GUIDEJNI_NOT_STARTED(QZMID_GetTurnIcon, int, int, tagQBITMAP**)

GUIDEJNI_NOT_STARTED(QZMID_GetManeuverInfo, tagQMANEUVERINFO**)
GUIDEJNI_NOT_STARTED(QZMID_GetMultiManeuverInfo, tagQMANEUVERINFO*, int, int, int*)
GUIDEJNI_NOT_STARTED(QZMID_GetManeuverTextList, int, tagQMANEUVERTEXTLIST**)
GUIDEJNI_NOT_STARTED(QZMID_GetHighwayManeuverInfo, tagQHIGHWAYMANEUVERINFO**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRoadList, int, int, tagQGUIDEROADLIST**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRoadNodeList, int, tagQGUIDEROADNODELIST*)
GUIDEJNI_NOT_STARTED(QZMID_GetPathStatisticInfo, int, int, int, tagQPATHSTATISTICLIST**)
GUIDEJNI_NOT_STARTED(QZMID_GetRouteErrorInfo, tagQINTLIST**)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteCityInfo, int, tagQINTLIST**)

GUIDEJNI_NOT_STARTED(QZMID_AddJourneyPoint, int, const tagQPOI*)
GUIDEJNI_NOT_STARTED(QZMID_DelJourneyPoint, int)
GUIDEJNI_NOT_STARTED(QZMID_ClearJourneyPoint)
GUIDEJNI_NOT_STARTED(QZMID_GetCurrentJourneyPoint, tagQPOI**)
GUIDEJNI_NOT_STARTED(QZMID_GetJourneyPoint, tagQPOI**)
GUIDEJNI_NOT_STARTED(QZMID_StartRouteCalculation, int, int*, int*, int)
GUIDEJNI_NOT_STARTED(QZMID_RouteRecalculate, int*)
GUIDEJNI_NOT_STARTED(QZMID_AbortRouteCalculation)
GUIDEJNI_NOT_STARTED(QZMID_BindRoad)
GUIDEJNI_NOT_STARTED(QZMID_SelectRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_SelectGuideRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_AddGuideRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_DelGuideRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_RemoveGuideRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_ClearGuideRoute)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteList, int*, int, int*)
GUIDEJNI_NOT_STARTED(QZMID_GetGuideRouteInfo, int, tagQGUIDEROUTEINFO*)
GUIDEJNI_NOT_STARTED(QZMID_AddDetourRoad, const tagQDETOURROAD*)
GUIDEJNI_NOT_STARTED(QZMID_LoadGuideRoute, const char*, int*)
GUIDEJNI_NOT_STARTED(QZMID_SaveGuideRoute, int, const char*, int)
GUIDEJNI_NOT_STARTED(QZMID_StartGuide, int)
GUIDEJNI_NOT_STARTED(QZMID_StopGuide)
GUIDEJNI_NOT_STARTED(QZMID_GuideTheRoute, int)
GUIDEJNI_NOT_STARTED(QZMID_StartGuidance)
GUIDEJNI_NOT_STARTED(QZMID_StopGuidance)
int QZMID_CheckDeviate() { return 0; }
GUIDEJNI_NOT_STARTED(QZMID_GetGuideFlags, int*)
GUIDEJNI_NOT_STARTED(QZMID_GetLastMissedWaypoint, int*)
GUIDEJNI_NOT_STARTED(QZMID_RepeatNaviSound)
GUIDEJNI_NOT_STARTED(QZMID_SpeakNaviSound)
GUIDEJNI_NOT_STARTED(QZMID_StartDemo)
GUIDEJNI_NOT_STARTED(QZMID_StopDemo)
GUIDEJNI_NOT_STARTED(QZMID_ContinueDemo, int)
GUIDEJNI_NOT_STARTED(QZMID_Demoing, int)
GUIDEJNI_NOT_STARTED(QZMID_StopRouteDemo)
GUIDEJNI_NOT_STARTED(QZMID_LoadDemoJourney, int)
GUIDEJNI_NOT_STARTED(QZMID_GetDemoJourneyList, tagQDEMOJOURNEYLIST**)
GUIDEJNI_NOT_STARTED(QZMID_StartModelDemo, const tagQMODELDEMO*)
GUIDEJNI_NOT_STARTED(QZMID_StopModelDemo)
GUIDEJNI_NOT_STARTED(QZMID_ModelDemoing)
GUIDEJNI_NOT_STARTED(QZMID_GetDemoModelList, tagQDEMOMODELGROUP**, int*)

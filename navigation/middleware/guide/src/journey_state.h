// The state of the journey and the route calculation, shared by the journey
// store, the calculation and guidance.
#pragma once

#include <vector>

#include "guidemid/midjourney.h"
#include "navi/mek_user_records.h"

namespace midguide {

struct JourneyState {
  MidJourneyStore store{};
  MidJourneyRoadInfo roadInfos[kMidJourneySlots]{};
  tagQPOI routeList[kMidJourneySlots]{};  // the journey of the guided route
  MidJourneyRoadInfo currentRoadInfos[kMidJourneySlots]{};

  std::vector<tagMEKAVOIDINFO> avoid;  // the copy the last request carried
  MidRouteHeartbeatFun heartbeat = nullptr;
  int32_t abort = 0;
  int32_t turnByTurn = 0;
  int32_t recalculated = 0;
  intptr_t lastPlanAnswer = 0;  // the engine's answer to the last calculation
  int32_t idle = 1;
  int32_t keepOutOfHistory = 0;  // one-shot: the next guided destination is no history favourite
  MidAddJourneyPointFun addPointCallback = nullptr;
  int32_t addPointUser = 0;
  std::vector<int32_t> missingCities;
  tagQINTLIST missingList{};
};

JourneyState& Journey();
void FillRoadInfo(const tagMEKBINDROAD& road, MidJourneyRoadInfo* info);
void RoadFromInfo(const MidJourneyRoadInfo& info, tagMEKBINDROAD* road);
int32_t BindStartToCar();

}  // namespace midguide

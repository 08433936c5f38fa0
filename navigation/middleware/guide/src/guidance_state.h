// The state of guidance shared by its exports.
#pragma once

#include <vector>

#include "guidemid/midguide.h"
#include "guidemid/midimage.h"
#include "navi/mek_guide_records.h"

namespace midguide {

inline constexpr int32_t kPromptSize = 260;
inline constexpr int32_t kRepeatSize = 512;
// The engine parameter that reads 1 while the engine guides a route.
inline constexpr uint32_t kEngineIsGuiding = 20;

// One road of the guided route for the safety check: its id and attribute.
struct RouteRoad {
  int32_t roadId;
  int16_t attribute;
};

struct GuidanceState {
  MidSoundFun sound = nullptr;
  int32_t selectedRoute = 0;
  tagMEKGUIDEINFO info{};
  tagMEKVOICEPROMPT prompt{};
  char promptText[kPromptSize] = {};
  char repeat[kRepeatSize] = {};
  int32_t repeatLanguage = -1;
  std::vector<RouteRoad> routeRoads;
  tagQMANEUVERINFO maneuver{};
  std::vector<tagQPATHSTATISTICINFO> statistics;
  tagQPATHSTATISTICLIST statisticList{};

  // The cached guide road list and the host's copies of it.
  tagMEKGUIDEROAD* roads = nullptr;
  int32_t roadCount = 0;
  tagMEKROUTE* roadsRoute = nullptr;
  int32_t roadsMode = -1;
  bool roadsDirty = true;
  std::vector<tagQGUIDEROADINFO> roadInfos;
  tagQGUIDEROADLIST roadInfoList{};
  std::vector<int32_t> nodes;
  std::vector<tagQMANEUVERTEXT> maneuverTexts;
  tagQMANEUVERTEXTLIST maneuverTextList{};
  bool roadListBuiltLast = false;

  // The highway view of the maneuver ahead and its service areas.
  tagQHIGHWAYMANEUVERINFO highway{};
  std::vector<tagQSERVICEAREA> serviceAreas;

  // The turn icon cache.
  MidImage iconImage{};
  tagQBITMAP icon{};
  int32_t iconLarge = -1;
  int32_t iconLanguage = -1;
};

GuidanceState& Guidance();
// The road-list mode of MidGuide_GetRoadList that lists every guide point
// (the engine's all flag), not only the maneuvers.
inline constexpr int32_t kEveryGuidePoint = 1;
// Frees the cached guide road list and the copies made of it.
void FreeRoadLists();
void EmptyTurnIconCache();
// The language of registry id 1 (0 when it cannot be read).
int32_t CurrentLanguage();
// The route's journey points as the guided route's journey list.
void TakeRouteJourney(struct tagMEKROUTE* route);
// Free the records of the highway view and of the city list.
void FreeHighwayInfo();
void FreeCityList();
void FreeTmcStretches();
// Hands the journey store to the route's journey points; 1.
int32_t SetGuideRouteJourney(struct tagMEKROUTE* route);

}  // namespace midguide

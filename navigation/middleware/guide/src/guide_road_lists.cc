// The cached guide road list of a route and what the host is handed of it:
// the guide road entries and the roads' end points.
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midparam.h"
#include "guidemid/midtext_bounded.h"
#include "guidance_state.h"
#include "mapengine/mapengine_guide.h"
#include "route_handles.h"

namespace {

constexpr int32_t kEngineNameSize = 200;
constexpr uint8_t kCurrentRoadFlag = 0x04;  // the car's current road

void CopyName(char* to, size_t size, const char* name) {
  if (name == nullptr) {
    to[0] = '\0';
    return;
  }
  CopyBoundedGbkText(to, size, name, kEngineNameSize);
}

// The host's entry of a guide road; distances from the start are the
// route's length (the first road's distance to the destination) less the
// road's.
tagQGUIDEROADINFO RoadInfo(const tagMEKGUIDEROAD& road, int32_t routeLength) {
  tagQGUIDEROADINFO info{};
  info.key = road.pointNumber;
  info.type = static_cast<int8_t>(road.maneuver);
  info.length = road.fromPrevious;
  info.time = road.minutesFromCar;
  info.startDistance = routeLength - road.toDestination;
  CopyName(info.roadName, sizeof info.roadName, road.roadName);
  CopyName(info.nextRoadName, sizeof info.nextRoadName, road.nextRoadName);
  info.trafficState = road.trafficState;
  info.maneuverCode = road.trafficEvent;
  info.secondId = road.guideRoadNo;
  info.flag = static_cast<int8_t>(road.flags);
  info.further = road.fromCar;
  info.roadId = static_cast<int32_t>(road.meshNo);
  info.attribute = road.roadNo;
  info.endX = road.x;
  info.endY = road.y;
  return info;
}

}  // namespace

namespace midguide {

void FreeRoadLists() {
  GuidanceState& g = Guidance();
  MEK_FreeGuideRoadList(&g.roads, g.roadCount);
  g.roads = nullptr;
  g.roadCount = 0;
  g.roadsRoute = nullptr;
  g.roadsMode = -1;
  g.roadsDirty = true;
  g.roadInfos.clear();
  g.roadInfoList = tagQGUIDEROADLIST{};
  g.nodes.clear();
  g.maneuverTexts.clear();
  g.maneuverTextList = tagQMANEUVERTEXTLIST{};
}

}  // namespace midguide

extern "C" {

void MidGuide_MarkRoadListDirty(void) { midguide::Guidance().roadsDirty = true; }

int32_t MidGuide_GetRoadList(tagMEKROUTE* route, tagMEKGUIDEROAD** list, int32_t mode) {
  midguide::GuidanceState& g = midguide::Guidance();
  int32_t refresh = 1;
  if (MidParam_Get(kMidParamRefreshRoadList, &refresh) != kMidParamDone) refresh = 1;
  if (refresh == 1 && (g.roadsDirty || route != g.roadsRoute || mode != g.roadsMode)) {
    MEK_FreeGuideRoadList(&g.roads, g.roadCount);
    g.roads = nullptr;
    g.roadCount = MEK_GetGuideRoadList(route, &g.roads, mode);
    if (g.roads == nullptr || g.roadCount < 0) g.roadCount = 0;
    g.roadsRoute = route;
    g.roadsMode = mode;
    // A read that gave nothing (the engine short of memory among the causes)
    // is asked again next time rather than kept as a route without roads.
    g.roadsDirty = g.roadCount == 0;
  }
  if (list != nullptr) *list = g.roads;
  return g.roadCount;
}

int QZMID_GetGuideRoadList(int route, int mode, tagQGUIDEROADLIST** list) try {
  if (list == nullptr) return kMidBadArgument;
  *list = nullptr;
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(midguide::RouteOfHandle(route), &roads, mode);
  if (count <= 0 || roads == nullptr) return kMidEngineNoData;
  midguide::GuidanceState& g = midguide::Guidance();
  try {
    g.roadInfos.clear();
    g.roadInfos.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) g.roadInfos.push_back(RoadInfo(roads[i], roads[0].toDestination));
  } catch (...) {
    // No half-built list stays behind: the record handed out before must not
    // point at entries the failed rebuild has freed.
    g.roadInfos.clear();
    g.roadInfoList = tagQGUIDEROADLIST{};
    return kMidNoMemory;
  }
  g.roadInfoList = {count, g.roadInfos.data()};
  g.roadListBuiltLast = true;
  *list = &g.roadInfoList;
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int QZMID_GetGuideRoadNodeList(int route, tagQGUIDEROADNODELIST* list) try {
  if (list == nullptr) return kMidBadArgument;
  *list = tagQGUIDEROADNODELIST{};
  tagMEKGUIDEROAD* roads = nullptr;
  const int32_t count = MidGuide_GetRoadList(midguide::RouteOfHandle(route), &roads, midguide::kEveryGuidePoint);
  if (count <= 0 || roads == nullptr) return kMidEngineNoData;
  midguide::GuidanceState& g = midguide::Guidance();
  g.nodes.assign(static_cast<size_t>(count) * 2, 0);
  int32_t current = 0;
  for (int32_t i = 0; i < count; ++i) {
    g.nodes[static_cast<size_t>(2 * i)] = roads[i].x;
    g.nodes[static_cast<size_t>(2 * i + 1)] = roads[i].y;
    if ((roads[i].flags & kCurrentRoadFlag) != 0) current = i;
  }
  *list = {count, g.nodes.data(), current};
  return 0;
} EXPORT_GUARD(kMidNoMemory)

int32_t MidGuide_HasCrossView(int32_t key) {
  const midguide::GuidanceState& g = midguide::Guidance();
  if (!g.roadListBuiltLast) {
    for (const tagQMANEUVERTEXT& text : g.maneuverTexts) {
      if (text.key == key) return 1;
    }
    return 0;
  }
  for (const tagQGUIDEROADINFO& road : g.roadInfos) {
    if (road.key == key) return 1;
  }
  return 0;
}

}  // extern "C"

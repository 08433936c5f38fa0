#include "mapwriter/guide_highway_facilities.h"

#include <algorithm>
#include <map>

namespace mapwriter {
namespace {

constexpr uint8_t kGuideHighwayClass = 10;  // map class 0 as guidance stores it
constexpr uint8_t kCodeOnlyWayOn = 0;
constexpr uint8_t kExitForm = 9;

std::vector<uint8_t> NameExtra(const PoiDictionary& names, const std::string& name) {
  std::vector<uint8_t> bytes;
  for (uint16_t number : names.Encode(name)) {
    bytes.push_back(static_cast<uint8_t>(number & 0xFF));
    bytes.push_back(static_cast<uint8_t>(number >> 8));
  }
  return bytes;
}

}  // namespace

int AddHighwayServiceAreas(std::vector<GuideRoadRecord>* roads, const PoiDictionary& names) {
  std::map<uint32_t, uint8_t> classes;
  for (const GuideRoadRecord& r : *roads) classes[r.guideRoad] = r.roadClass;
  int coded = 0;
  for (GuideRoadRecord& r : *roads) {
    if (r.roadClass != kGuideHighwayClass) continue;
    for (GuideLinkRecord& link : r.links) {
      auto next = classes.find(link.nextRoad);
      if (link.nextRoad == r.guideRoad || link.code != kCodeOnlyWayOn || next == classes.end() ||
          next->second != kGuideHighwayClass) {
        continue;
      }
      const size_t nameIndex = std::min(static_cast<size_t>(coded), kHighwayServiceAreaNames.size() - 1);
      link.code = kServiceAreaCode;
      link.extra = std::make_pair(kServiceAreaExtraKind, NameExtra(names, kHighwayServiceAreaNames[nameIndex]));
      ++coded;
    }
  }
  return coded;
}

int AddExitTollStations(std::vector<GuideRoadRecord>* roads) {
  std::map<uint32_t, uint8_t> kinds;
  for (const GuideRoadRecord& r : *roads) kinds[r.guideRoad] = r.kind;
  int coded = 0;
  for (GuideRoadRecord& r : *roads) {
    if (r.kind != kExitForm) continue;
    for (GuideLinkRecord& link : r.links) {
      auto next = kinds.find(link.nextRoad);
      if (link.nextRoad == r.guideRoad || next == kinds.end() || next->second == kExitForm) continue;
      link.code = kTollStationCode;
      ++coded;
    }
  }
  return coded;
}

void WriteNetworkGuideDataWithHighwayFacilities(const DataRoot& root, const CityMaps& maps,
                                                const RouteNetworkPlan& plan, const PoiDictionary& names) {
  std::vector<GuideRoadRecord> roads = NetworkGuideRoads(maps, plan, &names);
  AddHighwayServiceAreas(&roads, names);
  AddExitTollStations(&roads);
  WriteGuideData(root, {plan.areaFolder.empty() ? "china" : plan.areaFolder}, roads);
}

}  // namespace mapwriter

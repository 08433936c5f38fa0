/*
 * Recodes links of finished guidance roads so that they stand for service areas and toll stations,
 * then writes the result. Both passes go through CodeLinks, which finds the road a link leads to
 * and lets a predicate judge the pair. Links are numbered in record order, so the order of the
 * roads decides which service area gets which name.
 */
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
    // Low byte first: 0x1234 becomes 0x34 0x12.
    bytes.push_back(static_cast<uint8_t>(number & 0xFF));
    bytes.push_back(static_cast<uint8_t>(number >> 8));
  }
  return bytes;
}

// Calls code(link, n) for the n-th link (from 0) that `takes(from, link,
// into)` accepts, from one record into another; the number of links coded.
template <typename Takes, typename Code>
int CodeLinks(std::vector<GuideRoadRecord>* roads, Takes takes, Code code) {
  // Points into the vector, so code may change links but must not add or remove roads.
  std::map<uint32_t, const GuideRoadRecord*> byNumber;
  for (const GuideRoadRecord& r : *roads) byNumber[r.guideRoad] = &r;
  int coded = 0;
  for (GuideRoadRecord& r : *roads) {
    for (GuideLinkRecord& link : r.links) {
      auto into = byNumber.find(link.nextRoad);
      // Skips links back to the same road and links to roads outside the set; the lookup is
      // checked before takes dereferences it.
      if (link.nextRoad == r.guideRoad || into == byNumber.end() || !takes(r, link, *into->second)) continue;
      code(link, coded++);
    }
  }
  return coded;
}

}  // namespace

int AddHighwayServiceAreas(std::vector<GuideRoadRecord>* roads, const PoiDictionary& names) {
  auto takes = [](const GuideRoadRecord& from, const GuideLinkRecord& link, const GuideRoadRecord& into) {
    // Code 0 marks the only way on, so no turn instruction is replaced.
    return from.roadClass == kGuideHighwayClass && link.code == kCodeOnlyWayOn && into.roadClass == kGuideHighwayClass;
  };
  return CodeLinks(roads, takes, [&](GuideLinkRecord& link, int n) {
    // Once the names run out the last one repeats: with 3 names, links 2, 3 and 4 all get the
    // third.
    const size_t nameIndex = std::min(static_cast<size_t>(n), kHighwayServiceAreaNames.size() - 1);
    link.code = kServiceAreaCode;
    link.extra = std::make_pair(kServiceAreaExtraKind, NameExtra(names, kHighwayServiceAreaNames[nameIndex]));
  });
}

int AddExitTollStations(std::vector<GuideRoadRecord>* roads) {
  auto takes = [](const GuideRoadRecord& from, const GuideLinkRecord&, const GuideRoadRecord& into) {
    // In a chain of exit roads just the link leaving the last one matches, which gives one station
    // per way out.
    return from.kind == kExitForm && into.kind != kExitForm;
  };
  return CodeLinks(roads, takes, [](GuideLinkRecord& link, int) { link.code = kTollStationCode; });
}

void WriteNetworkGuideDataWithHighwayFacilities(const DataRoot& root, const CityMaps& maps,
                                                const RouteNetworkPlan& plan, const PoiDictionary& names) {
  std::vector<GuideRoadRecord> roads = NetworkGuideRoads(maps, plan, &names);
  AddHighwayServiceAreas(&roads, names);
  // Runs second, so a link that both passes accept ends with the toll code.
  AddExitTollStations(&roads);
  WriteGuideData(root, {plan.areaFolder.empty() ? "china" : plan.areaFolder}, roads);
}

}  // namespace mapwriter

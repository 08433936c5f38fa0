/*
 * Marks a toll station on guidance records by finding the two listed city roads that end at a
 * point and coding the links that lead from one into the other, in either direction. The records
 * change in place, and both throws come before a link has been altered.
 */
#include "mapwriter/guide_toll_station.h"

#include <cstdlib>
#include <stdexcept>

namespace mapwriter {
namespace {

constexpr int32_t kNodeUnitX = 4, kNodeUnitY = 3;
constexpr uint8_t kNameExtraKind = 1;

bool AtNode(Point p, Point at) { return std::abs(p.x - at.x) <= kNodeUnitX && std::abs(p.y - at.y) <= kNodeUnitY; }

}  // namespace

void AddTollStation(std::vector<GuideRoadRecord>& roads, const CityMaps& maps, Point at,
                    const std::vector<uint16_t>& name) {
  std::vector<uint32_t> ending;
  for (const CityRoad& r : maps.roads) {
    // Both ends are tested in one condition, so a road that starts and ends at the node counts
    // once.
    if (r.listA && (AtNode(r.points.front(), at) || AtNode(r.points.back(), at))) {
      ending.push_back(static_cast<uint32_t>(r.countryId));
    }
  }
  if (ending.size() != 2) throw std::invalid_argument("a toll station needs two roads meeting at its node");
  std::vector<uint8_t> text;
  // Each unit goes out low byte first, so 0x4E2D becomes 2D 4E.
  for (uint16_t n : name) {
    text.push_back(static_cast<uint8_t>(n & 0xFF));
    text.push_back(static_cast<uint8_t>(n >> 8));
  }
  int coded = 0;
  for (GuideRoadRecord& road : roads) {
    if (road.guideRoad != ending[0] && road.guideRoad != ending[1]) continue;
    const uint32_t other = road.guideRoad == ending[0] ? ending[1] : ending[0];
    for (GuideLinkRecord& link : road.links) {
      if (link.nextRoad != other) continue;
      link.code = kGuideTollStationCode;
      if (!text.empty()) link.extra = std::make_pair(kNameExtraKind, text);
      ++coded;
    }
  }
  if (coded == 0) throw std::invalid_argument("the roads at the toll station do not lead into each other");
}

}  // namespace mapwriter

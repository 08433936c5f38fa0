#include "mapwriter/city_showcase.h"

#include <algorithm>
#include <cmath>

#include "mapwriter/mesh_block.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {
namespace {

constexpr int32_t kFirstShowcaseRoadId = 7001;
constexpr double kCentreX = 116.39, kCentreY = 39.865;
constexpr double kEastWestReach = 0.009, kNorthSouthReach = 0.0055;
constexpr uint16_t kStreetScales = 0xAAA0;  // shown from scale level 7

int32_t ShowcaseMicro(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

constexpr uint16_t kNameDetailClass = 5;  // names from scale level 6

// A straight road with a point a quarter along, where its name begins.
CityRoad Road(uint8_t roadClass, const char* name, Point from, Point to) {
  CityRoad road;
  road.roadClass = roadClass;
  road.name = name;
  road.points = {from, {from.x + (to.x - from.x) / 4, from.y + (to.y - from.y) / 4}, to};
  road.labelAnchors = {uint16_t(1 << 3 | kNameDetailClass)};
  return road;
}

bool EastWest(const CityRoad& road) { return road.points.front().y == road.points.back().y; }

// Where a straight road runs: x for an east-west road, y for a north-south one.
int32_t Along(const CityRoad& road, Point p) { return EastWest(road) ? p.x : p.y; }

// The road cut into links where the roads across it meet it. The link that
// holds the point a quarter along carries the name, beginning there; the
// other links are unnamed, so the name is written once.
std::vector<CityRoad> CutAtCrossings(const CityRoad& road, const std::vector<CityRoad>& roads) {
  const Point from = road.points.front(), to = road.points.back(), quarter = road.points[1];
  std::vector<int32_t> cuts{Along(road, from), Along(road, to)};
  for (const CityRoad& other : roads) {
    if (EastWest(other) == EastWest(road)) continue;
    const int32_t at = EastWest(road) ? other.points.front().x : other.points.front().y;
    if (at > std::min(cuts[0], cuts[1]) && at < std::max(cuts[0], cuts[1])) cuts.push_back(at);
  }
  std::sort(cuts.begin(), cuts.end());
  if (Along(road, from) > Along(road, to)) std::reverse(cuts.begin(), cuts.end());
  auto at = [&](int32_t c) { return EastWest(road) ? Point{c, from.y} : Point{from.x, c}; };
  const int32_t named = Along(road, quarter);
  std::vector<CityRoad> links;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    CityRoad link = road;
    link.points = {at(cuts[i]), at(cuts[i + 1])};
    link.labelAnchors.clear();
    const bool inside = (named - cuts[i]) * int64_t(named - cuts[i + 1]) < 0;
    if (inside) {
      link.points.insert(link.points.begin() + 1, quarter);
      link.labelAnchors = {uint16_t(1 << 3 | kNameDetailClass)};
    } else if (named == cuts[i]) {
      link.labelAnchors = {uint16_t(0 << 3 | kNameDetailClass)};
    } else {
      link.name.clear();
    }
    links.push_back(link);
  }
  return links;
}

}  // namespace

Point CityShowcaseCentre() { return {ShowcaseMicro(kCentreX), ShowcaseMicro(kCentreY)}; }

CityShowcase MakeCityShowcase() {
  CityShowcase s;
  // Names of the synthetic POI dictionary's characters.
  const uint8_t eastWestClasses[] = {10, 11, 12, 13, 14, 15, 16};
  const char* const eastWestNames[] = {"南京路", "淮海路", "北京路", "人民路", "新天路", "东大路", "西大路"};
  for (int i = 0; i < 7; ++i) {
    const int32_t y = ShowcaseMicro(kCentreY - 0.00525 + 0.0015 * i);
    s.roads.push_back(Road(eastWestClasses[i], eastWestNames[i], {ShowcaseMicro(kCentreX - kEastWestReach), y},
                           {ShowcaseMicro(kCentreX + kEastWestReach), y}));
  }
  const uint8_t northSouthClasses[] = {17, 18, 19, 20, 22, 23};
  const char* const northSouthNames[] = {"南大路", "北大路", "京海路", "天京路", "民大路", "海天路"};
  for (int i = 0; i < 6; ++i) {
    const int32_t x = ShowcaseMicro(kCentreX - 0.0075 + 0.003 * i);
    s.roads.push_back(Road(northSouthClasses[i], northSouthNames[i], {x, ShowcaseMicro(kCentreY - kNorthSouthReach)},
                           {x, ShowcaseMicro(kCentreY + kNorthSouthReach)}));
  }
  // A park in the block west of the middle, a lake east of it.
  auto box = [](double west, double south, double east, double north) {
    return std::vector<Point>{{ShowcaseMicro(west), ShowcaseMicro(north)}, {ShowcaseMicro(east), ShowcaseMicro(north)}, {ShowcaseMicro(east), ShowcaseMicro(south)},
                              {ShowcaseMicro(west), ShowcaseMicro(south)}};
  };
  // Area classes the flat frames fill (0-4): a park of class 3, a lake of
  // class 2 and a district ground of class 0 round the north-west crossing.
  CityAreaPlan park;
  park.areaClass = 3;
  park.points = box(kCentreX - 0.0042, kCentreY - 0.0019, kCentreX - 0.0018, kCentreY - 0.0011);
  CityAreaPlan lake;
  lake.areaClass = 2;
  lake.points = box(kCentreX + 0.0018, kCentreY + 0.0011, kCentreX + 0.0042, kCentreY + 0.0019);
  CityAreaPlan district;
  district.areaClass = 0;
  district.points = box(kCentreX - 0.0072, kCentreY + 0.0026, kCentreX - 0.0048, kCentreY + 0.0034);
  s.objects.areas = {park, lake, district};
  s.objects.points = {
      {45, kStreetScales, 5, false, "加油站", {ShowcaseMicro(kCentreX - 0.0060), ShowcaseMicro(kCentreY + 0.0030)}},
      {40, kStreetScales, 3, false, "上海", {ShowcaseMicro(kCentreX + 0.0060), ShowcaseMicro(kCentreY - 0.0030)}},
  };
  return s;
}

void AddCityShowcase(CityMaps& maps, CityShowcase* showcase) {
  const PoiDictionary dictionary = NumberPoiDictionary(SyntheticPoiSet());
  int32_t countryId = kFirstShowcaseRoadId;
  showcase->links.clear();
  for (const CityRoad& road : showcase->roads) {
    for (CityRoad& link : CutAtCrossings(road, showcase->roads)) {
      link.countryId = countryId++;
      AddCityRoad(maps, link, false, dictionary);
      showcase->links.push_back(maps.roads.back());
    }
  }
  AddCityViewObjects(maps, &showcase->objects);  // rebuilds the blocks
}

CityMaps CityShowcaseRoutedMaps(const CityMaps& maps) {
  CityMaps routed = maps;
  for (CityRoad& road : routed.roads) road.listA = true;
  return routed;
}

std::vector<int32_t> CityShowcaseMainRoads(const CityShowcase& showcase, int level) {
  std::vector<int32_t> ids;
  for (const CityRoad& link : showcase.links) {
    const bool main = link.roadClass == 10 || link.roadClass == 17;
    const bool second = link.roadClass == 11 || link.roadClass == 18;
    if (main || (level == 1 && second)) ids.push_back(link.countryId);
  }
  return ids;
}

}  // namespace mapwriter

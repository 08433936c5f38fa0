// The traffic module's static files under <root>tmc/: the city index, per
// city the location table, its extension and the three link maps of modes 0
// ("gtmc") and 1 ("ctmc"), and one TPEG location table folder of mode 2
// ("tpeg/<table>/"). Only level 0 carries links; the level-1 and level-2
// maps hold no mesh (modes 0 and 1) or empty link lists (mode 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"

namespace mapwriter {

constexpr uint16_t kNoNeighbour = 0xFFFF;
// City index version word that makes mode 0 link maps use 8-byte link headers.
constexpr int16_t kEightByteLinkHeaders = 257;

// A level-0 road of the city that a location covers.
struct TrafficRoadRef {
  int32_t mesh = 0;
  uint16_t road = 0;
};

struct TrafficLocation {
  uint16_t code = 0;
  uint16_t negative = kNoNeighbour;  // index of the neighbour in negative direction
  uint16_t positive = kNoNeighbour;
  std::string roadName, name;                  // UTF-8, written GBK (mode 2)
  std::vector<TrafficRoadRef> positiveRoads;   // in travel order
  std::vector<TrafficRoadRef> negativeRoads;
};

struct TrafficCity {
  std::string name = "Beijing";
  std::string folder = "beijing";
  // Administrative codes / 100: a municipality is known by its city's code
  // and by its province's, the one its districts select.
  int32_t codes[4] = {1101, 1100, 0, 0};
  std::vector<TrafficLocation> locations;  // ascending codes
  std::vector<int32_t> meshes;             // level-0 meshes, ascending
  std::vector<CityRoad> roads;             // the level-0 roads with shapes (link maps)
  uint16_t tpegTable = 7;                  // mode 2 location table number
};

// One city on the synthetic city's south-west mesh: three chained locations
// (codes 1001-1003, positive direction west to east), each covering one of
// the mesh's class-8 roads in both directions.
TrafficCity MakeTrafficCity(const CityMaps& maps);
// A city of one location per road (codes 1, 2, ...; no neighbours), each
// covering its road in both directions, with no shapes: for tests that give
// roads traffic states through location-coded messages.
TrafficCity MakeTrafficCity(const std::vector<TrafficRoadRef>& roads);

// <root>tmc/gtmc/: the city index (version word as given) and the city's
// tmcloc.dat, tmclocex.dat and tmcmap0-2.dat with 8-byte link headers when
// the version word is kEightByteLinkHeaders, else 12-byte ones.
void WriteTrafficLocationMode(const DataRoot& root, const TrafficCity& city, int16_t versionWord);
// <root>tmc/ctmc/: the city index, the link-state table (level 0: one link
// per road, link number = road id), its position extension and link maps.
void WriteTrafficLinkMode(const DataRoot& root, const TrafficCity& city);
// <root>tmc/tpeg/<table>/: the location table with names and the three
// location-indexed link maps.
void WriteTrafficTpegMode(const DataRoot& root, const TrafficCity& city);

// The file bytes, for tests that damage them.
std::vector<uint8_t> BuildTrafficCityIndex(const std::vector<TrafficCity>& cities, int16_t versionWord);
std::vector<uint8_t> BuildTrafficLocationFile(const TrafficCity& city, bool withNames);
std::vector<uint8_t> BuildTrafficLocationExtension(const TrafficCity& city);
std::vector<uint8_t> BuildTrafficLinkStateTable(const TrafficCity& city);
std::vector<uint8_t> BuildTrafficLinkPositions(const TrafficCity& city);
// Mesh-block link map of level 0: mode 0 records (header of 8 or 12 bytes)
// or, with linkStateRecords, mode 1 records.
std::vector<uint8_t> BuildTrafficLinkMap(const TrafficCity& city, bool linkStateRecords, bool eightByteHeaders);
std::vector<uint8_t> BuildEmptyTrafficLinkMap();
std::vector<uint8_t> BuildTpegLinkMap(const TrafficCity& city, int level);

}  // namespace mapwriter

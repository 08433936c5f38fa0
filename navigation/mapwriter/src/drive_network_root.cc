/*
 * Turns a list of packet roads into level-0 maps of one mesh and writes them, with the synthetic
 * POI data, below a data root. Roads and the district polygon are first gathered as mesh content,
 * and the blocks are built from it at the end.
 */
#include "mapwriter/drive_network_root.h"

#include "mapwriter/poi_data.h"
#include "mapwriter/road_packet.h"

namespace mapwriter {
namespace {

constexpr char kDriveAreaFolder[] = "c9902";
// The network's district: the roads' box and 1 km round it.
constexpr uint8_t kAdminAreaKind = 1;
constexpr double kDistrictWest = -1000, kDistrictEast = 2000, kDistrictSouth = -1000, kDistrictNorth = 2000;

}  // namespace

GeneratedNetwork DriveNetworkMaps(const std::vector<PacketRoad>& roads) {
  GeneratedNetwork network;
  network.area.areaFolder = kDriveAreaFolder;
  // The synthetic city's north-west mesh (116.25E-116.375E, 39.917N-40N)
  // holds the whole network.
  network.area.meshes[0] = {MakeSyntheticCity().meshes[0][0]};
  network.maps = EmptyMeshes(network.area.meshes[0]);
  const PoiDictionary names = NumberPoiDictionary(SyntheticPoiSet());
  for (const PacketRoad& r : roads) {
    CityRoad road;
    road.roadClass = r.roadClass;
    road.direction = r.direction;
    road.form = r.form;
    road.structure = r.structure;
    // The packet key lives on as the country id, which ties a road in the maps to its packet road.
    road.countryId = r.key;
    road.points = r.points;
    // Every named road gets this one name in place of its own, and roads without a name stay
    // without.
    if (!r.name.empty()) road.name = kDriveServedName;
    AddCityRoad(network.maps, road, false, names);
  }
  // The district is given by its north-west and south-east corners.
  AddAdminPolygon(network.maps, kAdminAreaKind, kDriveDistrictCode,
                  MetresFrom(kDriveOrigin, kDistrictWest, kDistrictNorth),
                  MetresFrom(kDriveOrigin, kDistrictEast, kDistrictSouth));
  // Must come after the roads and the polygon, or the blocks would lack them.
  for (CityMeshBlock& m : network.maps.meshes) {
    m.built = BuildMeshBlock(DefaultGridLevel(0), m.originX, m.originY, m.content);
  }
  return network;
}

void WriteDriveNetworkRoot(const DataRoot& root, const std::vector<PacketRoad>& roads) {
  WriteGeneratedNetwork(root, DriveNetworkMaps(roads));
  // The same POI set that numbered the dictionary for the road names above.
  WritePoiData(root, SyntheticPoiSet());
}

}  // namespace mapwriter

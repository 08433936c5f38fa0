// The synthetic city's map content: about 70 road links on its 2 x 2 level-0
// meshes, admin polygons, the admin code grid and the area index.
//
// Roads: a 5 x 5 grid of two-way class-8 streets whose segments crossing a
// mesh border are cut there (a boundary node in each mesh), a two-way class-0
// highway along the south edge with an exit (form 9) and an entrance (form
// 10), a shortcut with the head flag (byte 10 bit 7), one-way links in point
// order (code 2) and against it (code 3), a four-link roundabout (form 4) and
// named east-west streets. Road list B holds two river lines. Road names are
// numbered through the synthetic POI set's dictionary (SyntheticPoiSet), so
// the engine decodes them once both sets are in one root (WriteCityRoot).
// Admin polygons: districts 110101 (west meshes) and 110102 (east meshes, up
// to 116.47 E) as kind 1, and a kind-2 area east of them (code 110100).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/data_root.h"
#include "mapwriter/mesh_block.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {

struct CityMeshBlock {
  int32_t mesh;
  int32_t originX, originY;
  MeshContent content;  // points as written: on the mesh's unit grid
  BuiltBlock built;
};

// One road link as written: the codes of its head, where it lies and its
// points. The engine's road searches are checked against this list, and the
// route network writer builds its links from it.
struct CityRoad {
  uint8_t roadClass = 8;    // head byte 0 bits 0-4
  uint8_t direction = 1;    // 1 both ways, 2 one way in point order, 3 against it
  uint8_t form = 0;         // head byte 3 bits 0-4 (4 roundabout, 9 exit, 10 entrance)
  uint8_t flagByte = 0;     // head byte 10 bit 7
  uint8_t structure = 0;    // head byte 3 bits 5-7 (2 shielded: tunnel, under an elevated road)
  std::string name;         // UTF-8; "" when unnamed
  bool listA = true;        // road list A, else road list B (not a road)
  int32_t countryId = 0;    // country-wide road id
  int32_t mesh = 0;
  uint16_t roadId = 0;      // within the mesh, from 1 in list order
  std::vector<Point> points;  // absolute, on the mesh's unit grid, as written
  // Label anchors of a named road (bits 0-2 the detail class, bits 3-15 the
  // point index); empty: the name at the first point, detail class 3.
  std::vector<uint16_t> labelAnchors;
};

struct CityMaps {
  std::vector<CityMeshBlock> meshes;  // level 0, in the city's mesh order
  std::vector<CityRoad> roads;        // every line record, in writing order
  int RoadCount() const;
};

// The point nearest p on the mesh's unit grid (clamped to the mesh).
Point SnapToMesh(const CityMeshBlock& mesh, Point p);

// Builds the content of the city's level-0 meshes (nothing is written).
CityMaps MakeCityMaps(const SyntheticCity& city);
// Empty level-0 meshes of the default grid, for a generated network.
CityMaps EmptyMeshes(const std::vector<int32_t>& meshes);
// Adds a link given with absolute points to the mesh holding its midpoint:
// its mesh and road id are assigned, its points snapped to the mesh's unit
// grid (and split into small even steps for byte deltas), its name numbered
// through the dictionary. The mesh blocks are built afterwards.
void AddCityRoad(CityMaps& maps, CityRoad road, bool byteDeltas, const PoiDictionary& names);

// Adds an admin polygon (kind 1 an admin area, 2 an area resolved to the
// nearest admin area) over the rectangle from nw to se, cut into each mesh
// it meets.
void AddAdminPolygon(CityMaps& maps, uint8_t kind, int32_t code, Point nw, Point se);

// Writes the level-0 blocks of the maps (positions + offsetBias), the admin
// code grid (sub-grid layout: the north-west mesh 110100 alone, the north-east
// mesh 110100 with a 2 x 2 sub-grid whose south-east sub-cell is 110000, the
// south-east mesh with a sub-grid byte naming a code it does not have) and the
// area index (c1101 with neighbours c1201, c1301 and one named "../c1501";
// c1201's own neighbour c1401 has map data; c1100 never matched; c5001 and
// c5002 for the split code 500000), and the country overview.
void WriteCityMaps(const DataRoot& root, const SyntheticCity& city, const CityMaps& maps, int32_t offsetBias = 0);
// The whole city in one root: WriteSyntheticCity, WriteCityMaps (blocks biased
// by the data version's first number, 6 by default) and the synthetic POI set
// under dbdata/, so that the root serves as map and POI data root at once.
void WriteCityRoot(const DataRoot& root, const SyntheticCity& city, const CityMaps& maps);

// The country overview china/china.dat.
struct CountryArea {
  std::vector<Point> points;  // the box is computed
};
struct CountryLine {
  std::vector<Point> points;
  std::vector<uint8_t> name;
};
struct CountryPoint {
  int32_t type;
  std::vector<uint8_t> name;
  Point at;
};
struct CountryData {
  std::vector<CountryArea> areas;
  std::vector<CountryLine> lines;
  std::vector<CountryPoint> firstPoints, secondPoints;
};
std::vector<uint8_t> BuildCountryFile(const CountryData& data);
// The city's overview: one area around the city and one far east, two lines,
// first-group points of types 10 (no name) and 40, a second-group point.
CountryData MakeCountryData();

// Area index of (folder, never-matched, neighbour record numbers) records.
struct AreaIndexRecord {
  std::string folder;
  bool neverMatched = false;
  std::vector<int32_t> links;
};
std::vector<uint8_t> BuildAreaIndex(const std::vector<AreaIndexRecord>& records);

}  // namespace mapwriter

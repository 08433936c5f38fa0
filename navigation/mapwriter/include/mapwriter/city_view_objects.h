// What the synthetic city adds for the map's view objects: areas (a park
// inside one mesh, a lake across the mesh border, each fanned from its first
// point, the lake's triangles as 6-byte items), named point records shown
// at street scales, three spokes leaving the roundabout, one-way roads of
// class 12 (direction marks), and user map layer
// files. Added to the maps before they are written; the plain city stays as
// it is for the other modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/city_maps.h"
#include "mapwriter/data_root.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/synthetic_city.h"

namespace mapwriter {

// A point record: type code, attribute word (bit 5 + 2 k: shown at scale
// level 7 + k), picture index (-1 none), forced flag, name (UTF-8, numbered
// through the synthetic POI dictionary), where it stands.
struct CityPointPlan {
  int32_t type;
  uint16_t attributes;
  int32_t picture;
  bool forced;
  std::string name;
  Point at;
};
struct CityAreaPlan {
  uint8_t areaClass;
  std::vector<Point> points;  // absolute; a polygon inside one mesh
  bool wideTriangles = false;  // its fan written as 6-byte items (the lake)
};
struct CityViewObjects {
  std::vector<CityAreaPlan> areas;
  std::vector<CityPointPlan> points;
  std::vector<CityRoad> spokes;  // named roads meeting the roundabout, leaving it
  std::vector<CityRoad> oneWays;  // one-way class-12 roads that carry direction marks
};
CityViewObjects MakeCityViewObjects();

// The record of a point plan as written (at the plan's point as it stands).
PointRecord CityPointRecord(const CityPointPlan& plan, const PoiDictionary& dictionary);

// Adds the areas, points and spokes to the maps and rebuilds their blocks;
// points and area corners are snapped as written (the plans are updated).
void AddCityViewObjects(CityMaps& maps, CityViewObjects* objects);
// Adds the spokes alone (country ids from 5001, as AddCityViewObjects gives
// them), without rebuilding the blocks: the roads a route network and its
// guidance data need to reach the roundabout.
void AddCitySpokes(CityMaps& maps, std::vector<CityRoad>* spokes);

// Junctions the zoom map is tried on: a street crossing, the roundabout's
// east entry and the highway exit, each with the route's next point.
struct CityJunction {
  const char* what;
  Point at;
  Point next;
};
std::vector<CityJunction> CityJunctions();
// Adds at each of CityJunctions a list-A road of one point, on the
// junction (line records may hold one point), country ids from 9601; the
// blocks are rebuilt afterwards.
void AddOnePointRoadsAtJunctions(CityMaps& maps);

// User map layer records and files (dbdata/idx/usermapidx<level>.dat and
// dbdata/<area>/usermap<level>.dat).
struct UserMapRecord {
  int8_t kind;
  std::string name;  // bytes as stored
  Point at;
};
// The inflated block: i32 count, then per record a 16-byte head (kind at 4,
// name length at 5, x at 8, y at 12) and the name.
std::vector<uint8_t> BuildUserMapBlock(const std::vector<UserMapRecord>& records);
// Writes both files with one block per listed mesh; areaNameBytes is the
// name record length L of the index.
struct UserMapMesh {
  int32_t mesh;
  std::vector<UserMapRecord> records;
};
void WriteUserMapLayer(const DataRoot& root, const SyntheticCity& city, int level, const std::vector<UserMapMesh>& meshes,
                       int32_t areaNameBytes = 8);
// Three records in the city's south-west mesh and one in its north-east mesh.
std::vector<UserMapMesh> CityUserMapLayer(const SyntheticCity& city);

// The map layer's points of interest: a user POI data set (WritePoiData
// with a folder) over the synthetic POI set's dictionary whose one block lies
// in the city's south-west mesh and is listed in that level-0 cell. Its POIs
// are of category numbers 1228 (shown with the logo of code 21200), 1226
// (21203) and 1227 (no logo in the engine's table: 21202 is not a code the
// writer's logos carry); two of them stand close enough to collide.
struct CityLayerPoi {
  uint16_t category4;
  const char* name;
  Point at;
};
std::vector<CityLayerPoi> CityMapLayerPoiPlan();
PoiDataSet CityMapLayerPois();

}  // namespace mapwriter

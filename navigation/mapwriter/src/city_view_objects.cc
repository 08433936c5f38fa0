/*
 * Describes fixed areas, points and short roads in degrees and adds them to the level-0 city maps.
 * Adding writes the stored roads and the snapped positions back into the caller's plan, so
 * afterwards the plan tells what the maps hold. Roads go in first, then areas and points, and the
 * mesh blocks are built last from the full content. The rest writes the user map layer as a block
 * file with its index, and supplies matching records, junctions and POIs.
 */
#include "mapwriter/city_view_objects.h"

#include <cmath>
#include <stdexcept>

#include "bytes/bytes.h"
#include "map/user_map_layout.h"
#include "mapwriter/formats.h"
#include "mapwriter/poi_data.h"

namespace mapwriter {
namespace {

// Rounds instead of cutting, because a product such as 39.925 * 1000000 may come out just below
// the whole number.
int32_t MicroDegrees(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1000000)); }

// Shown at scale levels 7-12 (display kinds 7-12 read bits 5, 7, 9, 11, 13, 15).
constexpr uint16_t kStreetScales = 0xAAA0;

CityMeshBlock& MeshHolding(CityMaps& maps, Point p) {
  for (CityMeshBlock& m : maps.meshes) {
    // A mesh is 125000 wide and 83334 high. Its west and north edges belong to it and the other
    // two do not, so a point on a shared border has one owner.
    if (p.x >= m.originX && p.x < m.originX + 4 * 31250 && p.y <= m.originY && p.y > m.originY - 3 * 27778) return m;
  }
  throw std::logic_error("point outside the meshes");
}

}  // namespace

CityViewObjects MakeCityViewObjects() {
  CityViewObjects o;
  // A park between the streets of the west mesh, and a lake across the border.
  o.areas.push_back({30, {{MicroDegrees(116.335), MicroDegrees(39.935)}, {MicroDegrees(116.365), MicroDegrees(39.935)}, {MicroDegrees(116.365), MicroDegrees(39.915)},
                          {MicroDegrees(116.35), MicroDegrees(39.92)}, {MicroDegrees(116.335), MicroDegrees(39.915)}}});
  o.areas.push_back({40, {{MicroDegrees(116.385), MicroDegrees(39.93)}, {MicroDegrees(116.40), MicroDegrees(39.925)}, {MicroDegrees(116.395), MicroDegrees(39.92)}}, true});
  o.points = {
      {12, kStreetScales, -1, false, "加油站", {MicroDegrees(116.345), MicroDegrees(39.895)}},
      {12, kStreetScales, -1, false, "加油站", {MicroDegrees(116.39), MicroDegrees(39.875)}},
      {40, kStreetScales, 3, false, "北京", {MicroDegrees(116.42), MicroDegrees(39.925)}},
      {40, kStreetScales, 3, false, "上海", {MicroDegrees(116.3452), MicroDegrees(39.8955)}},  // beside the first: they collide
      {95, kStreetScales, -1, false, "人民", {MicroDegrees(116.30), MicroDegrees(39.925)}},
      {40, 0, 3, false, "南京", {MicroDegrees(116.40), MicroDegrees(39.955)}},  // never shown: no attribute bit
  };
  // Spokes leave the roundabout (centre 116.43 E, 39.955 N, radius 3000) at
  // its east, north and west points.
  const int32_t cx = MicroDegrees(116.43), cy = MicroDegrees(39.955), r = 3000;
  auto spoke = [](Point from, Point to, const char* name) {
    CityRoad road;
    road.name = name;
    road.points = {from, to};
    return road;
  };
  // Short one-way roads west of the streets: two side by side in point order
  // (the second's marks fall on the first's) and one against its points.
  auto oneWay = [&](double y, uint8_t direction) {
    CityRoad road = spoke({MicroDegrees(116.268), MicroDegrees(y)}, {MicroDegrees(116.272), MicroDegrees(y)}, "");
    road.roadClass = 12;
    road.direction = direction;
    return road;
  };
  // The second line lies 60 micro-degrees north of the first, the third 400.
  o.oneWays = {oneWay(39.925, 2), oneWay(39.92506, 2), oneWay(39.9254, 3)};
  o.spokes = {spoke({cx + r, cy}, {MicroDegrees(116.445), cy}, "新天路"), spoke({cx, cy + r}, {cx, MicroDegrees(39.968)}, "人民路"),
              spoke({cx - r, cy}, {MicroDegrees(116.415), cy}, "北京路")};
  return o;
}

namespace {

constexpr int32_t kFirstSpokeId = 5001;

// Relies on AddCityRoad putting the new road last in maps.roads, and copies it back over the plan.
// Returns the next free id: three spokes from 5001 leave 5004 for the first one-way road.
int32_t AddNamedRoads(CityMaps& maps, std::vector<CityRoad>& roads, int32_t countryId, const PoiDictionary& dictionary) {
  for (CityRoad& road : roads) {
    road.countryId = countryId++;
    AddCityRoad(maps, road, false, dictionary);
    road = maps.roads.back();
  }
  return countryId;
}

}  // namespace

// The head is 12 bytes long and point.attributes must have room for it. The name is kept as 16-bit
// dictionary numbers, low byte first.
PointRecord CityPointRecord(const CityPointPlan& plan, const PoiDictionary& dictionary) {
  PointRecord point;
  bytes::Writer head;
  head.i32le(plan.type);
  head.u8(plan.forced ? 1 : 0);
  head.u8(0);  // the name length, set by the block builder
  head.u16le(plan.attributes);
  head.i32le(plan.picture);
  std::copy(head.data().begin(), head.data().end(), point.attributes);
  for (uint16_t n : dictionary.Encode(plan.name)) point.name.insert(point.name.end(), {uint8_t(n), uint8_t(n >> 8)});
  point.at = plan.at;
  return point;
}

// Numbers its roads from 5001 just as AddCityViewObjects does, so using both on one set of maps
// would repeat ids. It makes no BuildMeshBlock call of its own.
void AddCitySpokes(CityMaps& maps, std::vector<CityRoad>* spokes) {
  AddNamedRoads(maps, *spokes, kFirstSpokeId, NumberPoiDictionary(SyntheticPoiSet()));
}

void AddCityViewObjects(CityMaps& maps, CityViewObjects* objects) {
  const PoiDictionary dictionary = NumberPoiDictionary(SyntheticPoiSet());
  const GridLevel grid = DefaultGridLevel(0);
  const int32_t nextId = AddNamedRoads(maps, objects->spokes, kFirstSpokeId, dictionary);
  AddNamedRoads(maps, objects->oneWays, nextId, dictionary);
  for (CityAreaPlan& plan : objects->areas) {
    // The first corner decides the mesh, and the other corners are snapped to that same mesh
    // wherever they lie.
    CityMeshBlock& m = MeshHolding(maps, plan.points.front());
    AreaRecord area;
    area.kind = plan.areaClass;
    for (Point& p : plan.points) p = SnapToMesh(m, p);
    area.points = plan.points;
    area.wideTriangles = plan.wideTriangles;
    // A fan of triangles from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). It fills
    // the outline only if corner 0 can be joined to the others without leaving the area.
    for (size_t k = 1; k + 1 < plan.points.size(); ++k) {
      area.triangles.insert(area.triangles.end(), {0, uint16_t(k), uint16_t(k + 1)});
    }
    m.content.areas.push_back(area);
  }
  for (CityPointPlan& plan : objects->points) {
    CityMeshBlock& m = MeshHolding(maps, plan.at);
    plan.at = SnapToMesh(m, plan.at);
    m.content.points.push_back(CityPointRecord(plan, dictionary));
  }
  for (CityMeshBlock& m : maps.meshes) m.built = BuildMeshBlock(grid, m.originX, m.originY, m.content);
}

// The roundabout junction is the start of the east spoke, 116.43 plus the radius of 0.003, and its
// second point is the far end of the north spoke.
std::vector<CityJunction> CityJunctions() {
  return {{"crossing", {MicroDegrees(116.33), MicroDegrees(39.91)}, {MicroDegrees(116.33), MicroDegrees(39.94)}},
          {"roundabout", {MicroDegrees(116.433), MicroDegrees(39.955)}, {MicroDegrees(116.43), MicroDegrees(39.968)}},
          {"highway exit", {MicroDegrees(116.29), MicroDegrees(39.838)}, {MicroDegrees(116.29), MicroDegrees(39.85)}}};
}

// Adds roads 9601 to 9603, each a single point lying exactly on a junction. They carry no name, so
// an empty dictionary will do.
void AddOnePointRoadsAtJunctions(CityMaps& maps) {
  int32_t id = 9601;
  for (const CityJunction& j : CityJunctions()) {
    CityRoad road;
    road.countryId = id++;
    road.points = {j.at};
    AddCityRoad(maps, road, false, PoiDictionary());
  }
}

// The name length takes one byte, so 255 bytes is the longest name a record can describe. The kind
// is cut to a byte as well: -3 is stored as 0xFD. No records give just a zero count.
std::vector<uint8_t> BuildUserMapBlock(const std::vector<UserMapRecord>& records) {
  bytes::Writer out;
  out.i32le(static_cast<int32_t>(records.size()));
  for (const UserMapRecord& r : records) {
    out.zeros(usermaplayout::kRecordKindAt);
    out.u8(static_cast<uint8_t>(r.kind));
    out.u8(static_cast<uint8_t>(r.name.size()));
    // Fills the gap between the length byte, already written, and the x field.
    out.zeros(usermaplayout::kRecordXAt - usermaplayout::kRecordNameLengthAt - 1);
    out.i32le(r.at.x);
    out.i32le(r.at.y);
    out.bytes(r.name.data(), r.name.size());
  }
  return out.data();
}

// Writes two files that belong together: the framed blocks, and an index giving each block's
// position by mesh number.
void WriteUserMapLayer(const DataRoot& root, const SyntheticCity& city, int level, const std::vector<UserMapMesh>& meshes,
                       int32_t areaNameBytes) {
  const std::string suffix = std::to_string(level) + ".dat";
  bytes::Writer blocks;
  PutCommonHeader(blocks, CommonHeader{});
  std::vector<std::pair<int32_t, int32_t>> positions;  // mesh, block position
  for (const UserMapMesh& m : meshes) {
    // Taken before the block is added, and counted from the start of the file, common header
    // included.
    positions.emplace_back(m.mesh, static_cast<int32_t>(blocks.size()));
    PutFramedBlock(blocks, BuildUserMapBlock(m.records));
  }
  root.Write("dbdata/" + city.areaFolder + "/usermap" + suffix, blocks.data());

  // The area name table follows the index words.
  constexpr int32_t kNameTable = static_cast<int32_t>(usermaplayout::kIndexHeaderBytes);
  // The index has a place for each mesh number up to the highest one, so its size follows from
  // that number and not from how many meshes are listed.
  int32_t highest = 0;
  for (const UserMapMesh& m : meshes) highest = std::max(highest, m.mesh);
  const int32_t meshIndex = kNameTable + areaNameBytes;
  bytes::Writer index;
  PutCommonHeader(index, CommonHeader{});
  index.zeros(usermaplayout::kIndexUnusedBytes);
  index.i32le(1);
  index.i32le(1);
  index.i32le(areaNameBytes);
  index.i32le(kNameTable);
  index.i32le(meshIndex);
  std::string name = city.areaFolder;
  // Cuts the folder name or fills it with zeros to exactly areaNameBytes, so that the mesh entries
  // begin at meshIndex.
  name.resize(size_t(std::max(areaNameBytes, 0)), '\0');
  index.bytes(name.data(), name.size());
  std::vector<std::pair<size_t, std::vector<uint8_t>>> pieces{{0, index.data()}};
  for (const auto& [mesh, position] : positions) {
    bytes::Writer entry;
    entry.i32le(position);
    entry.i32le(0);
    pieces.emplace_back(size_t(usermaplayout::MeshEntryAt(meshIndex, mesh)), entry.data());
  }
  // The file ends where the entry after the highest mesh would start. Entries of meshes not listed
  // stay zero.
  root.WriteSparse("dbdata/idx/usermapidx" + suffix, size_t(usermaplayout::MeshEntryAt(meshIndex, highest + 1)),
                   pieces);
}

std::vector<UserMapMesh> CityUserMapLayer(const SyntheticCity& city) {
  // The city must have at least three level-0 meshes for these indexes.
  const std::vector<int32_t>& m = city.meshes[0];
  // Mesh order is north-west first: [2] is the south-west mesh, [1] the north-east.
  return {{m[2], {{1, "Camp A", {MicroDegrees(116.305), MicroDegrees(39.887)}}, {2, "Camp B", {MicroDegrees(116.315), MicroDegrees(39.884)}},
                  {-3, std::string(255, 'x'), {MicroDegrees(116.355), MicroDegrees(39.845)}}}},
          {m[1], {{4, "Camp D", {MicroDegrees(116.44), MicroDegrees(39.99)}}}}};
}

std::vector<CityLayerPoi> CityMapLayerPoiPlan() {
  return {{1228, "人民银行", {MicroDegrees(116.352), MicroDegrees(39.902)}},
          {1226, "北京银行", {MicroDegrees(116.3572), MicroDegrees(39.8995)}},
          {1227, "上海银行", {MicroDegrees(116.3476), MicroDegrees(39.9047)}},
          {1228, "新天银行", {MicroDegrees(116.35208), MicroDegrees(39.90203)}}};  // on the first: they collide
}

// The first planned POI is the base of the block, so its offsets are 0. The fourth lies 80 east
// and 30 north of it, which gives dx 20 and dy -10. The division drops the remainder: the second
// POI is 2500 south, stored as 833, which reads back as 2499.
PoiDataSet CityMapLayerPois() {
  PoiDataSet set = SyntheticUserPoiSet();
  const std::vector<CityLayerPoi> plan = CityMapLayerPoiPlan();
  PoiBlock block{plan[0].at.x, plan[0].at.y, {}};
  for (const CityLayerPoi& p : plan) {
    PoiEntry e;
    e.name = p.name;
    e.address = p.name;
    e.category4 = p.category4;
    e.category6 = p.category4 * 100;
    // Offsets from the base as the format keeps them: x + 4 dx, y - 3 dy.
    e.dx = static_cast<int16_t>((p.at.x - block.baseX) / 4);
    e.dy = static_cast<int16_t>((block.baseY - p.at.y) / 3);
    block.pois.push_back(e);
  }
  set.areas[0].blocks = {block};
  // The block is listed under the mesh that holds its base; the other POIs do not affect this.
  set.blockCells = {{static_cast<uint32_t>(MeshNumber(DefaultGridLevel(0), block.baseX, block.baseY)), {{0, 0}}}};
  return set;
}

}  // namespace mapwriter

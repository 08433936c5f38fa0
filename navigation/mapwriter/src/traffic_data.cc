// Traffic module files, written from their layouts.
#include "mapwriter/traffic_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "bytes/bytes.h"
#include "map/mesh_levels.h"
#include "mapwriter/formats.h"
#include "mapwriter/synthetic_city.h"
#include "rtic/traffic_layout.h"

namespace mapwriter {
namespace {

constexpr int kStepX = mapdata::kStepX[0], kStepY = mapdata::kStepY[0];  // level-0 raw units of a link map

// Keeps at most size - 1 bytes of the text and fills the rest with zeros, so the field is exactly
// size bytes and ends in at least one zero. A size of 0 is not allowed, as size - 1 would wrap.
void PutFixedText(bytes::Writer& out, const std::string& text, size_t size) {
  std::string stored = text.substr(0, size - 1);
  out.bytes(stored.data(), stored.size());
  out.zeros(size - stored.size());
}

// The version word goes into the lead bytes low byte first: 0x0102 is stored as 02 01. The header
// is filled before PutCommonHeader writes it, so nothing has to be patched afterwards.
void PutHeader(bytes::Writer& out, int16_t versionWord = 0) {
  CommonHeader header;
  header.lead[trafficlayout::kVersionWordAt] = uint8_t(versionWord);
  header.lead[trafficlayout::kVersionWordAt + 1] = uint8_t(uint16_t(versionWord) >> 8);
  PutCommonHeader(out, header);
}

std::string ModeFolder(const std::string& mode) { return "tmc/" + mode + "/"; }

// The road's shape, null for a road named without one.
const CityRoad* FindRoad(const TrafficCity& city, const TrafficRoadRef& ref) {
  // The first match wins if a mesh and road number occur twice. The pointer refers into city.roads
  // and holds only while that vector is left unchanged.
  for (const CityRoad& road : city.roads)
    if (road.mesh == ref.mesh && road.roadId == ref.road) return &road;
  return nullptr;
}

// Finds the highest road number seen in the mesh, among the shaped roads and also among roads that
// locations merely refer to, and adds one. Numbers 3 and 7 give 8, with the gaps counted; a mesh
// without any road gives 1.
uint16_t RoadCountOf(const TrafficCity& city, int32_t mesh) {
  uint16_t count = 0;
  for (const CityRoad& road : city.roads)
    if (road.mesh == mesh) count = std::max<uint16_t>(count, road.roadId);
  for (const TrafficLocation& location : city.locations)
    for (const auto* refs : {&location.positiveRoads, &location.negativeRoads})
      for (const TrafficRoadRef& ref : *refs)
        if (ref.mesh == mesh) count = std::max<uint16_t>(count, ref.road);
  return uint16_t(count + 1);  // road numbers from 0 up to the highest
}

// The location extension stores a mesh as its position in city.meshes, not as its number. A road
// whose mesh is not listed has no such position, so the build stops with an exception.
int32_t MeshIndexOf(const TrafficCity& city, int32_t mesh) {
  auto it = std::find(city.meshes.begin(), city.meshes.end(), mesh);
  if (it == city.meshes.end()) throw std::invalid_argument("traffic road outside the city's meshes");
  return int32_t(it - city.meshes.begin());
}

// Raw points (u east, v south of the mesh's north-west corner) of a road.
std::vector<Point> RawPoints(const CityRoad& road) {
  int32_t x0, y0;
  MeshOrigin(DefaultGridLevel(0), road.mesh, &x0, &y0);
  std::vector<Point> raw;
  // The y difference is taken the other way round because map y grows northwards and v southwards.
  // Integer division drops the part of a step that is left over.
  for (const Point& p : road.points) raw.push_back({(p.x - x0) / kStepX, (y0 - p.y) / kStepY});
  return raw;
}

// Limits steps to 127 either way, so -128 is refused as well and the answer is the same for a
// reversed road. One step that is too long moves the entire road to word steps; a single point
// always fits.
bool FitsByteSteps(const std::vector<Point>& raw) {
  for (size_t i = 1; i < raw.size(); ++i)
    if (std::abs(raw[i].x - raw[i - 1].x) > 127 || std::abs(raw[i].y - raw[i - 1].y) > 127) return false;
  return true;
}

// Encoding 1 (byte steps) where the steps fit, else encoding 2.
uint16_t PutBlockShape(bytes::Writer& out, const std::vector<Point>& raw, bool write) {
  const uint16_t encoding = FitsByteSteps(raw) ? trafficlayout::kEncodingByteSteps : trafficlayout::kEncodingWordSteps;
  // The encoding belongs in the record header, which precedes the shape. Callers therefore ask for
  // it first with write false and then call again with write true and the same points.
  if (!write) return encoding;
  // The first point is stored absolute, so raw must hold at least one point. Points (10,5) and
  // (30,4) become the words 10 and 5, then the byte steps 20 and -1.
  out.i16le(int16_t(raw[0].x));
  out.i16le(int16_t(raw[0].y));
  for (size_t i = 1; i < raw.size(); ++i) {
    // Each step counts from the previous point, unlike the TPEG links, whose offsets count from
    // the first point.
    const int32_t du = raw[i].x - raw[i - 1].x, dv = raw[i].y - raw[i - 1].y;
    if (encoding == trafficlayout::kEncodingByteSteps) {
      out.u8(uint8_t(int8_t(du)));
      out.u8(uint8_t(int8_t(dv)));
    } else {
      out.i16le(int16_t(du));
      out.i16le(int16_t(dv));
    }
  }
  return encoding;
}

// Selects the roads that get link state entries, in ascending road number. The link state table,
// the link positions and the link state form of the link map all walk this list, and their entries
// match up only by its order, so a change to the filter or the sorting has to apply to all three.
std::vector<const CityRoad*> RoadsOfMesh(const TrafficCity& city, int32_t mesh) {
  std::vector<const CityRoad*> roads;
  for (const CityRoad& road : city.roads)
    if (road.mesh == mesh && road.listA && road.points.size() >= 2) roads.push_back(&road);
  std::sort(roads.begin(), roads.end(), [](const CityRoad* a, const CityRoad* b) { return a->roadId < b->roadId; });
  return roads;
}

// One link record of a mode 0 link map per location direction and road.
struct LocationLink {
  // The index in city.locations, not the location's code.
  uint16_t location;
  uint16_t direction;  // 1 positive
  const CityRoad* road;
};

// Links come out by location, the positive direction before the negative one, and within a
// direction in the order of its references. References without a shape are skipped, as there would
// be no points to write.
std::vector<LocationLink> LocationLinksOfMesh(const TrafficCity& city, int32_t mesh) {
  std::vector<LocationLink> links;
  for (size_t i = 0; i < city.locations.size(); ++i) {
    for (int direction = 1; direction >= 0; --direction) {
      const auto& refs = direction ? city.locations[i].positiveRoads : city.locations[i].negativeRoads;
      for (const TrafficRoadRef& ref : refs)
        if (ref.mesh == mesh && FindRoad(city, ref) != nullptr)
          links.push_back({uint16_t(i), uint16_t(direction), FindRoad(city, ref)});
    }
  }
  return links;
}

// Mesh count, numbers, directory entries, then the blocks.
std::vector<uint8_t> BuildMeshBlockMap(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& blocks,
                                       const std::vector<int32_t>& linkCounts) {
  // Both vectors run in parallel: linkCounts[i] is the number of records in blocks[i].
  bytes::Writer out;
  PutHeader(out);
  out.u32le(uint32_t(blocks.size()));
  for (const auto& block : blocks) out.i32le(block.first);
  // Block offsets count from the start of the file, so the first is what has been written so far
  // plus the whole directory. If the first block has 100 bytes, the second starts 100 bytes after
  // it.
  size_t offset = out.size() + trafficlayout::kDirectoryEntryBytes * blocks.size();
  for (size_t i = 0; i < blocks.size(); ++i) {
    int32_t x0, y0;
    MeshOrigin(DefaultGridLevel(0), blocks[i].first, &x0, &y0);
    out.i32le(x0);
    out.i32le(y0);
    out.i32le(linkCounts[i]);
    out.i32le(int32_t(offset));
    out.i32le(int32_t(blocks[i].second.size()));
    offset += blocks[i].second.size();
  }
  // The blocks must follow in directory order without gaps, since the offsets were summed that
  // way.
  for (const auto& block : blocks) out.bytes(block.second.data(), block.second.size());
  return std::move(out.data());
}

// Adds up the straight pieces, taking an x unit as 0.085 m and a y unit as 0.111 m: 1000 units due
// east give 85. The sum is capped at 65535 before the cast, because converting a larger double to
// 16 bits is undefined.
uint16_t RoadLength(const CityRoad& road) {
  double metres = 0;
  for (size_t i = 1; i < road.points.size(); ++i) {
    const double dx = (road.points[i].x - road.points[i - 1].x) * 0.085;
    const double dy = (road.points[i].y - road.points[i - 1].y) * 0.111;
    metres += std::sqrt(dx * dx + dy * dy);
  }
  return uint16_t(std::min(65535.0, std::round(metres)));
}

// Writes one link with its points in travel order; reversed turns round a copy, so the road itself
// stays as it is. The road needs at least one point.
void PutTpegLink(bytes::Writer& out, const CityRoad& road, bool reversed) {
  std::vector<Point> points = road.points;
  if (reversed) std::reverse(points.begin(), points.end());
  out.i32le(road.mesh);
  out.u16le(road.roadId);
  out.u16le(RoadLength(road));
  out.u16le(0);  // encoding 0
  out.u16le(uint16_t(points.size()));
  out.i32le(points[0].x);
  out.i32le(points[0].y);
  for (size_t i = 1; i < points.size(); ++i) {
    // Offsets are in level-0 steps from the first point, which is stored in full map units. A
    // point 3 steps east and 2 steps north of it is written as 3 and -2, and every offset has to
    // fit 16 bits.
    out.i16le(int16_t((points[i].x - points[0].x) / kStepX));
    out.i16le(int16_t((points[0].y - points[i].y) / kStepY));
  }
}

}  // namespace

TrafficCity MakeTrafficCity(const std::vector<TrafficRoadRef>& roads) {
  TrafficCity city;
  for (size_t i = 0; i < roads.size(); ++i) {
    TrafficLocation location;
    location.code = uint16_t(i + 1);
    location.positiveRoads = {roads[i]};
    location.negativeRoads = {roads[i]};
    city.locations.push_back(location);
    // Each mesh is listed once, since the link maps write one block per entry of this list.
    if (std::find(city.meshes.begin(), city.meshes.end(), roads[i].mesh) == city.meshes.end())
      city.meshes.push_back(roads[i].mesh);
  }
  std::sort(city.meshes.begin(), city.meshes.end());
  return city;
}

TrafficCity MakeTrafficCity(const CityMaps& maps) {
  TrafficCity city;
  // The mesh at index 2 is used as the south-west one, so maps needs at least three meshes.
  const int32_t southWest = maps.meshes[2].mesh;
  city.meshes = {southWest};
  for (const CityRoad& road : maps.roads)
    if (road.mesh == southWest) city.roads.push_back(road);
  // These pointers refer into city.roads, which must therefore be complete by now and not grow
  // later in this function.
  std::vector<const CityRoad*> streets;
  // Keeps roads of class 8 and direction 1 whose ends share the same y and whose first point lies
  // west of the last.
  for (const CityRoad* road : RoadsOfMesh(city, southWest))
    if (road->roadClass == 8 && road->direction == 1 && road->points.front().y == road->points.back().y &&
        road->points.front().x < road->points.back().x)
      streets.push_back(road);
  if (streets.size() < 3) throw std::runtime_error("the south-west mesh has fewer than three east-west streets");
  // Sorts from south to north, then west to east, so that the choice of the first three does not
  // depend on road numbers.
  std::sort(streets.begin(), streets.end(), [](const CityRoad* a, const CityRoad* b) {
    return a->points.front().y != b->points.front().y ? a->points.front().y < b->points.front().y
                                                      : a->points.front().x < b->points.front().x;
  });
  // Chains the three locations by index: 0 has no negative neighbour and 1 as positive, 1 lies
  // between 0 and 2, and 2 has no positive neighbour. Neighbours are indexes, while the codes run
  // from 1001 to 1003.
  for (uint16_t i = 0; i < 3; ++i) {
    TrafficLocation location;
    location.code = uint16_t(1001 + i);
    location.negative = i == 0 ? kNoNeighbour : uint16_t(i - 1);
    location.positive = i == 2 ? kNoNeighbour : uint16_t(i + 1);
    location.roadName = "South Street";
    location.name = "Gate " + std::to_string(i + 1);
    location.positiveRoads = {{streets[i]->mesh, streets[i]->roadId}};
    location.negativeRoads = {{streets[i]->mesh, streets[i]->roadId}};
    city.locations.push_back(location);
  }
  return city;
}

std::vector<uint8_t> BuildTrafficCityIndex(const std::vector<TrafficCity>& cities, int16_t versionWord) {
  bytes::Writer out;
  PutHeader(out, versionWord);
  out.u16le(uint16_t(cities.size()));
  for (const TrafficCity& city : cities) {
    // The text is converted first, so the field limit counts GBK bytes.
    PutFixedText(out, Gbk(city.name), trafficlayout::kCityNameBytes);
    PutFixedText(out, "", trafficlayout::kCityNameBytes);
    for (int32_t code : city.codes) out.i32le(code);
    PutFixedText(out, city.folder, trafficlayout::kFolderBytes);
  }
  return std::move(out.data());
}

// The fixed records come first and the names, if wanted, follow as a separate block in the same
// order, so the names of location i are the i-th pair.
std::vector<uint8_t> BuildTrafficLocationFile(const TrafficCity& city, bool withNames) {
  bytes::Writer out;
  PutHeader(out);
  out.i32le(int32_t(city.locations.size()));
  for (const TrafficLocation& location : city.locations) {
    out.u16le(location.code);
    out.u16le(location.negative);
    out.u16le(location.positive);
    // Fills the record up to 8 bytes.
    out.zeros(2);
  }
  if (withNames) {
    for (const TrafficLocation& location : city.locations) {
      PutFixedText(out, Gbk(location.roadName), trafficlayout::kLocationNameBytes);
      PutFixedText(out, Gbk(location.name), trafficlayout::kLocationNameBytes);
    }
  }
  return std::move(out.data());
}

// Writes the location positions, the mesh table with road counts, and last an offset table with
// the road lists it points to.
std::vector<uint8_t> BuildTrafficLocationExtension(const TrafficCity& city) {
  bytes::Writer out;
  PutHeader(out);
  out.i32le(int32_t(city.locations.size()));
  for (const TrafficLocation& location : city.locations) {
    for (const auto* refs : {&location.positiveRoads, &location.negativeRoads}) {
      // Only the first road of each direction gives a position, and both directions use that
      // road's first drawn point. Without a road or a shape the position is 0,0.
      const CityRoad* road = refs->empty() ? nullptr : FindRoad(city, refs->front());
      const Point at = road != nullptr ? road->points.front() : Point{0, 0};
      out.i32le(at.x);
      out.i32le(at.y);
    }
  }
  out.i32le(int32_t(city.meshes.size()));
  for (int32_t mesh : city.meshes) out.i32le(mesh);
  for (int32_t mesh : city.meshes) out.i32le(RoadCountOf(city, mesh));
  // The lists vary in length and their offsets come before them in the file, so they are collected
  // in a writer of their own.
  bytes::Writer lists;
  std::vector<uint32_t> offsets;
  for (const TrafficLocation& location : city.locations) {
    // Offsets count from the start of the offset table, hence the 4 bytes per location. With 3
    // locations of one road each way, a list takes 12 bytes and the offsets are 12, 24 and 36.
    offsets.push_back(uint32_t(4 * city.locations.size() + lists.size()));
    lists.i16le(int16_t(location.positiveRoads.size()));
    lists.i16le(int16_t(location.negativeRoads.size()));
    for (const auto* refs : {&location.positiveRoads, &location.negativeRoads}) {
      for (const TrafficRoadRef& ref : *refs) {
        lists.i16le(int16_t(MeshIndexOf(city, ref.mesh)));
        lists.i16le(int16_t(ref.road));
      }
    }
  }
  for (uint32_t offset : offsets) out.u32le(offset);
  out.bytes(lists.data().data(), lists.size());
  return std::move(out.data());
}

std::vector<uint8_t> BuildTrafficLinkStateTable(const TrafficCity& city) {
  bytes::Writer out;
  PutHeader(out);
  out.i32le(int32_t(city.meshes.size()));
  for (int32_t mesh : city.meshes) out.i32le(mesh);
  // Index of the mesh's first entry in the common road list. Two meshes with 5 and 3 roads get the
  // level 0 pairs (5, 0) and (3, 5), and the total written after the loop is 8.
  int32_t first = 0;
  for (int32_t mesh : city.meshes) {
    const int32_t count = int32_t(RoadsOfMesh(city, mesh).size());
    for (int level = 0; level < trafficlayout::kRoadLevels; ++level) {
      out.i32le(level == 0 ? count : 0);
      out.i32le(level == 0 ? first : 0);
    }
    first += count;
  }
  out.i32le(first);
  for (int32_t mesh : city.meshes) {
    for (const CityRoad* road : RoadsOfMesh(city, mesh)) {
      out.u16le(road->roadId);
      out.i16le(0);
    }
  }
  return std::move(out.data());
}

// Holds no count or road numbers: position i belongs to entry i of BuildTrafficLinkStateTable,
// which walks the meshes and roads in the same order.
std::vector<uint8_t> BuildTrafficLinkPositions(const TrafficCity& city) {
  bytes::Writer out;
  PutHeader(out);
  for (int32_t mesh : city.meshes) {
    for (const CityRoad* road : RoadsOfMesh(city, mesh)) {
      out.i32le(road->points.front().x);
      out.i32le(road->points.front().y);
    }
  }
  return std::move(out.data());
}

std::vector<uint8_t> BuildTrafficLinkMap(const TrafficCity& city, bool linkStateRecords, bool eightByteHeaders) {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> blocks;
  std::vector<int32_t> counts;
  // Runs on across meshes instead of restarting, because it is the road's index in the whole link
  // state table.
  uint16_t linkEntry = 0;
  for (int32_t mesh : city.meshes) {
    bytes::Writer block;
    int32_t count = 0;
    if (linkStateRecords) {
      for (const CityRoad* road : RoadsOfMesh(city, mesh)) {
        const std::vector<Point> raw = RawPoints(*road);
        const uint16_t encoding = PutBlockShape(block, raw, false);
        block.u16le(linkEntry++);
        // Bits 0 to 9 hold the point count, 10 to 12 the low three bits of the class, and the
        // encoding starts at bit 13. 5 points, class 3 and encoding 1 give 5 + 3072 + 8192 =
        // 11269. The count must stay below 1024 or it would run into the class.
        block.u16le(uint16_t(raw.size() | (road->roadClass & 7) << 10 | encoding << 13));
        PutBlockShape(block, raw, true);
        ++count;
      }
    } else {
      for (const LocationLink& link : LocationLinksOfMesh(city, mesh)) {
        std::vector<Point> raw = RawPoints(*link.road);
        // Turned round before anything is written, so the start point and the steps both follow
        // the negative direction.
        if (link.direction == 0) std::reverse(raw.begin(), raw.end());
        const uint16_t encoding = PutBlockShape(block, raw, false);
        block.u16le(link.location);
        block.u16le(link.direction);
        if (eightByteHeaders) {
          // The encoding takes the low three bits and the class the five above: class 8 with
          // encoding 1 gives 64 + 1 = 65.
          block.u16le(uint16_t(encoding | (link.road->roadClass & 31) << 3));
        } else {
          // The longer header is 12 bytes: four zero bytes sit between the direction and the class
          // word.
          block.zeros(4);
          block.u16le(uint16_t(encoding | (link.road->roadClass & 31) << 3));
        }
        block.u16le(uint16_t(raw.size()));
        PutBlockShape(block, raw, true);
        ++count;
      }
    }
    // A mesh without links still gets an empty block with count 0, so the directory lists every
    // mesh of the city.
    blocks.emplace_back(mesh, std::move(block.data()));
    counts.push_back(count);
  }
  return BuildMeshBlockMap(blocks, counts);
}

// Equals a link map of zero meshes, where the directory and blocks vanish.
std::vector<uint8_t> BuildEmptyTrafficLinkMap() {
  bytes::Writer out;
  PutHeader(out);
  out.u32le(0);
  return std::move(out.data());
}

std::vector<uint8_t> BuildTpegLinkMap(const TrafficCity& city, int level) {
  bytes::Writer out;
  PutHeader(out);
  const size_t tableStart = out.size();
  // Reserves two 32-bit offsets per location, filled in at the end once the list positions are
  // known.
  out.zeros(8 * city.locations.size());
  std::vector<uint32_t> offsets;
  for (const TrafficLocation& location : city.locations) {
    for (int direction = 1; direction >= 0; --direction) {
      // Offsets count from the start of the file, positive before negative, so location 2 has its
      // positive offset 16 bytes into the table. Levels above 0 still get an offset for each list,
      // which then holds just a zero count.
      offsets.push_back(uint32_t(out.size()));
      const auto& refs = direction ? location.positiveRoads : location.negativeRoads;
      out.i32le(level == 0 ? int32_t(refs.size()) : 0);
      if (level != 0) continue;
      for (const TrafficRoadRef& ref : refs) {
        // A missing shape is an error here, since the count already written includes this link.
        if (FindRoad(city, ref) == nullptr) throw std::invalid_argument("a TPEG link needs the road's shape");
        PutTpegLink(out, *FindRoad(city, ref), direction == 0);
      }
    }
  }
  for (size_t i = 0; i < offsets.size(); ++i) out.patch_u32le(tableStart + 4 * i, offsets[i]);
  return std::move(out.data());
}

void WriteTrafficLocationMode(const DataRoot& root, const TrafficCity& city, int16_t versionWord) {
  const std::string folder = ModeFolder("gtmc");
  const std::string cityFolder = folder + city.folder + "/";
  root.Write(folder + "cityidx.dat", BuildTrafficCityIndex({city}, versionWord));
  root.Write(cityFolder + "tmcloc.dat", BuildTrafficLocationFile(city, false));
  root.Write(cityFolder + "tmclocex.dat", BuildTrafficLocationExtension(city));
  // The same version word goes into the city index and selects the link header size here, so the
  // two files agree.
  root.Write(cityFolder + "tmcmap0.dat", BuildTrafficLinkMap(city, false, versionWord == kEightByteLinkHeaders));
  root.Write(cityFolder + "tmcmap1.dat", BuildEmptyTrafficLinkMap());
  root.Write(cityFolder + "tmcmap2.dat", BuildEmptyTrafficLinkMap());
}

// Uses the same file names as the location mode with other contents. The table, the positions and
// the level 0 map refer to each other by entry index, so they must be built from the same
// unchanged city.
void WriteTrafficLinkMode(const DataRoot& root, const TrafficCity& city) {
  const std::string folder = ModeFolder("ctmc");
  const std::string cityFolder = folder + city.folder + "/";
  root.Write(folder + "cityidx.dat", BuildTrafficCityIndex({city}, 0));
  root.Write(cityFolder + "tmcloc.dat", BuildTrafficLinkStateTable(city));
  root.Write(cityFolder + "tmclocex.dat", BuildTrafficLinkPositions(city));
  root.Write(cityFolder + "tmcmap0.dat", BuildTrafficLinkMap(city, true, false));
  root.Write(cityFolder + "tmcmap1.dat", BuildEmptyTrafficLinkMap());
  root.Write(cityFolder + "tmcmap2.dat", BuildEmptyTrafficLinkMap());
}

// This mode has a folder per table number, such as tmc/tpeg/5/ for table 5, and writes no city
// index; the names go into the location file instead.
void WriteTrafficTpegMode(const DataRoot& root, const TrafficCity& city) {
  const std::string folder = ModeFolder("tpeg") + std::to_string(city.tpegTable) + "/";
  root.Write(folder + "tmcloc.dat", BuildTrafficLocationFile(city, true));
  for (int level = 0; level < 3; ++level)
    root.Write(folder + "tmcmap" + std::to_string(level) + ".dat", BuildTpegLinkMap(city, level));
}

}  // namespace mapwriter

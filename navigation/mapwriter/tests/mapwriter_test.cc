/*
 * Checks that the mapwriter library's output has the binary layouts, ids and geometry its readers
 * expect. Most tests build data in memory, or write it under a DataRoot folder, then read it back
 * at literal byte offsets, so a change of format shows up here as a changed number. Coordinates
 * are millionths of a degree, x east and y north. Mesh ids count from one, row by row from the
 * north-west, and the index tests turn them into record positions. The tests share no state: each
 * makes its own city, network or folder.
 */
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "bytes/bytes.h"
#include "gtest/gtest.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/city_showcase.h"
#include "mapwriter/city_upper_maps.h"
#include "mapwriter/city_view_objects.h"
#include "mapwriter/data_root.h"
#include "mapwriter/formats.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/grid_drive_network.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/road_packet.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/theme_file.h"

namespace mapwriter {
namespace {

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MapWriterTest, SyntheticCityMeshesOnTheDefaultGrid) {
  SyntheticCity city = MakeSyntheticCity();
  // Level 0: columns 354-355 and rows 192-193 of 576; one mesh at levels 1 and 2.
  EXPECT_EQ(city.meshes[0], (std::vector<int32_t>{354 + 1 + 192 * 576, 355 + 1 + 192 * 576,
                                                  354 + 1 + 193 * 576, 355 + 1 + 193 * 576}));
  // Two by two level 0 meshes fold into one at level 1, so column 354 and row 192 halve to 177 and
  // 96 in a grid of 288 columns.
  EXPECT_EQ(city.meshes[1], (std::vector<int32_t>{177 + 1 + 96 * 288}));
  EXPECT_EQ(city.meshes[2], (std::vector<int32_t>{19 + 1 + 10 * 32}));
  int32_t x = 0, y = 0;
  MeshOrigin(DefaultGridLevel(0), city.meshes[0][0], &x, &y);
  // 72 + 354 x 0.125 degrees is 116.25, and 56 - 192 x 5 minutes is 40: the origin is the mesh's
  // north-west corner.
  EXPECT_EQ(x, 116250000);
  EXPECT_EQ(y, 40000000);
  MeshOrigin(DefaultGridLevel(2), city.meshes[2][0], &x, &y);
  EXPECT_EQ(x, 114750000);  // 72 + 19 x 2.25 degrees
  EXPECT_EQ(y, 41000000);   // 56 - 10 x 1.5 degrees
}

TEST(MapWriterTest, MapDatPlacesTheInformationBlockAndTheOffsets) {
  MapDatInfo info;
  info.textD = "ab12c34d56";
  info.versionText = "6.2.2011.0007";
  info.dataByte1 = 7;
  info.offsetX = -5;
  info.offsetY = 1234;
  std::vector<uint8_t> file = BuildMapDat(info);
  // A 112-byte header, a 260-byte information block and two 32-bit offsets, 380 bytes in all.
  ASSERT_EQ(file.size(), 112u + 260u + 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[4]), 8), "V 6.0.01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[112 + 96]), 10), "ab12c34d56");
  // 272 is 112 + 160, so the version text lies in the same information block as the text at its
  // byte 96.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[272]), 13), "6.2.2011.0007");
  EXPECT_EQ(file[112 + 257], 7);
  // The two offsets are the last eight bytes. They are read as signed values, so that -5 comes
  // back as -5.
  bytes::Reader tail(&file[file.size() - 8], 8);
  int32_t ox = 0, oy = 0;
  ASSERT_TRUE(tail.i32le(&ox) && tail.i32le(&oy));
  EXPECT_EQ(ox, -5);
  EXPECT_EQ(oy, 1234);
}

TEST(MapWriterTest, FramedBlockInflatesToItsPayload) {
  std::vector<uint8_t> payload(1000);
  // The product is cut to a byte, so the pattern repeats after 256 bytes and gives zlib something
  // to compress.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  bytes::Writer out;
  PutFramedBlock(out, payload);
  bytes::Reader in(out.data().data(), out.size());
  int32_t packed = 0, unpacked = 0;
  ASSERT_TRUE(in.i32le(&packed) && in.i32le(&unpacked));
  EXPECT_EQ(unpacked, 1000);
  // The first word counts only the compressed bytes after the two size words, and here nothing may
  // follow them.
  ASSERT_EQ(in.remaining(), size_t(packed));
  std::vector<uint8_t> back(unpacked);
  // uncompress reads this as the room in the buffer and overwrites it with the bytes produced, so
  // it must be set before the call.
  uLongf size = back.size();
  ASSERT_EQ(uncompress(back.data(), &size, in.cursor(), in.remaining()), Z_OK);
  EXPECT_EQ(back, payload);
}

// The input is UTF-8: three bytes a character become two in GBK, and ASCII stays as it is. A
// character GBK lacks throws instead of being replaced.
TEST(MapWriterTest, GbkTextsAndTheirRefusal) {
  EXPECT_EQ(Gbk("\xE4\xB8\xAD\xE5\x9B\xBD"), "\xD6\xD0\xB9\xFA");  // zhong guo
  EXPECT_EQ(Gbk("abc"), "abc");
  EXPECT_THROW(Gbk("\xF0\x9F\x98\x80"), std::runtime_error);  // an emoji has no GBK form
}

TEST(MapWriterTest, IndexFilesAreSparseAndHoldTheCityRecords) {
  DataRoot root;
  SyntheticCity city = MakeSyntheticCity();
  WriteSyntheticCity(root, city);
  std::string index = root / "dbdata/idx/mapidx0.dat";
  struct stat st {};
  ASSERT_EQ(stat(index.c_str(), &st), 0);
  // One 24-byte record for every mesh of the grid, used or not: 120 + 24 x 331776 = 7962744 bytes.
  EXPECT_EQ(size_t(st.st_size), 120u + 24u * 576u * 576u);
  // st_blocks counts units of 512 bytes whatever the file system's block size. The check needs a
  // file system that supports sparse files.
  EXPECT_LT(size_t(st.st_blocks) * 512, size_t(st.st_size) / 10);  // gaps take no disk space

  std::vector<uint8_t> file = ReadAll(index);
  // The grid size follows the 112-byte header, and the records begin at byte 120.
  bytes::Reader header(&file[112], 4);
  uint16_t columns = 0, rows = 0;
  ASSERT_TRUE(header.u16le(&columns) && header.u16le(&rows));
  EXPECT_EQ(columns, 576);
  EXPECT_EQ(rows, 576);
  // Ids start at one, so the record index is the id less one. This mesh is 355 + 1 + 193 x 576 =
  // 111524, and its record starts at 120 + 24 x 111523 = 2676672.
  bytes::Reader record(&file[120 + 24 * size_t(city.meshes[0][3] - 1)], 24);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(record.i32le(&x) && record.i32le(&y));
  EXPECT_EQ(x, 116375000);
  // The truncation falls on the step south, not on the result: 193 rows are 16083333.33, cut to
  // 16083333, and 56000000 less that ends in 667. Truncating the difference would give 666.
  EXPECT_EQ(y, 39916667);  // 56 - 193 x 5 minutes, truncated
  // The string is built up to the first zero byte, so the text at byte 16 of the record must be
  // terminated. It is also the folder under dbdata that holds the city's blocks.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[120 + 24 * size_t(city.meshes[0][3] - 1) + 16])),
            "c1101");
}

TEST(MapWriterTest, MeshBlocksAreFramedAndIndexed) {
  DataRoot root;
  SyntheticCity city = MakeSyntheticCity();
  WriteSyntheticCity(root, city);
  std::vector<uint8_t> first(300, 7), second(500, 9);
  // The result is the byte position of the block's frame in the city's map0.dat. The first block
  // comes right after the common header, and the next one lands behind it.
  size_t a = WriteMeshBlock(root, city, 0, city.meshes[0][1], first, 6);
  size_t b = WriteMeshBlock(root, city, 0, city.meshes[0][2], second, 6);
  EXPECT_EQ(a, kCommonHeaderBytes);
  EXPECT_GT(b, a);

  std::vector<uint8_t> index = ReadAll(root / "dbdata/idx/mapidx0.dat");
  // Byte 8 of the index record holds the block position, after the two origin words.
  bytes::Reader record(&index[120 + 24 * size_t(city.meshes[0][2] - 1) + 8], 4);
  int32_t position = 0;
  ASSERT_TRUE(record.i32le(&position));
  // The index holds b + 6 while the frame itself starts at b, so a reader has to take the bias off
  // before it seeks.
  EXPECT_EQ(size_t(position), b + 6);  // the offset bias is added

  std::vector<uint8_t> blocks = ReadAll(root / "dbdata/c1101/map0.dat");
  bytes::Reader frame(&blocks[b], blocks.size() - b);
  int32_t packed = 0, unpacked = 0;
  ASSERT_TRUE(frame.i32le(&packed) && frame.i32le(&unpacked));
  EXPECT_EQ(unpacked, 500);
  std::vector<uint8_t> back(unpacked);
  uLongf size = back.size();
  // The packed size bounds the input here, so the check does not depend on this block being the
  // last in the file.
  ASSERT_EQ(uncompress(back.data(), &size, frame.cursor(), uLong(packed)), Z_OK);
  EXPECT_EQ(back, second);
}

// The listed plan is what the blocks hold: ids in list order per mesh, every
// point inside its mesh, names numbered by the POI set's dictionary.
TEST(MapWriterTest, CityRoadPlanMatchesTheBlocks) {
  const CityMaps maps = MakeCityMaps(MakeSyntheticCity());
  ASSERT_EQ(maps.roads.size(), size_t(maps.RoadCount()));
  const PoiDictionary dictionary = NumberPoiDictionary(SyntheticPoiSet());
  // Counts the roads already met in each mesh, which is also the index of the next line to compare
  // in that mesh's block.
  std::map<int32_t, size_t> seen;
  for (const CityRoad& road : maps.roads) {
    const CityMeshBlock* mesh = nullptr;
    for (const CityMeshBlock& m : maps.meshes) mesh = m.mesh == road.mesh ? &m : mesh;
    ASSERT_NE(mesh, nullptr);
    const LineRecord& line = mesh->content.lines.at(seen[road.mesh]++);
    // The road id is 16 bits, low byte first: bytes 2 and 1 would give 258.
    EXPECT_EQ(line.head[4] | line.head[5] << 8, road.roadId);
    // The count has just gone up, so ids must run 1, 2, 3 within each mesh, without gaps.
    EXPECT_EQ(seen[road.mesh], road.roadId);
    EXPECT_EQ(line.points, road.points);
    // An unnamed road carries an empty list of word numbers and does not go through the
    // dictionary.
    EXPECT_EQ(line.name, road.name.empty() ? std::vector<uint16_t>{} : dictionary.Encode(road.name));
    for (Point p : road.points) {
      // The mesh reaches 0.125 degrees east and 5 minutes south of its origin. Five minutes are
      // 83333.33 units, rounded up so that points on the southern border still pass.
      EXPECT_TRUE(p.x >= mesh->originX && p.x <= mesh->originX + 125000 && p.y <= mesh->originY &&
                  p.y >= mesh->originY - 83334);
    }
  }
  EXPECT_EQ(maps.roads.front().countryId, 1001);
  EXPECT_EQ(maps.roads.front().name, "");
}

TEST(MapWriterTest, GeneratedNetworkCoversItsMeshesAndMeetsAtBorders) {
  const int32_t northWest = 100 + 150 * 576;
  const GeneratedNetwork net = MakeMeshGridNetwork(northWest, 3, 2, 4);
  // One step east adds 1 to the id and one step south adds the grid's 576 columns, here for 3
  // columns by 2 rows.
  ASSERT_EQ(net.area.meshes[0], (std::vector<int32_t>{northWest, northWest + 1, northWest + 2, northWest + 576,
                                                      northWest + 577, northWest + 578}));
  // Six meshes, two directions and 4 streets, each cut into 5 links by the 4 streets across it:
  // 240 roads.
  ASSERT_EQ(net.maps.roads.size(), 6u * 2 * 4 * 5);
  // East ends of the western mesh's streets are west ends in the next mesh.
  std::set<std::pair<int32_t, int32_t>> eastEnds, westStarts;
  for (const CityRoad& road : net.maps.roads) {
    // The eastern neighbour's originX is the shared border, so only links that end exactly on it
    // are collected.
    if (road.mesh == northWest && road.points.back().x == net.maps.meshes[1].originX) {
      eastEnds.insert({road.points.back().x, road.points.back().y});
    }
    if (road.mesh == northWest + 1 && road.points.front().x == net.maps.meshes[1].originX) {
      westStarts.insert({road.points.front().x, road.points.front().y});
    }
  }
  // The count comes first because two empty sets would also compare equal. Equal sets then mean
  // that each street goes on at the very same point in the next mesh.
  EXPECT_EQ(eastEnds.size(), 4u);
  EXPECT_EQ(eastEnds, westStarts);
  DataRoot root;
  WriteGeneratedNetwork(root, net);
  std::vector<uint8_t> index = ReadAll(root / "dbdata/idx/mapidx0.dat");
  bytes::Reader record(&index[120 + 24 * size_t(northWest + 578 - 1) + 8], 4);
  int32_t position = 0;
  ASSERT_TRUE(record.i32le(&position));
  // A record never written reads as zero in the sparse index, so a position past 112 shows that
  // even the last mesh, south-east, got its block.
  EXPECT_GT(position, 112);
}

TEST(MapWriterTest, ByteSumLeadsThePayload) {
  std::vector<uint8_t> file = WithByteSum({0xFF, 0xFF, 1});
  // The sum covers the payload alone: 0xFF + 0xFF + 1 = 0x1FF, stored in four bytes, low byte
  // first.
  EXPECT_EQ(file, (std::vector<uint8_t>{0xFF, 0x01, 0x00, 0x00, 0xFF, 0xFF, 1}));
}


// The showcase quarter: one road a class of the frames' classes, each named;
// no road of the city or of its view objects enters the quarter's box, so
// the frames sample its roads alone.
TEST(MapWriterTest, ShowcaseQuarterHoldsItsRoadsAlone) {
  const SyntheticCity city = MakeSyntheticCity();
  CityMaps maps = MakeCityMaps(city);
  CityViewObjects objects = MakeCityViewObjects();
  // The view objects' roads join the city's before the box check, so that the check covers both.
  AddCityViewObjects(maps, &objects);
  const size_t before = maps.roads.size();
  CityShowcase showcase = MakeCityShowcase();
  // The bounds start inside out, so the first point sets all four.
  int32_t west = INT32_MAX, east = INT32_MIN, south = INT32_MAX, north = INT32_MIN;
  for (const CityRoad& road : showcase.roads)
    for (const Point& p : road.points) {
      west = std::min(west, p.x), east = std::max(east, p.x), south = std::min(south, p.y), north = std::max(north, p.y);
    }
  const Point centre = CityShowcaseCentre();
  EXPECT_LT(west, centre.x);
  EXPECT_GT(east, centre.x);
  auto crosses = [&](Point a, Point b) {
    // Every city road is straight between its points: sample the segment.
    for (int k = 0; k <= 100; ++k) {
      // The product is taken in 64 bits: a span over about 21.4 million units, some 21 degrees,
      // times 100 would not fit in 32.
      const int64_t x = a.x + (int64_t{b.x} - a.x) * k / 100, y = a.y + (int64_t{b.y} - a.y) * k / 100;
      // The bounds are inclusive, so a road that only touches the box edge at a sample counts as
      // crossing.
      if (x >= west && x <= east && y >= south && y <= north) return true;
    }
    return false;
  };
  // Writing i + 1 < size keeps the loop from running on an empty point list, where size() - 1
  // would wrap to a huge number.
  for (const CityRoad& road : maps.roads)
    for (size_t i = 0; i + 1 < road.points.size(); ++i)
      EXPECT_FALSE(crosses(road.points[i], road.points[i + 1])) << "road " << road.countryId;
  // This splits the quarter's roads into links and appends them to the city's roads. It has to
  // follow the box check, which would otherwise meet the quarter's own roads.
  AddCityShowcase(maps, &showcase);
  // 7 east-west roads across 6 north-south ones: 7 x 7 + 6 x 8 links.
  ASSERT_EQ(showcase.links.size(), 97u);
  ASSERT_EQ(maps.roads.size(), before + showcase.links.size());
  std::set<int> classes;
  std::map<std::string, int> named;
  std::map<std::pair<int32_t, int32_t>, int> ends;
  for (const CityRoad& link : showcase.links) {
    classes.insert(link.roadClass);
    EXPECT_GE(link.countryId, 7001);
    if (!link.name.empty()) ++named[link.name];
    // Ends are keyed by exact coordinates, so links count as joined only if their end points are
    // identical.
    ++ends[{link.points.front().x, link.points.front().y}];
    ++ends[{link.points.back().x, link.points.back().y}];
  }
  // Class 21 has no road here. The 13 classes match the 7 + 6 roads.
  EXPECT_EQ(classes, (std::set<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23}));
  // Each road's name once, on the link where it begins.
  ASSERT_EQ(named.size(), showcase.roads.size());
  for (const CityRoad& road : showcase.roads) EXPECT_EQ(named[road.name], 1) << road.name;
  // The links meet at the 42 crossings, four at each; the 26 road ends are
  // dead ends.
  int crossings = 0, deadEnds = 0;
  for (const auto& [point, n] : ends) {
    crossings += n == 4;
    deadEnds += n == 1;
  }
  EXPECT_EQ(crossings, 42);
  EXPECT_EQ(deadEnds, 26);
  // 42 + 26 leaves no end point of any other degree, and 42 x 4 + 26 = 194 is twice the 97 links.
  EXPECT_EQ(ends.size(), 68u);
  // Its main roads at the upper levels, and no other road of it.
  for (const auto& [level, kept] : {std::pair{1, std::set<int>{10, 11, 17, 18}}, std::pair{2, std::set<int>{10, 17}}}) {
    // The upper maps are built from the city's roads plus the main roads chosen for that level.
    // The id bound of 7001 below then picks out the quarter's roads.
    const CityUpperMaps upper = MakeCityUpperMaps(city, maps, level, CityShowcaseMainRoads(showcase, level));
    std::set<int> upperClasses;
    for (const CityRoad& road : upper.roads)
      if (road.countryId >= 7001) upperClasses.insert(road.roadClass);
    EXPECT_EQ(upperClasses, kept) << "level " << level;
  }
}

}  // namespace
}  // namespace mapwriter

TEST(MapWriterTest, StreetGridPacketMeetsAtItsJunctions) {
  const mapwriter::Point origin{116400000, 39900000};
  // 4 x 4 blocks have 5 streets each way with 4 roads on each, hence 2 x 5 x 4 = 40 roads.
  mapwriter::RoadPacket packet(mapwriter::StreetGrid(origin, 40, 5, 100));
  const tagMEKMAPLINEPACKET* p = packet.packet();
  ASSERT_EQ(p->count, 40);
  std::map<std::pair<int32_t, int32_t>, int> ends;
  for (int i = 0; i < p->count; ++i) {
    const tagMEKMAPLINE& line = p->lines[i];
    const mapwriter::PacketRoad& road = packet.roads()[i];
    EXPECT_EQ(line.chinaRoadId, i + 1);
    ASSERT_EQ(line.pointCount, 5);
    // Points are stored flat as x, y pairs, so the fifth point is at entries 8 and 9.
    EXPECT_EQ(line.points[8], road.points[4].x);
    EXPECT_EQ(line.nameLength, static_cast<int16_t>(road.name.size()));
    // An unnamed road has a null name pointer, not a pointer to an empty text, so readers must
    // test for it.
    EXPECT_EQ(line.name == nullptr, road.name.empty());
    ++ends[{line.points[0], line.points[1]}];
    ++ends[{line.points[8], line.points[9]}];
  }
  // 4 x 4 blocks: 5 x 5 junctions shared by the roads that end there.
  EXPECT_EQ(ends.size(), 25u);
  // The origin is a corner of the grid, where just two roads end. make_pair is needed because the
  // macro would split a braced pair at its comma.
  EXPECT_EQ(ends[std::make_pair(origin.x, origin.y)], 2);
  // 100 m east of the origin, within a metre.
  const mapwriter::Point east = mapwriter::MetresFrom(origin, 100, 0);
  // 0.0852 is metres per millionth of a degree of longitude near this latitude, so 100 m is about
  // 1174 units.
  EXPECT_NEAR((east.x - origin.x) * 0.0852, 100, 1);
  EXPECT_EQ(east.y, origin.y);
}

// The grid drive network: each key names the block side it says, the
// auxiliary road runs 25 m beside the top main street under its name, the
// tunnel is 600 m long and shielded, the curve's segments are 10 m.
TEST(MapWriterTest, GridDriveNetworkKeysAndRoads) {
  using namespace mapwriter;
  const std::vector<PacketRoad> roads = GridDriveNetwork();
  // The four roads beyond the grid are the auxiliary road, the tunnel, the curve and its exit.
  ASSERT_EQ(roads.size(), size_t{kGridRoads} + 4);
  std::map<int32_t, const PacketRoad*> byKey;
  for (const PacketRoad& r : roads) byKey[r.key] = &r;
  // A repeated key would overwrite an earlier entry and make the map smaller, so equal sizes prove
  // the keys unique.
  ASSERT_EQ(byKey.size(), roads.size());
  const auto at = [](double east, double north) { return MetresFrom(kDriveOrigin, east, north); };
  const auto same = [](Point a, Point b) { return a.x == b.x && a.y == b.y; };
  const double b = kGridBlockMetres;
  // Rows count southwards, hence the minus sign. Key (3, 7) is the side three blocks south of the
  // origin, from seven to eight blocks east.
  for (const auto& [row, column] : {std::pair{0, 0}, {3, 7}, {10, 9}}) {
    const PacketRoad& r = *byKey.at(GridEastWestKey(row, column));
    EXPECT_TRUE(same(r.points.front(), at(column * b, -row * b))) << row << " " << column;
    EXPECT_TRUE(same(r.points.back(), at((column + 1) * b, -row * b))) << row << " " << column;
  }
  for (const auto& [column, row] : {std::pair{0, 0}, {5, 2}, {10, 9}}) {
    // The column comes first here, unlike in the east-west key, and the road runs from north to
    // south.
    const PacketRoad& r = *byKey.at(GridNorthSouthKey(column, row));
    EXPECT_TRUE(same(r.points.front(), at(column * b, -row * b))) << column << " " << row;
    EXPECT_TRUE(same(r.points.back(), at(column * b, -(row + 1) * b))) << column << " " << row;
  }
  const PacketRoad& auxiliary = *byKey.at(kGridAuxiliary);
  EXPECT_EQ(auxiliary.name, byKey.at(GridEastWestKey(0, 0))->name);
  EXPECT_FALSE(auxiliary.name.empty());
  EXPECT_EQ(auxiliary.direction, 2);
  EXPECT_TRUE(same(auxiliary.points.front(), at(0, 25)));
  const PacketRoad& tunnel = *byKey.at(kGridTunnel);
  EXPECT_EQ(tunnel.structure, 2);
  EXPECT_TRUE(same(tunnel.points.front(), at(kGridEast, 0)));
  EXPECT_TRUE(same(tunnel.points.back(), at(kGridEast + 600, 0)));
  const PacketRoad& curve = *byKey.at(kGridCurve);
  ASSERT_EQ(curve.points.size(), size_t{kGridCurveSegments} + 1);
  // Tunnel, curve and exit must share their end points exactly, not just nearly, to form one
  // connected drive.
  EXPECT_TRUE(same(curve.points.front(), tunnel.points.back()));
  EXPECT_TRUE(same(curve.points.back(), byKey.at(kGridCurveExit)->points.front()));
  for (int k = 0; k < kGridCurveSegments; ++k) {
    // A unit of longitude is shorter than one of latitude here, so each axis has its own factor
    // before the two are joined into a length. The half metre covers rounding to whole units.
    const double east = (curve.points[k + 1].x - curve.points[k].x) * 0.0852;
    const double north = (curve.points[k + 1].y - curve.points[k].y) * 0.111;
    EXPECT_NEAR(std::hypot(east, north), 10, 0.5) << k;
  }
}

// The writer's own angle rule, at its boundaries and for the highway ramps.
TEST(MapWriterTest, GuideManeuverCodeFollowsTheTurnAngle) {
  struct Case {
    int turn;
    uint8_t fromClass, toClass;
    bool onlyWayOn;
    uint8_t code;
  };
  // Plain turns: below 30 degrees either way gives 72, from 150 either way 76, and between them
  // the sign picks 78 or 74. An only way on gives 0 even at 90 degrees. Going from class 0 to
  // another class uses 68 to 70, coming onto class 0 uses 65 to 67, and class 0 to class 0 counts
  // as plain.
  const Case cases[] = {
      {0, 8, 8, false, 72},    {29, 8, 8, false, 72},   {-29, 8, 8, false, 72},  {30, 8, 8, false, 78},
      {149, 8, 8, false, 78},  {150, 8, 8, false, 76},  {180, 8, 8, false, 76},  {-30, 8, 8, false, 74},
      {-149, 8, 8, false, 74}, {-150, 8, 8, false, 76}, {90, 8, 8, true, 0},     {0, 0, 6, false, 68},
      {90, 0, 6, false, 70},   {-30, 0, 6, false, 69},  {29, 0, 6, false, 68},   {0, 6, 0, false, 65},
      {-90, 6, 0, false, 66},  {30, 6, 0, false, 67},   {0, 0, 0, false, 72},
  };
  for (const Case& c : cases) {
    // The classes are cast for the message because a uint8_t would print as a character.
    EXPECT_EQ(mapwriter::GuideManeuverCode(c.turn, c.fromClass, c.toClass, c.onlyWayOn), c.code)
        << c.turn << " degrees, class " << int(c.fromClass) << " -> " << int(c.toClass);
  }
}

// Roundabout exits: by the angle while each exit of an entry turns its own
// way (boundaries as for plain turns), by number once two share a side; a
// ninth exit falls back to its angle.
TEST(MapWriterTest, GuideRoundaboutCodeByAngleOrExitNumber) {
  struct Case {
    std::vector<int> turns;
    std::vector<uint8_t> codes;
  };
  // By angle the codes are 47 for a negative turn, 48 for straight on, 49 for a positive one and
  // 50 for back. In the fourth case 37 and 90 share a side, so all four exits switch to numbers,
  // 51 to 54. Numbers end at 58 for the eighth exit, so the ninth, at 90 degrees, gets 49.
  const Case cases[] = {
      {{-90, 0, 180}, {47, 48, 50}},
      {{-30, 29, 30, -150}, {47, 48, 49, 50}},
      {{-29, 149}, {48, 49}},
      {{-90, 37, 90, 180}, {51, 52, 53, 54}},
      {{-90, -30}, {51, 52}},
      {{-150, 180}, {51, 52}},
      {{-170, -120, -90, -60, -20, 0, 20, 60, 90}, {51, 52, 53, 54, 55, 56, 57, 58, 49}},
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < c.turns.size(); ++k) {
      EXPECT_EQ(mapwriter::GuideRoundaboutCode(c.turns, k), c.codes[k]) << "exit " << k << " of " << c.turns.size();
    }
  }
}

// The theme's class table as the reader takes it: signed bytes after the
// 16-byte header, the word and the scale byte, four bytes per class and
// level. The traffic classes 401-405 need positive widths (bytes 0 and 1) at
// every level to be drawn, and no byte of any class reads negative.
TEST(MapWriterTest, ThemeClassWidthsReadPositiveForTheTrafficClasses) {
  constexpr size_t kTableStart = 16 + 4 + 1;
  constexpr int32_t kLevels = 13;
  constexpr int32_t kClassBytes = 4;
  constexpr int32_t kClasses = 420;
  const std::vector<uint8_t> file = mapwriter::ThemeFileBytes(mapwriter::ThemeFile{});
  // The table takes 420 x 13 x 4 = 21840 bytes from byte 21. The assertion stops the test before
  // the lookups below could run past the file's end.
  ASSERT_GT(file.size(), kTableStart + size_t(kClasses * kLevels * kClassBytes));
  auto at = [&](int32_t themeClass, int32_t level, int32_t byte) {
    // Classes are the outer index, then levels, then bytes: class 401, level 0, byte 0 is at 21 +
    // 401 x 13 x 4 = 20873. The cast makes bytes from 0x80 up read negative, as they do for the
    // reader.
    return int8_t(file[kTableStart + size_t((themeClass * kLevels + level) * kClassBytes + byte)]);
  };
  for (int32_t themeClass = 401; themeClass <= 405; ++themeClass) {
    for (int32_t level = 0; level < kLevels; ++level) {
      EXPECT_GT(at(themeClass, level, 0), 0) << themeClass << " level " << level;
      EXPECT_GT(at(themeClass, level, 1), 0) << themeClass << " level " << level;
    }
  }
  // Negative bytes are counted over the whole table, so a bad table gives one failure with a total
  // instead of thousands.
  int32_t negative = 0;
  for (int32_t themeClass = 0; themeClass < kClasses; ++themeClass)
    for (int32_t level = 0; level < kLevels; ++level)
      for (int32_t byte = 0; byte < kClassBytes; ++byte) negative += at(themeClass, level, byte) < 0;
  EXPECT_EQ(negative, 0);
}

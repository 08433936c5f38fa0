// The traffic file readers on writer-made files, whole and damaged.
#include <gtest/gtest.h>

#include <cstring>

#include "bytes/bytes.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/formats.h"
#include "mapwriter/synthetic_city.h"
#include "mapwriter/traffic_data.h"
#include "rtic/traffic_files.h"

namespace {

// Builds each traffic file in memory from one synthetic city, hands the bytes to the matching
// reader and compares what comes back with that city. The damage tests start from a whole file and
// overwrite a few bytes at offsets worked out from the format, so a single field is wrong at a
// time. They tell apart three outcomes: the file is refused, one entry is dropped, or a count is
// cut to what the bytes hold.
class TrafficFilesTest : public ::testing::Test {
 protected:
  TrafficFilesTest() : maps_(mapwriter::MakeCityMaps(mapwriter::MakeSyntheticCity())), city_(mapwriter::MakeTrafficCity(maps_)) {}

  // The road's points in raw units of its mesh, as a reader decodes them.
  std::vector<int32_t> RawPoints(const mapwriter::TrafficRoadRef& ref, bool reversed) const {
    for (const mapwriter::CityRoad& road : city_.roads) {
      if (road.mesh != ref.mesh || road.roadId != ref.road) continue;
      int32_t x0, y0;
      mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), road.mesh, &x0, &y0);
      std::vector<mapwriter::Point> points = road.points;
      // The negative direction of a road is stored as its own link with the points in reverse
      // order, so the expected list is turned before conversion.
      if (reversed) std::reverse(points.begin(), points.end());
      std::vector<int32_t> raw;
      for (const mapwriter::Point& p : points) {
        // Raw units count from the mesh origin, x growing eastward in steps of 4 and y growing
        // southward in steps of 3. A point 400 east and 60 south of the origin becomes 100, 20.
        raw.push_back((p.x - x0) / 4);
        raw.push_back((y0 - p.y) / 3);
      }
      return raw;
    }
    return {};
  }

  // Overwrites four bytes in place, lowest byte first: 1000 is written as E8 03 00 00. There is no
  // bounds check, so at + 4 must not exceed the file's size.
  static void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(value >> (8 * i));
  }

  // Must stay declared before city_: members are initialised in declaration order, and the
  // constructor builds city_ from maps_.
  mapwriter::CityMaps maps_;
  mapwriter::TrafficCity city_;
};

TEST_F(TrafficFilesTest, CityIndexVersionWordChoosesTheLinkHeaders) {
  for (int16_t version : {int16_t(257), int16_t(256), int16_t(0)}) {
    rtic::CityIndex index;
    ASSERT_TRUE(rtic::ParseCityIndex(mapwriter::BuildTrafficCityIndex({city_, city_}, version), &index));
    EXPECT_EQ(index.eightByteHeaders, version == 257) << version;
    ASSERT_EQ(index.cities.size(), 2u);
    EXPECT_STREQ(index.cities[0].folder, "beijing");
    EXPECT_EQ(index.cities[1].codes[0], 1101);
  }
  // A count beyond the records keeps the whole records only.
  std::vector<uint8_t> file = mapwriter::BuildTrafficCityIndex({city_}, 0);
  // Only the low byte of the count changes, from 1 to 200, while the file still holds a single
  // record.
  file[112] = 200;
  rtic::CityIndex index;
  ASSERT_TRUE(rtic::ParseCityIndex(file, &index));
  EXPECT_EQ(index.cities.size(), 1u);
  // Fifty bytes end before the count at byte 112, so here the parse fails instead of giving an
  // empty index.
  EXPECT_FALSE(rtic::ParseCityIndex(std::vector<uint8_t>(50), &index));
}

TEST_F(TrafficFilesTest, LocationTableChainsAndDamagedNeighbours) {
  std::vector<uint8_t> file = mapwriter::BuildTrafficLocationFile(city_, true);
  std::vector<rtic::Location> locations;
  ASSERT_TRUE(rtic::ParseLocationTable(file, &locations));
  ASSERT_EQ(locations.size(), 3u);
  // Neighbours are indices into the table, not location codes: 1001, 1002 and 1003 sit at 0, 1 and
  // 2, and the end of the chain holds kNoNeighbour.
  EXPECT_EQ(locations[0].positive, 1);
  EXPECT_EQ(locations[1].positive, 2);
  EXPECT_EQ(locations[2].positive, rtic::kNoNeighbour);
  EXPECT_EQ(locations[1].negative, 0);
  EXPECT_EQ(locations[2].positiveState, rtic::kStateLoaded);
  EXPECT_EQ(locations[2].negativeState, rtic::kStateLoaded);
  EXPECT_EQ(rtic::FindLocation(locations, 1002), 1);
  EXPECT_EQ(rtic::FindLocation(locations, 1004), -1);
  char road[64], name[64];
  rtic::ReadLocationNames(file, locations.size(), 2, road, name);
  EXPECT_STREQ(name, "Gate 3");
  // Index 3 is one past the last location. The buffers still hold the names of the call before, so
  // the empty string shows that the reader clears them itself.
  rtic::ReadLocationNames(file, locations.size(), 3, road, name);
  EXPECT_STREQ(name, "");

  // A neighbour pointing outside the table, and a count far beyond the file.
  file[116 + 8 * 1 + 4] = 0x40;
  PutU32(file, 112, 0x7FFFFFFF);
  ASSERT_TRUE(rtic::ParseLocationTable(file, &locations));
  // The count is cut to the whole 8-byte records that fit after byte 116. The name bytes behind
  // the three real records are then read as locations too, so their neighbour fields hold
  // arbitrary values and the loop has to check every one.
  EXPECT_EQ(locations.size(), (file.size() - 116) / 8);
  for (const rtic::Location& location : locations) {
    EXPECT_TRUE(location.positive == rtic::kNoNeighbour || location.positive < locations.size());
    EXPECT_TRUE(location.negative == rtic::kNoNeighbour || location.negative < locations.size());
  }
  // With the top bit set the count is refused outright, not cut to the file as 0x7FFFFFFF was.
  PutU32(file, 112, 0xFFFFFFFF);
  EXPECT_FALSE(rtic::ParseLocationTable(file, &locations));
}

TEST_F(TrafficFilesTest, LinkTableMapsEachRoadToItsLocationDirection) {
  rtic::LinkTable table;
  ASSERT_TRUE(rtic::ParseLinkTable(mapwriter::BuildTrafficLocationExtension(city_), 3, &table));
  ASSERT_EQ(table.meshes, city_.meshes);
  for (uint16_t i = 0; i < 3; ++i) {
    const mapwriter::TrafficRoadRef ref = city_.locations[i].positiveRoads[0];
    // The first argument is the position in table.meshes, not the mesh number; the single mesh is
    // at 0.
    const rtic::LinkTableEntry* entry = table.Entry(0, ref.road);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->location, i);
    // Both directions name the same road: the negative one, written last, holds it.
    EXPECT_EQ(entry->positive, 0);
  }
  // Road numbers run below the mesh's road count, so the count itself is the first one without an
  // entry. The next check does the same for the mesh position.
  EXPECT_EQ(table.Entry(0, table.roadCounts[0]), nullptr);
  EXPECT_EQ(table.Entry(1, 1), nullptr);
}

// Damage in the road lists: each case is skipped, the rest stays.
TEST_F(TrafficFilesTest, LinkTableSkipsBadEntries) {
  const std::vector<uint8_t> good = mapwriter::BuildTrafficLocationExtension(city_);
  // Three 16-byte records follow byte 116, then the 4-byte mesh count at 164, so the mesh list
  // starts at 168 and the road list offsets at 176.
  const size_t meshes = 116 + 16 * 3 + 4;
  const size_t offsets = meshes + 8;  // one mesh: its number and road count
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    size_t locationCount;
    int mappedLocations;
  };
  // Location 0's entries read as zeros whether mapped or not: the cases
  // damage location 1's list and count locations 1 and 2.
  uint32_t listOfSecond;
  // The second offset, at byte 180, belongs to location 1 and counts from the start of the offset
  // table, not from the start of the file.
  std::memcpy(&listOfSecond, good.data() + offsets + 4, 4);
  // A list opens with a 16-bit length; its 4-byte entries, a 16-bit mesh index and a 16-bit road,
  // start at byte 4. Location 1 has its positive entry at 4 and its negative one at 8. A negative
  // first length drops both, as the expected count of 1 shows.
  const size_t secondList = offsets + listOfSecond;
  const Case cases[] = {
      {"whole", 0, {}, 3, 2},
      {"location table shorter than the extension", 0, {}, 2, 1},
      {"road list offset past the file", offsets + 4, {0xF0, 0xFF, 0xFF, 0x7F}, 3, 1},
      {"mesh index outside the mesh list", secondList + 4, {5, 0}, 3, 1},
      {"negative mesh index", secondList + 4, {0xFF, 0xFF}, 3, 1},
      {"road beyond the mesh's road count", secondList + 6, {0xFF, 0x7F}, 3, 1},
      {"negative list length", secondList, {0xFF, 0xFF}, 3, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + std::ptrdiff_t(c.at));
    // The negative list names the same road: its entry must go as well.
    if (c.at == secondList + 4 || c.at == secondList + 6)
      std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + std::ptrdiff_t(c.at + 4));
    rtic::LinkTable table;
    ASSERT_TRUE(rtic::ParseLinkTable(file, c.locationCount, &table)) << c.what;
    int present = 0;
    for (uint16_t i = 1; i < 3; ++i)
      present += table.Entry(0, city_.locations[i].positiveRoads[0].road)->location == i;
    // When location 1's list is dropped, its road's entry stays zero and names location 0, so only
    // location 2 is counted.
    EXPECT_EQ(present, c.mappedLocations) << c.what;
  }
}

TEST_F(TrafficFilesTest, LinkTableRefusesImpossibleCounts) {
  std::vector<uint8_t> file = mapwriter::BuildTrafficLocationExtension(city_);
  const size_t meshCount = 116 + 16 * 3;
  rtic::LinkTable table;
  std::vector<uint8_t> noMeshes = file;
  PutU32(noMeshes, meshCount, 0);
  EXPECT_FALSE(rtic::ParseLinkTable(noMeshes, 3, &table));
  std::vector<uint8_t> manyMeshes = file;
  // At 8 bytes a mesh this count asks for 0x80000000 bytes, more than the file holds and more than
  // a signed 32-bit size can express.
  PutU32(manyMeshes, meshCount, 0x10000000);
  EXPECT_FALSE(rtic::ParseLinkTable(manyMeshes, 3, &table));
  std::vector<uint8_t> hugeRoads = file;
  // Byte 172 is the road count of the first mesh, just after its 4-byte number at 168.
  PutU32(hugeRoads, meshCount + 8, 0x7FFFFFFF);
  EXPECT_FALSE(rtic::ParseLinkTable(hugeRoads, 3, &table));
  EXPECT_FALSE(table.loaded());
}

TEST_F(TrafficFilesTest, LinkStateTableEmptiesRunsOutsideItsLinks) {
  std::vector<uint8_t> file = mapwriter::BuildTrafficLinkStateTable(city_);
  rtic::LinkStateTable table;
  ASSERT_TRUE(rtic::ParseLinkStateTable(file, &table));
  ASSERT_EQ(table.meshes.size(), 1u);
  ASSERT_EQ(table.runs.size(), 4u);
  EXPECT_GT(table.runs[0].count, 3);
  // Level 0's run holds every link of the table, so the other three runs add none.
  EXPECT_EQ(size_t(table.runs[0].count), table.links.size());
  for (const rtic::LinkState& link : table.links) EXPECT_EQ(link.state, rtic::kStateLoaded);
  // Links must rise strictly, which also rules out duplicates.
  for (size_t i = 1; i < table.links.size(); ++i) EXPECT_LT(table.links[i - 1].link, table.links[i].link);
  PutU32(file, 120, 1000);  // level 0's run far past the entries
  ASSERT_TRUE(rtic::ParseLinkStateTable(file, &table));
  // A run that leaves the entries is emptied, while the file as a whole is still accepted.
  EXPECT_EQ(table.runs[0].count, 0);
}

// Both mode 0 header sizes and mode 1 records decode to the same shapes.
TEST_F(TrafficFilesTest, LinkMapRecordsOfEveryForm) {
  // Location 0's road is made of steps short enough for a byte: its links are
  // written with byte steps, the others with 16-bit steps.
  for (mapwriter::CityRoad& road : city_.roads) {
    const mapwriter::TrafficRoadRef& first = city_.locations[0].positiveRoads[0];
    if (road.mesh != first.mesh || road.roadId != first.road) continue;
    const mapwriter::Point p = road.points[0];
    // In raw units the steps are (100, 20) and (-50, -120), and reversed (50, 120) and (-100,
    // -20). All fit a signed byte, so both directions of this road can use byte steps.
    road.points = {p, {p.x + 4 * 100, p.y - 3 * 20}, {p.x + 4 * 50, p.y + 3 * 100}};
  }
  // The two flags steer the writer and form steers the reader, so each row must describe the same
  // record layout on both sides.
  struct Case {
    rtic::LinkForm form;
    bool linkStates, eightBytes;
  };
  for (const Case& c : {Case{rtic::LinkForm::kLocation8, false, true}, Case{rtic::LinkForm::kLocation12, false, false},
                        Case{rtic::LinkForm::kLinkState, true, false}}) {
    auto map = comm::DataFile::FromBytes(mapwriter::BuildTrafficLinkMap(city_, c.linkStates, c.eightBytes));
    rtic::MeshDirectoryEntry entry;
    ASSERT_TRUE(rtic::FindMeshBlock(*map, city_.meshes[0], &entry));
    EXPECT_FALSE(rtic::FindMeshBlock(*map, city_.meshes[0] + 1, &entry));
    // The failed lookup was given the same entry, so it is looked up again before its fields are
    // used.
    ASSERT_TRUE(rtic::FindMeshBlock(*map, city_.meshes[0], &entry));
    int32_t x0, y0;
    mapwriter::MeshOrigin(mapwriter::DefaultGridLevel(0), city_.meshes[0], &x0, &y0);
    EXPECT_EQ(entry.x0, x0);
    EXPECT_EQ(entry.y0, y0);
    std::vector<uint8_t> block;
    ASSERT_TRUE(map->ReadAt(uint64_t(entry.offset), size_t(entry.length), &block));
    std::vector<rtic::LinkBox> boxes;
    rtic::BuildLinkBoxes(block, entry.linkCount, c.form, &boxes);
    ASSERT_EQ(boxes.size(), size_t(entry.linkCount));
    // Link-state records are checked for their number only; the checks below rely on the location
    // links' order.
    if (c.linkStates) continue;
    ASSERT_EQ(boxes.size(), 6u);  // three locations, both directions
    for (size_t i = 0; i < boxes.size(); ++i) {
      rtic::BlockLink link;
      ASSERT_TRUE(rtic::ReadBlockLink(block, size_t(boxes[i].offset), c.form, &link));
      // Links are written location by location, positive before negative: box 3 has key 1 and
      // direction 0, and its shape is the reversed road.
      EXPECT_EQ(link.key, i / 2);
      EXPECT_EQ(link.direction, i % 2 == 0 ? 1 : 0);
      EXPECT_EQ(link.roadClass, 8);
      EXPECT_EQ(link.encoding, i < 2 ? 1 : 2) << i;
      std::vector<int32_t> raw;
      ASSERT_TRUE(rtic::DecodeBlockShape(block, link, &raw));
      EXPECT_EQ(raw, RawPoints(city_.locations[i / 2].positiveRoads[0], i % 2 == 1));
    }
  }
}

TEST_F(TrafficFilesTest, LinkMapDamage) {
  const std::vector<uint8_t> good = mapwriter::BuildTrafficLinkMap(city_, false, true);
  // The first directory entry starts at byte 120, with its link count at 128, the block's offset
  // at 132 and its length at 136.
  const size_t directory = 116 + 4;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool found;
    size_t boxes;
  };
  const Case cases[] = {
      {"whole", 0, 0, true, 6},
      {"mesh count past the file", 112, 0x01000000, false, 0},
      {"block past the file", directory + 12, 0x7FFF0000, false, 0},
      {"negative block length", directory + 16, 0xFFFFFFFF, false, 0},
      {"link count above the records", directory + 8, 1000, true, 6},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    // An offset of 0 marks the row that leaves the file whole.
    if (c.at) PutU32(file, c.at, c.value);
    auto map = comm::DataFile::FromBytes(file);
    rtic::MeshDirectoryEntry entry;
    ASSERT_EQ(rtic::FindMeshBlock(*map, city_.meshes[0], &entry), c.found) << c.what;
    if (!c.found) continue;
    std::vector<uint8_t> block;
    ASSERT_TRUE(map->ReadAt(uint64_t(entry.offset), size_t(entry.length), &block));
    std::vector<rtic::LinkBox> boxes;
    rtic::BuildLinkBoxes(block, entry.linkCount, rtic::LinkForm::kLocation8, &boxes);
    // The walk stops at the end of the block, so a link count of 1000 still gives the 6 records
    // present.
    EXPECT_EQ(boxes.size(), c.boxes) << c.what;
    // A record cut short in its shape ends the walk there and does not read.
    const size_t last = size_t(boxes.back().offset);
    // This leaves the last record its 8-byte header and one byte of shape. The link count is
    // unchanged, so only the block's end can stop the walk.
    block.resize(last + 9);
    rtic::BuildLinkBoxes(block, entry.linkCount, rtic::LinkForm::kLocation8, &boxes);
    EXPECT_EQ(boxes.size(), c.boxes - 1) << c.what;
    rtic::BlockLink link;
    EXPECT_FALSE(rtic::ReadBlockLink(block, last, rtic::LinkForm::kLocation8, &link)) << c.what;
    // A record of no points, or of an encoding other than 1 and 2, does not read.
    const size_t first = size_t(boxes.front().offset);
    ASSERT_TRUE(rtic::ReadBlockLink(block, first, rtic::LinkForm::kLocation8, &link)) << c.what;
    for (size_t at : {first + 6, first + 4}) {  // point count; descriptor (encoding in bits 0-2)
      // Each round starts from a fresh copy, so the other field stays valid and the refusal comes
      // from the zeroed one alone.
      std::vector<uint8_t> bad = block;
      bad[at] = 0;
      bad[at + 1] = 0;
      EXPECT_FALSE(rtic::ReadBlockLink(bad, first, rtic::LinkForm::kLocation8, &link)) << c.what << " " << at - first;
    }
  }
}

TEST_F(TrafficFilesTest, TpegLinkListsCarryWorldPoints) {
  std::vector<uint8_t> map = mapwriter::BuildTpegLinkMap(city_, 0);
  std::vector<rtic::TpegLink> links;
  ASSERT_TRUE(rtic::ReadTpegLinks(map, 1, 1, &links));
  ASSERT_EQ(links.size(), 1u);
  const mapwriter::TrafficRoadRef ref = city_.locations[1].positiveRoads[0];
  EXPECT_EQ(links[0].mesh, ref.mesh);
  EXPECT_EQ(links[0].road, ref.road);
  EXPECT_GT(links[0].length, 0);
  for (const mapwriter::CityRoad& road : city_.roads) {
    if (road.mesh != ref.mesh || road.roadId != ref.road) continue;
    // Points lie flat as x, y pairs in world coordinates, so unlike the link map's shapes they
    // need no mesh origin or scaling.
    ASSERT_EQ(links[0].points.size(), 2 * road.points.size());
    EXPECT_EQ(links[0].points[0], road.points[0].x);
    EXPECT_EQ(links[0].points.back(), road.points.back().y);
  }
  ASSERT_TRUE(rtic::ReadTpegLinks(mapwriter::BuildTpegLinkMap(city_, 1), 1, 1, &links));
  // Link map 1 knows the location but lists no links for it: the read succeeds and empties the
  // vector filled by the earlier call. A location outside the map, such as 100 below, fails
  // instead.
  EXPECT_TRUE(links.empty());
  EXPECT_FALSE(rtic::ReadTpegLinks(map, 100, 1, &links));
  // A point count past the file ends the list before that link.
  map.resize(map.size() - 2);
  // The two missing bytes belong to the last list in the file, the negative one of location 2. The
  // read still succeeds, only without that link.
  ASSERT_TRUE(rtic::ReadTpegLinks(map, 2, 0, &links));
  EXPECT_TRUE(links.empty());
}

}  // namespace

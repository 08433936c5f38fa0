// Map data above level 0: the city's main roads in level-1 and level-2
// blocks (the writer's), read through the line objects of views at scales 5
// and 6 (level 1) and 3 (level 2), where a road is given once for every
// marked cell its box touches (at level 0 once); the user map walk reads the
// layer files of levels 1 and 2; damaged upper blocks give no roads, and
// level 0 still draws; level-1 points take the plain path (code 190202 as
// type 29, long English names of types 1-29 skipped); at scale 2 the
// level-2 points come in a second pass after the country's.
#include <array>
#include <cstring>
#include <map>
#include <string>

#include "bytes/bytes.h"
#include "map/mesh_index_layout.h"
#include "map/mesh_levels.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_upper_maps.h"
#include "mapwriter/city_upper_points.h"
#include "mapwriter/mesh_block.h"
#include "mapwriter/synthetic_city.h"
#include "view_objects_fixture.h"

namespace {

using mapwriter::CityRoad;
using mapwriter::Point;

constexpr int32_t kBias = 6;  // WriteCityRoot's data version

int32_t Deg(double d) { return static_cast<int32_t>(std::lround(d * 1000000)); }

class UpperLevelsTest : public ViewObjectsTest {
 protected:
  void SetUp() override {
    ViewObjectsTest::SetUp();
    for (int level : {1, 2}) {
      upper_[level] = mapwriter::MakeCityUpperMaps(city_, maps_, level);
      blockAt_[level] = mapwriter::WriteCityUpperMaps(root_, city_, upper_[level], kBias);
    }
    Restart();
  }
  // The map module reopened over the files as they now are.
  void Restart() {
    MAP_Release();
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }
  tagMEKMAPOBJECT CityView(int scale) const { return View(Deg(116.37), Deg(39.905), scale); }

  // The cells of its mesh a road's box spans, from the written units.
  static int CellsSpanned(const mapwriter::CityMeshBlock& mesh, const CityRoad& road, int level) {
    const double cellU = double(mapdata::kMeshUnitsWide) / mapdata::kCellsPerSide;
    const double cellV = double(mapdata::kMeshUnitsHigh) / mapdata::kCellsPerSide;
    int c0 = 3, c1 = 0, r0 = 3, r1 = 0;
    for (Point p : road.points) {
      const int c = std::clamp(int((p.x - mesh.originX) / mapdata::kStepX[level] / cellU), 0, 3);
      const int r = std::clamp(int((mesh.originY - p.y) / mapdata::kStepY[level] / cellV), 0, 3);
      c0 = std::min(c0, c);
      c1 = std::max(c1, c);
      r0 = std::min(r0, r);
      r1 = std::max(r1, r);
    }
    return (c1 - c0 + 1) * (r1 - r0 + 1);
  }

  // Whether every point of a line lies on the screen shape of one of the roads.
  static bool OnSomeRoad(const tagMEKMAPOBJECT& o, const std::vector<CityRoad>& roads, const tagMEKLINEOBJECT& line) {
    for (const CityRoad& road : roads) {
      std::vector<std::array<int32_t, 2>> shape;
      for (Point p : road.points) {
        std::array<int32_t, 2> s{};
        Screen(o, p, s.data());
        shape.push_back(s);
      }
      bool all = true;
      for (int k = 0; k < line.pointCount && all; ++k) {
        double best = 1e9;
        for (size_t j = 0; j + 1 < shape.size(); ++j) {
          best = std::min(best, DistanceToSegment(line.points[2 * k], line.points[2 * k + 1], shape[j], shape[j + 1]));
        }
        all = best <= 2;
      }
      if (all) return true;
    }
    return false;
  }
  static double DistanceToSegment(double px, double py, const std::array<int32_t, 2>& a,
                                  const std::array<int32_t, 2>& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = dx * dx + dy * dy;
    const double t = len == 0 ? 0 : std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / len, 0.0, 1.0);
    return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
  }

  // Line objects per road: a line whose two ends are the road's ends on the
  // screen (either way round) counts for that road. Strangers: lines that lie
  // on none of the roads (clipped pieces lie on theirs).
  std::map<size_t, int> LinesPerRoad(const tagMEKMAPOBJECT& o, const std::vector<CityRoad>& roads,
                                     int* strangers, const std::string& picture) {
    const void* list = nullptr;
    const int count = MEK_GetLineObject(&list, const_cast<tagMEKMAPOBJECT*>(&o));
    const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
    std::map<size_t, int> found;
    *strangers = 0;
    Drawing drawing(480, 272);
    for (int i = 0; i < count; ++i) {
      const tagMEKLINEOBJECT& line = lines[i];
      drawing.Polyline(line.points, line.pointCount, 0x202080);
      const int32_t* first = line.points;
      const int32_t* last = line.points + 2 * (line.pointCount - 1);
      bool matched = false;
      for (size_t r = 0; r < roads.size() && !matched; ++r) {
        int32_t a[2], b[2];
        if (!Screen(o, roads[r].points.front(), a) || !Screen(o, roads[r].points.back(), b)) continue;
        auto near = [](const int32_t* p, const int32_t q[2]) { return std::abs(p[0] - q[0]) <= 1 && std::abs(p[1] - q[1]) <= 1; };
        if ((near(first, a) && near(last, b)) || (near(first, b) && near(last, a))) {
          ++found[r];
          matched = true;
        }
      }
      *strangers += matched || OnSomeRoad(o, roads, line) ? 0 : 1;
    }
    drawing.Save(picture);
    return found;
  }

  // A road wholly inside the view.
  bool InView(const tagMEKMAPOBJECT& o, const CityRoad& road) const {
    for (Point p : road.points) {
      int32_t s[2];
      if (!Screen(o, p, s) || s[0] < 2 || s[1] < 2 || s[0] > 477 || s[1] > 269) return false;
    }
    return true;
  }

  mapwriter::CityUpperMaps upper_[3];
  size_t blockAt_[3] = {};
};

TEST_F(UpperLevelsTest, MainRoadsOncePerMarkedCellAtLevelsOneAndTwo) {
  struct Case {
    int scale, level;
  };
  for (const Case c : {Case{5, 1}, Case{6, 1}, Case{3, 2}}) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    const tagMEKMAPOBJECT o = CityView(c.scale);
    const mapwriter::CityUpperMaps& upper = upper_[c.level];
    int strangers = 0;
    const std::map<size_t, int> found =
        LinesPerRoad(o, upper.roads, &strangers, "upper_levels_scale_" + std::to_string(c.scale));
    int whole = 0, spanning = 0;
    for (size_t r = 0; r < upper.roads.size(); ++r) {
      if (!InView(o, upper.roads[r])) continue;
      ++whole;
      const int cells = CellsSpanned(upper.mesh, upper.roads[r], c.level);
      spanning += cells > 1;
      EXPECT_EQ(found.count(r) ? found.at(r) : 0, cells) << upper.roads[r].name << " " << r;
    }
    EXPECT_GE(whole, c.level == 1 && c.scale == 5 ? 8 : 2);
    EXPECT_GE(spanning, 1);  // the once-per-cell rule is seen
    EXPECT_EQ(strangers, 0);
  }

  // At scale 7 the level-0 roads, each once; the plain streets are there.
  const tagMEKMAPOBJECT o = CityView(7);
  int strangers = 0;
  const std::map<size_t, int> found = LinesPerRoad(o, maps_.roads, &strangers, "upper_levels_scale_7");
  int whole = 0;
  for (size_t r = 0; r < maps_.roads.size(); ++r) {
    if (!maps_.roads[r].listA || !InView(o, maps_.roads[r])) continue;
    ++whole;
    EXPECT_EQ(found.count(r) ? found.at(r) : 0, 1) << r;
  }
  EXPECT_GE(whole, 2);
}

// Scale 5 selects no road the writer kept from level 1: the plain streets
// and the one-way class-9 streets are not there.
TEST_F(UpperLevelsTest, LevelOneHoldsOnlyTheMainRoads) {
  const tagMEKMAPOBJECT o = CityView(5);
  int strangers = 0;
  LinesPerRoad(o, upper_[1].roads, &strangers, "upper_levels_main_roads");
  EXPECT_EQ(strangers, 0);
  std::vector<CityRoad> minor;
  for (const CityRoad& r : maps_.roads) {
    if (!mapwriter::IsMainRoad(r, 1) && InView(o, r)) minor.push_back(r);
  }
  ASSERT_GT(minor.size(), 5u);
  int none = 0;
  EXPECT_TRUE(LinesPerRoad(o, minor, &none, "upper_levels_minor_roads").empty());
}

// A rectangle one level-1 mesh wide and 13 tall over 13 meshes with data asks
// for more meshes than the 12 slots of the upper levels: the 13th gets none,
// and the meshes that got one still have their cells marked for this
// rectangle, so the city's mesh gives the roads the same rectangle cut just
// below it gives (not those of the cells marked by the load before).
TEST_F(UpperLevelsTest, ARectangleOfMoreMeshesThanSlotsStillMarksTheLoadedOnes) {
  const mapwriter::GridLevel grid = mapwriter::DefaultGridLevel(1);
  const mapwriter::CityMeshBlock& mesh = upper_[1].mesh;
  const int32_t width = mapdata::kMeshUnitsWide * mapdata::kStepX[1];
  const int32_t height = mapdata::kMeshUnitsHigh * mapdata::kStepY[1];
  // Twelve meshes with data (and no roads) in the column south of the city's.
  for (int r = 1; r <= 12; ++r) {
    const int32_t below = mapwriter::MeshNumber(grid, mesh.originX + width / 2, mesh.originY - height / 2 - r * height);
    int32_t ox, oy;
    mapwriter::MeshOrigin(grid, below, &ox, &oy);
    bytes::Writer record;
    record.i32le(ox);
    record.i32le(oy);
    record.zeros(meshindexlayout::kFolderAt - record.size());
    record.bytes(city_.areaFolder.data(), city_.areaFolder.size());
    record.zeros(meshindexlayout::kRecordBytes - record.size());
    root_.Patch("dbdata/idx/mapidx1.dat", meshindexlayout::RecordAt(below), record.data());
    mapwriter::WriteMeshBlock(root_, city_, 1, below,
                              mapwriter::BuildMeshBlock(grid, ox, oy, mapwriter::MeshContent{}).unpacked, kBias);
  }
  Restart();
  const int32_t top = mesh.originY - height / 2;
  mapdata::MeshRequest requests[mapdata::kMeshSlots];
  auto select = [&](int32_t x, int32_t bottom, int* count) {
    const int32_t rect[4] = {x, top, x, bottom};
    *count = mapdata::MAP_LoadMeshesForRect(1, requests, rect[0], rect[1], rect[2], rect[3]);
    int hits = 0;
    EXPECT_EQ(mapdata::MAP_SelectObjectsInMeshes(5, rect, &hits, requests, *count, 1, 5), 1);
    return hits;
  };
  int cut = 0, count = 0;
  int32_t x = 0;
  for (const CityRoad& road : upper_[1].roads) {
    for (Point p : road.points) {
      if (x != 0 || p.x < mesh.originX + width / 8 || p.x > mesh.originX + width * 7 / 8) continue;
      cut = select(p.x, mesh.originY - height - height / 8, &count);  // into the first mesh below
      if (count == 2 && cut > 0) x = p.x;
    }
  }
  ASSERT_NE(x, 0) << "a column of the mesh that crosses a road";
  // The city's mesh's north-west corner alone marked last.
  mapdata::MAP_LoadMeshesForRect(1, requests, mesh.originX + 100, mesh.originY - 100, mesh.originX + 200,
                                 mesh.originY - 200);
  const int tall = select(x, top - 12 * height, &count);
  ASSERT_EQ(count, 13);
  EXPECT_EQ(requests[0].mesh, mesh.mesh);
  EXPECT_GE(requests[11].slot, 0);
  EXPECT_LT(requests[12].slot, 0) << "no slot left for the 13th";
  EXPECT_EQ(tall, cut);
}

// Damage to the level-1 block: the mesh is not loaded (no roads at scale 5),
// nothing is read past the block, and level 0 still draws.
TEST_F(UpperLevelsTest, DamagedUpperBlocksGiveNoRoads) {
  const std::string file = "dbdata/" + city_.areaFolder + "/map1.dat";
  const std::vector<uint8_t> frame = root_.Read(file, blockAt_[1], 8);
  bytes::Reader in(frame.data(), frame.size());
  int32_t packed = 0, unpacked = 0;
  ASSERT_TRUE(in.i32le(&packed) && in.i32le(&unpacked));
  auto word = [](int32_t v) {
    bytes::Writer w;
    w.i32le(v);
    return w.data();
  };
  struct Damage {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Damage cases[] = {
      {"unpacked length one more", blockAt_[1] + 4, word(unpacked + 1)},
      {"unpacked length one less", blockAt_[1] + 4, word(unpacked - 1)},
      {"packed length past the file", blockAt_[1], word(packed + 4096)},
      {"stream garbled", blockAt_[1] + 8 + 2, std::vector<uint8_t>(16, 0x5A)},
  };
  const tagMEKMAPOBJECT o = CityView(5);
  const void* list = nullptr;
  ASSERT_GT(MEK_GetLineObject(&list, const_cast<tagMEKMAPOBJECT*>(&o)), 0);
  const std::vector<uint8_t> intact = root_.Read(file, 0, blockAt_[1] + 8 + size_t(packed));
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    root_.Write(file, intact);
    root_.Patch(file, d.at, d.bytes);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(MEK_GetLineObject(&list, const_cast<tagMEKMAPOBJECT*>(&o)), 0);
    tagMEKMAPOBJECT street = CityView(9);
    EXPECT_GT(MEK_GetLineObject(&list, &street), 0);
  }
  // A lying count inside the block: more road list A records than it holds.
  std::vector<uint8_t> block = upper_[1].mesh.built.unpacked;
  block[12] = 0xFF;
  block[13] = 0x7F;
  root_.Write(file, std::vector<uint8_t>(intact.begin(), intact.begin() + std::ptrdiff_t(blockAt_[1])));
  mapwriter::WriteMeshBlock(root_, city_, 1, upper_[1].mesh.mesh, block, kBias);
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(MEK_GetLineObject(&list, const_cast<tagMEKMAPOBJECT*>(&o)), 0);

  root_.Write(file, intact);
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_GT(MEK_GetLineObject(&list, const_cast<tagMEKMAPOBJECT*>(&o)), 0);
}

// Level-1 points take the plain path: a point of code 190202 is labelled
// as type 29 when its attribute bit for the scale (bit 13 at scale 5) is
// set, and not at all without it.
TEST_F(UpperLevelsTest, LevelOnePointsOfCode190202AreLabelledType29) {
  std::vector<mapwriter::CityPointPlan> points = {{190202, 1 << 13, -1, false, "", {Deg(116.36), Deg(39.90)}},
                                                  {190202, 0, -1, false, "", {Deg(116.38), Deg(39.91)}}};
  mapwriter::AddCityUpperPoints(&upper_[1], &points);
  mapwriter::WriteCityUpperMaps(root_, city_, upper_[1], kBias);
  Restart();
  tagMEKMAPOBJECT o = CityView(5);
  tagMEKLABELOBJECT* labels = nullptr;
  const int n = MEK_GetPointObject(&labels, &o);
  int32_t at[2];
  ASSERT_TRUE(Screen(o, points[0].at, at));
  std::vector<std::pair<int32_t, int32_t>> type29;
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(labels[i].type, 190202) << i;
    if (labels[i].type == 29) type29.emplace_back(labels[i].anchorX, labels[i].anchorY);
  }
  ASSERT_EQ(type29.size(), 1u);
  EXPECT_NEAR(type29[0].first, at[0], 1);
  EXPECT_NEAR(type29[0].second, at[1], 1);
}

// Level-1 points of types 1-29 take the plain path: in English a name
// longer than 25 bytes is not labelled; in Chinese, and for other types,
// it is.
TEST_F(UpperLevelsTest, LevelOneEnglishNamesOverTwentyFiveBytesAreSkipped) {
  struct Case {
    int32_t type;
    const char* name;
    int english;
    bool labelled;
  };
  const char* const k24 = "人民广场中餐馆南京路南京";    // 12 characters, 24 bytes
  const char* const k26 = "人民广场中餐馆南京路南京路";  // 26 bytes
  const Case cases[] = {
      {12, k24, 1, true}, {12, k26, 1, false}, {12, k26, 0, true},
      {1, k26, 1, false}, {29, k26, 1, false}, {30, k26, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << std::strlen(c.name) / 3 << " characters, english "
                                    << c.english);
    upper_[1] = mapwriter::MakeCityUpperMaps(city_, maps_, 1);
    std::vector<mapwriter::CityPointPlan> points = {{c.type, 1 << 13, -1, false, c.name, {Deg(116.36), Deg(39.90)}}};
    mapwriter::AddCityUpperPoints(&upper_[1], &points);
    mapwriter::WriteCityUpperMaps(root_, city_, upper_[1], kBias);
    Restart();
    ASSERT_EQ(MAP_SetParam(34, c.english), 1);
    tagMEKMAPOBJECT o = CityView(5);
    tagMEKLABELOBJECT* labels = nullptr;
    const int n = MEK_GetPointObject(&labels, &o);
    int found = 0;
    for (int i = 0; i < n; ++i) found += labels[i].type == c.type;
    EXPECT_EQ(found, c.labelled ? 1 : 0);
  }
  MAP_SetParam(34, 0);
}

// At scale 2 the points come from the country data and then, in a second
// pass, from the level-2 meshes on the plain path: a level-2 point whose
// attribute bit for the scale is set is labelled where it lies (a degree
// from the city, clear of the country's label there).
TEST_F(UpperLevelsTest, ScaleTwoTakesTheLevelTwoPointsInASecondPass) {
  std::vector<mapwriter::CityPointPlan> points = {{12, 0x7FFF, -1, false, "南京", {Deg(117.5), Deg(40.5)}}};
  mapwriter::AddCityUpperPoints(&upper_[2], &points);
  mapwriter::WriteCityUpperMaps(root_, city_, upper_[2], kBias);
  Restart();
  tagMEKMAPOBJECT o = CityView(2);
  tagMEKLABELOBJECT* labels = nullptr;
  const int n = MEK_GetPointObject(&labels, &o);
  int32_t at[2];
  ASSERT_TRUE(Screen(o, points[0].at, at));
  int found = 0;
  for (int i = 0; i < n; ++i) {
    if (labels[i].type != 12) continue;
    ++found;
    EXPECT_NEAR(labels[i].anchorX, at[0], 1);
    EXPECT_NEAR(labels[i].anchorY, at[1], 1);
  }
  EXPECT_EQ(found, 1);
}

// The user map walk at levels 1 and 2: the layer's records in the level's
// mesh become labels of a view at scale 9; a block whose unpacked length
// lies, or an index that names no block for the mesh, gives none.
TEST_F(UpperLevelsTest, UserMapLayersOfLevelsOneAndTwo) {
  ASSERT_EQ(MAP_SetParam(87, 1), 1);
  const tagMEKMAPOBJECT o = View(Deg(116.31), Deg(39.885), 9);
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    mapdata::FreeUserMapLayers();
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(mapdata::MAP_DrawUserMapLabels(&o, level), 0);  // no layer file yet
    const std::vector<mapwriter::UserMapMesh> layer = mapwriter::CityUpperUserMapLayer(city_, level);
    mapwriter::WriteUserMapLayer(root_, city_, level, layer);
    mapdata::FreeUserMapLayers();
    mapdata::MAP_ClearLabels();
    int inView = 0;
    for (const mapwriter::UserMapRecord& r : layer[0].records) {
      int32_t at[2];
      inView += Screen(o, r.at, at) && r.at.x >= o.worldLeft && r.at.x <= o.worldRight && r.at.y >= o.worldBottom &&
                r.at.y <= o.worldTop;
    }
    ASSERT_GT(inView, 0);
    EXPECT_EQ(mapdata::MAP_DrawUserMapLabels(&o, level), inView);
    const mapdata::ViewObjects& v = *mapdata::ViewObjectState();
    EXPECT_EQ(v.labelCount, inView);
    EXPECT_EQ(std::string(v.labels[0].object.text), layer[0].records[0].name);

    // The block's unpacked length one too long: refused, no labels.
    const std::string file = "dbdata/" + city_.areaFolder + "/usermap" + std::to_string(level) + ".dat";
    const std::vector<uint8_t> head = root_.Read(file, mapwriter::kCommonHeaderBytes + 4, 4);
    bytes::Reader in(head.data(), head.size());
    int32_t unpacked = 0;
    ASSERT_TRUE(in.i32le(&unpacked));
    bytes::Writer longer;
    longer.i32le(unpacked + 1);
    root_.Patch(file, mapwriter::kCommonHeaderBytes + 4, longer.data());
    mapdata::FreeUserMapLayers();
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(mapdata::MAP_DrawUserMapLabels(&o, level), 0);

    // The mesh's entry written for another mesh: nothing for this one.
    mapwriter::WriteUserMapLayer(root_, city_, level, {{layer[0].mesh + 1, layer[0].records}});
    mapdata::FreeUserMapLayers();
    mapdata::MAP_ClearLabels();
    EXPECT_EQ(mapdata::MAP_DrawUserMapLabels(&o, level), 0);
  }
}

}  // namespace

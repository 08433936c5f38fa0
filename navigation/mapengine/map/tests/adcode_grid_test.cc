// The administrative code grid in its simple layout (one value per mesh) and
// damaged grids of both layouts, read through MEK_GetAdmincodeEx with a root
// and through the current map data.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../comm/tests/engine_fixture.h"
#include "map/adcode_layout.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/adcode_grid.h"
#include "mapwriter/city_maps.h"
#include "mapwriter/synthetic_city.h"
#include "modules/map.h"

namespace adcodetest {
namespace {

constexpr const char* kGridFile = "dbdata/idx/adcode.dat";
constexpr int32_t kGridMeshes = 576 * 576;

int32_t Deg(double d) { return static_cast<int32_t>(d * 1000000 + 0.5); }

class AdcodeGridTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mapwriter::WriteSyntheticCity(root_, city_, mapwriter::MapDatInfo{});
    mapwriter::WriteCityMaps(root_, city_, maps_);
    ASSERT_EQ(MAP_Init(root_.path().c_str()), 1);
  }
  void TearDown() override { MAP_Release(); }

  static int32_t MeshAt(int32_t x, int32_t y) { return mapwriter::MeshNumber(mapwriter::DefaultGridLevel(0), x, y); }
  // The code of a point through the root and through the current data.
  int32_t ThroughRoot(int32_t x, int32_t y) const { return MEK_GetAdmincodeEx(x, y, root_.path().c_str()); }
  static int32_t ThroughData(int32_t x, int32_t y) { return MEK_GetAdmincodeEx(x, y, nullptr); }

  mapwriter::SyntheticCity city_ = mapwriter::MakeSyntheticCity();
  mapwriter::CityMaps maps_ = mapwriter::MakeCityMaps(city_);
};

// Points of the city's meshes and one east of them without level-0 data.
const int32_t kWestX = Deg(116.30), kEastX = Deg(116.49), kOutsideX = Deg(116.60), kY = Deg(39.95);

TEST_F(AdcodeGridTest, SimpleLayoutGivesTheStoredValueTimesAHundred) {
  mapwriter::WriteSimpleAdcodeGrid(root_, {{MeshAt(kWestX, kY), 1100},
                                           {MeshAt(kEastX, kY), 1201},
                                           {MeshAt(kOutsideX, kY), 1301}});
  struct Case {
    const char* where;
    int32_t x, y, throughRoot, throughData;
  } cases[] = {
      {"1100 gives 110000", kWestX, kY, 110000, 110000},
      {"another mesh", kEastX, kY, 120100, 120100},
      {"no level-0 data: only the root reads it", kOutsideX, kY, 130100, 0},
      {"a mesh of value 0", Deg(116.30), Deg(39.85), 0, 0},
      {"west of the grid", 71000000, kY, 0, 0},
      {"north of the grid", kWestX, 57000000, 0, 0},
      {"no point", -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThroughRoot(c.x, c.y), c.throughRoot) << c.where;
    EXPECT_EQ(ThroughData(c.x, c.y), c.throughData) << c.where;
  }
}

// A point south of the grid's last row has no cell: its position would lie
// past the position table, among the entries. Here the bytes there name a
// real entry (code 4600), yet the answer is 0.
TEST_F(AdcodeGridTest, PointsSouthOfTheGridGiveNoCode) {
  constexpr int kFillerCodes = 64;
  const size_t tableEnd = adcodelayout::SubGridPositionAt(kGridMeshes + 1);
  const size_t realEntry = tableEnd + 1 + 2 * kFillerCodes + 4;  // behind the filler entry and its sub-grid
  mapwriter::WriteSubGridAdcodeGrid(root_, 2, 2, 4,
                                    {{1, std::vector<uint16_t>(kFillerCodes, 0), {0, 0, 0, 0}},
                                     {MeshAt(kWestX, kY), {4600}, {}},
                                     {6 + 575 * 576, {4700}, {}}});
  // Column 5, row 576 (one below the last): mesh 6 + 576 x 576, whose
  // position word would be the 4 bytes at tableEnd + 20, inside the filler.
  const int32_t x = 72000000 + 5 * 125000 + 60000, y = 56000000 - 576 * 83334 - 10000;
  root_.Patch(kGridFile, tableEnd + 20,
              {uint8_t(realEntry), uint8_t(realEntry >> 8), uint8_t(realEntry >> 16), uint8_t(realEntry >> 24)});
  ASSERT_EQ(ThroughRoot(kWestX, kY), 460000);
  EXPECT_EQ(ThroughRoot(x, y), 0);
  EXPECT_EQ(ThroughData(x, y), 0);
  // The last row still has its cells.
  EXPECT_EQ(ThroughRoot(x, 56000000 - 575 * 83334 - 10000), 470000);
}

TEST_F(AdcodeGridTest, DamagedGridsGiveNoCode) {
  const int32_t mesh = MeshAt(kWestX, kY);
  struct Case {
    const char* what;
    void (*damage)(const mapwriter::DataRoot& root, int32_t mesh);
  } cases[] = {
      {"simple layout cut inside the mesh's value",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSimpleAdcodeGrid(root, {{m, 1100}});
         root.Write(kGridFile, root.Read(kGridFile, 0, adcodelayout::SimpleCodeAt(m) + 1));
       }},
      {"header only",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSimpleAdcodeGrid(root, {{m, 1100}});
         root.Write(kGridFile, root.Read(kGridFile, 0, 112));
       }},
      {"sub-grid layout cut inside its sizes",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 2, 2, 4, {{m, {1100}, {}}});
         root.Write(kGridFile, root.Read(kGridFile, 0, 112 + 2));
       }},
      {"sub-grid layout cut inside the position table",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 2, 2, 4, {{m, {1100}, {}}});
         root.Write(kGridFile, root.Read(kGridFile, 0, adcodelayout::SubGridPositionAt(m) + 2));
       }},
      {"sub-grid entry past the end",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 2, 2, 4, {{m, {1100}, {}}});
         // The position names the entry cut off.
         root.Write(kGridFile, root.Read(kGridFile, 0, adcodelayout::SubGridPositionAt(m + 1)));
       }},
      {"sub-grid entry of more codes than the file holds",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 2, 2, 4, {{m, std::vector<uint16_t>(40, 1100), {0, 0, 0, 0}}});
         // The one entry follows the position table: its count and 10 of its 40 codes.
         root.Write(kGridFile, root.Read(kGridFile, 0, adcodelayout::SubGridPositionAt(kGridMeshes + 1) + 1 + 20));
       }},
      {"sub-grid of more bytes than the reader takes",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 16, 16, 256, {{m, {1100, 1201}, std::vector<uint8_t>(256, 1)}});
       }},
      {"sub-grid of fewer bytes than its cells",
       [](const mapwriter::DataRoot& root, int32_t m) {
         mapwriter::WriteSubGridAdcodeGrid(root, 4, 4, 4, {{m, {1100, 1201}, {1, 1, 1, 1}}});
       }},
  };
  for (const Case& c : cases) {
    c.damage(root_, mesh);
    EXPECT_EQ(ThroughRoot(kWestX, kY), 0) << c.what;
    EXPECT_EQ(ThroughData(kWestX, kY), 0) << c.what;
  }
}

}  // namespace
}  // namespace adcodetest

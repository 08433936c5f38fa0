#include <string>
#include <vector>

#include "engine_fixture.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_loc.h"
#include "mapwriter/poi_data.h"

namespace {

using Calls = std::vector<std::string>;

class ModuleExportsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
    mektest::ClearCalls();
  }
  void TearDown() override { MEK_Release(); }
};

TEST_F(ModuleExportsTest, MapMovesTakeANullObjectAsTheMainOne) {
  tagMEKMAPOBJECT other{};
  EXPECT_EQ(MEK_ZoomMap(nullptr, 5), 1);
  EXPECT_EQ(MEK_ZoomMap(&other, 13), 0);
  EXPECT_EQ(MEK_SetMapAngle(nullptr, 30), 1);
  EXPECT_EQ(MEK_SetMapMode(nullptr, 2), 1);
  MEK_MoveMap(nullptr, 1, 116300000, 39900000);
  EXPECT_EQ(mektest::Calls(), (Calls{"VIEW_ZoomMap(main,5)", "VIEW_ZoomMap(other,13)",
                                     "VIEW_SetMapAngle(main,30)", "VIEW_SetMapMode(main,2)",
                                     "VIEW_MoveMap(main,1,116300000,39900000)"}));
}

TEST_F(ModuleExportsTest, ViewArgumentsAreReordered) {
  tagMEKMAPOBJECT other{};
  // The view module rejects nothing here, yet the export answers 1 in any case.
  EXPECT_EQ(MEK_SetMapViewParam(0, 0x01100200, &other), 1);
  EXPECT_EQ(MEK_SetMapMovieScale(6, 7, 2, &other), 1);
  EXPECT_EQ(MEK_SetMapMovieAngle(1, 30, 9, 0.5, &other), 1);
  float x = 0, y = 0, z = 0;
  EXPECT_EQ(MEK_TransfTo3dWor(10, 20, &x, &y, &z, &other), 1);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(z, 20.0f);
  ViewRecord record;
  EXPECT_EQ(MEK_GetMatrixInfo(&record, MEK_GetMainMapObject()), 1);
  tagMEKLOCINFO location{};
  location.x = 116300000;
  MEK_MAP_SetLocInfo(&location, &other);
  EXPECT_EQ(MEK_GetCarId(10, &other), 1);
  int32_t sx = 0, sy = 0, wx = 0, wy = 0;
  EXPECT_EQ(MEK_ConvertCoord(1, &sx, &sy, &wx, &wy, &other), 1);
  MEK_Set3DMapInfo(5, 45);
  EXPECT_EQ(mektest::Calls(),
            (Calls{"VIEW_SetMapViewParam(other,0,17826304)", "VIEW_SetMapMovieScale(other,6,7,2)",
                   "VIEW_SetMapMovieAngle(other,1,30,9,0.500000)", "VIEW_TransfTo3dWor(other,10,20)",
                   "VIEW_GetMatrixInfo(main)", "VIEW_MAP_SetLocInfo(116300000,other)",
                   "VIEW_GetCarId(10,other)", "VIEW_ConvertCoord(1,other)", "VIEW_Set3DMapInfo(5,45)"}));
}

TEST_F(ModuleExportsTest, CountryCodes) {
  EXPECT_EQ(MEK_GetCountryAreaCode(121500000, 25000000), 158);
  EXPECT_EQ(MEK_GetCountryAreaCode(116300000, 39900000), 156);
}

TEST_F(ModuleExportsTest, IndexVersionRefusesNullArguments) {
  mapwriter::WritePoiData(root_, mapwriter::SyntheticPoiSet(), "poi/");
  tagMEKVERSION version{};
  EXPECT_EQ(MEK_POI_GetIndexVersion(nullptr, &version), 0);
  EXPECT_EQ(MEK_POI_GetIndexVersion(poi_.c_str(), nullptr), 0);
  EXPECT_EQ(version.first, 0);
  EXPECT_EQ(MEK_POI_GetIndexVersion(poi_.c_str(), &version), 1);
  EXPECT_STREQ(version.text, "V 19.0.0001.0003");
}

TEST_F(ModuleExportsTest, StoredTrafficRefreshesTheCurrentRoute) {
  TrafficContent content[2] = {};
  EXPECT_EQ(MEK_SetTrafficEvent(content, 2), 1);
  EXPECT_EQ(mektest::Calls(), (Calls{"RTIC_SetTrafficEvent(2)", "GUIDE_UpdateTrafficInfo(null)"}));
  mektest::ClearCalls();
  mektest::TrafficStoreResult() = 0;
  EXPECT_EQ(MEK_SetTrafficEvent(content, 2), 0);
  EXPECT_EQ(mektest::Calls(), (Calls{"RTIC_SetTrafficEvent(2)"}));
}

TEST_F(ModuleExportsTest, SimulationStartAndEnd) {
  MEK_SetParam(21, 5);
  mektest::ClearCalls();
  EXPECT_EQ(MEK_StartSimulate(), 0);  // plan kind 5: guidance untouched
  EXPECT_TRUE(mektest::CallsStartingWith("GUIDE_").empty());
  EXPECT_TRUE(mektest::CallsStartingWith("SIM_").empty());

  MEK_SetParam(21, 0);
  mektest::ClearCalls();
  EXPECT_EQ(MEK_StartSimulate(), 1);
  EXPECT_EQ(mektest::Calls(), (Calls{"GUIDE_ResetGuideState",
                                     "GUIDE_GetSimulateRoute", "SIM_StartSimulate(42)"}));
  mektest::ClearCalls();
  mektest::GuideResetResult() = 0;
  EXPECT_EQ(MEK_StartSimulate(), 0);
  EXPECT_TRUE(mektest::CallsStartingWith("SIM_").empty());

  const tagMEKCARPOS car{116400000, 39900000, 9000, 0};
  ASSERT_EQ(MEK_LOC_SetCarPos(&car), 1);
  mektest::ClearCalls();
  EXPECT_EQ(MEK_EndSimulate(), 0);  // the answer of the guidance restart
  EXPECT_EQ(mektest::Calls(), (Calls{"SIM_EndSimulate", "GUIDE_StoreLocInfo", "GUIDE_ResetGuideState"}));
  EXPECT_EQ(mektest::GuideLocation().x, 116400000);  // the positioning module's answer
}

}  // namespace

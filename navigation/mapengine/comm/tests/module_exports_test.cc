#include <string>
#include <vector>

#include "engine_fixture.h"
#include "guide/current_route.h"
#include "guide/guidance.h"
#include "guide/route_object.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/poi_data.h"
#include "mektest/traffic.h"

namespace {

using Calls = std::vector<std::string>;

class ModuleExportsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MEK_Initialize(root_.path().c_str(), poi_.c_str(), user_.c_str());
    mektest::Reset();
  }
  void TearDown() override { MEK_Release(); }
  // Guides a one-road route from the network (shape_ east for about 850 m).
  void GuideOneRoad() {
    road_ = {10, 22, 0, 0, 850, 2, 0, shape_, nullptr};
    tagMEKNETROUTE net{};
    net.pointCount = 1;
    net.journeyCount = 2;
    net.journey[0].x = shape_[0];
    net.journey[0].y = shape_[1];
    net.journey[1].x = shape_[2];
    net.journey[1].y = shape_[3];
    net.points = &road_;
    ASSERT_EQ(GUIDE_LoadNetGuideRoad(&net), 1);
  }

  int32_t shape_[4] = {116300000, 39900000, 116310000, 39900000};
  tagMEKNETROUTEPOINT road_{};
};

TEST_F(ModuleExportsTest, MapMovesTakeANullObjectAsTheMainOne) {
  tagMEKMAPOBJECT* main = MEK_GetMainMapObject();
  tagMEKMAPOBJECT other = *main;
  EXPECT_EQ(MEK_ZoomMap(nullptr, 5), 1);
  EXPECT_EQ(main->level, 5);
  EXPECT_EQ(MEK_ZoomMap(&other, 13), 0);
  EXPECT_EQ(MEK_ZoomMap(&other, 9), 1);
  EXPECT_EQ(other.level, 9);
  EXPECT_EQ(main->level, 5);
  EXPECT_EQ(MEK_SetMapAngle(nullptr, 30), 1);
  EXPECT_EQ(main->angle, 30);
  EXPECT_EQ(MEK_SetMapMode(nullptr, 1), 1);
  EXPECT_EQ(main->mode, 1);
  MEK_MoveMap(nullptr, 1, 116300000, 39900000);
  EXPECT_EQ(main->centerX, 116300000);
  EXPECT_EQ(main->centerY, 39900000);
  EXPECT_EQ(other.centerX, 116319100);
}

// The exports that take the map object last hand it on with their other
// arguments in the body's order.
TEST_F(ModuleExportsTest, ViewArgumentsAreReordered) {
  tagMEKMAPOBJECT other = *MEK_GetViewMapObject(1, 1);
  EXPECT_EQ(MEK_SetMapViewParam(0, 0x01100200, &other), 1);
  EXPECT_EQ(other.screenRight, 0x200);
  EXPECT_EQ(other.screenBottom, 0x110);
  EXPECT_EQ(MEK_SetMapViewParam(10, 0x00B50100, &other), 1);
  EXPECT_EQ(other.screenCenterX, 0x100);
  EXPECT_EQ(other.screenCenterY, 0xB5);
  EXPECT_EQ(MEK_SetMapViewParam(0, 0x01100200, nullptr), 1);  // no object: nothing to change
  EXPECT_EQ(MEK_SetMapMovieScale(6, 7, 2, &other), 1);
  EXPECT_EQ(other.level, 6);
  EXPECT_EQ(other.subStep, 2);
  EXPECT_EQ(MEK_SetMapMovieAngle(1, 60, 9, 0.5, &other), 1);
  EXPECT_EQ(other.mode, 2);
  EXPECT_EQ(other.pitch, 60);
  EXPECT_EQ(other.heightFactor, 0.5);
  float x = -1, y = -1, z = -1;
  EXPECT_EQ(MEK_TransfTo3dWor(other.centerX, other.centerY, &x, &y, &z, &other), 1);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(z, 0.0f);
  ViewRecord record{};
  EXPECT_EQ(MEK_GetMatrixInfo(&record, &other), 1);
  EXPECT_EQ(record.viewport[2], 0x200);
  tagMEKLOCINFO location{};
  location.x = 116300000;
  location.y = 39900000;
  MEK_MAP_SetLocInfo(&location, &other);
  EXPECT_EQ(other.centerX, 116300000);
  EXPECT_EQ(MEK_GetCarId(10, &other), 32 / 4);  // heading up, following the car: the car points up
  int32_t sx = 0, sy = 0, wx = other.centerX, wy = other.centerY;
  EXPECT_EQ(MEK_ConvertCoord(1, &sx, &sy, &wx, &wy, &other), 1);
  EXPECT_EQ(sx, 0x100);
  EXPECT_NEAR(sy, 0xB5, 1);  // two thirds down: the camera draws the centre there
  MEK_Set3DMapInfo(3, 45);
  EXPECT_EQ(MEK_GetMainMapObject()->step3D, 3);
  EXPECT_EQ(MEK_GetMainMapObject()->angle, 45);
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
  // A one-road route from the network as the current route; its road (mesh 0,
  // road 0, as a network route carries no numbers) gets congested.
  GuideOneRoad();
  tagMEKROUTE* route = guide::CurrentRoute();
  const mektest::TrafficStates traffic({{0, 0, kMekTrafficStateNone}});
  tagMEKTRAFFICEVENT jam{};
  jam.kind = 4;
  jam.location = 1;
  jam.direction = 1;
  jam.extent = 1;
  EXPECT_EQ(MEK_SetTrafficEvent(&jam, 1), 1);
  EXPECT_EQ(route->points[0].trafficState, 4);
  // Traffic the module did not take leaves the route as it was.
  jam.kind = 5;
  EXPECT_EQ(MEK_SetTrafficEvent(&jam, 0), 0);
  EXPECT_EQ(MEK_SetTrafficEvent(nullptr, 1), 0);
  EXPECT_EQ(route->points[0].trafficState, 4);
}

TEST_F(ModuleExportsTest, SimulationStartAndEnd) {
  MEK_SetParam(21, 0);
  EXPECT_EQ(MEK_StartSimulate(), 0);  // nothing guided: no restart
  EXPECT_EQ(MEK_GetParam(18), 0);

  GuideOneRoad();
  MEK_SetParam(21, 5);
  EXPECT_EQ(MEK_StartSimulate(), 0);  // plan kind 5: no simulation
  EXPECT_EQ(MEK_GetParam(18), 0);

  MEK_SetParam(21, 0);
  EXPECT_EQ(MEK_StartSimulate(), 1);
  EXPECT_EQ(MEK_GetParam(18), 1);
  tagMEKLOCINFO at{};
  ASSERT_EQ(MEK_Simulating(&at, 0), 1);
  EXPECT_EQ(at.x, shape_[0]);
  EXPECT_EQ(at.y, shape_[1]);

  const tagMEKCARPOS car{116400000, 39900000, 9000, 0};
  ASSERT_EQ(MEK_LOC_SetCarPos(&car), 1);
  EXPECT_EQ(MEK_EndSimulate(), 1);  // the answer of the guidance restart
  EXPECT_EQ(MEK_GetParam(18), 0);
  EXPECT_EQ(guide::State()->Progress().location.x, 116400000);  // the positioning module's answer
  EXPECT_EQ(guide::State()->Progress().location.heading, 90);  // north, in whole degrees
}

// Guidance may free the route being driven: the drive then ends (0, not
// simulating) instead of reading the freed table. A route guidance only
// stopped is still held, and the drive goes on along it.
TEST_F(ModuleExportsTest, SimulationEndsWhenGuidanceFreesItsRoute) {
  struct Case {
    const char* how;
    void (*drop)();
    bool drivesOn;
  };
  const Case cases[] = {
      {"guiding set to 0", [] { MEK_SetParam(20, 0); }, false},
      {"stopped, then deleted", [] { MEK_DelGuideRoute(MEK_StopGuide()); }, false},
      {"stopped, then every route cleared", [] {
         MEK_StopGuide();
         MEK_ClearGuideRoute();
       }, false},
      {"stopped only", [] { MEK_StopGuide(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GuideOneRoad();
    MEK_SetParam(21, 0);
    ASSERT_EQ(MEK_StartSimulate(), 1);
    tagMEKLOCINFO at{};
    ASSERT_EQ(MEK_Simulating(&at, 0), 1);
    ASSERT_EQ(MEK_Simulating(&at, 0), 1);
    c.drop();
    EXPECT_EQ(MEK_Simulating(&at, 0), c.drivesOn ? 1 : 0);
    EXPECT_EQ(MEK_GetParam(18), c.drivesOn ? 1 : 0);
    MEK_EndSimulate();
    MEK_SetParam(20, 0);
  }
}

}  // namespace

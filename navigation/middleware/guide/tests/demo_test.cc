// The demonstrations through the exports: the journeys of a writer-made
// "routedemo.ini" listed in the engine's language and loaded into the
// journey, a route calculated and driven by the simulation with its prompts
// spoken, the earlier journey restored; a file of 51 journeys; the model
// list with a category of seven models; the model camera's rotation. A
// route demo takes over the map settings, the free camera and the car and
// its stop puts them back; a load that is refused leaves them alone.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/demo_files.h"
#include "mapwriter/formats.h"
#include "midtest/gbk_texts.h"
#include "opened_view.h"
#include "platform/root_testing.h"

namespace {

// The path as the device sees it. WriteResource puts the scoped root in front of it and the file's
// name straight after it, so the slash at the end is needed.
constexpr const char* kResFolder = "/sdcard/navi/res/";

// The sound callback is a plain function without a context argument, so the prompts gather in a
// global that SetUp empties for each test.
std::vector<std::string> g_spoken;
void Speak(const char* text, tagQSPEACHTEXT) { g_spoken.emplace_back(text); }

class DemoTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    std::snprintf(MidCfg_GetResPath(), kMidPathSize, "%s", kResFolder);
    // An output stream creates no folders. Without this the resource files would silently not be
    // written.
    std::filesystem::create_directories(device_.path() + kResFolder);
    g_spoken.clear();
  }
  void TearDown() override {
    // Drops the demo lists read from this test's files, so that the next test reads its own files
    // instead of the kept lists.
    MidDemo_Cleanup();
    GuideCity::TearDown();
  }
  void WriteResource(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the next call reads it.
    std::ofstream(device_.path() + kResFolder + name, std::ios::binary) << text;
  }
  // Turns degrees into the text position code that the demo files hold, through the export itself.
  // The check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
  static std::string Code(double x, double y) {
    const tagQCOORD position{Deg(x), Deg(y)};
    char code[16] = {};
    EXPECT_EQ(QZMID_GeoCoordToSP(&position, code, sizeof code), 0);
    return code;
  }
  // Fills only the first and the last of the seven places, the start and the destination. Tests
  // that need a point between, or none at the end, change the copy they get.
  mapwriter::DemoJourneyText Journey(const std::string& name) const {
    mapwriter::DemoJourneyText journey;
    journey.name = name;
    journey.pointNames[0] = "Home";
    journey.pointCodes[0] = Code(116.29, 39.955);
    journey.pointNames[6] = "Shop";
    journey.pointCodes[6] = Code(116.33, 39.962);
    return journey;
  }

  // A member, so it is in place before SetUp runs and goes only after TearDown. The cleanup there
  // still finds the root.
  platform::ScopedRoot device_;
};

TEST_F(DemoTest, AJourneyOfTheFileIsLoadedAndDrivenBySimulation) {
  // "::" parts the name in the first language from the English one. "East" has no second part,
  // which tries the fallback.
  WriteResource("routedemo.ini", mapwriter::RouteDemoText({Journey("West::West road"), Journey("East")}));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(list->items[0].name, "West");
  EXPECT_EQ(list->items[1].value, 1);
  MEK_SetParam(34, 1);  // English names
  // The names follow the language at the time of the call, so the list is asked for again after
  // the switch.
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  EXPECT_STREQ(list->items[0].name, "West road");
  EXPECT_STREQ(list->items[1].name, "East") << "a missing name takes the first";

  // A point of the user's own in place 0, which the load overwrites and StopRouteDemo has to bring
  // back.
  const tagQPOI before = Poi(116.30, 39.94, "before");
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &before), 0);
  // Rows count from 0, so with two journeys row 2 is the first one past the end.
  EXPECT_EQ(QZMID_LoadDemoJourney(2), kMidBadArgument);
  ASSERT_EQ(QZMID_LoadDemoJourney(0), 0);
  tagQPOI* points = nullptr;
  QZMID_GetJourneyPoint(&points);
  EXPECT_STREQ(points[0].firstText, "Home");
  EXPECT_STREQ(points[6].firstText, "Shop");
  // Coordinates are in 1e-6 degree. The way through the position code may shift a point a little,
  // and 20 units are about two metres.
  EXPECT_NEAR(points[6].x, Deg(116.33), 20);

  int route = 0, count = 0;
  // The simulation drives the guided route, so the route is calculated, added, chosen and guided
  // before StartDemo. Without guidance StartDemo answers that it has no data.
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  const MidSoundCallback callback{Speak};
  QZMID_SetSoundCallback(&callback);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  EXPECT_EQ(QZMID_ContinueDemo(0), 0) << "a running simulation goes on";
  MEK_SetParam(34, 0);  // Chinese prompts
  int steps = 0;
  tagQMANEUVERINFO* info = nullptr;
  // Ends at the arrival or at the first step that fails. The limit on ticks keeps a car that never
  // arrives from hanging the test.
  for (int tick = 1; tick < 20000 && QZMID_Demoing(tick * 100) == 0; ++tick) {
    ++steps;
    if (QZMID_GetManeuverInfo(&info) == 0 && info->type == 99) break;
  }
  EXPECT_GT(steps, 50);
  ASSERT_NE(info, nullptr);
  // The loop also ends when a step fails, so the maneuver is looked at once more to tell an
  // arrival from a drive that broke off.
  EXPECT_EQ(info->type, 99) << "the simulated car arrives";
  ASSERT_FALSE(g_spoken.empty());
  // The prompts are GBK bytes, so the word for the destination is converted before the search.
  EXPECT_NE(g_spoken.back().find(mapwriter::Gbk("目的地")), std::string::npos);
  EXPECT_EQ(QZMID_StopDemo(), 0);

  // StopDemo ended only the simulated drive. The journey comes back with this second stop, and
  // points, fetched before the drive, shows it without being asked for again.
  ASSERT_EQ(QZMID_StopRouteDemo(), 0);
  EXPECT_STREQ(points[0].firstText, "before") << "the journey before the demo";
  EXPECT_EQ(points[6].x, 0);
}

// Each journey entry tells where its seven points lie, from their position
// codes; a point without a code lies at {0, 0}.
TEST_F(DemoTest, JourneyEntriesHoldTheirPoints) {
  mapwriter::DemoJourneyText three = Journey("Three");
  three.pointNames[2] = "Bridge";
  three.pointCodes[2] = Code(116.31, 39.97);
  WriteResource("routedemo.ini", mapwriter::RouteDemoText({Journey("Two"), three}));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, 2);
  struct Point {
    double x, y;  // 0 for none
  };
  // The gap at index 2 of the first journey and the bridge at index 2 of the second show that
  // points keep their places and are not moved together.
  const Point expected[2][7] = {{{116.29, 39.955}, {}, {}, {}, {}, {}, {116.33, 39.962}},
                                {{116.29, 39.955}, {}, {116.31, 39.97}, {}, {}, {}, {116.33, 39.962}}};
  for (int j = 0; j < 2; ++j) {
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(testing::Message() << "journey " << j << ", point " << k);
      const tagQCOORD& at = list->items[j].points[k];
      EXPECT_NEAR(at.x, Deg(expected[j][k].x), 20);
      EXPECT_NEAR(at.y, Deg(expected[j][k].y), 20);
    }
  }
}

TEST_F(DemoTest, AFileOfFiftyOneJourneysIsReadUpToTheFiftieth) {
  std::vector<mapwriter::DemoJourneyText> journeys;
  for (int i = 0; i < 51; ++i) journeys.push_back(Journey("J" + std::to_string(i)));
  WriteResource("routedemo.ini", mapwriter::RouteDemoText(journeys));
  tagQDEMOJOURNEYLIST* list = nullptr;
  // The first call reads the file, meets the journey past the limit and hands out nothing. The
  // fifty read so far are kept, so the same call made again succeeds with J0 to J49.
  EXPECT_EQ(QZMID_GetDemoJourneyList(&list), kMidNoResult);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, 50);
  EXPECT_STREQ(list->items[49].name, "J49");
}

// A journey's name keeps at most 63 bytes, a character on the 63rd byte
// left out whole.
TEST_F(DemoTest, LongJourneyNamesEndOnAWholeCharacter) {
  using midtest::GbkCut;
  // Each row gives the ASCII letters and two-byte characters written, then those kept. {61, 2} is
  // 65 bytes and keeps 61 + 2 = 63. {62, 1} is 64 bytes, and since its character would be split at
  // byte 63, only 62 stay. {1, 31} is exactly 63 and stays whole.
  const GbkCut cuts[] = {{62, 1, 62, 0}, {61, 2, 61, 1}, {0, 40, 0, 31}, {1, 40, 1, 31}, {1, 31, 1, 31}};
  std::vector<mapwriter::DemoJourneyText> journeys;
  for (const GbkCut& k : cuts) journeys.push_back(Journey(k.Text()));
  WriteResource("routedemo.ini", mapwriter::RouteDemoText(journeys));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, int32_t(std::size(cuts)));
  for (size_t i = 0; i < std::size(cuts); ++i) {
    EXPECT_EQ(std::string(list->items[i].name), cuts[i].Kept()) << cuts[i].ascii << '+' << cuts[i].characters;
  }
}

TEST_F(DemoTest, ModelsAreReadUpToSixACategoryAndTheCameraTurns) {
  mapwriter::DemoCategoryText towers{"Towers::Towers EN", {}};
  for (int i = 0; i < 7; ++i) towers.models.push_back({"T" + std::to_string(i), Code(116.30, 39.95), 3, 4, 300});
  // Stands behind the category with too many models, so a count of 1 shows that reading ends there
  // and does not just skip the seventh model.
  const mapwriter::DemoCategoryText after{"After", {{"A", Code(116.30, 39.95), 1, 1, 1}}};
  WriteResource("modeldemo.ini", mapwriter::ModelDemoText({towers, after}));
  tagQDEMOMODELGROUP* groups = nullptr;
  int count = 0;
  ASSERT_EQ(QZMID_GetDemoModelList(&groups, &count), 0);
  ASSERT_EQ(count, 1) << "the rest of the file after the seventh model is ignored";
  EXPECT_STREQ(groups[0].name, "Towers");
  ASSERT_EQ(groups[0].modelCount, 6);
  EXPECT_STREQ(groups[0].models[5].name, "T5");
  EXPECT_EQ(groups[0].models[5].scaleLevel, 3);
  EXPECT_EQ(groups[0].models[5].thirdValue, 300);

  int32_t angle = -1;
  ASSERT_EQ(QZMID_ModelDemoing(), 0);
  MidParam_Get(kMidParamRotation, &angle);
  EXPECT_EQ(angle, 2);
  // Each call turns by 2 degrees. One call gave 2, 178 more give 358, and the last would give 360,
  // which becomes 2.
  for (int i = 0; i < 179; ++i) QZMID_ModelDemoing();
  MidParam_Get(kMidParamRotation, &angle);
  EXPECT_EQ(angle, 2) << "358 + 2 wraps to the step, never 0";
}

// The map settings a route demo takes over, read back through the registry
// and the engine. The elevation (0x402) reads as the camera's pitch outside
// the 3D map with its data; it is compared on its own.
struct MapSettings {
  int32_t mapMode, rotation, scale;
  intptr_t engine3dData, freeCamera;
  bool operator==(const MapSettings& o) const {
    return mapMode == o.mapMode && rotation == o.rotation && scale == o.scale && engine3dData == o.engine3dData &&
           freeCamera == o.freeCamera;
  }
};
// Lets a failed comparison print the settings by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const MapSettings& s) {
  return out << "mode " << s.mapMode << " rotation " << s.rotation << " scale " << s.scale << " 3D data "
             << s.engine3dData << " free camera " << s.freeCamera;
}

int32_t Registry(MidParamId id) {
  int32_t value = -1;
  EXPECT_EQ(MidParam_Get(id, &value), kMidParamDone) << id;
  return value;
}
// A refused value ends only this helper. The failure is recorded, but the calling test goes on.
void SetRegistry(MidParamId id, int32_t value) { ASSERT_EQ(MidParam_Set(id, &value), kMidParamDone) << id; }

MapSettings ReadSettings() {
  // The values fill the fields by position, so their order must stay that of the declaration:
  // three from the registry, then two engine parameters.
  return {Registry(0x400), Registry(0x401), Registry(0x403), MEK_GetParam(64), MEK_GetParam(85)};
}

tagMEKMAPOBJECTINFO MainMap() {
  tagMEKMAPOBJECTINFO info{};
  EXPECT_EQ(MEK_GetMapObjectInfo(MEK_GetMainMapObject(), &info), 1);
  return info;
}

// Adds an open view, a known car position and a journey of the user's, so that a test can see what
// a route demo takes over and what its stop restores.
class RouteDemoTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    view_.emplace();
    SetUserMap(kFlat, false);
    // The car off the demo's route, the user's own journey.
    tagMEKLOCINFO car{};
    // Away from the demo's start at 116.29, 39.955, so the map's centre tells whether it stands at
    // the start or back at the car.
    car.x = kCarX;
    car.y = kCarY;
    MidView_StoreCarPosition(&car);
    user_ = Poi(116.30, 39.94, "user");
    ASSERT_EQ(QZMID_AddJourneyPoint(0, &user_), 0);
  }
  void TearDown() override {
    // Runs while the view is still open, for a test that failed in the middle of a demo. After a
    // finished one it changes nothing.
    QZMID_StopRouteDemo();
    view_.reset();
    DemoTest::TearDown();
  }
  enum UserMap { kFlat, k3d };
  // The user's map: flat and turned, or 3D with its data; a free camera.
  static MapSettings SetUserMap(UserMap map, bool freeCamera) {
    // The free camera goes off first and on again last, because it turns the engine's map its own
    // way and would disturb the settings made between.
    QZMID_SetFreeCamera(0);
    MEK_SetParam(64, map == k3d ? 1 : 0);
    SetRegistry(0x400, map == k3d ? 2 : 0);
    SetRegistry(0x401, 30);
    SetRegistry(0x402, 5);
    SetRegistry(0x403, 9);
    // Cleared so that the calculation option found after a load can only be the journey's.
    MEK_SetParam(46, 0);
    if (freeCamera) QZMID_SetFreeCamera(1);
    // Reads the settings back instead of returning the numbers set, so later comparisons are
    // between values read the same way.
    return ReadSettings();
  }
  const tagQPOI& FirstJourneyPoint() const {
    tagQPOI* points = nullptr;
    QZMID_GetJourneyPoint(&points);
    return points[0];
  }

  static constexpr int32_t kCarX = 116310000, kCarY = 39960000;
  std::optional<OpenedView> view_;
  tagQPOI user_{};
};

TEST_F(RouteDemoTest, LoadSetsTheJourneysMapAndStopPutsBackWhatWasThere) {
  struct Case {
    const char* name;
    UserMap userMap;
    bool freeCamera;
    int mapMode, scale, elevation, calcOption;  // the journey's
    int32_t demoElevation, pitch;  // 0x402 and the camera's pitch while the demo runs (-1: not asked)
    intptr_t engine3dData;
    int32_t pitchAfter;  // the camera's pitch after the stop (-1: the engine's from the restored mode)
  };
  // In the first row elevation 3 is kept and gives a pitch of 20. In the second, 12 is past the
  // table, so it becomes 9 with pitch 0. A 3D demo switches the 3D data on, while a heading-up
  // demo leaves it as the user had it.
  const Case cases[] = {
      {"flat map to a 3D demo", kFlat, false, 2, 5, 3, 2, 3, 20, 1, -1},
      {"free camera to a 3D demo past the table", kFlat, true, 2, 6, 12, 1, 9, 0, 1, -1},
      {"3D map to a heading-up demo", k3d, false, 1, 6, 7, 1, 5, -1, 1, 16},  // level 5's pitch
      {"3D map to a 3D demo", k3d, false, 2, 4, 0, 3, 0, 40, 1, 16},
      {"flat map to a heading-up demo", kFlat, false, 1, 6, 7, 1, 5, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mapwriter::DemoJourneyText journey = Journey("Demo");
    journey.mapMode = c.mapMode;
    journey.scaleLevel = c.scale;
    journey.elevation = c.elevation;
    journey.calcOption = c.calcOption;
    WriteResource("routedemo.ini", mapwriter::RouteDemoText({journey}));
    MidDemo_Cleanup();  // the file is read again
    tagQDEMOJOURNEYLIST* list = nullptr;
    ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
    // Taken just before the load, since this is the state the load has to save and the stop has to
    // restore.
    const MapSettings before = SetUserMap(c.userMap, c.freeCamera);

    ASSERT_EQ(QZMID_LoadDemoJourney(0), 0);
    const MapSettings during = ReadSettings();
    EXPECT_EQ(during.mapMode, c.mapMode);
    EXPECT_EQ(during.scale, c.scale);
    EXPECT_EQ(during.engine3dData, c.engine3dData);
    EXPECT_EQ(MEK_GetParam(46), c.calcOption);
    EXPECT_EQ(during.freeCamera, 0) << "the demo's camera follows the car";
    // Heading-up rows have -1 here, so their demoElevation is not checked either.
    if (c.pitch >= 0) {
      EXPECT_EQ(Registry(0x402), c.demoElevation);
      EXPECT_EQ(MainMap().elevation, c.pitch);
    }
    EXPECT_EQ(MainMap().centerX, Deg(116.29)) << "the map stands at the start";
    EXPECT_EQ(MainMap().centerY, Deg(39.955));
    EXPECT_EQ(view_->record().demoActive, 1);
    EXPECT_EQ(view_->record().demoKind, 2);
    EXPECT_STREQ(FirstJourneyPoint().firstText, "Home");

    ASSERT_EQ(QZMID_StopRouteDemo(), 0);
    if (c.pitchAfter >= 0) {
      EXPECT_EQ(MainMap().elevation, c.pitchAfter);
    }
    EXPECT_EQ(MEK_GetParam(85), c.freeCamera ? 1 : 0) << "the free camera as it was";
    // The free camera turns the engine's map its own way; without it the
    // settings read as before the demo.
    if (!c.freeCamera) {
      EXPECT_EQ(ReadSettings(), before);
    }
    EXPECT_EQ(MainMap().centerX, kCarX) << "the map is back at the car";
    EXPECT_EQ(MainMap().centerY, kCarY);
    EXPECT_EQ(view_->record().demoActive, 0);
    EXPECT_EQ(view_->record().demoKind, 0);
    EXPECT_STREQ(FirstJourneyPoint().firstText, "user");
  }
}

TEST_F(RouteDemoTest, ASecondJourneyKeepsWhatTheFirstSaved) {
  mapwriter::DemoJourneyText journey = Journey("Demo");
  journey.mapMode = 2;
  journey.scaleLevel = 4;
  WriteResource("routedemo.ini", mapwriter::RouteDemoText({journey, journey}));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  const MapSettings before = ReadSettings();
  ASSERT_EQ(QZMID_LoadDemoJourney(0), 0);
  // Loaded while the first demo still holds the map. If this load saved the settings again, the
  // stop would restore the first demo's mode 2 and scale 4 as the user's.
  ASSERT_EQ(QZMID_LoadDemoJourney(1), 0);
  ASSERT_EQ(QZMID_StopRouteDemo(), 0);
  EXPECT_EQ(ReadSettings(), before);
  EXPECT_STREQ(FirstJourneyPoint().firstText, "user");
  EXPECT_EQ(MainMap().centerX, kCarX);

  // Differs from the 9 that SetUp chose, so a second restore would show.
  SetRegistry(0x403, 3);
  ASSERT_EQ(QZMID_StopRouteDemo(), 0);
  EXPECT_EQ(Registry(0x403), 3) << "a stop without a demo puts nothing back";
}

TEST_F(RouteDemoTest, ARefusedLoadLeavesTheMapTheFlagsAndTheJourneyAlone) {
  mapwriter::DemoJourneyText alone = Journey("Alone");
  // Unlike the user's flat map, so a load that set the map before it was refused would show in the
  // settings.
  alone.mapMode = 2;
  alone.pointCodes[6].clear();  // the start only
  mapwriter::DemoJourneyText atSea = Journey("At sea");
  atSea.pointCodes[0] = Code(150.0, 10.0);
  WriteResource("routedemo.ini", mapwriter::RouteDemoText({alone, atSea}));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  const struct {
    // Row 0 has no destination, row 1 starts at a place off the map's roads, and rows 2 and -1 lie
    // just outside the list of two.
    int row, result;
  } cases[] = {{0, kMidEngineFailed}, {1, kMidNoResult}, {2, kMidBadArgument}, {-1, kMidBadArgument}};
  // Read once for all the cases, so a change left by one refused load also shows in those after
  // it.
  const MapSettings before = ReadSettings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(QZMID_LoadDemoJourney(c.row), c.result);
    EXPECT_EQ(ReadSettings(), before);
    EXPECT_EQ(view_->record().demoActive, 0);
    EXPECT_EQ(view_->record().demoKind, 0);
    EXPECT_STREQ(FirstJourneyPoint().firstText, "user") << "the journey before the load";
    EXPECT_EQ(FirstJourneyPoint().x, user_.x);
  }
  SetRegistry(0x403, 3);
  ASSERT_EQ(QZMID_StopRouteDemo(), 0);
  EXPECT_EQ(Registry(0x403), 3) << "nothing was saved to put back";
}

}  // namespace

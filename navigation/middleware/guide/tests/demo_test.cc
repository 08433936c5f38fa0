// The demonstrations through the exports: the journeys of a writer-made
// "routedemo.ini" listed in the engine's language and loaded into the
// journey, a route calculated and driven by the simulation with its prompts
// spoken, the earlier journey restored; a file of 51 journeys; the model
// list with a category of seven models; the model camera's rotation.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/middemo.h"
#include "guidemid/midparam.h"
#include "guidemid/midutil.h"
#include "mapwriter/demo_files.h"
#include "mapwriter/formats.h"
#include "platform/root_testing.h"

namespace {

constexpr const char* kResFolder = "/sdcard/navi/res/";

std::vector<std::string> g_spoken;
void Speak(const char* text, tagQSPEACHTEXT) { g_spoken.emplace_back(text); }

class DemoTest : public GuideCity {
 protected:
  void SetUp() override {
    GuideCity::SetUp();
    std::snprintf(MidCfg_GetResPath(), kMidPathSize, "%s", kResFolder);
    std::filesystem::create_directories(device_.path() + kResFolder);
    g_spoken.clear();
  }
  void TearDown() override {
    MidDemo_Cleanup();
    GuideCity::TearDown();
  }
  void WriteResource(const std::string& name, const std::string& text) const {
    std::ofstream(device_.path() + kResFolder + name, std::ios::binary) << text;
  }
  static std::string Code(double x, double y) {
    const tagQCOORD position{Deg(x), Deg(y)};
    char code[16] = {};
    EXPECT_EQ(QZMID_GeoCoordToSP(&position, code, sizeof code), 0);
    return code;
  }
  mapwriter::DemoJourneyText Journey(const std::string& name) const {
    mapwriter::DemoJourneyText journey;
    journey.name = name;
    journey.pointNames[0] = "Home";
    journey.pointCodes[0] = Code(116.29, 39.955);
    journey.pointNames[6] = "Shop";
    journey.pointCodes[6] = Code(116.33, 39.962);
    return journey;
  }

  platform::ScopedRoot device_;
};

TEST_F(DemoTest, AJourneyOfTheFileIsLoadedAndDrivenBySimulation) {
  WriteResource("routedemo.ini", mapwriter::RouteDemoText({Journey("West::West road"), Journey("East")}));
  tagQDEMOJOURNEYLIST* list = nullptr;
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, 2);
  EXPECT_STREQ(list->items[0].name, "West");
  EXPECT_EQ(list->items[1].value, 1);
  MEK_SetParam(34, 1);  // English names
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  EXPECT_STREQ(list->items[0].name, "West road");
  EXPECT_STREQ(list->items[1].name, "East") << "a missing name takes the first";

  const tagQPOI before = Poi(116.30, 39.94, "before");
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &before), 0);
  EXPECT_EQ(QZMID_LoadDemoJourney(2), kMidBadArgument);
  ASSERT_EQ(QZMID_LoadDemoJourney(0), 0);
  tagQPOI* points = nullptr;
  QZMID_GetJourneyPoint(&points);
  EXPECT_STREQ(points[0].firstText, "Home");
  EXPECT_STREQ(points[6].firstText, "Shop");
  EXPECT_NEAR(points[6].x, Deg(116.33), 20);

  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  ASSERT_EQ(QZMID_AddGuideRoute(route), 0);
  ASSERT_EQ(QZMID_GuideTheRoute(route), 0);
  ASSERT_EQ(QZMID_StartGuidance(), 0);
  const MidSoundCallback callback{Speak};
  QZMID_SetSoundCallback(&callback);
  ASSERT_EQ(QZMID_StartDemo(), 0);
  MEK_SetParam(34, 0);  // Chinese prompts
  int steps = 0;
  tagQMANEUVERINFO* info = nullptr;
  for (int tick = 1; tick < 20000 && QZMID_Demoing(tick * 100) == 0; ++tick) {
    ++steps;
    if (QZMID_GetManeuverInfo(&info) == 0 && info->type == 99) break;
  }
  EXPECT_GT(steps, 50);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->type, 99) << "the simulated car arrives";
  ASSERT_FALSE(g_spoken.empty());
  EXPECT_NE(g_spoken.back().find(mapwriter::Gbk("目的地")), std::string::npos);
  EXPECT_EQ(QZMID_StopDemo(), 0);

  ASSERT_EQ(QZMID_StopRouteDemo(), 0);
  EXPECT_STREQ(points[0].firstText, "before") << "the journey before the demo";
  EXPECT_EQ(points[6].x, 0);
}

TEST_F(DemoTest, AFileOfFiftyOneJourneysIsReadUpToTheFiftieth) {
  std::vector<mapwriter::DemoJourneyText> journeys;
  for (int i = 0; i < 51; ++i) journeys.push_back(Journey("J" + std::to_string(i)));
  WriteResource("routedemo.ini", mapwriter::RouteDemoText(journeys));
  tagQDEMOJOURNEYLIST* list = nullptr;
  EXPECT_EQ(QZMID_GetDemoJourneyList(&list), kMidNoResult);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(QZMID_GetDemoJourneyList(&list), 0);
  ASSERT_EQ(list->count, 50);
  EXPECT_STREQ(list->items[49].name, "J49");
}

TEST_F(DemoTest, ModelsAreReadUpToSixACategoryAndTheCameraTurns) {
  mapwriter::DemoCategoryText towers{"Towers::Towers EN", {}};
  for (int i = 0; i < 7; ++i) towers.models.push_back({"T" + std::to_string(i), Code(116.30, 39.95), 3, 4, 300});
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
  for (int i = 0; i < 179; ++i) QZMID_ModelDemoing();
  MidParam_Get(kMidParamRotation, &angle);
  EXPECT_EQ(angle, 2) << "358 + 2 wraps to the step, never 0";
}

}  // namespace

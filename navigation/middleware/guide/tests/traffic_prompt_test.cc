// Traffic event prompts over the writer's city and its traffic data: events
// handed through QZMID_TMC_Update reach the engine's event list and change
// what is spoken at the next move of the car; on a guided route only the
// event on the route ahead is spoken ("ahead"); each event once; the
// distance limit and the car's heading decide which events count.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "guide_city.h"
#include "guidemid/midevent_prompts.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midtext_phrases.h"
#include "guidemid/midtmc.h"
#include "guidemid/midview_fix_services.h"
#include "mapengine/mapengine_loc.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/traffic_data.h"
#include "navi/mek_loc_records.h"
#include "opened_view.h"

namespace {

constexpr int32_t kAccident = 0x2109FF, kJam = 0x290200;
constexpr double kMetresPerMicroDegreeY = 0.1111536;  // near 39.9 N

struct Spoken {
  std::string text;
  tagQSPEACHTEXT kind;
};
std::vector<Spoken> g_spoken;
void Speak(const char* text, tagQSPEACHTEXT kind) { g_spoken.push_back({text, kind}); }

class TrafficPrompts : public GuideCity {
 protected:
  void SetUp() override {
    mapwriter::WriteTrafficLocationMode(root_, mapwriter::MakeTrafficCity(maps_), 0);
    GuideCity::SetUp();
    view_.emplace();
    MidText_InitPhrases();
    MEK_SetParam(34, 1);  // English phrases
    ASSERT_EQ(MEK_TmcSelectCityDir(110100), 1);
    MEK_SetParam(19, 1);  // traffic display on
    SetLimits(3000);
    g_spoken.clear();
    const MidSoundCallback callback{Speak};
    ASSERT_EQ(QZMID_SetSoundCallback(&callback), 0);
    PlaceCar(Deg(116.29), Deg(39.956), 90);
  }
  void TearDown() override {
    MidTmc_Cleanup();
    MidTmcPrompt_Cleanup();
    MEK_LOC_UnInit();
    view_.reset();
    GuideCity::TearDown();
  }
  static void SetLimits(int32_t metres) {
    for (MidParamId id : {0x607, 0x608, 0x609, 0x610}) ASSERT_EQ(MidParam_Set(id, &metres), kMidParamDone);
  }
  // The car where positioning and the view hold it, heading in degrees
  // counter-clockwise from east.
  static void PlaceCar(int32_t x, int32_t y, int32_t heading) {
    MEK_LOC_UnInit();
    const tagMEKLOCCONFIG config{0, 4};
    const tagMEKLOCSTORAGE storage{0, 0, 0, 0, x, y, heading * 100};
    ASSERT_EQ(MEK_LOC_Init(&config, &storage), 1);
    tagMEKLOCINFO car{};
    car.x = x;
    car.y = y;
    car.heading = heading;
    MidView_StoreCarPosition(&car);
  }
  struct Event {
    uint32_t id;
    int32_t kind;
    double x, y;
  };
  // The decoded messages as the codec hands them over.
  static int Update(const std::vector<Event>& events) {
    std::vector<TrafficEventDetail> details(events.size());
    std::vector<TrafficContent> content(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      details[i].messageId = events[i].id;
      details[i].x = static_cast<uint32_t>(Deg(events[i].x));
      details[i].y = static_cast<uint32_t>(Deg(events[i].y));
      content[i] = {0, events[i].kind, 1001, 0, 1, 0, 0, events[i].kind, 0, &details[i]};
    }
    return QZMID_TMC_Update(content.data(), static_cast<int>(content.size()));
  }
  static std::vector<std::string> Heard() {
    std::vector<std::string> texts;
    for (const Spoken& s : g_spoken) {
      EXPECT_EQ(s.kind, kQSpeechTraffic);
      texts.push_back(s.text);
    }
    g_spoken.clear();
    return texts;
  }

  std::optional<OpenedView> view_;
};

// The number of metres a prompt reads.
int Metres(const std::string& text, const std::string& before) {
  return std::atoi(text.c_str() + before.size());
}

TEST_F(TrafficPrompts, AnUpdateChangesTheNextPromptOnAGuidedRoute) {
  ASSERT_GT(PlanCityRoute(true), 0);
  MidTmcPrompt_Announce();
  EXPECT_TRUE(Heard().empty()) << "no traffic yet";

  // An accident on the route 700 m north of the car, a jam off the route
  // to the north-east (within 90 degrees of the heading, nearer).
  ASSERT_EQ(Update({{0x10010001, kAccident, 116.29, 39.9623}, {0x10010002, kJam, 116.2935, 39.959}}), 0);
  tagMEKTMCEVENT* events = nullptr;
  int32_t count = 0;
  ASSERT_EQ(MEK_GetEventInfo(&events, &count), 1) << "the update reached the engine's event list";
  ASSERT_EQ(count, 2);
  MidTmcPrompt_Announce();
  std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 1u) << "only the event on the route while one lies there";
  EXPECT_EQ(heard[0].rfind("ahead", 0), 0u) << heard[0];
  EXPECT_NE(heard[0].find("meters traffic accident"), std::string::npos) << heard[0];
  const double north = (39.9623 - 39.956) * 1e6 * kMetresPerMicroDegreeY;
  EXPECT_NEAR(Metres(heard[0], "ahead"), north, 15) << heard[0];

  MidTmcPrompt_Announce();
  EXPECT_TRUE(Heard().empty()) << "each event is spoken once";

  // Stopping guidance forgets what was announced; without guidance both
  // events are spoken, nearest first, with their directions from the car.
  QZMID_StopGuidance();
  MidTmcPrompt_Announce();
  heard = Heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].rfind("right ahead", 0), 0u) << heard[0];
  EXPECT_NE(heard[0].find("big traffic jam warning"), std::string::npos) << heard[0];
  EXPECT_EQ(heard[1].rfind("due ahead", 0), 0u) << heard[1];
}

TEST_F(TrafficPrompts, TheLimitTheHeadingAndTheSwitchDecide) {
  ASSERT_EQ(Update({{0x20020001, kAccident, 116.29, 39.962}}), 0);
  const int32_t distance = MEK_CalcDistance(Deg(116.29), Deg(39.956), Deg(116.29), Deg(39.962));
  ASSERT_GT(distance, 600);
  struct Case {
    int32_t limit, heading;
    bool spoken;
  };
  // The event lies due north (90 degrees): spoken at the limit, not 5 m
  // beyond it, nor 91 degrees off the heading either side.
  for (const Case& c : {Case{distance - 5, 90, false}, Case{distance, 90, true}, Case{distance, 0, true},
                        Case{distance, 359, false}, Case{distance, 181, false}}) {
    MidTmcPrompt_Reset();
    SetLimits(c.limit);
    PlaceCar(Deg(116.29), Deg(39.956), c.heading);
    MidTmcPrompt_Announce();
    EXPECT_EQ(Heard().size(), c.spoken ? 1u : 0u) << c.limit << " " << c.heading;
  }
  // Headings either side of east are a few degrees apart: an event just
  // south of east (the nearer one) is right ahead of a car heading 5
  // degrees, and the northern one 85 degrees to its left.
  MidTmcPrompt_Reset();
  SetLimits(3000);
  ASSERT_EQ(Update({{0x20020002, kAccident, 116.297, 39.9558}}), 0);
  PlaceCar(Deg(116.29), Deg(39.956), 5);
  MidTmcPrompt_Announce();
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].rfind("right ahead", 0), 0u) << heard[0];
  EXPECT_EQ(heard[1].rfind("left", 0), 0u) << heard[1];

  MidTmcPrompt_Reset();
  const int32_t off = 2;
  ASSERT_EQ(MidParam_Set(0x612, &off), kMidParamDone);
  MidTmcPrompt_Announce();
  EXPECT_TRUE(Heard().empty()) << "prompts switched off";
}

}  // namespace

// Traffic event prompts over the writer's city and its traffic data: events
// handed through QZMID_TMC_Update reach the engine's event list and change
// what is spoken at the next move of the car; on a guided route only the
// event on the route ahead is spoken ("ahead"); each event once; the
// distance limit and the car's heading decide which events count.
#include <cstdlib>
#include <string>
#include <vector>

#include "failalloc/sweep.h"
#include "traffic_city.h"

namespace {

using namespace traffic_city;
using TrafficPrompts = TrafficCity;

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

// Memory running out at each block of a prompt build in turn (one block and
// every block from it on): the build answers 2 and nothing is spoken; no event
// is lost by it, so once the memory is back the next announcement speaks the
// event the failed build was taking.
TEST_F(TrafficPrompts, ABuildShortOfMemoryLosesNoEvent) {
  ASSERT_EQ(Update({{0x30030001, kAccident, 116.29, 39.962}}), 0);
  for (const failalloc::Mode mode : {failalloc::Mode::kOneBlock, failalloc::Mode::kFromThenOn}) {
    long k = 0;
    int short_ = 0;
    for (;; ++k) {
      SCOPED_TRACE(testing::Message() << "block " << k << " " << failalloc::ModeName(mode));
      MidTmcPrompt_Reset();
      failalloc::Refuse(k, mode, failalloc::kEveryAllocator);
      const int32_t answer = MidTmcPrompt_Build();
      if (failalloc::Stop() == 0) {
        EXPECT_EQ(answer, 0);
        break;
      }
      if (answer != 2) continue;  // the refused block was not the build's own
      ++short_;
      MidTmcPrompt_Announce();
      EXPECT_EQ(Heard().size(), 1u) << "the event is still to be spoken";
    }
    EXPECT_GT(short_, 0);
  }
}

}  // namespace

// The host's heartbeat and abort of a route calculation, over a writer-made
// network of 8 x 8 meshes large enough that a plan across it reports its
// progress many times: the heartbeat runs at every report, an abort asked
// from it stops the plan at that report, and the next calculation starts
// afresh.
#include <cstring>
#include <filesystem>
#include <new>

#include "gtest/gtest.h"
#include "guidemid/midcfg.h"
#include "guidemid/midguide.h"
#include "guidemid/midjourney.h"
#include "guidemid/midloc.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/data_root.h"
#include "mapwriter/generated_network.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/route_network.h"
#include "midtest/doubles.h"
#include "route_plan_seam.h"

namespace {

int g_heartbeats = 0;
int g_abortAt = 0;  // the heartbeat that asks for the abort; 0 never
void Heartbeat() {
  if (++g_heartbeats == g_abortAt) QZMID_AbortRouteCalculation();
}

class RouteHeartbeatTest : public ::testing::Test {
 protected:
  static constexpr int32_t kDataBias = 6;

  static void SetUpTestSuite() {
    grid_ = new mapwriter::GeneratedNetwork(mapwriter::MakeMeshGridNetwork(110947, 8, 8, 4, 7));
  }
  static void TearDownTestSuite() {
    delete grid_;
    grid_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(MidCfg_Load(root_.path().c_str()), 0);
    mapwriter::WriteGeneratedNetwork(root_, *grid_);
    const mapwriter::RouteNetworkPlan plan = mapwriter::MakeRouteNetwork(grid_->maps, grid_->area.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan, kDataBias);
    mapwriter::WriteNetworkGuideData(root_, grid_->maps, plan);
    std::filesystem::create_directories(root_.path() + "/user");
    ASSERT_EQ(MEK_Initialize(root_.path().c_str(), root_.path().c_str(), (root_ / "user/").c_str()), 1);
    midtest::Reset();
    MidJourney_Reset();
    MidGuide_Reset();
    g_heartbeats = 0;
    g_abortAt = 0;
  }
  void TearDown() override {
    QZMID_RegisterRouteHeartbeat(nullptr);
    MidGuide_Cleanup();
    MidJourney_Cleanup();
    MEK_Release();
    MidLoc_ResetState();
    MidCfg_Unload();
  }

  // A journey point on the middle of a road of the grid, bound as the host
  // hands a road it was given back.
  static void SetPoint(int slot, const mapwriter::CityRoad& road) {
    const int32_t x = (road.points[0].x + road.points[1].x) / 2, y = (road.points[0].y + road.points[1].y) / 2;
    tagMEKBINDROAD* found = nullptr;
    const int n = MEK_GetBindRoad(&found, x, y, -1);
    ASSERT_GT(n, 0);
    MidJourneyRoadInfo info{};
    std::memcpy(info.words, &found[0], sizeof info.words);
    tagQPOI poi{};
    poi.x = x;
    poi.y = y;
    ASSERT_EQ(QZMID_AddJourneyPointByRoadInfo(slot, &poi, &info), 0);
  }
  // From one corner of the grid to the opposite one.
  static void AcrossTheGrid() {
    SetPoint(0, grid_->maps.roads.front());
    SetPoint(6, grid_->maps.roads.back());
  }

  static mapwriter::GeneratedNetwork* grid_;
  mapwriter::DataRoot root_;
};
mapwriter::GeneratedNetwork* RouteHeartbeatTest::grid_ = nullptr;

TEST_F(RouteHeartbeatTest, TheHeartbeatRunsAtEveryReportAndAnAbortStopsThePlan) {
  AcrossTheGrid();
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat(Heartbeat), 0);
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  EXPECT_GT(route, 0);
  const int whole = g_heartbeats;
  ASSERT_GT(whole, 3) << "a plan across the grid reports its progress";

  struct Case {
    int multi, abortAt, answer;
  };
  const Case cases[] = {{0, 1, kMidRouteNoPlan},
                        {0, 3, kMidRouteNoPlan},
                        {1, 2, kMidRouteNoPlan},
                        {0, 0, 0},  // no abort left over from the last plan
                        {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "multi " << c.multi << " abort at " << c.abortAt);
    g_heartbeats = 0;
    g_abortAt = c.abortAt;
    route = count = 0;
    EXPECT_EQ(QZMID_StartRouteCalculation(c.multi, &route, &count, 0), c.answer);
    if (c.abortAt > 0) {
      EXPECT_EQ(g_heartbeats, c.abortAt) << "stopped at the report after the abort";
    } else {
      EXPECT_GE(g_heartbeats, c.multi ? whole : whole - 1);
      EXPECT_GT(route, 0);
    }
  }
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat(nullptr), 0);
  g_heartbeats = 0;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  EXPECT_EQ(g_heartbeats, 0) << "no heartbeat registered";
}

// An abort asked between calculations is kept for the next one, which stops
// at its first report; the one after runs whole.
TEST_F(RouteHeartbeatTest, AnAbortBeforeThePlanStopsItAtTheFirstReport) {
  AcrossTheGrid();
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat(Heartbeat), 0);
  ASSERT_EQ(QZMID_AbortRouteCalculation(), 0);
  int route = 0, count = 0;
  EXPECT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), kMidRouteNoPlan);
  EXPECT_EQ(g_heartbeats, 1);
  EXPECT_EQ(QZMID_RouteRecalculate(&route), 0) << "the abort was used up";
  EXPECT_GT(g_heartbeats, 3);
}

// A calculation that throws after the host asked for its abort (the plan's
// memory running short): the export answers its failure, and the abort and
// the idle flag do not outlive it; the next calculation, and the
// recalculation after it, run whole.
TEST_F(RouteHeartbeatTest, ACalculationThatThrowsLeavesTheNextOneWhole) {
  AcrossTheGrid();
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat(Heartbeat), 0);
  for (bool recalculation : {false, true}) {
    SCOPED_TRACE(recalculation ? "recalculation" : "calculation");
    guidetest::g_nextPlanStep = [] {
      QZMID_AbortRouteCalculation();
      throw std::bad_alloc();
    };
    int route = 0, count = 0;
    EXPECT_EQ(recalculation ? QZMID_RouteRecalculate(&route) : QZMID_StartRouteCalculation(0, &route, &count, 0),
              kMidEngineFailed);
    g_heartbeats = 0;
    ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
    EXPECT_GT(route, 0);
    EXPECT_GT(g_heartbeats, 3) << "the plan ran whole";
  }
}

// A host heartbeat that throws (its own memory running short) stops the
// calculation at that report; the exception does not cross the engine, the
// export answers its failure and the next calculation runs whole.
TEST_F(RouteHeartbeatTest, AHeartbeatThatThrowsStopsThePlanAndAnswersItsFailure) {
  AcrossTheGrid();
  static int s_reports = 0;
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat([] {
              ++s_reports;
              throw std::bad_alloc();
            }),
            0);
  for (bool recalculation : {false, true}) {
    SCOPED_TRACE(recalculation ? "recalculation" : "calculation");
    s_reports = 0;
    int route = 0, count = 0;
    EXPECT_EQ(recalculation ? QZMID_RouteRecalculate(&route) : QZMID_StartRouteCalculation(0, &route, &count, 0),
              kMidEngineFailed);
    EXPECT_EQ(s_reports, 1) << "stopped at the report that threw";
  }
  ASSERT_EQ(QZMID_RegisterRouteHeartbeat(Heartbeat), 0);
  g_heartbeats = 0;
  int route = 0, count = 0;
  ASSERT_EQ(QZMID_StartRouteCalculation(0, &route, &count, 0), 0);
  EXPECT_GT(route, 0);
  EXPECT_GT(g_heartbeats, 3) << "the plan ran whole";
}

}  // namespace

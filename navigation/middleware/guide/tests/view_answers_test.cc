// What the view asks of guidance and the journey over a route guided on the
// writer's city: the current road and whether a maneuver lies ahead, both
// gone when guidance stops; the journey's start cleared on its own; the
// guide flags, none while the main map is browsed.
#include "guide_city.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney_services.h"
#include "guidemid/midguide.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_settings.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_sim.h"

namespace {

using ViewAnswersTest = GuideCity;

TEST_F(ViewAnswersTest, CurrentRoadAndManeuverWhileGuiding) {
  EXPECT_STREQ(MidGuide_GetCurrentRoadName(), "");
  EXPECT_EQ(MidGuide_HasCurrentManeuver(), 0);
  PlanCityRoute(true);
  EXPECT_EQ(MidGuide_HasCurrentManeuver(), 0) << "no guide information fetched yet";
  tagQMANEUVERINFO* info = nullptr;
  ASSERT_EQ(QZMID_GetManeuverInfo(&info), 0);
  EXPECT_EQ(MidGuide_HasCurrentManeuver(), 1);
  ASSERT_NE(info->roadName[0], '\0') << "the writer's roads are named";
  EXPECT_STREQ(MidGuide_GetCurrentRoadName(), info->roadName);

  QZMID_StopGuide();
  EXPECT_STREQ(MidGuide_GetCurrentRoadName(), "");
  EXPECT_EQ(MidGuide_HasCurrentManeuver(), 0);
}

// The guide flags the host reads, set on the simulated drive of the guided
// route, are all clear while the main map is browsed (moved away from the
// car) and back once it follows the car again.
TEST_F(ViewAnswersTest, GuideFlagsAreClearWhileTheMainMapIsBrowsed) {
  constexpr int32_t kFixLimit = 400;
  ASSERT_EQ(MidView_InitSettings(), 0);
  PlanCityRoute(true);
  ASSERT_EQ(MEK_StartSimulate(), 1);
  int flags = 0;
  for (int32_t fix = 0; fix < kFixLimit && flags == 0; ++fix) {
    tagMEKLOCINFO location{};
    ASSERT_EQ(MEK_Simulating(&location, 0), 1) << "the drive ended without a guide flag";
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    ASSERT_EQ(QZMID_GetGuideFlags(&flags), 0);
  }
  ASSERT_NE(flags, 0);
  const int following = flags;
  MidView_SetObjectSlot(nullptr, kMidViewBrowsed);
  ASSERT_EQ(QZMID_GetGuideFlags(&flags), 0);
  EXPECT_EQ(flags, 0);
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
  ASSERT_EQ(QZMID_GetGuideFlags(&flags), 0);
  EXPECT_EQ(flags, following);
  MEK_EndSimulate();
  MidView_FreeSettings();
}

TEST_F(ViewAnswersTest, OnlyTheStartPointIsCleared) {
  const tagQPOI start = Poi(116.29, 39.955, "start"), end = Poi(116.33, 39.962);
  ASSERT_EQ(QZMID_AddJourneyPoint(0, &start), 0);
  ASSERT_EQ(QZMID_AddJourneyPoint(6, &end), 0);
  MidJourney_ClearStartPoint();
  tagQPOI* points = nullptr;
  QZMID_GetJourneyPoint(&points);
  EXPECT_EQ(points[kMidJourneyStart].x, 0);
  EXPECT_EQ(points[kMidJourneyStart].y, 0);
  EXPECT_STREQ(points[kMidJourneyStart].firstText, "start") << "only its position";
  EXPECT_EQ(points[6].x, end.x);
}

}  // namespace

// What the view asks of guidance and the journey over a route guided on the
// writer's city: the current road and whether a maneuver lies ahead, both
// gone when guidance stops; the journey's start cleared on its own.
#include "guide_city.h"
#include "guidemid/midguide_services.h"
#include "guidemid/midjourney_services.h"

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

// The route-choice frame (class 10) through the view's frame exports: two
// routes the real engine plans over the writer's city held in guidance's
// slots, and the pre-draw's overview of where they part.
#include <vector>

#include "frametest/city_route.h"
#include "frametest/compose_layout.h"
#include "guidemid/midview_frames.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

using frametest::Deg;

constexpr int32_t kChoiceClass = 10;
constexpr int32_t kMargin = 20;

class ComposeChoiceTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  }
  void TearDown() override {
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    PaintTest::TearDown();
  }
  // A plan through the journey records, handed to guidance's slots.
  static tagMEKROUTE* Held(std::vector<tagMEKBINDROAD> journey) {
    tagMEKROUTEREQUEST request{};
    request.journeyCount = int32_t(journey.size());
    request.journey = journey.data();
    auto* route = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    EXPECT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    if (route != nullptr) EXPECT_EQ(MEK_AddGuideRoute(route), 1);
    return route;
  }
  tagMEKBINDROAD On(double x1, double y1, double x2, double y2, double along) const {
    tagMEKBINDROAD r{};
    EXPECT_TRUE(frametest::CityRoadPoint(maps_, x1, y1, x2, y2, along, &r));
    return r;
  }
};

// Both start up the street at 116.29 E and end up the street at 116.33 E;
// the first turns east at 39.88 N, the second goes on north through a
// waypoint and turns east at 39.91 N. The pre-draw fetches the overview of
// the stretch where they part, the guided route first: each route's parting
// segments lie in the frame.
TEST_F(ComposeChoiceTest, PreDrawFetchesWhereTheRoutesPart) {
  const tagMEKBINDROAD start = On(116.29, 39.85, 116.29, 39.88, 0.05);
  const tagMEKBINDROAD end = On(116.33, 39.88, 116.33, 39.91, 0.7);
  tagMEKROUTE* first = Held({start, end});
  tagMEKROUTE* second = Held({start, On(116.29, 39.88, 116.29, 39.91, 0.5), end});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(MEK_StartGuide(first), 1);

  ASSERT_EQ(QZMID_PreDrawMap(kChoiceClass), 0);
  const tagMEKOVERVIEWDATA* overview = view_->overview10;
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->kind, kMekOverviewDiffer);
  ASSERT_EQ(overview->pathCount, 2) << "the guided route and the other slot route";
  EXPECT_NE(MEK_GetCurOverviewMapObject(kMekOverviewDiffer), nullptr);
  const char* names[] = {"the guided route", "the other route"};
  for (int32_t i = 0; i < overview->pathCount; ++i) {
    EXPECT_GE(frametest::PathSegmentMiddles(overview->paths[i], kWidth, kHeight, kMargin).size(), 2u)
        << names[i] << ": its parting segments in the frame";
  }
}

}  // namespace
}  // namespace painttest

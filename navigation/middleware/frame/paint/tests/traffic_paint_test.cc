// The traffic painters: the engine's traffic lines over the writer's traffic
// city with one street jammed (PNG under <build>/frames/guidemid_frame_paint/)
// and the route's traffic states by a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "guidemid/midpaint_route.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_rtic.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

constexpr int32_t kCityCode = 110100;

class TrafficPaintTest : public PaintTest {
 protected:
  // Location `code` in the state in both directions.
  static void SetBoth(uint16_t code, uint32_t state) {
    tagMEKTRAFFICEVENT messages[2] = {};
    for (int d = 0; d < 2; ++d) {
      messages[d].kind = state;
      messages[d].location = code;
      messages[d].direction = d;
      messages[d].extent = 1;
    }
    ASSERT_EQ(MEK_SetTrafficEvent(messages, 2), 1);
  }
  const mapwriter::CityRoad& Street(size_t i) const {
    const mapwriter::TrafficRoadRef ref = traffic_.locations[i].positiveRoads[0];
    for (const mapwriter::CityRoad& road : traffic_.roads)
      if (road.mesh == ref.mesh && road.roadId == ref.road) return road;
    throw std::runtime_error("street without shape");
  }
  // Street 1 jammed, the map on its middle; the engine's lines.
  int32_t JammedStreetLines(tagMEKTRAFFICLINE** lines) {
    EXPECT_EQ(MEK_TmcSelectCityDir(kCityCode), 1);
    MEK_SetParam(19, 1);
    SetBoth(1002, 4);
    const mapwriter::CityRoad& street = Street(1);
    middle_ = {(street.points.front().x + street.points.back().x) / 2, street.points.front().y};
    Look(middle_.x, middle_.y, 7);
    return MEK_GetTrafficInfo(lines, main_);
  }

  mapwriter::Point middle_{};
};

TEST_F(TrafficPaintTest, JammedStreetOfTheEngineInTheJammedColour) {
  tagMEKTRAFFICLINE* lines = nullptr;
  const int32_t count = JammedStreetLines(&lines);
  ASSERT_GT(count, 0);
  EXPECT_EQ(MidPaint_TrafficInfo(lines, count), 1);
  Save("traffic_jammed_street");
  const MidRasterPoint at = Screen(middle_.x, middle_.y);
  ASSERT_GT(at.x, 0);
  // The engine draws a street's line to the right of travel: look across it.
  int jammed = 0;
  for (int d = -8; d <= 8; ++d) jammed += Rgb(at.x, at.y + d) == kJammed;
  EXPECT_GT(jammed, 0);
  EXPECT_EQ(Rgb(at.x, at.y - 30), kBackground);
}

TEST_F(TrafficPaintTest, NothingWhileTrafficIsHiddenOrWithTheReducedColoursForAJam) {
  tagMEKTRAFFICLINE* lines = nullptr;
  const int32_t count = JammedStreetLines(&lines);
  ASSERT_GT(count, 0);
  SetParam(0x600, 0);
  EXPECT_EQ(MidPaint_TrafficInfo(lines, count), 0);
  SetParam(0x600, 1);
  SetSetting(16, 1);  // states 4 and 5 not drawn
  EXPECT_EQ(MidPaint_TrafficInfo(lines, count), 1);
  const MidRasterPoint at = Screen(middle_.x, middle_.y);
  for (int d = -8; d <= 8; ++d) EXPECT_NE(Rgb(at.x, at.y + d), kJammed) << d;
}

// One route piece per state: states 1-5 in their classes, one pixel wider
// than the class width; 0 and 6 not drawn.
TEST_F(PaintTest, RouteTrafficStatesByClass) {
  const uint32_t expected[7] = {kBackground, kFree, kSlow, kSlow, kJammed, kJammed, kBackground};
  std::vector<std::vector<int32_t>> points;
  std::vector<tagMEKPATHLINE> pieces(7);
  for (int32_t state = 0; state < 7; ++state) {
    const int32_t y = 40 + 60 * state;
    points.push_back({100, y, 700, y});
  }
  for (int32_t state = 0; state < 7; ++state) {
    pieces[state].trafficState = state;
    pieces[state].pointCount = 2;
    pieces[state].points = points[state].data();
  }
  view_->greyMode = 1;
  EXPECT_EQ(MidPaint_TrafficLinks(pieces.data(), 7), 1);
  EXPECT_EQ(view_->greyMode, 1);
  Save("traffic_route_states");
  for (int32_t state = 0; state < 7; ++state) {
    const int32_t y = 40 + 60 * state;
    EXPECT_EQ(Rgb(400, y), expected[state]) << state;
    // Width 5 + 1: three rows each side of the centre are covered, not five.
    EXPECT_EQ(Rgb(400, y + 5), kBackground) << state;
  }
  EXPECT_EQ(MidPaint_TrafficLinks(nullptr, 0), 0);
}

}  // namespace
}  // namespace painttest

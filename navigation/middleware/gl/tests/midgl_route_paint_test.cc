// The GL frame's route, traffic and arrow painters through the real drawing
// engine on the 800 x 480 pbuffer: a route the real engine plans over the
// writer's city, a street the writer's traffic data jams, the passed part
// and its switch, the arrow marks and the turn arrow's gates, checked at
// sampled pixels in the palette's colours (PNGs under
// <build>/frames/draw3d/guidemid_gl_*).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "frametest/compose_traffic.h"
#include "gl_city_fixture.h"
#include "gl_ground_view.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"

namespace gltest {
namespace {

using namespace painttest;

class GlRouteTest : public GlCityTest {
 protected:
  void TearDown() override {
    MEK_FreePathObject(&path_);
    MEK_ClearGuideRoute();
    GlCityTest::TearDown();
  }
  static tagMEKBINDROAD Bound(const mapwriter::CityRoad& road) {
    tagMEKBINDROAD r{};
    r.meshNo = road.mesh;
    r.roadId = road.roadId;
    r.chinaRoadId = road.countryId;
    r.x = (road.points.front().x + road.points.back().x) / 2;
    r.y = (road.points.front().y + road.points.back().y) / 2;
    return r;
  }
  // From the middle of the city's first road to the middle of a road some
  // 0.02-0.04 degrees away, the map on the first one at level 9.
  void PlanRoute() {
    const mapwriter::CityRoad* from = nullptr;
    const mapwriter::CityRoad* to = nullptr;
    for (const mapwriter::CityRoad& road : maps_.roads) {
      if (!road.listA || road.points.size() < 2) continue;
      if (from == nullptr) {
        from = &road;
        continue;
      }
      const tagMEKBINDROAD a = Bound(*from), b = Bound(road);
      const int64_t reach = std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y);
      if (reach > 20000 && reach < 40000) {
        to = &road;
        break;
      }
    }
    ASSERT_TRUE(from != nullptr && to != nullptr);
    std::vector<tagMEKBINDROAD> journey = {Bound(*from), Bound(*to)};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = int32_t(journey.size());
    request.journey = journey.data();
    const intptr_t planned = MEK_GetRoutePlan(&request);
    ASSERT_GT(planned, 0) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(reinterpret_cast<tagMEKROUTE*>(planned)), 1);
    Look(journey[0].x, journey[0].y, 9);
    ASSERT_GT(MEK_GetPathObject(reinterpret_cast<tagMEKROUTE*>(planned), &path_, main_), 0);
    ASSERT_GT(path_.lineCount, 0);
  }
  void MarkAhead(bool ahead) {
    for (int32_t i = 0; i < path_.lineCount; ++i) {
      path_.lines[i].flags = uint8_t(ahead ? path_.lines[i].flags | kMekPathAhead : path_.lines[i].flags & ~kMekPathAhead);
    }
  }
  // Middles of the route's on-screen segments at least 30 pixels long.
  std::vector<MidRasterPoint> Middles() const {
    std::vector<MidRasterPoint> middles;
    for (int32_t i = 0; i < path_.lineCount; ++i) {
      const tagMEKPATHLINE& piece = path_.lines[i];
      for (int32_t k = 1; k < piece.pointCount; ++k) {
        const int32_t* a = piece.points + 2 * (k - 1);
        const int32_t* b = piece.points + 2 * k;
        const MidRasterPoint m{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        if (std::hypot(b[0] - a[0], b[1] - a[1]) >= 30 && m.x > 20 && m.x < kWidth - 20 && m.y > 20 &&
            m.y < kHeight - 20) {
          middles.push_back(m);
        }
      }
    }
    return middles;
  }
  // How many of the middles show the colour.
  int MiddlesIn(const std::vector<MidRasterPoint>& middles, uint32_t colour) const {
    int n = 0;
    for (const MidRasterPoint& m : middles) n += GlRgb(m.x, m.y) == colour;
    return n;
  }

  tagMEKPATHOBJECT path_{};
};

TEST_F(GlRouteTest, PlannedRouteInTheRouteColourOverItsOutline) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  MarkAhead(true);
  view_->greyMode = 1;
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &path_, 0, 0), 1);
  EXPECT_EQ(view_->greyMode, 1);  // off while drawing only
  Read("route_planned");
  const std::vector<MidRasterPoint> middles = Middles();
  ASSERT_FALSE(middles.empty());
  EXPECT_EQ(MiddlesIn(middles, kRouteMain), int(middles.size()));
  const MidRasterPoint m = middles.front();
  EXPECT_GT(Across(m.x, m.y, kRouteOuter, kRouteOutline), 0);  // the wider outline beside the fill
  EXPECT_EQ(Across(m.x, m.y, kRouteOuter, kSecondary), 0);
}

// The passed part (flag 0x20 clear) in colour (43, 0), in the list form and
// the segment form alike; setting 33 leaves it out of both.
TEST_F(GlRouteTest, PassedPartInItsColourUnlessSettingThirtyThreeHidesIt) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  MarkAhead(false);
  const std::vector<MidRasterPoint> middles = Middles();
  ASSERT_FALSE(middles.empty());
  struct Case {
    int32_t segmentForm, passedHidden;
    uint32_t expected;
  };
  for (const Case c : {Case{0, 0, kSecondary}, Case{1, 0, kSecondary}, Case{0, 1, kBackground},
                       Case{1, 1, kBackground}}) {
    Clear();
    SetSetting(36, c.segmentForm);
    SetSetting(33, c.passedHidden);
    EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &path_, 0, 0), 1);
    Read("route_passed_" + std::to_string(c.segmentForm) + std::to_string(c.passedHidden));
    EXPECT_EQ(MiddlesIn(middles, c.expected), int(middles.size())) << c.segmentForm << " " << c.passedHidden;
  }
}

// A hidden route layer answers 1 and draws nothing; no path, a path without
// segments or no frame answers 0; in map mode 2 with world objects fetched
// the route is left to the 2.5D painter unless forced.
TEST_F(GlRouteTest, HiddenLayerNoPathAndTheThreeDMapLeaveTheRouteUndrawn) {
  ASSERT_NO_FATAL_FAILURE(PlanRoute());
  MarkAhead(true);
  const std::vector<MidRasterPoint> middles = Middles();
  ASSERT_FALSE(middles.empty());
  SetParam(0x417, 1);
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &path_, 0, 0), 1);
  SetParam(0x417, 0);
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, nullptr, 0, 0), 0);
  tagMEKPATHOBJECT empty = path_;
  empty.lineCount = 0;
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &empty, 0, 0), 0) << "a path without segments draws nothing";
  empty.lines = nullptr;
  empty.lineCount = path_.lineCount;
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &empty, 0, 0), 0);
  EXPECT_EQ(MidGL_DrawRoute2D(main_, nullptr, &path_, 0, 0), 0) << "no frame to draw the lists on";
  int32_t worldLine = 0;
  MidGL_FrameObjects()->worldLines = &worldLine;
  MidGL_FrameObjects()->worldLineCount = 1;
  view_->mapMode = 2;
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &path_, 0, 0), 0);
  Read("route_left_to_25d");
  EXPECT_EQ(MiddlesIn(middles, kRouteMain), 0);
  EXPECT_EQ(MidGL_DrawRoute2D(main_, &bitmap_, &path_, 0, 1), 1);
  Read("route_forced");
  EXPECT_EQ(MiddlesIn(middles, kRouteMain), int(middles.size()));
}

class GlTrafficTest : public GlCityTest {
 protected:
  void SetUp() override {
    GlCityTest::SetUp();
    if (IsSkipped()) return;
    SetSetting(35, 1);
  }
};

// Street 1 of the writer's traffic city jammed (state 4) in both directions:
// the engine's traffic lines go to the frame and the traffic step draws them
// in colour (401, 0) across the street's middle.
TEST_F(GlTrafficTest, StreetTheWritersTrafficDataJamsInTheJammedColour) {
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const int32_t mx = (street.points.front().x + street.points.back().x) / 2, my = street.points.front().y;
  Look(mx, my, 7);
  tagMEKTRAFFICLINE* lines = nullptr;
  const int32_t count = MEK_GetTrafficInfo(&lines, main_);
  ASSERT_GT(count, 0);
  view_->frame.trafficLines = lines;
  view_->frame.trafficLineCount = count;
  const MidRasterPoint at = Screen(mx, my);
  ASSERT_GT(at.x, 0);

  SetParam(0x600, 0);  // traffic hidden
  MidGL_DrawTraffic2D(0);
  Read("traffic_hidden");
  EXPECT_EQ(Across(at.x, at.y, 8, kJammed), 0);

  SetParam(0x600, 1);
  MidGL_DrawTraffic2D(0);
  Read("traffic_jammed_street");
  EXPECT_GT(Across(at.x, at.y, 8, kJammed), 0);
  EXPECT_EQ(GlRgb(at.x, at.y - 30), kBackground);
  view_->frame.trafficLines = nullptr;
  view_->frame.trafficLineCount = 0;
}

// The route's traffic states (parameter 0x601 set, 0x1113 at 1) by list:
// 1 free, 2 and 3 slow, 4 and 5 jammed; state 6 is dropped.
TEST_F(GlTrafficTest, RouteTrafficStatesInTheirListColours) {
  SetParam(0x601, 1);
  SetParam(0x1113, 1);
  struct Case {
    int32_t state;
    uint32_t colour;
  };
  const Case cases[] = {{1, kFree}, {2, kSlow}, {3, kSlow}, {4, kJammed}, {5, kJammed}, {6, kBackground}};
  std::vector<std::vector<int32_t>> points;
  std::vector<tagMEKPATHLINE> segments;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const int32_t y = 60 + int32_t(i) * 60;
    points.push_back({100, y, 700, y});
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    segments.push_back(tagMEKPATHLINE{10, kMekPathAhead, 0, 0, cases[i].state, 2, points[i].data()});
  }
  view_->routeEventPath.lines = segments.data();
  view_->routeEventPath.lineCount = int32_t(segments.size());
  MidGL_DrawTraffic2D(0);
  Read("traffic_route_states");
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(GlRgb(400, 60 + int(i) * 60), cases[i].colour) << "state " << cases[i].state;
  }
  Clear();
  MidGL_DrawTraffic2D(1);  // a frame kind without a route
  Read("traffic_kind_without_route");
  EXPECT_EQ(GlRgb(400, 60), kBackground);
  // The overviews' routes: the first path of the route overview (kind 2) and
  // of the maneuver overview (3), the traffic stretch's lines (9), whose
  // fourth word is the state; here each holds the states above.
  tagMEKPATHOBJECT paths[2] = {};
  paths[0].lines = segments.data();
  paths[0].lineCount = int32_t(segments.size());
  tagMEKOVERVIEWDATA overview{};
  overview.pathCount = 2;
  overview.paths = paths;
  std::vector<tagMEKLINEOBJECT> stretchLines;
  for (const tagMEKPATHLINE& s : segments) {
    stretchLines.push_back(tagMEKLINEOBJECT{s.roadClass, s.flags, 0, 0, s.trafficState, s.pointCount, s.points});
  }
  tagMEKOVERVIEWDATA stretch{};
  stretch.mapObjects.lines = stretchLines.data();
  stretch.mapObjects.lineCount = int32_t(stretchLines.size());
  view_->routeOverview = &overview;
  view_->junctionOverview = &overview;
  view_->trafficOverview = &stretch;
  for (int32_t kind : {2, 3, 9}) {
    Clear();
    MidGL_DrawTraffic2D(kind);
    Read("traffic_route_states_of_kind_" + std::to_string(kind));
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(GlRgb(400, 60 + int(i) * 60), cases[i].colour) << "kind " << kind << ", state " << cases[i].state;
    }
  }
  view_->routeOverview = view_->junctionOverview = view_->trafficOverview = nullptr;
  view_->routeEventPath = tagMEKPATHOBJECT{};
}

// Map mode 2 without 3D city data: the line pass draws the main path's 3D
// segments on the ground and over them its traffic: the path's own states
// (parameter 0x601 set, with 0x1113 at 1) or the engine's lines (0x601 at
// 0); nothing of the traffic with the no-traffic flag, with setting 35 off,
// or with the path's states asked for while 0x1113 is 0.
class GlGroundPassTest : public GlCityTest {
 protected:
  struct Ribbon {
    tagMEKPATHLINE3D record{};
    std::vector<float> points;
  };
  static Ribbon Along(float x, int32_t state) {
    Ribbon ribbon;
    ribbon.points = {x, 0, 60, x, 0, 120, x, 0, 200};
    ribbon.record.flags = kMekPathAhead;
    ribbon.record.trafficState = state;
    ribbon.record.pointCount = 3;
    return ribbon;
  }
  // Pixels of the side (left: world x above 0) whose strongest channel is
  // the one given (0 red, 1 green, 2 blue), below the horizon.
  int Strongest(bool left, int channel) const {
    int n = 0;
    for (int y = kHeight / 2; y < kHeight; ++y) {
      for (int x = left ? 0 : kWidth / 2 + 10; x < (left ? kWidth / 2 - 10 : kWidth); ++x) {
        const uint8_t* p = picture_.At(x, y);
        const int other1 = p[(channel + 1) % 3], other2 = p[(channel + 2) % 3];
        n += p[channel] > 60 && p[channel] > other1 + 40 && p[channel] > other2 + 40;
      }
    }
    return n;
  }
};

TEST_F(GlGroundPassTest, RouteAndItsTrafficOnTheGroundUnlessTrafficIsOff) {
  std::vector<Ribbon> ribbons = {Along(20, 1), Along(-20, 4)};  // free on the left, jammed on the right
  std::vector<tagMEKPATHLINE3D> segments;
  for (Ribbon& r : ribbons) {
    r.record.points = r.points.data();
    segments.push_back(r.record);
  }
  tagMEKPATHOBJECT path{};
  path.lines3D = segments.data();
  path.line3DCount = int32_t(segments.size());
  // One engine line of state 5 (drawn jammed) over the left ribbon.
  std::vector<float> enginePoints = {20, 0, 60, 20, 0, 200};
  tagMEKTRAFFICLINE engineLine{};
  engineLine.state = 5;
  engineLine.pointCount = 2;
  engineLine.floatPoints = enginePoints.data();
  view_->mapMode = 2;
  view_->frame.mainPath = &path;
  view_->frame.trafficLines = &engineLine;
  view_->frame.trafficLineCount = 1;
  SetSetting(35, 1);
  SetParam(0x1113, 1);
  struct Case {
    int32_t source, noTraffic;
    bool freeLeft, jammedRight, jammedLeft;
    int32_t routeTraffic = 1, shown = 1;  // parameter 0x1113, setting 35
  };
  // The path's states also need 0x1113 at 1, and any traffic setting 35.
  for (const Case c : {Case{1, 0, true, true, false}, Case{0, 0, false, false, true}, Case{1, 1, false, false, false},
                       Case{1, 0, false, false, false, 0, 1}, Case{1, 0, false, false, false, 1, 0},
                       Case{0, 0, false, false, false, 1, 0}}) {
    Clear();
    ViewRecord view{};
    BeginGroundView(&view, 40, kWidth, kHeight);
    SetParam(0x601, c.source);
    SetParam(0x1113, c.routeTraffic);
    SetSetting(35, c.shown);
    MidGL_DrawLinePass(main_, &bitmap_, 0, c.noTraffic);
    const std::string what = std::to_string(c.source) + std::to_string(c.noTraffic) + std::to_string(c.routeTraffic) +
                             std::to_string(c.shown);
    Read("ground_pass_" + what);
    EXPECT_GT(Strongest(true, 2) + Strongest(false, 2), 0) << what;  // the route's blue
    EXPECT_EQ(Strongest(true, 1) > 0, c.freeLeft) << what;
    EXPECT_EQ(Strongest(false, 0) > 0, c.jammedRight) << what;
    EXPECT_EQ(Strongest(true, 0) > 0, c.jammedLeft) << what;
  }
  view_->frame.mainPath = nullptr;
  view_->frame.trafficLines = nullptr;
  view_->frame.trafficLineCount = 0;
}

class GlArrowTest : public GlCityTest {};

// Without an icon pack the icon fails to load: the painter answers 0 from
// then on, by night and again by day, and the marks are drawn instead.
TEST_F(GlArrowTest, IconThatFailsToLoadLeavesTheMarksForGood) {
  const tagMEKARROWOBJECT arrows[] = {{200, 200, 0, {0, 0}}, {500, 300, 90, {0, 0}}};
  EXPECT_EQ(MidGL_DrawOneWayIcons(&bitmap_, arrows, 2), 0);
  MidView_SetDayNightState(1, 0);
  EXPECT_EQ(MidGL_DrawOneWayIcons(&bitmap_, arrows, 2), 0);
  MidView_SetDayNightState(0, 0);
  EXPECT_EQ(MidGL_DrawOneWayIcons(&bitmap_, arrows, 2), 0);
  MidGL_DrawOneWayShapes(&bitmap_, arrows, 2);
  MidGL_DrawRouteArrowShapes(&bitmap_, arrows, 1);
  Read("arrow_marks");
  for (const tagMEKARROWOBJECT& a : arrows) EXPECT_GT(Across(a.x, a.y, 10, kOneWay), 0) << a.x;
  EXPECT_EQ(Across(350, 250, 10, kOneWay), 0);
}

using GlTurnArrowTest = painttest::RightTurnTest<GlCityTest>;

// The map's arrow needs setting 41 and level 9; the forced one is drawn at
// any level; a hidden route layer draws none.
TEST_F(GlTurnArrowTest, SettingAndLevelGateTheMapsArrowForceDrawsAtAnyLevel) {
  struct Case {
    int32_t setting, level, force, hidden;
    bool drawn;
  };
  for (const Case c : {Case{1, 8, 0, 0, false}, Case{0, 10, 0, 0, false}, Case{1, 9, 0, 0, true},
                       Case{0, 3, 1, 0, true}, Case{1, 10, 1, 1, false}}) {
    Clear();
    SetSetting(41, c.setting);
    SetParam(0x417, c.hidden);
    view_->scaleLevel = c.level;
    MidGL_DrawTurnArrow(&arrow_, c.force);
    Read("turn_arrow_" + std::to_string(c.setting) + std::to_string(c.level) + std::to_string(c.force));
    EXPECT_EQ(GlRgb(400, 300) == kTurnFill, c.drawn) << c.setting << " " << c.level << " " << c.force;
  }
}

// The head points the way the route leaves the junction, judged from the
// shaft's points, whichever of eight ways that is. The GL shaft is wider
// than its head (a half width of 18 at width 8, a head of 24 by 24): it ends
// 30 short of the tip, so only a head turned forward has pixels ahead.
TEST_F(GlTurnArrowTest, HeadPointsTheWayTheRouteLeavesInEightDirections) {
  SetSetting(41, 1);
  view_->scaleLevel = 10;
  for (const painttest::TurnWay& way : painttest::kTurnWays) {
    SCOPED_TRACE(way.name);
    Clear();
    TurnTo(way.dx, way.dy, 30);
    MidGL_DrawTurnArrow(&arrow_, 0);
    Read(std::string("turn_arrow_") + way.name);
    const HeadSides sides = Sides([this](int32_t x, int32_t y) { return GlRgb(x, y); }, kTurnFill, kTurnEdge, 24);
    EXPECT_GT(sides.ahead, 100);
    EXPECT_EQ(sides.behindBeside, 0);
  }
}

// The shaft's width: forced 8 (16 with parameter 0x40f), else 4 at level 9
// and 8 from level 10 (8 and 16 with 0x40f): the run of the arrow's pixels
// across the shaft grows by two pixels a unit of width over the run of the
// narrowest (the drawing engine's shaft spans the width each side).
TEST_F(GlTurnArrowTest, ShaftWidthByLevelForceAndParameter0x40f) {
  struct Case {
    int32_t level, force, large, width;
  };
  SetSetting(41, 1);
  int32_t narrowest = 0;
  for (const Case c : {Case{9, 0, 0, 4}, Case{10, 0, 0, 8}, Case{9, 0, 1, 8}, Case{10, 0, 1, 16},
                       Case{9, 1, 0, 8}, Case{9, 1, 1, 16}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " force " << c.force << " large " << c.large);
    Clear();
    SetParam(0x40f, c.large);
    view_->scaleLevel = c.level;
    MidGL_DrawTurnArrow(&arrow_, c.force);
    Read("turn_arrow_width_" + std::to_string(c.level) + std::to_string(c.force) + std::to_string(c.large));
    int32_t run = 0;
    for (int32_t x = 370; x <= 430; ++x) run += GlRgb(x, 300) != painttest::kBackground;
    if (c.width == 4) narrowest = run;
    ASSERT_GT(narrowest, 0);
    EXPECT_EQ(run, narrowest + 2 * (c.width - 4));
  }
  SetParam(0x40f, 0);
}

}  // namespace
}  // namespace gltest

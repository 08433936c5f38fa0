// The traffic painters: the engine's traffic lines over the writer's traffic
// city with one street jammed (PNG under <build>/frames/guidemid_frame_paint/)
// and the route's traffic states by a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frametest/compose_traffic.h"
#include "guidemid/midcfg.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_rtic.h"
#include "mapwriter/qconfig_files.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

class TrafficPaintTest : public PaintTest {
 protected:
  // Street 1 jammed, the map on its middle; the engine's lines.
  int32_t JammedStreetLines(tagMEKTRAFFICLINE** lines) {
    frametest::JamLocation(1002);
    if (HasFatalFailure()) return 0;
    const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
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

// The frame's traffic list comes from the engine only while traffic is
// configured on; the traffic step of a frame then draws it while setting 35
// is on and parameter 0x601 is 0.
TEST_F(TrafficPaintTest, FetchedTrafficListDrawnByTheFrameKindsTrafficStep) {
  uint8_t* live = MidCfg_LiveBlock();
  ASSERT_NE(live, nullptr);
  tagMEKTRAFFICLINE* lines = nullptr;
  ASSERT_GT(JammedStreetLines(&lines), 0);
  const int32_t off = 0;
  std::memcpy(live + midcfg::kTmcFlag, &off, sizeof off);
  EXPECT_EQ(MidPaint_FetchTrafficInfo(nullptr), 0);
  EXPECT_EQ(MidView_FrameState()->trafficLines, nullptr);
  const int32_t on = 1;
  std::memcpy(live + midcfg::kTmcFlag, &on, sizeof on);
  ASSERT_GT(MidPaint_FetchTrafficInfo(main_), 0);
  const MidRasterPoint at = Screen(middle_.x, middle_.y);
  auto jammedRows = [&] {
    int jammed = 0;
    for (int d = -8; d <= 8; ++d) jammed += Rgb(at.x, at.y + d) == kJammed;
    return jammed;
  };
  SetSetting(35, 0);
  MidPaint_Traffic(0);
  EXPECT_EQ(jammedRows(), 0);
  SetSetting(35, 1);
  MidPaint_Traffic(0);
  EXPECT_GT(jammedRows(), 0);
  std::memcpy(live + midcfg::kTmcFlag, &off, sizeof off);
}

// With parameter 0x601 not 0 and 0x1113 at 1 the traffic states of the frame
// kind's route: the main path (kinds 0, 7, 11), the first path of the route
// overview (2) and of the maneuver overview (3), the selected route of the
// route choice (5, 6; none outside the route count) and the stretch lines of
// kind 9, whose fourth word is the state.
TEST_F(PaintTest, RouteTrafficOfEachFrameKind) {
  std::vector<int32_t> upper{100, 100, 700, 100};
  std::vector<int32_t> lower{100, 300, 700, 300};
  tagMEKPATHLINE jammedUpper{0, 0, 0, 0, 4, 2, upper.data()};
  tagMEKPATHLINE jammedLower{0, 0, 0, 0, 4, 2, lower.data()};
  tagMEKPATHOBJECT routes[2] = {};
  routes[0].lineCount = 1;
  routes[0].lines = &jammedUpper;
  routes[1].lineCount = 1;
  routes[1].lines = &jammedLower;
  tagMEKOVERVIEWDATA choice{};
  choice.pathCount = 2;
  choice.paths = routes;
  tagMEKLINEOBJECT stretchLine{0, 0, 0, 0, 1, 2, lower.data()};
  tagMEKOVERVIEWDATA stretch{};
  stretch.mapObjects.lineCount = 1;
  stretch.mapObjects.lines = &stretchLine;
  tagMEKOVERVIEWDATA routeOverview{};  // its first path the lower route
  routeOverview.pathCount = 1;
  routeOverview.paths = &routes[1];
  tagMEKOVERVIEWDATA maneuverOverview{};  // the upper, then the lower
  maneuverOverview.pathCount = 2;
  maneuverOverview.paths = routes;
  view_->routeEventPath = routes[0];
  view_->routeOverview = &routeOverview;
  view_->junctionOverview = &maneuverOverview;
  view_->routeOverview6 = &choice;
  view_->trafficOverview = &stretch;
  SetSetting(35, 1);
  SetParam(0x601, 1);
  SetParam(0x1113, 1);
  struct Case {
    int32_t kind, selected;
    uint32_t upper, lower;
  };
  const Case cases[] = {{0, 0, kJammed, kBackground}, {11, 0, kJammed, kBackground}, {6, 1, kBackground, kJammed},
                        {5, 0, kJammed, kBackground}, {6, 2, kBackground, kBackground},
                        {2, 1, kBackground, kJammed}, {3, 1, kJammed, kBackground},
                        {9, 0, kBackground, kFree},   {4, 0, kBackground, kBackground}};
  for (const Case& c : cases) {
    frame_ = rastertest::Canvas565(kWidth, kHeight, 0, rastertest::Rgb565(kBackground));
    bitmap_.pixels = frame_.pixels();
    view_->selectedIndex = c.selected;
    MidPaint_Traffic(c.kind);
    EXPECT_EQ(Rgb(400, 100), c.upper) << c.kind << " " << c.selected;
    EXPECT_EQ(Rgb(400, 300), c.lower) << c.kind << " " << c.selected;
  }
  SetParam(0x1113, 0);
  MidPaint_Traffic(0);
  EXPECT_EQ(Rgb(400, 100), kBackground);
  view_->routeEventPath = tagMEKPATHOBJECT{};
  view_->routeOverview = nullptr;
  view_->junctionOverview = nullptr;
  view_->routeOverview6 = nullptr;
  view_->trafficOverview = nullptr;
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

// The product variant (configuration value 3 or 4) draws state 5 in its own
// class 405, the route's pieces and the engine's traffic lines alike; state
// 4 stays jammed.
TEST_F(PaintTest, StateFiveOfTheProductVariantInItsOwnClass) {
  mapwriter::QconfigDat dat;
  dat.values.SetI32(midcfg::kProductVariant, 4);
  root_.Write("config/TarvoRes/Qconfig.dat", mapwriter::QconfigDatBytes(dat));
  ASSERT_EQ(MidCfg_Load((root_ / "config/").c_str()), 0);
  ASSERT_EQ(MidCfg_IsProductVariant(), 1);
  // The route's pieces at y = 100 and 200, the engine's lines at 300 and 400.
  std::vector<int32_t> points[4] = {{100, 100, 700, 100}, {100, 200, 700, 200}, {100, 300, 700, 300}, {100, 400, 700, 400}};
  tagMEKPATHLINE pieces[2] = {};
  tagMEKTRAFFICLINE lines[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    pieces[i].trafficState = 4 + i;
    pieces[i].pointCount = 2;
    pieces[i].points = points[i].data();
    lines[i].state = static_cast<int8_t>(4 + i);
    lines[i].pointCount = 2;
    lines[i].points = points[2 + i].data();
  }
  EXPECT_EQ(MidPaint_TrafficLinks(pieces, 2), 1);
  EXPECT_EQ(MidPaint_TrafficInfo(lines, 2), 1);
  Save("traffic_product_variant_state_5");
  EXPECT_EQ(Rgb(400, 100), kJammed);
  EXPECT_EQ(Rgb(400, 200), kBlocked);
  EXPECT_EQ(Rgb(400, 300), kJammed);
  EXPECT_EQ(Rgb(400, 400), kBlocked);
  MidCfg_Unload();
}

// The engine's traffic lines by state: with setting 16 at 0 states 1-5 in
// their classes; with it on, state 3 in the jammed colour and states 4 and
// 5 left out; states 0 and 6 never drawn.
TEST_F(PaintTest, TrafficInfoStatesBySetting16) {
  struct Case {
    int32_t setting16;
    uint32_t expected[7];
  };
  const Case cases[] = {
      {0, {kBackground, kFree, kSlow, kSlow, kJammed, kJammed, kBackground}},
      {1, {kBackground, kFree, kSlow, kJammed, kBackground, kBackground, kBackground}},
  };
  // Each case on its own half of the frame.
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(cases[c].setting16);
    const int32_t left = 50 + 400 * c;
    std::vector<std::vector<int32_t>> points;
    for (int32_t state = 0; state < 7; ++state) points.push_back({left, 40 + 60 * state, left + 300, 40 + 60 * state});
    std::vector<tagMEKTRAFFICLINE> lines(7);
    for (int32_t state = 0; state < 7; ++state) {
      lines[state].state = static_cast<int8_t>(state);
      lines[state].pointCount = 2;
      lines[state].points = points[state].data();
    }
    SetSetting(16, cases[c].setting16);
    EXPECT_EQ(MidPaint_TrafficInfo(lines.data(), 7), 1);
    for (int32_t state = 0; state < 7; ++state)
      EXPECT_EQ(Rgb(left + 150, 40 + 60 * state), cases[c].expected[state]) << state;
  }
  Save("traffic_info_states_setting_16");
}

}  // namespace
}  // namespace painttest

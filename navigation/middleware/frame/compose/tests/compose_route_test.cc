// The main map frame through the view's frame exports with a route the real
// engine plans and guides over the writer's city: the route in its colour on
// its links, the junction close-up guidance shows on the way copied into the
// map around it (PNGs under <build>/frames/guidemid_frame_compose/).
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "guidemid/midframe_compose.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midsys.h"
#include "guidemid/midview_browse.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_overview.h"
#include "guidemid/midview_carinfo.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_zoom.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_route.h"
#include "mapengine/mapengine_rtic.h"
#include "mapengine/mapengine_sim.h"
#include "frametest/city_drive.h"
#include "frametest/city_route.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_map_palette.h"
#include "frametest/compose_pack.h"
#include "frametest/compose_traffic.h"
#include "mapwriter/signpost_pictures.h"
#include "compose_state.h"
#include "mapwriter/city_class_roads.h"
#include "mapwriter/junction_pictures.h"
#include "paint_fixture.h"

namespace painttest {
namespace {

using frametest::Deg;

class ComposeRouteTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
  }
  void TearDown() override {
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    const int32_t none[4] = {};
    MidParam_Set(0x101, none);
    MidParam_Set(0x107, none);
    if (zoomRectSet_) MidParam_Set(kParamZoomRect, savedZoomRect_);
    MidFrame_ResetComposeState();
    PaintTest::TearDown();
  }
  // The route frames over the whole frame, the overviews framed in the
  // rectangle of parameter 0x107 (the draw moves it to the frame origin).
  static void FrameOverviews() {
    const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
    const int32_t rect[4] = {200, 100, 599, 339};
    ASSERT_EQ(MidParam_Set(0x101, whole), kMidParamDone);
    ASSERT_EQ(MidParam_Set(0x107, rect), kMidParamDone);
  }
  // Pixels of the colour in the overview rectangle's block moved to the origin.
  int64_t InMovedBlock(uint32_t rgb) const {
    int64_t n = 0;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 400; ++x) n += Rgb(x, y) == rgb;
    return n;
  }
  // Pixels of the colour in the whole frame.
  int64_t Count(uint32_t rgb) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += Rgb(x, y) == rgb;
    return n;
  }
  // The middle of a path line's longest segment more than 20 pixels inside
  // the frame; length 0 when none.
  static frametest::SegmentMiddle LongestOnScreen(const tagMEKPATHLINE& line) {
    tagMEKPATHOBJECT path{};
    path.lineCount = 1;
    path.lines = const_cast<tagMEKPATHLINE*>(&line);
    frametest::SegmentMiddle best{-1, -1, 0};
    for (const frametest::SegmentMiddle& m : frametest::PathSegmentMiddles(path, kWidth, kHeight, 20)) {
      if (m.length > best.length) best = m;
    }
    return best;
  }
  // The engine's nearest road at the point.
  static tagMEKBINDROAD Bound(int32_t x, int32_t y) {
    tagMEKBINDROAD* roads = nullptr;
    EXPECT_GT(MEK_GetBindRoad(&roads, x, y, -1), 0);
    return roads != nullptr ? roads[0] : tagMEKBINDROAD{};
  }
  // A route north and east across the city, guided.
  void GuideRoute() { GuideRoute(Deg(116.2901), Deg(39.86), Deg(116.3301), Deg(39.90)); }
  void GuideRoute(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    tagMEKBINDROAD journey[2] = {Bound(fromX, fromY), Bound(toX, toY)};
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    const intptr_t planned = MEK_GetRoutePlan(&request);
    ASSERT_GT(planned, 0) << "last error " << std::hex << MEK_GetLastError();
    auto* route = reinterpret_cast<tagMEKROUTE*>(planned);
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    ASSERT_EQ(MEK_StartGuide(route), 1);
    route_ = route;
  }
  // A route along the street from a tenth of its way to nine tenths, guided.
  void GuideAlong(const mapwriter::CityRoad& street) {
    const mapwriter::Point a = street.points.front(), b = street.points.back();
    GuideRoute(a.x + (b.x - a.x) / 10, a.y + (b.y - a.y) / 10, b.x - (b.x - a.x) / 10, b.y - (b.y - a.y) / 10);
  }
  // The overview object the view holds in `held`, handed back by the host
  // as a map view of its own and taken one level on by the host's own zoom:
  // the pre-draw of that view takes the host's object as it is, and the view
  // draws. *handle and *framed (when asked for): the view's handle and the
  // level the overview was framed at.
  void ExpectHostZoomKept(tagMEKMAPOBJECT* object, tagMEKOVERVIEWDATA* MidViewState::*held, int* handle = nullptr,
                          int32_t* framed = nullptr) {
    ASSERT_NE(object, nullptr);
    ASSERT_NE(view_->*held, nullptr);
    const int32_t level = (view_->*held)->level;
    ASSERT_LT(level, 12);
    const int view = MidView_HandleOf(object);
    ASSERT_GT(view, 0);
    ASSERT_EQ(MEK_ZoomMap(object, level + 1), 1);
    ASSERT_EQ(QZMID_PreDrawMapView(view), 0);
    ASSERT_NE(view_->*held, nullptr);
    EXPECT_EQ((view_->*held)->level, level + 1) << "the host's object, as it is";
    EXPECT_EQ(QZMID_DrawMapView(view), 0);
    if (handle != nullptr) *handle = view;
    if (framed != nullptr) *framed = level;
  }
  tagMEKROUTE* route_ = nullptr;
  static constexpr MidParamId kParamZoomRect = 0x102;
  int32_t savedZoomRect_[4] = {};
  bool zoomRectSet_ = false;
  // The middle of the longest on-screen segment of the guided route's pieces
  // the pre-draw fetched.
  MidRasterPoint RouteMiddle() const {
    constexpr int32_t kMargin = 20;
    MidRasterPoint best{-1, -1};
    double longest = 0;
    for (const frametest::SegmentMiddle& m :
         frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, kMargin)) {
      if (m.length > longest) {
        longest = m.length;
        best = {m.x, m.y};
      }
    }
    return best;
  }
};

TEST_F(ComposeRouteTest, GuidedRouteInItsColourOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->routeEventPath.lineCount, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_route");
  const MidRasterPoint middle = RouteMiddle();
  ASSERT_GE(middle.x, 0);
  EXPECT_EQ(Rgb(middle.x, middle.y), kRouteMain) << middle.x << "," << middle.y;
}

// The guide posts and the first sign post ahead, fetched by the pre-draw of
// the main map when their parameters ask for them and the map follows the
// car; a browsed map fetches none.
TEST_F(ComposeRouteTest, PreDrawFetchesThePostsAheadWhenAskedFor) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  // The first guide point marked a service area, which makes it a guide post.
  MEK_StopGuide();
  route_->points[0].maneuver = 6;
  route_->points[0].nextManeuver = 1;
  ASSERT_EQ(MEK_StartGuide(route_), 1);
  ASSERT_EQ(MEK_StartSimulate(), 1);
  tagMEKGUIDEPOST posts[kMidViewGuidePosts] = {};
  int32_t posted = 0;
  tagMEKLOCINFO location{};
  for (int fix = 0; fix < 40 && posted == 0; ++fix) {
    ASSERT_EQ(MEK_Simulating(&location, 0), 1);
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    posted = MEK_GetGuidePost(posts, kMidViewGuidePosts);
  }
  ASSERT_GT(posted, 0) << "the engine reports no guide post";
  tagMEKSIGNPOST sign{};
  const int32_t signs = MEK_GetSignPost(&sign, 1, 0);
  const int32_t signsKept = signs > 0 && sign.distance <= 500 ? signs : 0;
  Look(location.x, location.y, 10);
  struct Case {
    int32_t guidePosts, signPosts;
    bool browsed;
    int32_t guideCount, signCount;
  };
  const Case cases[] = {{1, 1, false, posted, signsKept}, {0, 1, false, 0, signsKept},
                        {1, 0, false, posted, 0}, {1, 1, true, 0, 0}};
  for (const Case& c : cases) {
    SetParam(0x40d, c.guidePosts);
    SetParam(0x40c, c.signPosts);
    MidView_SetObjectSlot(nullptr, c.browsed ? kMidViewBrowsed : kMidViewFollowsCar);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    EXPECT_EQ(view_->host.guidePostCount, c.guideCount) << c.guidePosts << c.signPosts << c.browsed;
    EXPECT_EQ(midcompose::State().signPostCount, c.signCount) << c.guidePosts << c.signPosts << c.browsed;
    if (c.guideCount > 0) {
      EXPECT_EQ(view_->frame.guidePosts[0].distance, posts[0].distance);
      EXPECT_EQ(view_->frame.guidePosts[0].kind, posts[0].kind);
    }
  }
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
}

// The sign post the writer puts at the end of the route's first block (both
// pictures on the first street), fetched by the pre-draw of the main map
// when parameter 0x40c asks for it, the map follows the car and the car is
// within 500 m of it; 2 km before it the engine lists it but the pre-draw
// keeps none.
TEST_F(ComposeRouteTest, PreDrawFetchesTheSignPostAheadWithinReach) {
  struct Case {
    const char* name;
    double startNorth;  // on the first block, 39.85 N to 39.88 N
    int32_t signPosts;
    bool browsed;
    int32_t signCount;
  };
  const Case cases[] = {
      {"near, asked for", 39.877, 1, false, 1},
      {"near, not asked for", 39.877, 0, false, 0},
      {"near, browsed", 39.877, 1, true, 0},
      {"2 km before", 39.86, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    ASSERT_NO_FATAL_FAILURE(GuideRoute(Deg(116.2901), Deg(c.startNorth), Deg(116.3301), Deg(39.90)));
    ASSERT_EQ(MEK_StartSimulate(), 1);
    tagMEKLOCINFO location{};
    ASSERT_EQ(MEK_Simulating(&location, 0), 1);
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    tagMEKSIGNPOST sign{};
    ASSERT_EQ(MEK_GetSignPost(&sign, 1, 0), 1) << "the first block's sign post";
    EXPECT_EQ(sign.pictures[0], int32_t(mapwriter::kSignpostPictureFirst));
    EXPECT_EQ(sign.pictures[1], int32_t(mapwriter::kSignpostPictureSecond));
    EXPECT_NEAR(sign.y, Deg(39.88), 10) << "at the first corner";
    Look(location.x, location.y, 10);
    SetParam(0x40c, c.signPosts);
    MidView_SetObjectSlot(nullptr, c.browsed ? kMidViewBrowsed : kMidViewFollowsCar);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    EXPECT_EQ(midcompose::State().signPostCount, c.signCount);
  }
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
}

// The next maneuver's turn arrow on the main map at level 9 once the drive
// nears the route's first junction, flat and tilted (map mode 2, where the
// arrow takes the rounded-joint routines): the arrow's shaft in its fill
// colour at the middle of its longest on-screen segment, and the route.
TEST_F(ComposeRouteTest, TurnArrowOfTheNextManeuverFlatAndTilted) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  ASSERT_TRUE(frametest::DriveToZoomObject(kMekZoomDrawn));
  SetSetting(41, 1);
  SetParam(0x403, 9);
  ASSERT_EQ(MEK_ZoomMap(main_, 9), 1);
  for (const int32_t mode : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "map mode " << mode);
    ASSERT_EQ(MEK_SetMapMode(main_, mode), 1);
    SetParam(0x400, mode);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_NE(view_->frame.mainPath, nullptr);
    const tagMEKGUIDEARROW& arrow = view_->frame.mainPath->arrow;
    ASSERT_GT(arrow.partCount, 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Save(mode == 0 ? "turn_arrow_flat" : "turn_arrow_tilted");
    const frametest::SegmentMiddle shaft = LongestOnScreen(arrow.parts[0]);
    ASSERT_GT(shaft.length, 10) << arrow.tipX << "," << arrow.tipY;
    EXPECT_EQ(Rgb(shaft.x, shaft.y), kTurnFill) << shaft.x << "," << shaft.y;
    // The route ahead in its colour, or behind the car in the driven one's.
    const MidRasterPoint middle = RouteMiddle();
    ASSERT_GE(middle.x, 0);
    const uint32_t route = Rgb(middle.x, middle.y);
    EXPECT_TRUE(route == kRouteMain || route == kSecondary) << std::hex << route << " at " << std::dec << middle.x
                                                           << "," << middle.y;
  }
}

// The route overview (kind 2): the guided route framed in the rectangle of
// parameter 0x107, which the draw then moves to the frame origin.
TEST_F(ComposeRouteTest, RouteOverviewMovedToTheFrameOrigin) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  ASSERT_NO_FATAL_FAILURE(FrameOverviews());
  ASSERT_EQ(QZMID_PreDrawMap(2), 0);
  ASSERT_NE(view_->routeOverview, nullptr);
  ASSERT_EQ(QZMID_DrawMap(2), 0);
  Save("route_overview");
  // The route lies in the moved block; the rest of the frame is as drawn.
  EXPECT_GT(InMovedBlock(kRouteMain), 100);
  // The valid flag is the pre-draw's: a second draw has nothing to show.
  view_->frame.routeOverviewValid = 0;
  EXPECT_EQ(QZMID_DrawMap(2), 3);
}

// The overview of one maneuver (kind 3) chosen with QZMID_ViewCross: the
// engine frames the junction in its junction screen (the zoom layer's
// rectangle, parameter 0x102, here the whole frame) for a request that
// carries no rectangle; the route runs through the junction's point.
TEST_F(ComposeRouteTest, ManeuverOverviewOfTheChosenManeuver) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  frametest::PaintMapClasses(&palette_);
  ASSERT_EQ(palette_.Fill(view_, 0), 1);
  const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
  ASSERT_EQ(MidParam_Get(kParamZoomRect, savedZoomRect_), kMidParamDone);
  zoomRectSet_ = true;
  ASSERT_EQ(MidParam_Set(kParamZoomRect, whole), kMidParamDone);
  tagQGUIDEROADLIST* roads = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(0, 0, &roads), 0);
  ASSERT_NE(roads, nullptr);
  ASSERT_GT(roads->count, 1);
  const int32_t key = roads->items[1].key;
  ASSERT_EQ(QZMID_ViewCross(key), 0);
  ASSERT_EQ(QZMID_PreDrawMap(3), 0);
  ASSERT_NE(view_->junctionOverview, nullptr);
  ASSERT_EQ(QZMID_DrawMap(3), 0);
  Save("maneuver_overview");
  tagMEKMAPOBJECT* junction = MEK_GetCurOverviewMapObject(kMekOverviewJunction);
  ASSERT_NE(junction, nullptr);
  EXPECT_EQ(junction->screenRight - junction->screenLeft, kWidth);
  EXPECT_EQ(junction->screenBottom - junction->screenTop, kHeight);
  ASSERT_TRUE(key >= 0 && key < route_->pointCount);
  const tagMEKGUIDEPOINT& point = route_->points[key];
  int32_t x = point.shape[2 * point.lastShape], y = point.shape[2 * point.lastShape + 1];
  MidRasterPoint at{-1, -1};
  MEK_ConvertCoord(1, &at.x, &at.y, &x, &y, junction);
  ASSERT_TRUE(at.x > 10 && at.y > 10 && at.x < kWidth - 10 && at.y < kHeight - 10) << at.x << "," << at.y;
  int32_t nearJunction = 0;
  for (int32_t dy = -6; dy <= 6; ++dy)
    for (int32_t dx = -6; dx <= 6; ++dx) nearJunction += Rgb(at.x + dx, at.y + dy) == kRouteMain;
  EXPECT_GT(nearJunction, 20) << at.x << "," << at.y;
  int64_t route = 0;
  for (int32_t py = 0; py < kHeight; ++py)
    for (int32_t px = 0; px < kWidth; ++px) route += Rgb(px, py) == kRouteMain;
  EXPECT_GT(route, 1000);
  int64_t ground = 0;
  for (int32_t py = 0; py < kHeight; ++py)
    for (int32_t px = 0; px < kWidth; ++px) ground += Rgb(px, py) == frametest::kMapGround;
  EXPECT_GT(ground, int64_t{kWidth} * kHeight / 2) << "the map under the route";
}

// The maneuver overview handed back by the host as a map view of its own
// (engine kind 6, frame kind 3): while the chosen maneuver stays the one the
// last overview was made for, the pre-draw takes the host's object as it is
// (here zoomed out by the host); once another maneuver is chosen it asks the
// engine for a new overview, framed on that junction again.
TEST_F(ComposeRouteTest, ManeuverOverviewMapViewKeptWhileItsManeuverStays) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute());
  tagQGUIDEROADLIST* roads = nullptr;
  ASSERT_EQ(QZMID_GetGuideRoadList(0, 0, &roads), 0);
  ASSERT_NE(roads, nullptr);
  ASSERT_GT(roads->count, 2);
  const int32_t first = roads->items[1].key, second = roads->items[2].key;
  ASSERT_NE(first, second);
  ASSERT_EQ(QZMID_ViewCross(first), 0);
  ASSERT_EQ(QZMID_PreDrawMap(3), 0);
  int handle = 0;
  int32_t framed = 0;
  ASSERT_NO_FATAL_FAILURE(ExpectHostZoomKept(MEK_GetCurOverviewMapObject(kMekOverviewJunction),
                                             &MidViewState::junctionOverview, &handle, &framed));
  ASSERT_EQ(QZMID_ViewCross(second), 0);
  ASSERT_EQ(QZMID_PreDrawMapView(handle), 0);
  ASSERT_NE(view_->junctionOverview, nullptr);
  EXPECT_NE(view_->junctionOverview->level, framed + 1) << "a new overview for the other maneuver";
  EXPECT_EQ(QZMID_DrawMapView(handle), 0);
}

// The traffic stretch overview (kind 9) of the stretch chosen with
// QZMID_ViewTmc from the stretch list guidance built last (a guided street
// jammed by writer-made traffic data): the stretch framed in the rectangle of
// parameter 0x107 and moved to the frame origin. Without a chosen stretch
// the pre-draw and the draw answer 3.
TEST_F(ComposeRouteTest, TrafficStretchOverviewOfTheChosenStretch) {
  // Along the traffic city's middle street, jammed.
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));
  ASSERT_NO_FATAL_FAILURE(GuideAlong(frametest::TrafficStreet(traffic_, 1)));
  ASSERT_EQ(MEK_GUIDE_UpdateTrafficInfo(intptr_t(route_)), 1);
  ASSERT_NO_FATAL_FAILURE(FrameOverviews());
  tagQGUIDETMCLIST list{};
  ASSERT_EQ(QZMID_GetGuideRoadTMCList(&list), 0);
  ASSERT_GT(list.stretchCount, 0);
  ASSERT_EQ(list.stretches[0].trafficState, int32_t(frametest::kJammedState));
  EXPECT_EQ(QZMID_ViewTmc(list.stretchCount), 1);
  EXPECT_EQ(QZMID_PreDrawMap(9), 3);
  EXPECT_EQ(QZMID_DrawMap(9), 3);
  ASSERT_EQ(QZMID_ViewTmc(0), 0);
  ASSERT_EQ(QZMID_PreDrawMap(9), 0);
  ASSERT_EQ(QZMID_DrawMap(9), 0);
  Save("traffic_stretch_overview");
  // The jammed stretch in the blocked class's colour, inside the moved block.
  EXPECT_GT(InMovedBlock(kBlocked), 1000);
  // Handed back as the host's map view (engine kind 7, frame kind 9) while
  // the stretch stays: the host's object is taken as the host left it.
  ExpectHostZoomKept(MEK_GetCurOverviewMapObject(kMekOverviewStretch), &MidViewState::trafficOverview);
}

// Route-only traffic (parameter 69): of the three jammed streets in view only
// the guided route's street gives lines; without the flag all three do.
TEST_F(ComposeRouteTest, RouteOnlyTrafficLinesFollowTheGuidedRoute) {
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));  // the city selected, traffic shown
  tagMEKTRAFFICEVENT messages[6] = {};  // the three streets jammed both ways
  for (int32_t i = 0; i < 6; ++i) {
    messages[i].kind = frametest::kJammedState;
    messages[i].location = uint16_t(1001 + i / 2);
    messages[i].direction = i % 2;
    messages[i].extent = 1;
  }
  ASSERT_EQ(MEK_SetTrafficEvent(messages, 6), 1);
  size_t located = 0;
  while (traffic_.locations.at(located).code != 1002) ++located;
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, located);
  ASSERT_NO_FATAL_FAILURE(GuideAlong(street));
  const mapwriter::Point a = street.points.front(), b = street.points.back();
  Look((a.x + b.x) / 2, (a.y + b.y) / 2, 7);
  // The street on screen, to tell its lines from the others.
  std::vector<std::pair<double, double>> onScreen;
  for (mapwriter::Point p : street.points) {
    int32_t sx = 0, sy = 0;
    MEK_ConvertCoord(1, &sx, &sy, &p.x, &p.y, main_);
    onScreen.emplace_back(sx, sy);
  }
  const auto nearStreet = [&](double x, double y) {
    constexpr double kReach = 6;
    for (size_t i = 0; i + 1 < onScreen.size(); ++i) {
      const double ax = onScreen[i].first, ay = onScreen[i].second;
      const double dx = onScreen[i + 1].first - ax, dy = onScreen[i + 1].second - ay;
      const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-9), 0.0, 1.0);
      if (std::hypot(ax + t * dx - x, ay + t * dy - y) <= kReach) return true;
    }
    return false;
  };
  struct Case {
    int32_t routeOnly;
    bool othersShown;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    MEK_SetParam(69, c.routeOnly);
    tagMEKTRAFFICLINE* lines = nullptr;
    const int count = MEK_GetTrafficInfo(&lines, main_);
    int onRoute = 0;
    int others = 0;
    for (int i = 0; i < count; ++i) {
      bool near = true;
      for (int k = 0; k < lines[i].pointCount; ++k) {
        near = near && nearStreet(lines[i].points[2 * k], lines[i].points[2 * k + 1]);
      }
      (near ? onRoute : others) += 1;
    }
    EXPECT_GT(onRoute, 0) << "route only " << c.routeOnly;
    EXPECT_EQ(others > 0, c.othersShown) << "route only " << c.routeOnly << ": " << others << " other lines";
  }
  MEK_SetParam(69, 0);
}

// Where two slot routes part (kind 10): both start up the street at
// 116.29 E and end up the street at 116.33 E; the first turns east at
// 39.88 N, the second goes on north through a waypoint and turns east at
// 39.91 N. The pre-draw fetches the overview of the stretch where they part,
// the guided route first, with each route's parting segments in the frame.
TEST_F(ComposeRouteTest, RouteDifferPreDrawFetchesWhereTheRoutesPart) {
  constexpr int32_t kDifferClass = 10, kMargin = 20;
  const tagMEKBINDROAD start = Bound(Deg(116.2901), Deg(39.86)), end = Bound(Deg(116.3301), Deg(39.90));
  const std::vector<std::vector<tagMEKBINDROAD>> journeys = {{start, end},
                                                             {start, Bound(Deg(116.2901), Deg(39.895)), end}};
  std::vector<tagMEKROUTE*> held;
  for (std::vector<tagMEKBINDROAD> journey : journeys) {
    tagMEKROUTEREQUEST request{};
    request.journeyCount = int32_t(journey.size());
    request.journey = journey.data();
    auto* route = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    held.push_back(route);
  }
  ASSERT_EQ(MEK_StartGuide(held[0]), 1);

  ASSERT_EQ(QZMID_PreDrawMap(kDifferClass), 0);
  const tagMEKOVERVIEWDATA* overview = view_->overview10;
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->kind, kMekOverviewDiffer);
  EXPECT_NE(MEK_GetCurOverviewMapObject(kMekOverviewDiffer), nullptr);
  ASSERT_EQ(overview->pathCount, 2) << "the guided route and the other slot route";
  const char* names[] = {"the guided route", "the other route"};
  for (int32_t i = 0; i < overview->pathCount; ++i) {
    EXPECT_GE(frametest::PathSegmentMiddles(overview->paths[i], kWidth, kHeight, kMargin).size(), 2u)
        << names[i] << ": its parting segments in the frame";
  }
  // Handed back as the host's map view (engine kind 8, frame kind 10), the
  // host's object is drawn as the host left it: no new overview is asked for.
  ExpectHostZoomKept(MEK_GetCurOverviewMapObject(kMekOverviewDiffer), &MidViewState::overview10);
}

// The overviews are framed in the rectangles of parameters 0x101 and 0x107
// (the first unless it is empty): a rectangle reaching past the frame, up
// to int's ends, frames the route overview (kind 2) and the differ overview
// (kind 10) as the frame's own rectangle does, since the frame shows no
// more; the engine is never handed a size past the frame.
TEST_F(ComposeRouteTest, OverviewRectanglesHeldToTheFrame) {
  const tagMEKBINDROAD start = Bound(Deg(116.2901), Deg(39.86)), end = Bound(Deg(116.3301), Deg(39.90));
  for (std::vector<tagMEKBINDROAD> journey :
       {std::vector<tagMEKBINDROAD>{start, end}, std::vector<tagMEKBINDROAD>{start, Bound(Deg(116.2901), Deg(39.895)), end}}) {
    tagMEKROUTEREQUEST request{};
    request.journeyCount = int32_t(journey.size());
    request.journey = journey.data();
    auto* route = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    if (route_ == nullptr) route_ = route;
  }
  ASSERT_EQ(MEK_StartGuide(route_), 1);
  struct Framed {
    int32_t level, scaleLabel, carX, carY;
    bool operator==(const Framed& o) const {
      return level == o.level && scaleLabel == o.scaleLabel && carX == o.carX && carY == o.carY;
    }
  };
  const auto framed = [&](int32_t kind, const int32_t (&main)[4], const int32_t (&second)[4]) {
    EXPECT_EQ(MidParam_Set(0x101, main), kMidParamDone);
    EXPECT_EQ(MidParam_Set(0x107, second), kMidParamDone);
    EXPECT_EQ(QZMID_PreDrawMap(kind), 0);
    const tagMEKOVERVIEWDATA* o = kind == 2 ? view_->routeOverview : view_->overview10;
    EXPECT_NE(o, nullptr);
    return o == nullptr ? Framed{} : Framed{o->level, o->scaleLabel, o->car.screenX, o->car.screenY};
  };
  const int32_t none[4] = {}, frame[4] = {0, 0, kWidth, kHeight};
  const int32_t past[][4] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight},
                             {0, 0, INT32_MAX, INT32_MAX}};
  for (const int32_t kind : {2, 10}) {
    SCOPED_TRACE(kind);
    const Framed inFrame = framed(kind, frame, none);
    EXPECT_EQ(framed(kind, none, frame), inFrame);
    for (const auto& rect : past) {
      SCOPED_TRACE(testing::Message() << rect[0] << "," << rect[1] << " - " << rect[2] << "," << rect[3]);
      EXPECT_EQ(framed(kind, rect, none), inFrame) << "as parameter 0x101";
      EXPECT_EQ(framed(kind, none, rect), inFrame) << "as parameter 0x107";
    }
  }
}

// The route choice (kind 6) over the slot overview of two guide routes of
// plan kinds 1 and 2 (the city route and one along the traffic street): the
// route whose plan kind is parameter 0xb01 in its route-choice class's
// colour (class 45 + plan kind), the other only while parameter 0x410 asks
// for every route.
TEST_F(ComposeRouteTest, RouteChoiceShowsTheChosenRouteAndTheOthersOnRequest) {
  constexpr uint32_t kEnginePlanKind = 21;
  constexpr uint32_t kChoiceOne = 0x40E0A0;  // class 46
  const intptr_t planKind = MEK_GetParam(kEnginePlanKind);
  MEK_SetParam(kEnginePlanKind, 1);
  tagMEKROUTE* city = frametest::PlanCityRoute(maps_, 0.2);
  MEK_SetParam(kEnginePlanKind, 2);
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const mapwriter::Point a = street.points.front(), b = street.points.back();
  tagMEKBINDROAD journey[2] = {Bound(a.x + (b.x - a.x) / 10, a.y + (b.y - a.y) / 10),
                               Bound(b.x - (b.x - a.x) / 10, b.y - (b.y - a.y) / 10)};
  tagMEKROUTEREQUEST request{};
  request.journeyCount = 2;
  request.journey = journey;
  auto* along = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
  MEK_SetParam(kEnginePlanKind, planKind);
  ASSERT_NE(city, nullptr);
  ASSERT_NE(along, nullptr);
  ASSERT_EQ(city->planKind, 1);
  ASSERT_EQ(along->planKind, 2);
  ASSERT_EQ(MEK_AddGuideRoute(city), 1);
  ASSERT_EQ(MEK_AddGuideRoute(along), 1);
  ASSERT_EQ(MEK_StartGuide(city), 1);
  ASSERT_NO_FATAL_FAILURE(FrameOverviews());
  palette_.SetClass(46, kChoiceOne, kRouteOutline, kRouteInner, kRouteOuter);
  ASSERT_EQ(palette_.Fill(view_, 0), 1);
  struct Case {
    int32_t allRoutes, chosen;
    bool oneShown, twoShown;
  };
  for (const Case c : {Case{0, 1, true, false}, Case{0, 2, false, true}, Case{1, 1, true, true},
                       Case{1, 2, true, true}, Case{0, 3, false, false}}) {
    SCOPED_TRACE(testing::Message() << "all routes " << c.allRoutes << ", chosen " << c.chosen);
    SetParam(0x410, c.allRoutes);
    SetParam(0xb01, c.chosen);
    ASSERT_EQ(QZMID_PreDrawMap(6), 0);
    ASSERT_NE(view_->routeOverview6, nullptr);
    ASSERT_EQ(view_->routeOverview6->pathCount, 2);
    ASSERT_EQ(QZMID_DrawMap(6), 0);
    Save("route_choice_all" + std::to_string(c.allRoutes) + "_chosen" + std::to_string(c.chosen));
    const int64_t one = Count(kChoiceOne);
    const int64_t two = Count(kChoiceTwo);
    EXPECT_EQ(one > 500, c.oneShown) << one << " pixels of route 1";
    EXPECT_EQ(two > 500, c.twoShown) << two << " pixels of route 2";
    EXPECT_EQ(one == 0, !c.oneShown) << one << " pixels of route 1";
    EXPECT_EQ(two == 0, !c.twoShown) << two << " pixels of route 2";
  }
}

// The junction close-up of kind 0 as the user sees it while the car drives
// the route: the main map following the car (its area, roads and the route
// in their colours) over the whole frame, and the zoom layer (the view's second
// bitmap) sized to the rectangle of parameter 0x102, drawn on the background
// of class 91 and copied into the main frame at the rectangle's origin,
// hiding the map there and nowhere else.
class ComposeJunctionTest : public ComposeRouteTest {
 protected:
  static constexpr int32_t kRect[4] = {500, 20, 779, 259};
  static constexpr int32_t kRectArea = 280 * 240;
  static constexpr uint32_t kZoomGround = 0x30C030;  // class 91

  void TearDown() override {
    view_->secondBitmap = nullptr;
    MidSys_Free(zoomLayer_.pixels);
    const int32_t none[4] = {};
    MidParam_Set(0x102, none);
    ComposeRouteTest::TearDown();
  }
  void PaintMapAndClass91() {
    frametest::PaintMapClasses(&palette_);
    palette_.SetColour(91, 0, kZoomGround);
    ASSERT_EQ(palette_.Fill(view_, 0), 1);
  }
  // Guides the route to its first drawn junction close-up, with the zoom
  // view allowed.
  void DriveToTheJunction() {
    ASSERT_NO_FATAL_FAILURE(PaintMapAndClass91());
    ASSERT_NO_FATAL_FAILURE(GuideRoute());
    ASSERT_TRUE(frametest::DriveToZoomObject(kMekZoomDrawn));
    ASSERT_EQ(MidParam_Set(0x102, kRect), kMidParamDone);
    view_->secondBitmap = &zoomLayer_;
    SetSetting(9, 3);
    MEK_SetParam(0x24, 1);
    SetParam(0x403, 8);
  }
  // The main map with the zoom view.
  void DrawJunctionFrame(const char* png) {
    ASSERT_NO_FATAL_FAILURE(DriveToTheJunction());
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Save(png);
    EXPECT_EQ(zoomLayer_.width, 280);
    EXPECT_EQ(zoomLayer_.height, 240);
  }
  static bool Inside(int32_t x, int32_t y) { return x >= kRect[0] && x <= kRect[2] && y >= kRect[1] && y <= kRect[3]; }
  // Pixels of the colour inside and outside the zoom rectangle.
  std::pair<int64_t, int64_t> Count(uint32_t rgb) const {
    int64_t inside = 0, outside = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) (Inside(x, y) ? inside : outside) += Rgb(x, y) == rgb;
    return {inside, outside};
  }
  // Around the close-up the main map: its ground over most of the rest of
  // the frame, the road crossing the route and the route ahead of the car;
  // none of its ground or roads under the close-up.
  void ExpectTheMapAroundTheCloseUp() const {
    const auto ground = Count(frametest::kMapGround);
    EXPECT_GT(ground.second, (int64_t(kWidth) * kHeight - kRectArea) / 2);
    EXPECT_EQ(ground.first, 0);
    const auto roads = Count(frametest::kMapRoad);
    EXPECT_GT(roads.second, 100);
    EXPECT_EQ(roads.first, 0);
    EXPECT_GT(Count(kRouteMain).second, 100);
  }

  MidBitmap zoomLayer_{0, 0, 0, 2, 0, 16, 0, nullptr, 0};
};

TEST_F(ComposeJunctionTest, DrawnJunctionOfTheRouteCopiedIntoTheMainFrame) {
  ASSERT_NO_FATAL_FAILURE(DrawJunctionFrame("main_map_junction_zoom"));
  const auto ground = Count(kZoomGround);
  EXPECT_GT(ground.first, kRectArea / 4);
  EXPECT_EQ(ground.second, 0);
  EXPECT_GT(Count(kRouteMain).first, 100);  // the route through the junction
  ExpectTheMapAroundTheCloseUp();
}

// The close-up of a junction with roads of the classes it draws (10-20,
// 22-23) among the route's class-8 streets: the writer's crossing roads of
// classes 12 and 16 just south-east of the route's first turn, map data only
// (the route network keeps off them).
class ComposeJunctionRoadsTest : public ComposeJunctionTest {
 protected:
  static constexpr uint32_t kJunctionEdge = 0x802080;   // class 92
  static constexpr uint32_t kJunctionInner = 0xF0F000;  // class 93
  void ExtendData(std::vector<mapwriter::GuideRoadRecord>*) override {
    roads_ = mapwriter::MakeCityCrossingRoads({Deg(116.2915), Deg(39.8785)}, 12, 16, 0.003);
    mapwriter::AddCityClassRoads(maps_, &roads_);
  }
  std::vector<mapwriter::CityRoad> roads_;
};

// The close-up draws its roads of classes 10-20 and 22-23, each in the
// junction colours (the class-93 line on the class-92 body), and none of
// class 8: the writer's two crossing roads are the only lines drawn, east-west
// and north-south, crossing south-east of the turn where the route's class-8
// streets meet.
TEST_F(ComposeJunctionRoadsTest, DrawnRoadsOfTheCloseUp) {
  ASSERT_NO_FATAL_FAILURE(PaintMapAndClass91());
  palette_.SetClass(92, kJunctionEdge, 0x102010, 9, 11);
  palette_.SetClass(93, kJunctionInner, kJunctionInner, 3, 3);
  DrawJunctionFrame("main_map_junction_roads");
  const tagMEKZOOMOBJECT& zoom = view_->zoomObject;
  const auto* lines = reinterpret_cast<const tagMEKZOOMLINE*>(zoom.buffer);
  ASSERT_NE(lines, nullptr);
  // The layer's point on the main frame.
  auto onFrame = [](int32_t x, int32_t y) { return MidRasterPoint{x + kRect[0], y + kRect[1]}; };
  // The turn: the end most class-8 lines share.
  std::map<std::pair<int32_t, int32_t>, int32_t> ends;
  for (int32_t i = 0; i < zoom.lineCount; ++i) {
    const tagMEKZOOMLINE& line = lines[i];
    if (line.roadClass != 8) continue;
    ++ends[{line.points[0], line.points[1]}];
    ++ends[{line.points[2 * line.pointCount - 2], line.points[2 * line.pointCount - 1]}];
  }
  const auto shared = std::max_element(ends.begin(), ends.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(shared, ends.end());
  ASSERT_GE(shared->second, 3);
  const MidRasterPoint turn = onFrame(shared->first.first, shared->first.second);
  std::vector<const tagMEKZOOMLINE*> drawn;
  for (int32_t i = 0; i < zoom.lineCount; ++i) {
    const tagMEKZOOMLINE& line = lines[i];
    if (line.roadClass == 12 || line.roadClass == 16) drawn.push_back(&line);
    ASSERT_TRUE(line.roadClass == 8 || line.roadClass == 12 || line.roadClass == 16) << int(line.roadClass);
    // The middle of its longest segment, and points three pixels either side
    // across it.
    int32_t best = 1;
    for (int32_t k = 2; k < line.pointCount; ++k) {
      const int32_t* p = line.points + 2 * k;
      const int32_t* b = line.points + 2 * best;
      if (std::hypot(p[0] - p[-2], p[1] - p[-1]) > std::hypot(b[0] - b[-2], b[1] - b[-1])) best = k;
    }
    const int32_t* p = line.points + 2 * best;
    const MidRasterPoint m = onFrame((p[0] + p[-2]) / 2, (p[1] + p[-1]) / 2);
    const bool across = std::abs(p[0] - p[-2]) >= std::abs(p[1] - p[-1]);  // east-west: look north and south
    const MidRasterPoint side{m.x + (across ? 0 : 3), m.y + (across ? 3 : 0)};
    SCOPED_TRACE(testing::Message() << "line " << i << " class " << int(line.roadClass) << " at " << m.x << ","
                                    << m.y);
    if (line.roadClass == 8) {
      // The ground, or the route where the line carries it.
      EXPECT_NE(Rgb(m.x, m.y), kJunctionInner);
      EXPECT_NE(Rgb(side.x, side.y), kJunctionEdge);
    } else {
      EXPECT_EQ(Rgb(m.x, m.y), kJunctionInner);
      EXPECT_EQ(Rgb(side.x, side.y), kJunctionEdge);
    }
  }
  ASSERT_EQ(drawn.size(), 2u);
  const tagMEKZOOMLINE& eastWest = *(drawn[0]->roadClass == 12 ? drawn[0] : drawn[1]);
  const tagMEKZOOMLINE& northSouth = *(drawn[0]->roadClass == 16 ? drawn[0] : drawn[1]);
  EXPECT_EQ(eastWest.points[1], eastWest.points[2 * eastWest.pointCount - 1]) << "east-west";
  EXPECT_EQ(northSouth.points[0], northSouth.points[2 * northSouth.pointCount - 2]) << "north-south";
  const MidRasterPoint crossing = onFrame(northSouth.points[0], eastWest.points[1]);
  EXPECT_GT(crossing.x, turn.x);
  EXPECT_GT(crossing.y, turn.y);
  EXPECT_EQ(Rgb(crossing.x, crossing.y), kJunctionInner);
}

// With the pack's background picture the close-up stands on it, scaled to
// the rectangle, and class 91 is not used; the junction map's road names are
// written on the close-up.
TEST_F(ComposeJunctionTest, DrawnJunctionOnThePackBackgroundWithItsRoadNames) {
  constexpr uint32_t kBackdrop = 0x808000;
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(
      root_, {frametest::Plain(0x0C010007, 8, 6, rastertest::Rgb565(kBackdrop))}));
  DrawJunctionFrame("main_map_junction_backdrop");
  frametest::ClosePack();
  const auto backdrop = Count(kBackdrop);
  EXPECT_GT(backdrop.first, kRectArea / 4);
  EXPECT_EQ(backdrop.second, 0);
  EXPECT_EQ(Count(kZoomGround).first, 0);
  EXPECT_GT(Count(kRouteMain).first, 100);
  ExpectTheMapAroundTheCloseUp();
  const tagMEKZOOMOBJECT& zoom = view_->zoomObject;
  ASSERT_GT(zoom.labelCount, 0);
  for (int32_t i = 0; i < zoom.labelCount; ++i) {
    const tagMEKLABELOBJECT& label = zoom.labels[i];
    const bool written = std::any_of(TextCalls().begin(), TextCalls().end(), [&](const TextCall& call) {
      return call.text == label.text && call.top == label.textY;
    });
    EXPECT_TRUE(written) << label.text;
  }
}

// Leaving the highway at the writer's exit: guidance keeps the exit's sign
// text with its characters marked (mask 0x000F), and the junction view of
// the exit hands it to the host as the lane string, each lane highlighted.
TEST_F(ComposeJunctionTest, LanesOfTheHighwayExit) {
  ASSERT_NO_FATAL_FAILURE(GuideRoute(Deg(116.269), Deg(39.838), Deg(116.29), Deg(39.865)));
  ASSERT_TRUE(frametest::DriveToZoomObject(kMekZoomDrawn));
  SetSetting(9, 3);
  MEK_SetParam(0x24, 1);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  view_->zoomViewShown = 1;  // the host shows the junction view
  char lanes[16] = {};
  ASSERT_EQ(QZMID_GetCarLanes(lanes, sizeof lanes), 0);
  EXPECT_EQ(std::string(lanes), std::string("\xC5\xD8\xC9\xD4"));  // "EXIT", each marked
  view_->zoomViewShown = 0;
  EXPECT_EQ(QZMID_GetCarLanes(lanes, sizeof lanes), 3);
}

// The picture junction of the highway exit: the writer's junction pictures
// named by the exit's sign and kept in the resource set's crossidx.dat. The
// picture, scaled to the rectangle of its zoom kind, is copied into the main
// frame there; the map stays around it.
class ComposePictureJunctionTest : public ComposeJunctionTest {
 protected:
  void ExtendData(std::vector<mapwriter::GuideRoadRecord>* guideRoads) override {
    ASSERT_TRUE(mapwriter::AddExitJunctionPictures(guideRoads));
    mapwriter::WriteJunctionPictures(root_, "resc196_180", 0);  // the engine's default resource set
  }
  void SetUp() override {
    ComposeJunctionTest::SetUp();
    ASSERT_EQ(MidImg_Init(), 1);  // the picture decoders
  }
  void TearDown() override {
    const int32_t none[4] = {};
    for (MidParamId id : kPictureRects) MidParam_Set(id, none);
    MidImg_Cleanup();
    ComposeJunctionTest::TearDown();
  }
  static constexpr MidParamId kPictureRects[2] = {0x103, 0x104};
};

TEST_F(ComposePictureJunctionTest, ExitPictureScaledIntoItsRectangle) {
  constexpr uint32_t kPicture = 0x3060C0;  // the first picture's fill in the writer's palette
  ASSERT_NO_FATAL_FAILURE(PaintMapAndClass91());
  ASSERT_NO_FATAL_FAILURE(GuideRoute(Deg(116.269), Deg(39.838), Deg(116.29), Deg(39.865)));
  ASSERT_TRUE(frametest::DriveToZoomObject(kMekZoomOtherPicture));
  for (MidParamId id : kPictureRects) ASSERT_EQ(MidParam_Set(id, kRect), kMidParamDone);
  MEK_SetParam(0x24, 1);
  SetParam(0x403, 8);
  SetSetting(9, 3);
  struct Case {
    int32_t setting42;
    bool pictureShown;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << "setting 42 = " << c.setting42);
    MidSys_Free(zoomLayer_.pixels);  // a new layer: nothing left from the case before
    zoomLayer_ = MidBitmap{0, 0, 0, 2, 0, 16, 0, nullptr, 0};
    view_->secondBitmap = &zoomLayer_;
    SetSetting(42, c.setting42);
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->zoomObject.kind, kMekZoomOtherPicture);
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Save("main_map_junction_picture_" + std::to_string(c.setting42));
    EXPECT_EQ(zoomLayer_.width, 280);
    EXPECT_EQ(zoomLayer_.height, 240);
    const auto picture = Count(kPicture);
    EXPECT_EQ(picture.first > kRectArea / 2, c.pictureShown) << picture.first;
    EXPECT_EQ(picture.first == 0, !c.pictureShown) << picture.first;
    EXPECT_EQ(Rgb((kRect[0] + kRect[2]) / 2, (kRect[1] + kRect[3]) / 2) == kPicture, c.pictureShown);
    EXPECT_EQ(picture.second, 0);
    const auto ground = Count(frametest::kMapGround);
    EXPECT_GT(ground.second, (int64_t(kWidth) * kHeight - kRectArea) / 2);
    EXPECT_EQ(ground.first, 0);
  }
  SetSetting(42, 0);
}

// The exit's first picture in the user's set: the engine's view becomes
// kind 1, which the frame scales into its own rectangle (parameter 0x104;
// the other pictures take 0x103), and zoom mode 2 shows kind 1 alone. The
// first case learns the exit road's key the user's picture is filed under;
// the user's copy has its own fill, so the frame shows which set it drew.
TEST_F(ComposePictureJunctionTest, UserPictureInTheRectangleOfKindOne) {
  constexpr uint32_t kSetPicture = 0x3060C0, kUserPicture = 0x60C0A0;  // the writer's fills
  constexpr int32_t kOtherRect[4] = {20, 200, 219, 439};
  const std::string userSet = root_ / "dbdata/china/usercross.dat";
  ASSERT_NO_FATAL_FAILURE(PaintMapAndClass91());
  ASSERT_EQ(MidParam_Set(0x104, kRect), kMidParamDone);
  ASSERT_EQ(MidParam_Set(0x103, kOtherRect), kMidParamDone);
  MEK_SetParam(0x24, 1);
  SetParam(0x403, 8);
  struct Case {
    bool userPicture;
    int32_t zoomMode;  // setting 9
    int32_t kind;
    const int32_t* drawnRect;  // null: the view not shown
    uint32_t picture;
  };
  int32_t roadKey = -1;
  for (const Case c : {Case{false, 3, kMekZoomOtherPicture, kOtherRect, kSetPicture},
                       Case{true, 3, kMekZoomUserPicture, kRect, kUserPicture},
                       Case{true, 2, kMekZoomUserPicture, kRect, kUserPicture},
                       Case{false, 2, kMekZoomOtherPicture, nullptr, kSetPicture}}) {
    SCOPED_TRACE(testing::Message() << "user picture " << c.userPicture << ", zoom mode " << c.zoomMode);
    std::remove(userSet.c_str());
    if (c.userPicture) {
      ASSERT_GE(roadKey, 0);
      mapwriter::WriteUserJunctionPicture(root_, roadKey);
    }
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    ASSERT_NO_FATAL_FAILURE(GuideRoute(Deg(116.269), Deg(39.838), Deg(116.29), Deg(39.865)));
    ASSERT_TRUE(frametest::DriveToZoomObject(c.kind));
    MidSys_Free(zoomLayer_.pixels);
    zoomLayer_ = MidBitmap{0, 0, 0, 2, 0, 16, 0, nullptr, 0};
    view_->secondBitmap = &zoomLayer_;
    SetSetting(9, c.zoomMode);
    // The frame keeps its decoded picture while the ids stay; the user's set
    // changed on disk since the case before.
    MidFrame_ResetComposeState();
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->zoomObject.kind, c.kind);
    roadKey = view_->zoomObject.roadKey;
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Save("main_map_junction_picture_kind_" + std::to_string(c.kind) + "_mode_" + std::to_string(c.zoomMode));
    const uint32_t otherSet = c.picture == kUserPicture ? kSetPicture : kUserPicture;
    int64_t inside = 0, outside = 0, fromTheOtherSet = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool in = c.drawnRect != nullptr && x >= c.drawnRect[0] && x <= c.drawnRect[2] &&
                        y >= c.drawnRect[1] && y <= c.drawnRect[3];
        (in ? inside : outside) += Rgb(x, y) == c.picture;
        fromTheOtherSet += Rgb(x, y) == otherSet;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(fromTheOtherSet, 0);
    if (c.drawnRect == nullptr) continue;
    const int32_t width = c.drawnRect[2] + 1 - c.drawnRect[0], height = c.drawnRect[3] + 1 - c.drawnRect[1];
    EXPECT_EQ(zoomLayer_.width, width);
    EXPECT_EQ(zoomLayer_.height, height);
    EXPECT_GT(inside, int64_t(width) * height * 3 / 4);
    // Inside the frame image's shaded edge (scaled with the rectangle), near
    // each corner and mid-way.
    const int32_t xs[3] = {c.drawnRect[0] + width / 6, c.drawnRect[0] + width / 2, c.drawnRect[2] - width / 6};
    const int32_t ys[3] = {c.drawnRect[1] + height / 6, c.drawnRect[1] + height / 2, c.drawnRect[3] - height / 6};
    for (int32_t y : ys)
      for (int32_t x : xs) EXPECT_EQ(Rgb(x, y), c.picture) << x << "," << y;
  }
  std::remove(userSet.c_str());
}

// The car's point on the junction picture is taken from the picture's
// pixels to the rectangle's once for each zoom object a pre-draw fetches:
// frames drawn again from one pre-draw leave it (and the view's car position
// of kind 1 that reads it) where the first frame put it, the next pre-draw's
// point is scaled afresh, and a rectangle that carries it past the 16-bit
// range holds it at 32767. The writer's pictures are 8 x 8 pixels and the
// engine places the car on the trail of the first, around row 800.
TEST_F(ComposePictureJunctionTest, CarPointScaledOnceForEachFetchedPicture) {
  constexpr int64_t kPictureSide = 8;
  ASSERT_NO_FATAL_FAILURE(PaintMapAndClass91());
  ASSERT_NO_FATAL_FAILURE(GuideRoute(Deg(116.269), Deg(39.838), Deg(116.29), Deg(39.865)));
  ASSERT_TRUE(frametest::DriveToZoomObject(kMekZoomOtherPicture));
  MEK_SetParam(0x24, 1);
  SetParam(0x403, 8);
  SetSetting(9, 3);
  // On to where the trail's stretch before the junction begins.
  tagMEKZOOMOBJECT engine{};
  while (MEK_GetZoomObject(&engine) == 1 && engine.kind == kMekZoomOtherPicture && engine.screenX < 0) {
    ASSERT_TRUE(frametest::NextSimulatedFix());
  }
  ASSERT_EQ(engine.kind, kMekZoomOtherPicture);
  ASSERT_GE(engine.screenX, 0);
  ASSERT_GE(engine.screenY, 0);
  constexpr int32_t kWholeFrame[4] = {0, 0, kWidth - 1, kHeight - 1};
  for (const int32_t* rect : {kRect, kWholeFrame}) {
    const int64_t width = rect[2] + 1 - rect[0], height = rect[3] + 1 - rect[1];
    const int64_t x = std::min<int64_t>(engine.screenX * width / kPictureSide, 32767);
    const int64_t y = std::min<int64_t>(engine.screenY * height / kPictureSide, 32767);
    SCOPED_TRACE(testing::Message() << width << " x " << height << ", engine point " << engine.screenX << ","
                                    << engine.screenY);
    for (MidParamId id : kPictureRects) ASSERT_EQ(MidParam_Set(id, rect), kMidParamDone);
    MidSys_Free(zoomLayer_.pixels);
    zoomLayer_ = MidBitmap{0, 0, 0, 2, 0, 16, 0, nullptr, 0};
    view_->secondBitmap = &zoomLayer_;
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_EQ(view_->zoomObject.kind, kMekZoomOtherPicture);
    ASSERT_EQ(view_->zoomObject.screenX, engine.screenX);
    ASSERT_EQ(view_->zoomObject.screenY, engine.screenY);
    for (int32_t draw = 1; draw <= 3; ++draw) {
      ASSERT_EQ(QZMID_DrawMap(0), 0);
      ASSERT_EQ(zoomLayer_.width, width);
      EXPECT_EQ(view_->zoomObject.screenX, x) << "draw " << draw;
      EXPECT_EQ(view_->zoomObject.screenY, y) << "draw " << draw;
      MidCarPosition position{};
      ASSERT_EQ(MidView_GetPositionOf(nullptr, 1, &position), 1);
      EXPECT_EQ(position.screenX, x) << "draw " << draw;
      EXPECT_EQ(position.screenY, y) << "draw " << draw;
    }
  }
}

// A background picture the map shows through: the zoom layer holds the
// block of the main map under the rectangle before the picture, so the
// main map's route across the rectangle stays where the map drew it.
TEST_F(ComposeJunctionTest, SeeThroughBackgroundShowsTheMapUnderTheRectangle) {
  mapwriter::PackPicture clear = frametest::Plain(0x0C010007, 8, 6, rastertest::Rgb565(0x808000));
  clear.alpha.assign(clear.pixels.size(), 0);
  ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, {clear}));
  ASSERT_NO_FATAL_FAILURE(DriveToTheJunction());
  SetSetting(9, 0);  // the main map alone first
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  std::vector<bool> mapRoute(size_t(kWidth) * kHeight);
  for (int32_t y = kRect[1]; y <= kRect[3]; ++y)
    for (int32_t x = kRect[0]; x <= kRect[2]; ++x) mapRoute[size_t(y) * kWidth + size_t(x)] = Rgb(x, y) == kRouteMain;
  SetSetting(9, 3);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("main_map_junction_see_through");
  frametest::ClosePack();
  int64_t kept = 0, mapRoutePixels = 0;
  for (int32_t y = kRect[1]; y <= kRect[3]; ++y) {
    for (int32_t x = kRect[0]; x <= kRect[2]; ++x) {
      if (!mapRoute[size_t(y) * kWidth + size_t(x)]) continue;
      ++mapRoutePixels;
      kept += Rgb(x, y) == kRouteMain;
    }
  }
  ASSERT_GT(mapRoutePixels, 1000);
  EXPECT_GT(kept, mapRoutePixels * 3 / 4);
  EXPECT_GT(Count(frametest::kMapGround).first, kRectArea / 2);
}

}  // namespace
}  // namespace painttest

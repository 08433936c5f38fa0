// The GL frame's line pass over hand-made view records on the 800 x 480
// pbuffer with the writer's theme: the route over the roads of frame kind 0,
// one pass per draw layer (the drawing engine's list calls seen through a
// link seam), the 2.5D ground's simple roads and turn arrow (its list and
// arrow calls through link seams), the traffic stretch arrow of kind 9 by state, the route
// choice of kind 6 with the chosen route on top, the guide route overview of
// kind 10 with the guided route on top (the engine's guide routes through a
// link seam), the route list's roads and the route lists' route arrows, the
// ground pass by frame kind, and the 2D route's list modes by map object kind.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../../frame/paint/tests/turn_ways.h"
#include "gl_painters_fixture.h"
#include "guidemid/midgl_painters.h"
#include "navi/draw_records.h"
#include "guidemid/midgl_frame_objects.h"
#include "guidemid/midparam.h"
#include "guidemid/midview_frame_state.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"

namespace {

// The engine's guide routes and the guided one as a test sets them (none by
// default).
struct GuideRouteSeam {
  std::vector<tagMEKROUTE*> listed;
  tagMEKROUTE* guided = nullptr;
};
GuideRouteSeam& GuideRoutes() {
  static GuideRouteSeam seam;
  return seam;
}

// The event icon lists and direction marks the pass handed on since the
// last clear (nothing drawn).
struct HandedOn {
  std::vector<const tagMEKPATHICON*> events;
  std::vector<int32_t> markCounts;
};
HandedOn& Handed() {
  static HandedOn handed;
  return handed;
}

// The colours of the drawing engine's list calls since the last clear.
std::vector<uint16_t>& ListColours() {
  static std::vector<uint16_t> colours;
  return colours;
}
// Their mode arguments, in the same order.
std::vector<int32_t>& ListModes() {
  static std::vector<int32_t> modes;
  return modes;
}

}  // namespace

extern "C" int32_t __real_QRE_DrawPolygonLines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                                 int32_t width, uint16_t colour, int32_t texture);
extern "C" int32_t __wrap_QRE_DrawPolygonLines2D(const MapPolyline* lines, const int32_t* order, int32_t orderCount,
                                                 int32_t width, uint16_t colour, int32_t texture) {
  ListColours().push_back(colour);
  ListModes().push_back(texture);
  return __real_QRE_DrawPolygonLines2D(lines, order, orderCount, width, colour, texture);
}

extern "C" int __wrap_MEK_GetGuideRouteList(tagMEKROUTE** out, int32_t n) {
  const std::vector<tagMEKROUTE*>& listed = GuideRoutes().listed;
  const auto copied = std::min<size_t>(listed.size(), size_t(std::max(n, 0)));
  std::copy_n(listed.begin(), copied, out);
  return int(copied);
}
extern "C" intptr_t __wrap_MEK_GetCurrentGuideRoute() { return reinterpret_cast<intptr_t>(GuideRoutes().guided); }
extern "C" void __wrap_MidFrame_DrawGuidePointIcons(tagMEKMAPOBJECT*, MidBitmap*, const tagMEKPATHICON* events,
                                                    int32_t count, int32_t, int32_t) {
  if (events != nullptr && count > 0) Handed().events.push_back(events);
}
extern "C" int32_t __real_QRE_DrawDirectionMark2D(const DirectionMark* marks, int32_t count, int32_t texture,
                                                  int32_t width, int32_t height, uint16_t colour);
extern "C" int32_t __wrap_QRE_DrawDirectionMark2D(const DirectionMark* marks, int32_t count, int32_t texture,
                                                  int32_t width, int32_t height, uint16_t colour) {
  if (count > 0) Handed().markCounts.push_back(count);
  return __real_QRE_DrawDirectionMark2D(marks, count, texture, width, height, colour);
}

// The ground's road list calls (nothing drawn: the hand-made world lines
// carry no ground points) and the turn arrows handed to the drawing engine.
struct GroundCalls {
  struct List {
    int32_t width;
    uint16_t colour;
    int32_t mode;
  };
  struct Arrow {
    float width, outerWidth;
    int32_t type;
    uint16_t fill, edge;  // RGB565 of the blue, green, red bytes
  };
  std::vector<List> lists;
  std::vector<Arrow> arrows;
};
GroundCalls& Ground() {
  static GroundCalls calls;
  return calls;
}
extern "C" int32_t __wrap_QRE_DrawPolygonLines25D(const MapPolyline*, const int32_t*, int32_t orderCount,
                                                  int32_t width, uint16_t colour, int32_t texture) {
  if (orderCount > 0) Ground().lists.push_back({width, colour, texture});
  return 0;
}
extern "C" int32_t __real_QRE_Arrow2(const GuideArrow3D* arrow, int32_t count, float width, float outerWidth,
                                     int32_t type, const uint8_t* fill, const uint8_t* outline);
extern "C" int32_t __wrap_QRE_Arrow2(const GuideArrow3D* arrow, int32_t count, float width, float outerWidth,
                                     int32_t type, const uint8_t* fill, const uint8_t* outline) {
  auto rgb565 = [](const uint8_t* bgr) { return uint16_t((bgr[2] >> 3) << 11 | (bgr[1] >> 2) << 5 | bgr[0] >> 3); };
  Ground().arrows.push_back({width, outerWidth, type, rgb565(fill), rgb565(outline)});
  return __real_QRE_Arrow2(arrow, count, width, outerWidth, type, fill, outline);
}

namespace {

using namespace gltest;

struct Segment {
  tagMEKPATHLINE record{};
  std::vector<int32_t> points;
};

Segment MakeSegment(std::vector<int32_t> points, uint8_t layer = 0, int32_t state = 0) {
  Segment segment;
  segment.points = std::move(points);
  segment.record.flags = kMekPathAhead;
  segment.record.widthClass = layer;
  segment.record.trafficState = state;
  segment.record.pointCount = int32_t(segment.points.size() / 2);
  return segment;
}

std::vector<tagMEKPATHLINE> Records(std::vector<Segment>& segments) {
  std::vector<tagMEKPATHLINE> records;
  for (Segment& segment : segments) {
    segment.record.points = segment.points.data();
    records.push_back(segment.record);
  }
  return records;
}

class MidGlLinePassTest : public MidGlPaintersTest {
 protected:
  bool StartPass() {
    if (!Start(5)) return false;
    Set(40, 0);
    Set(36, 0);
    Set(33, 0);
    ListColours().clear();
    return true;
  }
  static void SetParam(MidParamId id, int32_t value) { ASSERT_EQ(QZMID_SetParam(id, &value), kMidParamDone); }
  // The main map's sources: a class-12 road across per layer and the main
  // path down the middle at its layer.
  void ShowMainMap(const std::vector<uint8_t>& roadLayers, uint8_t routeLayer) {
    roads_.clear();
    for (const uint8_t layer : roadLayers) {
      roads_.push_back(MakeRoad(12, {100, 240, 700, 240}));
      roads_.back().record.value = layer;
    }
    lines_ = Records(roads_);
    segments_ = {MakeSegment({400, 40, 400, 440}, routeLayer)};
    route_ = Records(segments_);
    path_ = tagMEKPATHOBJECT{};
    path_.lines = route_.data();
    path_.lineCount = 1;
    MidViewState* view = MidView_Current();
    view->lineObjects = lines_.data();
    view->lineCount = int32_t(lines_.size());
    view->frame.mainPath = &path_;
  }
  void TearDown() override {
    if (MidViewState* view = MidView_Current()) {
      view->lineObjects = nullptr;
      view->lineCount = 0;
      view->frame.mainPath = nullptr;
    }
    MidGlPaintersTest::TearDown();
  }
  int Calls(uint16_t colour) const {
    int n = 0;
    for (const uint16_t c : ListColours()) n += c == colour;
    return n;
  }

  std::vector<Road> roads_;
  std::vector<tagMEKLINEOBJECT> lines_;
  std::vector<Segment> segments_;
  std::vector<tagMEKPATHLINE> route_;
  tagMEKPATHOBJECT path_{};
};

// Kind 0: the view's roads, then the main path over them; kind 1 has no
// sources and draws nothing.
TEST_F(MidGlLinePassTest, MainMapDrawsTheRouteOverItsRoadsAndKindOneNothing) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ShowMainMap({0}, 0);

  MidGL_DrawLinePass(nullptr, &frame_, 1, 0);
  Read("guidemid_gl_line_pass_kind_1");
  EXPECT_EQ(At(200, 240), kWhite);
  EXPECT_EQ(At(400, 100), kWhite);

  MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
  Read("guidemid_gl_line_pass_kind_0");
  EXPECT_EQ(At(200, 240), Colour(12));
  EXPECT_EQ(At(400, 100), Colour(41));
  EXPECT_EQ(At(400, 240), Colour(41));  // the route lies over the road
}

// The distinct draw layers of the lines and the route run one pass each
// (at most 20); the painters do not filter, so each pass draws everything.
TEST_F(MidGlLinePassTest, OnePassPerDistinctDrawLayerAtMostTwenty) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  struct Case {
    std::vector<uint8_t> roadLayers;
    uint8_t routeLayer;
    int passes;
  };
  std::vector<uint8_t> many;
  for (uint8_t layer = 0; layer < 25; ++layer) many.push_back(layer);
  for (const Case& c : {Case{{0, 0}, 0, 1}, Case{{0, 3}, 3, 2}, Case{{0, 3}, 5, 3}, Case{many, 0, 20}}) {
    ShowMainMap(c.roadLayers, c.routeLayer);
    ListColours().clear();
    MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
    EXPECT_EQ(Calls(Colour(12)), c.passes) << c.roadLayers.size() << " roads, route layer " << int(c.routeLayer);
    EXPECT_EQ(Calls(Colour(41)), c.passes);
  }
}

// Kind 0: the main path's events once, on the last of its layers; on the
// 2.5D ground (map mode 2 without 3D city data) its route arrows with one
// layer only.
TEST_F(MidGlLinePassTest, PathEventsOnTheLastLayerAndGroundRouteArrowsWithOneLayer) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  MidGL_ResetArrowIcons();  // no icon pack here: the route arrows as marks
  tagMEKPATHICON event{};
  tagMEKARROWOBJECT arrow = {200, 100, 0, {0, 0}};
  struct Case {
    int32_t mapMode;
    std::vector<uint8_t> roadLayers;
    size_t routeArrowCalls;
  };
  for (const Case& c : {Case{0, {0}, 1}, Case{0, {0, 3, 5}, 1}, Case{2, {0}, 1}, Case{2, {0, 3}, 0}}) {
    ShowMainMap(c.roadLayers, 0);
    path_.icons = &event;
    path_.iconCount = 1;
    path_.routeArrows = &arrow;
    path_.routeArrowCount = 1;
    MidView_Current()->mapMode = c.mapMode;
    Handed() = HandedOn{};
    QRE_BeginGLESRend(nullptr);
    MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
    const std::string what = "map mode " + std::to_string(c.mapMode) + ", " + std::to_string(c.roadLayers.size()) +
                             " layers";
    EXPECT_EQ(Handed().markCounts.size(), c.routeArrowCalls) << what;
    if (c.mapMode == 0) {
      ASSERT_EQ(Handed().events.size(), 1u) << what;
      EXPECT_EQ(Handed().events[0], &event) << what;
    }
  }
  MidView_Current()->mapMode = 0;
}

// The 2D route's lists with the segments flagged 0x10 (R1, P1) drawn with
// mode 3, flat (mode 0) on map objects of kinds 1, 3 and 8; R0 and P0 always
// flat. Outlines of R0, P0, R1, P1, then fills of R0 and R1, then the
// passed colour over P1 and P0.
TEST_F(MidGlLinePassTest, FlaggedRouteListsFlatOnMapObjectsOfKindsOneThreeAndEight) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<Segment> segments = {MakeSegment({100, 100, 700, 100}), MakeSegment({100, 200, 700, 200}),
                                   MakeSegment({100, 300, 700, 300}), MakeSegment({100, 400, 700, 400})};
  segments[1].record.flags = kMekPathAhead | 0x10;
  segments[2].record.flags = 0;
  segments[3].record.flags = 0x10;
  std::vector<tagMEKPATHLINE> route = Records(segments);
  tagMEKPATHOBJECT path{};
  path.lines = route.data();
  path.lineCount = int32_t(route.size());
  const uint16_t outline = ThemeColour(41, 1, 0, level_), fill = Colour(41), passed = Colour(43);
  const int32_t box[4] = {116290000, 39850000, 116300000, 39860000};
  for (const int32_t kind : {0, 1, 2, 3, 8, 10}) {
    SCOPED_TRACE(testing::Message() << "map object kind " << kind);
    tagMEKMAPOBJECT* object = MEK_CreateMapObject(kind, kWidth, kHeight, 0, box);
    ASSERT_NE(object, nullptr);
    const int32_t m = kind == 1 || kind == 3 || kind == 8 ? 0 : 3;
    ListColours().clear();
    ListModes().clear();
    EXPECT_EQ(MidGL_DrawRoute2D(object, &frame_, &path, 0, 0), 1);
    MEK_DestroyMapObject(object);
    EXPECT_EQ(ListColours(),
              (std::vector<uint16_t>{outline, outline, outline, outline, fill, fill, passed, passed}));
    EXPECT_EQ(ListModes(), (std::vector<int32_t>{0, 0, m, m, 0, m, m, 0}));
  }
}

// Kind 9: the stretch in the state's colour, (94, 0) for state 3 and
// (405, 0) for states 4 and 5; no arrow for other states.
TEST_F(MidGlLinePassTest, TrafficStretchArrowInTheColourOfItsState) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  struct Case {
    int32_t state;
    uint16_t colour;
  };
  for (const Case c : {Case{3, Colour(94)}, Case{4, Colour(405)}, Case{5, Colour(405)}, Case{2, kWhite}}) {
    QRE_BeginGLESRend(nullptr);
    std::vector<Segment> segments = {MakeSegment({200, 240, 500, 240}, 0, c.state)};
    std::vector<tagMEKPATHLINE> stretch = Records(segments);
    tagMEKOVERVIEWDATA overview{};
    tagMEKPATHOBJECT path{};
    path.lines = stretch.data();
    path.lineCount = 1;
    path.arrow.tipX = 520;
    path.arrow.tipY = 240;
    overview.paths = &path;
    overview.pathCount = 1;
    MidView_Current()->trafficOverview = &overview;
    MidGL_DrawLinePass(nullptr, &frame_, 9, 0);
    Read("guidemid_gl_stretch_state_" + std::to_string(c.state));
    EXPECT_EQ(At(350, 240), c.colour) << "state " << c.state;
    MidView_Current()->trafficOverview = nullptr;
  }
}

// Kind 9's stretch head points the way the stretch runs, judged from its
// points, whichever of eight ways that is: a stretch of 300 pixels ending 30
// short of the tip (400, 240), so that only a head turned backwards has
// pixels behind the tip farther out than the head's half size (24 at width 8).
TEST_F(MidGlLinePassTest, TrafficStretchHeadPointsTheWayTheStretchRunsInEightDirections) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  for (const painttest::TurnWay& way : painttest::kTurnWays) {
    SCOPED_TRACE(way.name);
    QRE_BeginGLESRend(nullptr);
    const double length = std::hypot(way.dx, way.dy), ux = way.dx / length, uy = way.dy / length;
    std::vector<Segment> segments = {
        MakeSegment({int32_t(std::lround(400 - 330 * ux)), int32_t(std::lround(240 - 330 * uy)),
                     int32_t(std::lround(400 - 30 * ux)), int32_t(std::lround(240 - 30 * uy))},
                    0, 3)};
    std::vector<tagMEKPATHLINE> stretch = Records(segments);
    tagMEKOVERVIEWDATA overview{};
    tagMEKPATHOBJECT path{};
    path.lines = stretch.data();
    path.lineCount = 1;
    path.arrow.tipX = 400;
    path.arrow.tipY = 240;
    path.arrow.tipAngle = painttest::EngineAngle(way.dx, way.dy);
    overview.paths = &path;
    overview.pathCount = 1;
    MidView_Current()->trafficOverview = &overview;
    MidGL_DrawLinePass(nullptr, &frame_, 9, 0);
    MidView_Current()->trafficOverview = nullptr;
    Read(std::string("guidemid_gl_stretch_head_") + way.name);
    const auto isArrow = [this](int32_t x, int32_t y) { return At(x, y) != kWhite; };
    const painttest::HeadSides sides = painttest::SidesOfHead(isArrow, 400, 240, ux, uy, 24);
    EXPECT_GT(sides.ahead, 100);
    EXPECT_EQ(sides.behindBeside, 0);
  }
}

// Kind 6: the route chosen by the engine's parameter 21 in the colour of
// class 45 + its id, drawn last; the other routes only with parameter 0x410
// at 1; nothing while the pre-draw has not marked the object valid.
TEST_F(MidGlLinePassTest, RouteChoiceDrawsTheChosenRouteLast) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<Segment> first = {MakeSegment({100, 240, 700, 240})};
  std::vector<Segment> second = {MakeSegment({100, 240, 400, 240, 400, 440})};
  std::vector<tagMEKPATHLINE> firstRoute = Records(first), secondRoute = Records(second);
  tagMEKPATHOBJECT paths[2] = {};
  paths[0].lines = firstRoute.data();
  paths[0].lineCount = 1;
  paths[0].planKind = 1;
  paths[1].lines = secondRoute.data();
  paths[1].lineCount = 1;
  paths[1].planKind = 2;
  tagMEKOVERVIEWDATA choice{};
  choice.paths = paths;
  choice.pathCount = 2;
  MEK_SetParam(21, 2);
  ASSERT_EQ(MEK_GetParam(21), 2);
  MidView_Current()->routeOverview6 = &choice;
  MidView_Current()->frame.routeOverview6Valid = 0;
  MidGL_DrawLinePass(nullptr, &frame_, 6, 0);
  Read("guidemid_gl_route_choice_not_valid");
  EXPECT_EQ(At(250, 240), kWhite);
  MidView_Current()->frame.routeOverview6Valid = 1;
  for (const int32_t all : {1, 0}) {
    QRE_BeginGLESRend(nullptr);
    SetParam(0x410, all);
    MidGL_DrawLinePass(nullptr, &frame_, 6, 0);
    Read("guidemid_gl_route_choice_all_" + std::to_string(all));
    EXPECT_EQ(At(250, 240), Colour(47));                   // both routes: the chosen one on top
    EXPECT_EQ(At(600, 240), all == 1 ? Colour(46) : kWhite);  // the first route's own part
    EXPECT_EQ(MidView_Current()->selectedIndex, 1);
    EXPECT_EQ(MidView_FrameState()->multiRoute, 0);
  }
  MidView_Current()->routeOverview6 = nullptr;
  MidView_Current()->frame.routeOverview6Valid = 0;
}

// Kind 5 draws the view's roads also while there is no route-choice object.
TEST_F(MidGlLinePassTest, RouteListDrawsItsRoadsWithoutARouteChoiceObject) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ShowMainMap({0}, 0);
  MidView_Current()->routeOverview6 = nullptr;
  MidGL_DrawLinePass(nullptr, &frame_, 5, 0);
  Read("guidemid_gl_route_list_roads");
  EXPECT_EQ(At(200, 240), Colour(12));
  EXPECT_EQ(At(400, 100), kWhite) << "no route without a route-choice object";
  EXPECT_EQ(MidView_FrameState()->multiRoute, 0);
}

// Kind 10: the guided route is the last position of the engine's guide
// routes that holds it (the view's selected index is not read); every route
// is drawn as the route of its index (colour class 45 + index), the guided
// one last with its traffic (class 401 for state 4), and with route id 0
// from index 4 on. A route list without the guided route draws every route
// in its own colour and no traffic.
TEST_F(MidGlLinePassTest, GuideRouteOverviewDrawsTheGuidedRouteOnTopWithItsTraffic) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::map<MidParamId, int32_t> saved;
  for (const MidParamId id : {0x417, 0x600, 0x601, 0x1113}) MidParam_Get(id, &saved[id]);
  Set(35, 1);
  SetParam(0x417, 0);
  SetParam(0x600, 1);
  SetParam(0x601, 1);
  SetParam(0x1113, 1);
  constexpr int32_t kJammed = 4;
  std::vector<Segment> across = {MakeSegment({100, 240, 700, 240}, 0, kJammed)};
  std::vector<Segment> down = {MakeSegment({400, 40, 400, 440}, 0, kJammed)};
  std::vector<tagMEKPATHLINE> acrossRoute = Records(across), downRoute = Records(down);
  tagMEKROUTE routes[5] = {};
  ASSERT_NE(Colour(45), Colour(46));
  ASSERT_NE(Colour(401), Colour(46));
  struct Case {
    int32_t routeCount;  // the down route is the last
    int32_t guided;      // its position in the guide route list, -1 none
    int32_t noTraffic;
    uint16_t crossing, acrossOnly, downOnly;
  };
  const uint16_t traffic = Colour(401);
  for (const Case& c : {Case{2, 1, 0, traffic, Colour(45), traffic}, Case{2, 0, 0, traffic, traffic, Colour(46)},
                        Case{2, 1, 1, Colour(46), Colour(45), Colour(46)},
                        Case{2, -1, 0, Colour(46), Colour(45), Colour(46)},
                        Case{5, 4, 1, Colour(45), Colour(45), Colour(45)}}) {
    const std::string what = std::to_string(c.routeCount) + " routes, guided " + std::to_string(c.guided) +
                             ", no traffic " + std::to_string(c.noTraffic);
    std::vector<tagMEKPATHOBJECT> paths(size_t(c.routeCount));
    paths.front().lines = acrossRoute.data();
    paths.front().lineCount = 1;
    paths.back().lines = downRoute.data();
    paths.back().lineCount = 1;
    tagMEKOVERVIEWDATA overview{};
    overview.paths = paths.data();
    overview.pathCount = c.routeCount;
    GuideRoutes().listed.clear();
    for (int32_t i = 0; i < c.routeCount; ++i) GuideRoutes().listed.push_back(&routes[i]);
    // The guided route stands first too: the last position holding it counts.
    if (c.guided > 0) GuideRoutes().listed.front() = &routes[c.guided];
    GuideRoutes().guided = c.guided >= 0 ? &routes[c.guided] : &routes[4];
    MidViewState* view = MidView_Current();
    view->overview10 = &overview;
    view->selectedIndex = c.routeCount - 1 - std::max(c.guided, 0);  // a stale index, not the guided one
    QRE_BeginGLESRend(nullptr);
    MidGL_DrawLinePass(nullptr, &frame_, 10, c.noTraffic);
    Read("guidemid_gl_route_overview_" + std::to_string(c.routeCount) + "_" + std::to_string(c.guided) + "_" +
         std::to_string(c.noTraffic));
    EXPECT_EQ(At(400, 240), c.crossing) << what;
    EXPECT_EQ(At(200, 240), c.acrossOnly) << what;
    EXPECT_EQ(At(400, 100), c.downOnly) << what;
    if (c.guided >= 0) {
      EXPECT_EQ(view->selectedIndex, c.guided) << what;
    }
    EXPECT_EQ(MidView_FrameState()->multiRoute, 0);
    view->overview10 = nullptr;
  }
  GuideRoutes() = GuideRouteSeam{};
  for (const auto& [id, value] : saved) MidParam_Set(id, &value);
}

// The route lists' route arrows (marks in class 42's colour, no icon pack
// here), one per route away from the routes: every drawn route has its
// arrows, the chosen one too; kind 6 without parameter 0x410 draws only the
// chosen route and so only its arrow.
TEST_F(MidGlLinePassTest, RouteListsDrawTheRouteArrowsOfEveryDrawnRoute) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  MidGL_ResetArrowIcons();
  std::vector<Segment> first = {MakeSegment({100, 240, 700, 240})};
  std::vector<Segment> second = {MakeSegment({100, 240, 400, 240, 400, 440})};
  std::vector<tagMEKPATHLINE> firstRoute = Records(first), secondRoute = Records(second);
  tagMEKARROWOBJECT firstArrow = {200, 100, 0, {0, 0}}, secondArrow = {600, 400, 90, {0, 0}};
  tagMEKPATHOBJECT paths[2] = {};
  paths[0].lines = firstRoute.data();
  paths[0].lineCount = 1;
  paths[0].planKind = 1;
  paths[0].routeArrows = &firstArrow;
  paths[0].routeArrowCount = 1;
  paths[1].lines = secondRoute.data();
  paths[1].lineCount = 1;
  paths[1].planKind = 2;
  paths[1].routeArrows = &secondArrow;
  paths[1].routeArrowCount = 1;
  tagMEKOVERVIEWDATA routes{};
  routes.paths = paths;
  routes.pathCount = 2;
  MidViewState* view = MidView_Current();
  view->routeOverview6 = &routes;
  view->frame.routeOverview6Valid = 1;
  view->overview10 = &routes;
  view->selectedIndex = 1;
  MEK_SetParam(21, 2);
  SetParam(0xb01, 2);
  struct Case {
    int32_t kind, allRoutes;
    bool firstArrow;
  };
  for (const Case c : {Case{5, 0, true}, Case{6, 1, true}, Case{6, 0, false}, Case{10, 0, true}}) {
    QRE_BeginGLESRend(nullptr);
    SetParam(0x410, c.allRoutes);
    MidGL_DrawLinePass(nullptr, &frame_, c.kind, 0);
    Read("guidemid_gl_route_list_arrows_" + std::to_string(c.kind) + "_" + std::to_string(c.allRoutes));
    const std::string what = "kind " + std::to_string(c.kind) + " 0x410 " + std::to_string(c.allRoutes);
    int32_t firstMarks = 0, secondMarks = 0;
    for (int y = -12; y <= 12; ++y) {
      for (int x = -12; x <= 12; ++x) {
        firstMarks += At(firstArrow.x + x, firstArrow.y + y) == Colour(42) ? 1 : 0;
        secondMarks += At(secondArrow.x + x, secondArrow.y + y) == Colour(42) ? 1 : 0;
      }
    }
    EXPECT_EQ(firstMarks > 10, c.firstArrow) << what;
    EXPECT_GT(secondMarks, 10) << what;
  }
  SetParam(0x410, 0);
  view->routeOverview6 = nullptr;
  view->frame.routeOverview6Valid = 0;
  view->overview10 = nullptr;
}

// The 2.5D ground (map mode 2 without 3D city data) with setting 40 at 0:
// the world lines of classes 14 down to 10, each in its ground width (slot
// 2) and fill colour with mode 0; a class-20 road not at all. With setting
// 40 on, class 20 is drawn.
TEST_F(MidGlLinePassTest, SimpleGroundRoadsOfClassesFourteenDownToTen) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<Road> roads;
  for (const int32_t c : {10, 20, 12, 14, 11, 13}) roads.push_back(MakeRoad(c, {100, 240, 700, 240}));
  std::vector<tagMEKLINEOBJECT> world = Records(roads);
  ShowMainMap({0}, 0);
  MidGL_FrameObjects()->worldLines = world.data();
  MidGL_FrameObjects()->worldLineCount = int32_t(world.size());
  MidView_Current()->mapMode = 2;
  Ground() = GroundCalls{};
  MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
  std::vector<uint16_t> colours;
  for (const GroundCalls::List& call : Ground().lists) colours.push_back(call.colour);
  EXPECT_EQ(colours, (std::vector<uint16_t>{Colour(14), Colour(13), Colour(12), Colour(11), Colour(10)}));
  for (size_t i = 0; i < Ground().lists.size() && i < 5; ++i) {
    EXPECT_EQ(Ground().lists[i].width, ThemeWidth(14 - int32_t(i), 2, level_)) << "class " << 14 - i;
    EXPECT_EQ(Ground().lists[i].mode, 0) << "class " << 14 - i;
  }
  Set(40, 1);
  Ground() = GroundCalls{};
  MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
  const bool twenty = std::any_of(Ground().lists.begin(), Ground().lists.end(),
                                  [&](const GroundCalls::List& call) { return call.colour == Colour(20); });
  EXPECT_TRUE(twenty) << "class 20 with setting 40 on";
  MidGL_FrameObjects()->worldLines = nullptr;
  MidGL_FrameObjects()->worldLineCount = 0;
  MidView_Current()->mapMode = 0;
}

// In map mode 2 without 3D city data the ground pass replaces the layers
// for frame kinds 0, 2, 3, 8, 9 and 12: the engine's traffic goes on the
// ground (the 2.5D list call), never flat. Kinds 7 and 11, and every kind
// while the fetch found 3D city data, draw it flat in their layers (kind 9's
// layers draw no traffic).
TEST_F(MidGlLinePassTest, GroundPassForItsFrameKindsInMapModeTwoWithoutCityData) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  int32_t saved[2] = {};
  QZMID_GetParam(0x600, &saved[0]);
  QZMID_GetParam(0x601, &saved[1]);
  SetParam(0x600, 1);
  SetParam(0x601, 0);
  Set(35, 1);
  std::vector<int32_t> flat = {100, 240, 700, 240};
  std::vector<float> ground = {-300, 0, 600, 300, 0, 600};
  tagMEKTRAFFICLINE jam{};
  jam.state = 4;
  jam.pointCount = 2;
  jam.points = flat.data();
  jam.floatPoints = ground.data();
  MidViewState* view = MidView_Current();
  view->frame.trafficLines = &jam;
  view->frame.trafficLineCount = 1;
  view->mapMode = 2;
  const uint16_t jammed = Colour(401);
  struct Case {
    int32_t kind, threeDData;
    bool onGround, flat;
  };
  for (const Case c : {Case{0, 0, true, false}, Case{2, 0, true, false}, Case{3, 0, true, false},
                       Case{8, 0, true, false}, Case{9, 0, true, false}, Case{12, 0, true, false},
                       Case{7, 0, false, true}, Case{11, 0, false, true}, Case{2, 1, false, true},
                       Case{12, 1, false, true}, Case{9, 1, false, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", 3D data " << c.threeDData);
    MidGL_FrameObjects()->threeDData = c.threeDData;
    Ground() = GroundCalls{};
    ListColours().clear();
    MidGL_DrawLinePass(nullptr, &frame_, c.kind, 0);
    const bool onGround = std::any_of(Ground().lists.begin(), Ground().lists.end(),
                                      [&](const GroundCalls::List& call) { return call.colour == jammed; });
    EXPECT_EQ(onGround, c.onGround);
    EXPECT_EQ(Calls(jammed) > 0, c.flat);
  }
  MidGL_FrameObjects()->threeDData = 0;
  view->mapMode = 0;
  view->frame.trafficLines = nullptr;
  view->frame.trafficLineCount = 0;
  Set(35, 0);
  SetParam(0x600, saved[0]);
  SetParam(0x601, saved[1]);
}

// The ground's turn arrow from the path's 3D arrow parts: 16 wide inside
// and out, type 0, filled in (94, 0) and edged in (42, 0), while setting 41
// is on, from level 7 or while the junction view is being drawn, and only
// with parts.
TEST_F(MidGlLinePassTest, GroundTurnArrowBySettingLevelAndJunctionView) {
  if (!StartPass()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  std::vector<float> shaft = {0, 0, 600, 0, 0, 1200, -200, 0, 1200};
  tagMEKPATHLINE3D part{};
  part.pointCount = 3;
  part.points = shaft.data();
  struct Case {
    int32_t setting41, level, zoomViewDrawing, parts;
    bool drawn;
  };
  for (const Case c : {Case{1, 7, 0, 1, true}, Case{1, 6, 0, 1, false}, Case{1, 6, 1, 1, true},
                       Case{0, 9, 0, 1, false}, Case{1, 9, 0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "setting 41 " << c.setting41 << ", level " << c.level << ", junction view "
                                    << c.zoomViewDrawing << ", parts " << c.parts);
    ShowMainMap({0}, 0);
    path_.arrow.parts3D = c.parts != 0 ? &part : nullptr;
    path_.arrow.partCount3D = c.parts;
    MidViewState* view = MidView_Current();
    view->mapMode = 2;
    view->scaleLevel = c.level;
    view->frame.zoomViewDrawing = c.zoomViewDrawing;
    Set(41, c.setting41);
    Ground() = GroundCalls{};
    MidGL_DrawLinePass(nullptr, &frame_, 0, 0);
    ASSERT_EQ(Ground().arrows.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) continue;
    const GroundCalls::Arrow& arrow = Ground().arrows[0];
    EXPECT_EQ(arrow.width, 16.0f);
    EXPECT_EQ(arrow.outerWidth, 16.0f);
    EXPECT_EQ(arrow.type, 0);
    EXPECT_EQ(arrow.fill, ThemeColour(94, 0, 0, c.level));
    EXPECT_EQ(arrow.edge, ThemeColour(42, 0, 0, c.level));
  }
  MidView_Current()->frame.zoomViewDrawing = 0;
  MidView_Current()->mapMode = 0;
  MidView_Current()->scaleLevel = level_;
}

}  // namespace

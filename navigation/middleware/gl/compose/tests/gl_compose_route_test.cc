// The GL ES frame through the view's frame exports with the GL flag set and
// a route the real engine plans and guides over the writer's city: the
// route in its colour on its links, its route arrows, and every frame kind
// once, read back from the 800 x 480 pbuffer (PNGs under
// <build>/frames/draw3d/guidemid_gl_compose_*).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frametest/city_route.h"
#include "frametest/compose_map_palette.h"
#include "frametest/compose_pack.h"
#include "frametest/compose_traffic.h"
#include "gl_compose_city_fixture.h"
#include "guidemid/midguide.h"
#include "guidemid/midguide_routes.h"
#include "guidemid/midjourney.h"
#include "guidemid/midview.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_journey_overview.h"
#include "guidemid/midview_zoom.h"
#include "mapwriter/city_class_roads.h"
#include "guidemid/midview_browse.h"
#include "mapengine/mapengine_map.h"
#include "mapengine/mapengine_sim.h"
#include "mapengine/mapengine_route.h"

namespace gltest {
namespace {

using frametest::Deg;
using painttest::kHeight;
using painttest::kOneWay;
using painttest::kRouteMain;
using painttest::kWidth;

class GlComposeRouteTest : public GlComposeCityTest {
 protected:
  // The host's main and overview rectangles (0x101, 0x107), put back when
  // the test ends.
  struct SavedRects {
    std::array<int32_t, 4> main{}, overview{};
    SavedRects() {
      MidParam_Get(0x101, main.data());
      MidParam_Get(0x107, overview.data());
    }
    ~SavedRects() {
      MidParam_Set(0x101, main.data());
      MidParam_Set(0x107, overview.data());
    }
  };
  // Middles of the guided route's on-screen segments at least 30 pixels long.
  std::vector<frametest::SegmentMiddle> RouteMiddles() const {
    constexpr int32_t kMargin = 20;
    constexpr double kShortest = 30;
    std::vector<frametest::SegmentMiddle> middles;
    for (const frametest::SegmentMiddle& m :
         frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, kMargin)) {
      if (m.length >= kShortest) middles.push_back(m);
    }
    return middles;
  }
};

TEST_F(GlComposeRouteTest, GuidedRouteInItsColourOnTheMainMap) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  Look(Deg(116.31), Deg(39.88), 8);
  SetParam(0x403, 8);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->routeEventPath.lineCount, 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Read("compose_main_route");
  const std::vector<frametest::SegmentMiddle> middles = RouteMiddles();
  ASSERT_FALSE(middles.empty());
  int32_t inColour = 0;
  for (const frametest::SegmentMiddle& m : middles) inColour += GlRgb(m.x, m.y) == kRouteMain;
  EXPECT_EQ(inColour, int32_t(middles.size()));
}

// The route overview (kind 2) with the host's overview rectangle (0x107) away
// from the frame origin: the engine frames the route on the whole screen
// (0x101) and the host's rectangle shows the part of it that lies inside,
// each segment where the overview object puts it; nothing of the route
// shows outside the rectangle.
TEST_F(GlComposeRouteTest, RouteOverviewInAnOffsetHostRectangle) {
  constexpr int32_t kLeft = 200, kTop = 100, kRight = 599, kBottom = 339;
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  const SavedRects saved;
  const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
  const int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
  ASSERT_EQ(MidParam_Set(0x101, whole), kMidParamDone);
  ASSERT_EQ(MidParam_Set(0x107, rect), kMidParamDone);
  ASSERT_EQ(QZMID_PreDrawMap(2), 0);
  ASSERT_NE(view_->routeOverview, nullptr);
  ASSERT_GT(view_->routeOverview->pathCount, 0);
  ASSERT_EQ(QZMID_DrawMap(2), 0);
  Read("compose_route_overview_offset");
  constexpr int32_t kInside = 6;
  int32_t inRect = 0, inColour = 0;
  for (const frametest::SegmentMiddle& m : frametest::PathSegmentMiddles(view_->routeOverview->paths[0], kWidth, kHeight, 0)) {
    if (m.length < 10 || m.x < kLeft + kInside || m.x > kRight - kInside || m.y < kTop + kInside ||
        m.y > kBottom - kInside) {
      continue;
    }
    ++inRect;
    inColour += GlRgb(m.x, m.y) == kRouteMain;
  }
  ASSERT_GT(inRect, 2) << "the route crosses the host's rectangle";
  EXPECT_EQ(inColour, inRect);
  int64_t outside = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      outside += (x < kLeft || x > kRight || y < kTop || y > kBottom) && GlRgb(x, y) == kRouteMain;
  EXPECT_EQ(outside, 0);
}

// Host rectangles whose corners lie a whole int apart, or from 0 to INT_MAX,
// set between the pre-draw and the draw: the main map and the route overview
// are drawn on stages held at INT_MAX wide and tall and answer drawn.
TEST_F(GlComposeRouteTest, HostRectanglesFromOneEndOfIntToTheOther) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  const int32_t rects[][4] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, INT32_MAX, INT32_MAX}};
  for (const auto& rect : rects) {
    for (const int32_t kind : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " from " << rect[0]);
      const SavedRects saved;
      ASSERT_EQ(QZMID_PreDrawMap(kind), 0);
      ASSERT_EQ(MidParam_Set(0x101, rect), kMidParamDone);
      ASSERT_EQ(MidParam_Set(0x107, rect), kMidParamDone);
      EXPECT_EQ(QZMID_DrawMap(kind), 0);
    }
  }
}

// The route arrows of a guided route, drawn by the line pass of the flat
// map and by the world order (the first fetched line marked as the engine
// marks a world object): the route-arrow icon (0x04070002 by day) at every
// arrow on the screen, the direction marks in colour (42, 0) when the pack
// has no such icon. The engine places route arrows from scale level 10.
TEST_F(GlComposeRouteTest, RouteArrowsAsIconsOrMarks) {
  constexpr uint32_t kRouteArrowIcon = 0x04070002;
  constexpr uint16_t kIconColour = 0x07E0;
  // The icon's pure green however the texture's 6 bits are widened.
  auto green = [this](int32_t x, int32_t y) {
    const uint32_t rgb = GlRgb(x, y);
    return (rgb >> 16 & 0xFF) < 0x10 && (rgb >> 8 & 0xFF) > 0xF0 && (rgb & 0xFF) < 0x10;
  };
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  Look(Deg(116.31), Deg(39.88), 10);
  SetParam(0x403, 10);
  for (int32_t form = 0; form < 4; ++form) {
    const bool worldOrder = form >= 2, iconInPack = form % 2 == 0;
    SCOPED_TRACE(testing::Message() << (worldOrder ? "world order, " : "flat map, ") << (iconInPack ? "icon" : "no icon"));
    MidGL_ResetArrowIcons();
    // The fixture's pack again, with or without the icon (the fixture closes it).
    std::vector<mapwriter::PackPicture> pictures = frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
    if (iconInPack) pictures.push_back(frametest::Plain(kRouteArrowIcon, 12, 12, kIconColour));
    frametest::ClosePack();
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    const tagMEKPATHOBJECT* path = view_->frame.mainPath;
    ASSERT_NE(path, nullptr);
    if (worldOrder) {
      ASSERT_GT(view_->lineCount, 0);
      view_->lineObjects[0].worldValue = 1;
    }
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    Read(std::string("compose_route_arrow_") + (worldOrder ? "world_" : "flat_") + (iconInPack ? "icons" : "marks"));
    int32_t onScreen = 0, marked = 0;
    for (int32_t i = 0; i < path->routeArrowCount; ++i) {
      const tagMEKARROWOBJECT& a = path->routeArrows[i];
      if (a.x < 12 || a.y < 12 || a.x >= kWidth - 12 || a.y >= kHeight - 12) continue;
      ++onScreen;
      marked += iconInPack ? green(a.x, a.y) : Across(a.x, a.y, 4, kOneWay) > 0;
    }
    ASSERT_GT(onScreen, 0);
    EXPECT_EQ(marked, onScreen);
  }
}

// Every frame kind once: the traffic city's jammed street guided with the
// city route as a second guide route, a junction of it chosen, its jammed
// stretch chosen, a bus scheme and journey points set, the overview kinds
// on the whole frame; the map's roads, the routes (classes 41 and 45-48)
// and the clear colour in colours of their own.
class GlComposeKindsTest : public GlComposeRouteTest {
 protected:
  static constexpr uint32_t kRoutes = 0x40C0F8;  // classes 45-48, every route of a list
  static constexpr uint16_t kFlagColour = 0xF81F;
  static constexpr uint32_t kFlagRgb = 0xF800F8;

  void SetUp() override {
    GlComposeRouteTest::SetUp();
    if (IsSkipped()) return;
    // The fixture's pack again with the destination flag.
    std::vector<mapwriter::PackPicture> pictures = frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
    pictures.push_back(frametest::Plain(kDestinationFlag, 8, 8, kFlagColour));
    frametest::ClosePack();
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    frametest::PaintMapClasses(&palette_);
    for (int32_t c = 45; c <= 48; ++c) palette_.SetClass(c, kRoutes, painttest::kRouteOutline, 6, 10);
    ASSERT_EQ(palette_.Fill(view_, 0), 1);
    // The overviews and the junction screen (the zoom layer, which the
    // engine frames a junction overview in) over the whole frame.
    const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
    for (size_t i = 0; i < kWholeFrameRects.size(); ++i) {
      MidParam_Get(kWholeFrameRects[i], savedRects_[i].data());
      ASSERT_EQ(MidParam_Set(kWholeFrameRects[i], whole), kMidParamDone);
    }
  }
  void TearDown() override {
    MEK_StopGuide();
    MEK_ClearGuideRoute();
    MidView_SetBusSchemeOverview(nullptr, 0, 0);
    QZMID_PreDrawMap(kBusSchemeKind);  // without a scheme: the scheme's map object destroyed
    MidView_ReleaseJourneyOverview();
    MidJourney_Reset();
    for (size_t i = 0; i < kWholeFrameRects.size(); ++i) MidParam_Set(kWholeFrameRects[i], savedRects_[i].data());
    GlComposeRouteTest::TearDown();
  }
  // The middle of the jammed street, guided from near its start to near its
  // end, after the city route as the first guide route.
  mapwriter::Point GuideAlongTheJam() {
    const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
    const mapwriter::Point a = street.points.front(), b = street.points.back();
    const mapwriter::Point ends[2] = {{a.x + (b.x - a.x) / 10, a.y + (b.y - a.y) / 10},
                                      {b.x - (b.x - a.x) / 10, b.y - (b.y - a.y) / 10}};
    tagMEKBINDROAD journey[2] = {};
    for (int32_t i = 0; i < 2; ++i) {
      tagMEKBINDROAD* bound = nullptr;
      EXPECT_GT(MEK_GetBindRoad(&bound, ends[i].x, ends[i].y, -1), 0);
      if (bound != nullptr) journey[i] = bound[0];
    }
    tagMEKROUTEREQUEST request{};
    request.journeyCount = 2;
    request.journey = journey;
    auto* jammed = reinterpret_cast<tagMEKROUTE*>(MEK_GetRoutePlan(&request));
    tagMEKROUTE* city = frametest::PlanCityRoute(maps_, 0.2);
    EXPECT_NE(jammed, nullptr);
    EXPECT_NE(city, nullptr);
    city_ = city;
    EXPECT_EQ(MEK_AddGuideRoute(city), 1);
    EXPECT_EQ(MEK_AddGuideRoute(jammed), 1);
    EXPECT_EQ(MEK_StartGuide(jammed), 1);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  // The city route guided and its second maneuver chosen.
  void ChooseCityManeuver() {
    ASSERT_EQ(MEK_StartGuide(city_), 1);
    tagQGUIDEROADLIST* roads = nullptr;
    ASSERT_EQ(QZMID_GetGuideRoadList(0, 0, &roads), 0);
    ASSERT_NE(roads, nullptr);
    ASSERT_GT(roads->count, 1);
    ASSERT_EQ(QZMID_ViewCross(roads->items[1].key), 0);
  }
  // The journey overview's journey points: the start and the destination.
  static void SetJourney(mapwriter::Point from, mapwriter::Point to) {
    MidJourney_Reset();
    tagQPOI* points = MidJourney_RouteList();
    points[0].x = from.x;
    points[0].y = from.y;
    points[6].x = to.x;
    points[6].y = to.y;
  }
  int64_t Count(uint32_t rgb) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += GlRgb(x, y) == rgb;
    return n;
  }
  // Pixels of a picture's RGB565 colour, however the GL widened it.
  int64_t Count565(uint16_t colour) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += Gl565(x, y) == colour;
    return n;
  }

 private:
  static constexpr std::array<MidParamId, 2> kWholeFrameRects = {0x107, 0x102};
  static constexpr uint32_t kDestinationFlag = 0x4010002;
  static constexpr int32_t kBusSchemeKind = 8;
  std::array<std::array<int32_t, 4>, 2> savedRects_{};
  tagMEKROUTE* city_ = nullptr;
};

// Each kind's pre-draw and draw results and a colour it shows; kinds 1 and 4
// leave the frame as it was.
TEST_F(GlComposeKindsTest, EveryFrameKindOnce) {
  constexpr uint8_t kEarlier[4] = {0x30, 0x20, 0x10, 0xFF};  // blue, green, red, alpha
  constexpr uint32_t kEarlierRgb = 0x102030;
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(1002));
  SetSetting(35, 1);  // traffic shown
  const mapwriter::Point jam = GuideAlongTheJam();
  ASSERT_EQ(MEK_GUIDE_UpdateTrafficInfo(0), 1);
  Look(jam.x, jam.y, 8);
  SetParam(0x403, 8);
  tagQGUIDETMCLIST stretches{};
  ASSERT_EQ(QZMID_GetGuideRoadTMCList(&stretches), 0);
  ASSERT_GT(stretches.stretchCount, 0);
  ASSERT_EQ(QZMID_ViewTmc(0), 0);
  struct HostScheme {
    const char* text;
    int32_t words[4];
  } scheme{"bus", {jam.x - 4000, jam.y + 4000, jam.x + 4000, jam.y - 4000}};
  ASSERT_EQ(MidView_SetBusSchemeOverview(&scheme, kWidth, kHeight), 1);
  view_->host.overviewWidth = kWidth;
  view_->host.overviewHeight = kHeight;
  StoreCar(jam.x, jam.y);
  SetJourney({jam.x - 3000, jam.y - 3000}, {jam.x + 3000, jam.y + 3000});
  struct Case {
    int32_t kind, preDraw, draw;
    uint32_t shown;  // a colour of the kind's frame
    int64_t least;   // that many pixels of it at least
  };
  const Case cases[] = {
      {0, 0, 0, kRouteMain, 500},
      {1, 0, 3, kEarlierRgb, int64_t{kWidth} * kHeight},
      {2, 0, 0, kRouteMain, 500},
      {4, 0, 1, kEarlierRgb, int64_t{kWidth} * kHeight},
      {5, 0, 0, frametest::kMapGround, 10000},
      {6, 0, 0, kRoutes, 500},
      {7, 0, 0, kRouteMain, 500},
      {8, 0, 0, frametest::kMapGround, 10000},
      {9, 0, 0, painttest::kBlocked, 50},
      {10, 0, -1, kRoutes, 500},
      {11, 0, 0, kRouteMain, 500},
      {12, 0, 0, kFlagRgb, 40},
      // Last, the city route guided: its second maneuver's junction
      // overview, framed by the engine in its junction screen.
      {3, 0, 0, kRouteMain, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    if (c.kind == 3) {
      ASSERT_NO_FATAL_FAILURE(ChooseCityManeuver());
    }
    QRE_BeginGLESRend(kEarlier);
    EXPECT_EQ(QZMID_PreDrawMap(c.kind), c.preDraw);
    EXPECT_EQ(QZMID_DrawMap(c.kind), c.draw);
    Read("compose_kind_" + std::to_string(c.kind));
    EXPECT_GE(c.shown == kFlagRgb ? Count565(kFlagColour) : Count(c.shown), c.least);
    // The journey's map under its flags (its roads: GlComposeTest).
    if (c.kind == 12) {
      EXPECT_GT(Count(frametest::kMapGround), int64_t{kWidth} * kHeight / 4);
    }
    EXPECT_EQ(view_->drawBusy, 0);
    EXPECT_EQ(view_->preDrawBusy, 0);
  }
}

// The guide posts' car point (layout point 0x302) below the main one: the
// main map's pre-draw places the car there in the frame whose posts it
// fetched (the car point placed again once the posts are known), and at
// the main point again in the first frame without them; the side kinds'
// pre-draw places it again after the frame's posts are dropped.
TEST_F(GlComposeRouteTest, CarAtTheGuidePostsPointInTheFrameThatFetchesThem) {
  const int32_t postsPoint[2] = {400, 380};
  ASSERT_EQ(QZMID_SetParam(0x302, postsPoint), 0);
  MidView_ComputeScreenRatios();
  tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.2);
  ASSERT_NE(route, nullptr);
  // The first guide point marked a service area, which makes it a guide post.
  route->points[0].maneuver = 6;
  route->points[0].nextManeuver = 1;
  ASSERT_EQ(MEK_AddGuideRoute(route), 1);
  ASSERT_EQ(MEK_StartGuide(route), 1);
  ASSERT_EQ(MEK_StartSimulate(), 1);
  tagMEKGUIDEPOST posts[kMidViewGuidePosts] = {};
  tagMEKLOCINFO location{};
  int32_t posted = 0;
  for (int fix = 0; fix < 40 && posted == 0; ++fix) {
    ASSERT_EQ(MEK_Simulating(&location, 0), 1);
    tagMEKGPSPOINT gps{};
    gps.speedKmh = 50;
    MEK_GUIDE_SetLocInfo(&location, &gps);
    posted = MEK_GetGuidePost(posts, kMidViewGuidePosts);
  }
  ASSERT_GT(posted, 0) << "the engine reports no guide post";
  Look(location.x, location.y, 10);
  SetParam(0x403, 10);
  MidView_SetObjectSlot(nullptr, kMidViewFollowsCar);
  // A side kind (7) fetches no posts: its car at the main point, though the
  // frame before it had posts.
  struct Case {
    int32_t kind;
    int32_t postsShown;  // parameter 0x40d
    int32_t carY;
  };
  for (const Case& c : {Case{0, 0, 240}, Case{0, 1, 380}, Case{7, 1, 240}, Case{0, 1, 380}, Case{0, 0, 240}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " 0x40d " << c.postsShown);
    SetParam(0x40d, c.postsShown);
    ASSERT_EQ(QZMID_PreDrawMap(c.kind), 0);
    EXPECT_EQ(view_->host.guidePostCount > 0, c.kind == 0 && c.postsShown == 1);
    const MidRasterPoint car = Screen(location.x, location.y);
    EXPECT_NEAR(car.x, 400, 1);
    EXPECT_NEAR(car.y, c.carY, 1);
  }
  MEK_EndSimulate();
  MEK_StopGuide();
  MEK_ClearGuideRoute();
}

// A named road of class 12 beside the city's streets: its name drawn on it
// by the drawing engine with the root's label font and code table (what
// the labels change against the same frame with them hidden).
class GlCityRoadNameTest : public GlComposeCityTest {
 protected:
  void ExtendData(std::vector<mapwriter::GuideRoadRecord>* guideRoads) override {
    GlComposeCityTest::ExtendData(guideRoads);
    named_ = mapwriter::MakeCityClassRoads({12});
    named_[0].name = "南京路";
    mapwriter::AddCityClassRoads(maps_, &named_);
  }
  // The frame's pixels, drawn with the labels shown or hidden (parameters
  // 0x419 and 0x420 at 3).
  std::vector<uint32_t> DrawnPixels(bool labels) {
    SetParam(0x419, labels ? 0 : 3);
    SetParam(0x420, labels ? 0 : 3);
    EXPECT_EQ(QZMID_PreDrawMap(0), 0);
    EXPECT_EQ(QZMID_DrawMap(0), 0);
    Read(labels ? "compose_road_name" : "compose_road_name_hidden");
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) pixels.push_back(GlRgb(x, y));
    return pixels;
  }

  std::vector<mapwriter::CityRoad> named_;
};

TEST_F(GlCityRoadNameTest, RoadNameOnItsRoad) {
  ASSERT_EQ(named_.size(), 1u);
  const mapwriter::CityRoad& road = named_[0];
  const mapwriter::Point middle{(road.points.front().x + road.points.back().x) / 2, road.points.front().y};
  Look(middle.x, middle.y, 11);
  SetParam(0x403, 11);
  const std::vector<uint32_t> hidden = DrawnPixels(false);
  const std::vector<uint32_t> shown = DrawnPixels(true);
  const MidRasterPoint west = Screen(road.points.front().x, road.points.front().y);
  const MidRasterPoint east = Screen(road.points.back().x, road.points.back().y);
  ASSERT_LT(west.x, east.x);
  // What the labels changed along the road (within 30 pixels of it, the
  // name's first glyph reaching a little before its start), and away from it.
  int32_t onRoad = 0, elsewhere = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const size_t at = size_t(y) * kWidth + x;
      if (shown[at] == hidden[at]) continue;
      const bool near = x >= west.x - 30 && x <= east.x && std::abs(y - west.y) <= 30;
      (near ? onRoad : elsewhere) += 1;
    }
  }
  EXPECT_GE(onRoad, 60) << "the road from " << west.x << "," << west.y << " to " << east.x << "," << east.y;
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace gltest

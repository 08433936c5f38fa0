// Whole main map frames a person would look at, through the view's frame
// exports over the real engine on the writer's city with its view objects
// (a park and a lake, named spokes round a roundabout, named points), its
// route network and guidance data: a route guided and driven until the car
// is on its second street, the car mark on the layout's car point, the
// points' pictures from writer-made BMPs (the engine's picture call as a
// link seam), the names written by the drawing engine's real text call with
// a Debian CJK font; by day and by night, flat and tilted, and in the world
// objects' order. Checked at
// sampled pixels; PNGs under
// <build>/frames/guidemid_frame_city/.
#include <algorithm>
#include <filesystem>
#include <string>

#include "draw3d/qre.h"
#include "frametest/city_route.h"
#include "frametest/compose_frame_fixture.h"
#include "frametest/compose_layout.h"
#include "frametest/compose_pack.h"
#include "frametest/engine_pictures.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midpaint_route.h"
#include "guidemid/midview_frames.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_sim.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/guide_data.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/poi_data.h"
#include "mapwriter/route_network.h"
#include "navi/draw_records.h"
#include "road_style_fixture.h"

namespace roadstyletest {
namespace {

constexpr char kCjkFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int32_t kDataVersionBias = 6;
constexpr uint32_t kCarSteps = 36;
constexpr int32_t kCarSide = 10;
constexpr uint16_t kCarColour = 0x07E0;
constexpr uint32_t kPoiRgb = 0xF80000;  // the points' pictures
constexpr uint32_t kPictureKey = 0x99FFBB;
constexpr int32_t kRouteClass = 41;
constexpr int32_t kPassedRouteClass = 43;
constexpr int32_t kLevel = 7;
constexpr int32_t kRouteListKind = 5;

class ComposeCityTest : public frametest::ComposeFrameFixture<RoadStyleTest> {
 protected:
  void ExtendCity() override {
    // The route network and guidance data of the plain city (the view
    // objects' roads, added after the city's, stay off the network).
    const mapwriter::CityMaps plain = mapwriter::MakeCityMaps(city_);
    plan_ = mapwriter::MakeRouteNetwork(plain, city_.areaFolder);
    mapwriter::WriteRouteNetwork(root_, plan_, kDataVersionBias);
    const mapwriter::PoiDictionary names = mapwriter::NumberPoiDictionary(mapwriter::SyntheticPoiSet());
    mapwriter::WriteGuideData(root_, {city_.areaFolder}, mapwriter::NetworkGuideRoads(plain, plan_, &names));
  }
  void SetUp() override {
    ComposeFrameFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kCjkFont)) GTEST_SKIP() << "no " << kCjkFont;
    ASSERT_NO_FATAL_FAILURE(frametest::ConfigureLayout());
    for (int32_t c = 0; c < 5; ++c) palette_.SetHalfColour(c, 0, 1, NightRgb(c));
    ASSERT_NO_FATAL_FAILURE(StartText());
    std::vector<mapwriter::PackPicture> pictures = frametest::CarPictures(kCarSteps, kCarSide, kCarColour);
    ASSERT_NO_FATAL_FAILURE(frametest::OpenPack(root_, pictures));
    packOpen_ = true;
    ASSERT_EQ(MidView_AllocImages(), 1);
    MidIcon_ResetState();
    MEK_SetParam(kEngineCarSteps, kCarSteps);
    ASSERT_NE(MidView_SetSetting(11, 1), -1);  // the car mark
    frametest::EnginePictures().clear();
    for (int32_t type : {12, 40}) frametest::EnginePictures()[{10, type}] = PoiPicture();
  }
  void TearDown() override {
    if (guiding_) {
      MEK_StopGuide();
      MEK_ClearGuideRoute();
    }
    frametest::EnginePictures().clear();
    if (packOpen_) {
      MidView_FreeImages();
      frametest::ClosePack();
    }
    MidPaint_ResetArrowIcons();
    QRE_CleanFont();
    QRE_CleanAQRE();
    ComposeFrameFixture::TearDown();
  }
  // The drawing engine's text (no GL) on the CJK font, its code table beside it.
  void StartText() {
    root_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kCjkFont, root_ / "fonts/font.ttc");
    DrawInitInfo info{};
    const std::string path = root_ / "fonts/font.ttc";
    ASSERT_LT(path.size(), sizeof info.FontPath);
    path.copy(info.FontPath, path.size());
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
    ASSERT_EQ(QRE_InitFont(), 1);
  }
  // A 12 x 12 picture in one colour, its top-left pixel the key colour.
  static std::vector<uint8_t> PoiPicture() {
    std::vector<uint8_t> pixels(12 * 12, 0);
    pixels[0] = 1;
    return mapwriter::Bmp8(12, 12, pixels, {kPoiRgb, kPictureKey});
  }
  // The city route guided and driven until the car is on its second street;
  // each fix goes to the main map, guidance and the view.
  void GuideAndDrive() {
    tagMEKROUTE* route = frametest::PlanCityRoute(maps_, 0.2);
    ASSERT_NE(route, nullptr) << "last error " << std::hex << MEK_GetLastError();
    ASSERT_EQ(MEK_AddGuideRoute(route), 1);
    guiding_ = true;
    ASSERT_EQ(MEK_StartGuide(route), 1);
    ASSERT_EQ(MEK_StartSimulate(), 1);
    tagMEKLOCINFO location{};
    for (int32_t fix = 0; fix < 2000 && location.x < frametest::Deg(116.329); ++fix) {
      ASSERT_EQ(MEK_Simulating(&location, 0), 1) << fix;
      MEK_MAP_SetLocInfo(&location, main_);
      tagMEKGPSPOINT gps{};
      gps.speedKmh = 50;
      MEK_GUIDE_SetLocInfo(&location, &gps);
    }
    ASSERT_GE(location.x, frametest::Deg(116.329));
    for (int32_t fix = 0; fix < 2000 && location.y < frametest::Deg(39.893); ++fix) {  // up the second street
      ASSERT_EQ(MEK_Simulating(&location, 0), 1) << fix;
      MEK_MAP_SetLocInfo(&location, main_);
      tagMEKGPSPOINT gps{};
      gps.speedKmh = 50;
      MEK_GUIDE_SetLocInfo(&location, &gps);
    }
    MidView_StoreCarPosition(&location);
    ASSERT_EQ(MEK_ZoomMap(main_, kLevel), 1);
    SetParam(0x403, kLevel);
  }
  void Tilt(bool tilted) {
    ASSERT_EQ(MEK_SetMapMode(main_, tilted ? 2 : 0), 1);
    SetParam(0x400, tilted ? 2 : 0);
    ASSERT_EQ(MEK_ZoomMap(main_, kLevel), 1);
  }
  static uint32_t NightRgb(int32_t themeClass) { return InnerRgb(themeClass) ^ 0x181818; }
  void UseNight(int32_t night) {
    view_->nightMode = night;
    ASSERT_EQ(palette_.Fill(view_, night), 1);
  }
  int64_t Count(uint16_t colour) const {
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += At(x, y) == colour;
    return n;
  }
  int32_t Box(int32_t x, int32_t y, int32_t r, uint16_t colour) const {
    int32_t n = 0;
    for (int32_t v = std::max(0, y - r); v <= std::min(kHeight - 1, y + r); ++v)
      for (int32_t u = std::max(0, x - r); u <= std::min(kWidth - 1, x + r); ++u) n += At(u, v) == colour;
    return n;
  }
  // The share (in tenths) of the on-screen road middles in their class colour.
  int32_t RoadsInTheirColours(int32_t* sampled) const {
    int32_t matched = 0;
    *sampled = 0;
    for (int32_t i = 0; i < view_->lineCount; ++i) {
      int32_t x = 0, y = 0;
      if (!Middle(view_->lineObjects[i], &x, &y) || Box(x, y, 30, kCarColour) > 0) continue;
      ++*sampled;
      matched += At(x, y) == To565(InnerRgb(view_->lineObjects[i].roadClass));
    }
    return *sampled > 0 ? matched * 10 / *sampled : 0;
  }

  // The first area in its world class (class + 151) or its own over a third
  // of the frame; the city's streets (class 8, which the world's roads leave
  // out) in their class colour only in the plain order.
  void ExpectAreaAndStreetsInTheirOrder(bool world) const {
    const int32_t area = view_->areaObjects[0].areaClass & 0x7F;
    EXPECT_GT(Count(To565(InnerRgb(world ? area + 151 : area))), int64_t(kWidth) * kHeight / 3) << "class " << area;
    int32_t sampled = 0, inClass = 0;
    for (int32_t i = 0; i < view_->lineCount; ++i) {
      const tagMEKLINEOBJECT& line = view_->lineObjects[i];
      int32_t x = 0, y = 0;
      if (line.roadClass != 8 || !Middle(line, &x, &y) || Box(x, y, 30, kCarColour) > 0) continue;
      ++sampled;
      inClass += At(x, y) == To565(InnerRgb(8));
    }
    ASSERT_GT(sampled, 0);
    if (world) {
      EXPECT_EQ(inClass, 0) << sampled << " sampled";
    } else {
      EXPECT_GE(inClass * 10, sampled * 7) << inClass << " of " << sampled;
    }
  }

  mapwriter::RouteNetworkPlan plan_;

 private:
  static constexpr int32_t kEngineCarSteps = 39;
  bool packOpen_ = false;
  bool guiding_ = false;
};

TEST_F(ComposeCityTest, GuidedCityByDayAndNightFlatAndTilted) {
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  for (const bool tilted : {false, true}) {
    for (const int32_t night : {0, 1}) {
      const std::string name = std::string("city_") + (night ? "night" : "day") + (tilted ? "_tilted" : "_flat");
      SCOPED_TRACE(name);
      ASSERT_NO_FATAL_FAILURE(Tilt(tilted));
      ASSERT_NO_FATAL_FAILURE(UseNight(night));
      ASSERT_EQ(QZMID_PreDrawMap(0), 0);
      ASSERT_EQ(QZMID_DrawMap(0), 0);
      frame_.SavePng(name);
      // The car mark on the layout's car point (the 3D car picture beside it),
      // a third lower in the tilted mode, which looks ahead.
      const frametest::LayoutPoint car =
          tilted ? frametest::LayoutPoint{frametest::kFrameCentre.x, frametest::kFrameCentre.y * 4 / 3}
                 : frametest::kFrameCentre;
      if (tilted) {
        EXPECT_GT(Box(car.x, car.y, 12, kCarColour), 8);
      } else {
        EXPECT_EQ(Box(car.x, car.y, kCarSide / 2 - 1, kCarColour), (kCarSide - 1) * (kCarSide - 1));
      }
      // The guided route along the path the engine fetched: ahead of the car
      // in the route's colour, behind it in the passed route's.
      int32_t ahead = 0, onRoute = 0, routeSamples = 0;
      for (const frametest::SegmentMiddle& m :
           frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, 20)) {
        if (m.length < 20 || Box(m.x, m.y, 12, kCarColour) > 0) continue;
        ++routeSamples;
        const bool inAhead = Box(m.x, m.y, 1, To565(InnerRgb(kRouteClass))) > 0;
        ahead += inAhead;
        onRoute += inAhead || Box(m.x, m.y, 1, To565(InnerRgb(kPassedRouteClass))) > 0;
      }
      EXPECT_GT(ahead, 0);
      EXPECT_EQ(onRoute, routeSamples);
      // The streets in their class colours (the flat map: the tilted one
      // blends its far, thin roads).
      int32_t sampled = 0;
      if (!tilted) {
        EXPECT_GE(RoadsInTheirColours(&sampled), 7) << sampled << " sampled";
      }
      // The ground area in its colour of the half.
      ASSERT_GT(view_->areaCount, 0);
      const int32_t c = view_->areaObjects[0].areaClass & 0x7F;
      EXPECT_GT(Count(To565(night == 0 ? InnerRgb(c) : NightRgb(c))), int64_t(kWidth) * kHeight / 3);
      // The points' pictures on their anchors and their names under them.
      int32_t pictures = 0, pictured = 0, named = 0;
      for (int32_t i = 0; i < view_->pointCount; ++i) {
        const tagMEKLABELOBJECT& p = view_->pointObjects[i];
        if (p.type != 12 || p.anchorX < 40 || p.anchorY < 20 || p.anchorX > kWidth - 40 || p.anchorY > kHeight - 30) {
          continue;
        }
        ++pictures;
        pictured += Box(p.anchorX, tilted ? p.anchorY - 6 : p.anchorY, 3, To565(kPoiRgb)) >= 25;
        const uint16_t ground = At(p.anchorX - 38, p.anchorY + 10);
        int32_t ink = 0;
        for (int32_t y = p.anchorY + 4; y < p.anchorY + 24; ++y)
          for (int32_t x = p.anchorX - 30; x <= p.anchorX + 30; ++x) ink += At(x, y) != ground;
        named += ink > 30;
      }
      EXPECT_GT(pictures, 0);
      EXPECT_EQ(pictured, pictures);
      EXPECT_EQ(named, pictures);
    }
  }
}

// The guided city's main map in the world objects' order (the first fetched
// line marked, as the engine marks its world objects; the writer's city has
// none) and in the plain order: the area in its world class (class + 151),
// the streets (class 8) left out as the world's roads leave them, the route
// over the map, and the points' names in the world's label class 65 only
// while the world is drawn.
TEST_F(ComposeCityTest, WorldOrderOfTheGuidedCity) {
  constexpr uint32_t kWorldLabel = 0x00F800;  // no class colour of the palette has no blue
  palette_.SetColour(65, 0, kWorldLabel);
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  ASSERT_NO_FATAL_FAILURE(UseNight(0));
  for (const bool world : {true, false}) {
    SCOPED_TRACE(world ? "world order" : "plain order");
    ASSERT_EQ(QZMID_PreDrawMap(0), 0);
    ASSERT_GT(view_->lineCount, 0);
    ASSERT_GT(view_->areaCount, 0);
    if (world) view_->lineObjects[0].worldValue = 1;
    ASSERT_EQ(QZMID_DrawMap(0), 0);
    frame_.SavePng(world ? "city_world_order" : "city_plain_order");
    ASSERT_NO_FATAL_FAILURE(ExpectAreaAndStreetsInTheirOrder(world));
    int32_t routeSamples = 0, onRoute = 0;
    for (const frametest::SegmentMiddle& m :
         frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, 20)) {
      if (m.length < 20 || Box(m.x, m.y, 12, kCarColour) > 0) continue;
      ++routeSamples;
      onRoute += Box(m.x, m.y, 1, To565(InnerRgb(kRouteClass))) > 0 ||
                 Box(m.x, m.y, 1, To565(InnerRgb(kPassedRouteClass))) > 0;
    }
    ASSERT_GT(routeSamples, 0);
    EXPECT_EQ(onRoute, routeSamples);
    const int64_t worldLabelInk = Count(To565(kWorldLabel));
    EXPECT_EQ(worldLabelInk > 30, world) << worldLabelInk;
    EXPECT_EQ(worldLabelInk == 0, !world) << worldLabelInk;
  }
}

// The world order's route arrows, zoomed out far enough for the engine to
// place them along the route: the pack has no route arrow picture, so they
// are drawn as shapes in class 52 on the route.
TEST_F(ComposeCityTest, WorldOrderRouteArrowsAsShapesWithoutTheirPicture) {
  constexpr int32_t kArrowLevel = 11;  // the engine places route arrows above level 9
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  ASSERT_NO_FATAL_FAILURE(UseNight(0));
  ASSERT_EQ(MEK_ZoomMap(main_, kArrowLevel), 1);
  SetParam(0x403, kArrowLevel);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->lineCount, 0);
  view_->lineObjects[0].worldValue = 1;
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("city_world_order_route_arrows");
  const tagMEKPATHOBJECT& path = view_->routeEventPath;
  ASSERT_GT(path.routeArrowCount, 0);
  int32_t shown = 0, drawn = 0;
  for (int32_t i = 0; i < path.routeArrowCount; ++i) {
    const tagMEKARROWOBJECT& arrow = path.routeArrows[i];
    const bool inside = arrow.x >= 12 && arrow.y >= 12 && arrow.x < kWidth - 12 && arrow.y < kHeight - 12;
    if (!inside || Box(arrow.x, arrow.y, 16, kCarColour) > 0) continue;
    ++shown;
    drawn += Box(arrow.x, arrow.y, 6, To565(InnerRgb(52))) > 0;
  }
  ASSERT_GT(shown, 0);
  EXPECT_EQ(drawn, shown);
}

// The world objects' order tilted (map mode 2): the route with rounded
// joints over the map, its middles in the route or passed colour.
TEST_F(ComposeCityTest, WorldOrderRouteTilted) {
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  ASSERT_NO_FATAL_FAILURE(UseNight(0));
  ASSERT_NO_FATAL_FAILURE(Tilt(true));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_GT(view_->lineCount, 0);
  view_->lineObjects[0].worldValue = 1;
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  frame_.SavePng("city_world_order_tilted");
  int32_t routeSamples = 0, onRoute = 0;
  for (const frametest::SegmentMiddle& m : frametest::PathSegmentMiddles(view_->routeEventPath, kWidth, kHeight, 20)) {
    if (m.length < 20 || Box(m.x, m.y, 12, kCarColour) > 0) continue;
    ++routeSamples;
    onRoute += Box(m.x, m.y, 1, To565(InnerRgb(kRouteClass))) > 0 ||
               Box(m.x, m.y, 1, To565(InnerRgb(kPassedRouteClass))) > 0;
  }
  ASSERT_GT(routeSamples, 0);
  EXPECT_EQ(onRoute, routeSamples);
  ASSERT_NO_FATAL_FAILURE(Tilt(false));
}

// The guide route list (kind 5) of the guided city in the world objects'
// order: the area in its world class (class + 151) and no class-8 street,
// as the world's areas and roads draw them; in the plain order the area's
// own class and the streets in class 8.
TEST_F(ComposeCityTest, RouteListInTheWorldOrder) {
  ASSERT_NO_FATAL_FAILURE(GuideAndDrive());
  ASSERT_NO_FATAL_FAILURE(UseNight(0));
  // The overview kinds' rectangle over the whole frame (put back afterwards).
  int32_t saved[4] = {};
  ASSERT_EQ(MidParam_Get(0x107, saved), kMidParamDone);
  const int32_t whole[4] = {0, 0, kWidth - 1, kHeight - 1};
  ASSERT_EQ(MidParam_Set(0x107, whole), kMidParamDone);
  for (const bool world : {true, false}) {
    SCOPED_TRACE(world ? "world order" : "plain order");
    ASSERT_EQ(QZMID_PreDrawMap(kRouteListKind), 0);
    ASSERT_GT(view_->lineCount, 0);
    ASSERT_GT(view_->areaCount, 0);
    if (world) view_->lineObjects[0].worldValue = 1;
    ASSERT_EQ(QZMID_DrawMap(kRouteListKind), 0);
    frame_.SavePng(world ? "city_route_list_world_order" : "city_route_list_plain_order");
    ASSERT_NO_FATAL_FAILURE(ExpectAreaAndStreetsInTheirOrder(world));
  }
  MidParam_Set(0x107, saved);
}

}  // namespace
}  // namespace roadstyletest

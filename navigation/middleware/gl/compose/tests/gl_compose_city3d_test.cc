// The 3D city through the view's frame exports with the GL flag set: the
// writer's city carrying 3D data (buildings beside the guided route's east
// street, one with a landmark model), map mode 2 at a 3D level, so that the
// engine reports 3D data for the view (parameter 0x41) and the main map is
// the 3D scene (turned on by the view's creation, as the host does), with a
// street jammed by writer-made traffic; read back from the 800 x 480
// pbuffer (PNGs under <build>/frames/draw3d/). Reference points are the
// writer's geometry converted by the engine.
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "frametest/compose_traffic.h"
#include "gl_compose_city_fixture.h"
#include "guidemid/midcfg.h"
#include "guidemid/midicon.h"
#include "guidemid/midmap_startup.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview_palette_services.h"
#include "mapengine/mapengine_map.h"
#include "mapwriter/city_3d_data.h"
#include "mapwriter/city_3d_lines.h"
#include "mapwriter/icon_pack.h"
#include "navi/draw_records.h"

// The drawing engine's skies drawn since the count was cleared.
int& EngineSkies() {
  static int skies = 0;
  return skies;
}
extern "C" int32_t __real_QRE_DrawSkyES();
extern "C" int32_t __wrap_QRE_DrawSkyES() {
  ++EngineSkies();
  return __real_QRE_DrawSkyES();
}

namespace gltest {
namespace {

constexpr uint16_t kModelColour = 0xF800;
constexpr uint32_t kEngineThreeDData = 0x41;
constexpr int32_t kThreeDLevel = 11;
constexpr int32_t kLandmarkModel = 1;
constexpr int32_t kSceneOn = 1;
constexpr uint16_t kJammedLocation = 1002;
// The 3D scene's colours: the ground (class 151, slot 4), areas of 3D class
// c in class 151 + c, slot 4.
constexpr int32_t kGroundClass = 151;
constexpr int32_t kThemeOfClass = 151;
constexpr int32_t kAreaSlot = 4;
constexpr uint32_t kGround = 0x607060;
constexpr uint32_t kBuildingArea = 0xC08040;
constexpr uint32_t kLandmarkArea = 0x40C0C0;

class GlComposeCity3DTest : public GlComposeCityTest {
 protected:
  void SetUp() override {
    // The 3D data lies in the root before the engine starts on it.
    mapwriter::M3dData data = mapwriter::CityM3dData(buildings_, kModelColour);
    mapwriter::AddCityLines(&data, lines_);
    mapwriter::WriteM3dData(root_, data);
    GlComposeCityTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(SetLiveFlag(midcfg::kPreDrawFlag, 1));
    ASSERT_EQ(MidMap_CreateView(kSceneOn, MidView_GetFrameBitmap()), 1);  // the host's 3D-scene flag
    palette_.SetColour(kGroundClass, kAreaSlot, kGround);
    palette_.SetColour(kThemeOfClass + 30, kAreaSlot, kBuildingArea);
    palette_.SetColour(kThemeOfClass + 26, kAreaSlot, kLandmarkArea);
    ASSERT_EQ(palette_.Fill(view_, 0), 1);
  }
  // Map mode 2 at the 3D level over the point, the engine's drawing of its
  // 3D data on or off (parameter 0x409, handed on at every pre-draw).
  void LookIn3D(int32_t threeD, mapwriter::Point centre = kCentre) {
    SetParam(0x409, threeD);
    ASSERT_EQ(MEK_SetMapMode(main_, 2), 1);
    SetParam(0x400, 2);
    Look(centre.x, centre.y, kThreeDLevel);
    SetParam(0x403, kThreeDLevel);
    StoreCar(kCar.x, kCar.y);
  }
  // The footprint's centre and four points halfway to its corners, on the screen.
  std::vector<MidRasterPoint> Inside(const mapwriter::CityBuilding& b) {
    std::vector<MidRasterPoint> points{Screen(b.centre.x, b.centre.y)};
    for (int32_t sx : {-1, 1})
      for (int32_t sy : {-1, 1})
        points.push_back(Screen(b.centre.x + sx * b.halfWidth / 2, b.centre.y + sy * b.halfHeight / 2));
    return points;
  }
  // A lit wall or roof: a grey the ground, the areas and the route never take.
  static bool BuildingPixel(uint32_t rgb) {
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return r == g && g == b && r > 40 && rgb != 0xFFFFFFFF;
  }

  // The east street of the city route runs along 39.88 N.
  static constexpr mapwriter::Point kCentre{116310000, 39880000};
  static constexpr mapwriter::Point kCar{116309200, 39880000};
  static constexpr mapwriter::Point kRoutePoint{116310400, 39880000};
  std::vector<mapwriter::CityBuilding> buildings_ = {
      {{116310500, 39880400}, 150, 100, 6, 30, false},
      {{116309500, 39879600}, 150, 100, 3, 30, false},
      {{116311200, 39879600}, 100, 100, 1, 26, true},
  };
  std::vector<mapwriter::CityLine3D> lines_;
};

// The buildings stand where the engine's perspective puts their footprints:
// every inner point of a footprint shows a wall or the roof (lit grey, the
// drawing engine's untextured building), the ground just west of it (below
// it on the screen, the map heading east) shows the ground; the landmark's
// footprint lies flat in its class colour and its model is loaded from the
// writer's 3D object; the route in its colour and the car mark on the car's
// point. With the engine's 3D drawing off the same view is the 2.5D ground.
TEST_F(GlComposeCity3DTest, CityInThreeDWithBuildingsRouteAndCar) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  ASSERT_NO_FATAL_FAILURE(LookIn3D(1));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d"));
  EXPECT_EQ(MEK_GetParam(kEngineThreeDData), 1);
  EXPECT_EQ(MidGL_FrameObjects()->threeDData, 1);
  for (const mapwriter::CityBuilding& b : buildings_) {
    SCOPED_TRACE(b.centre.x);
    if (b.landmark) {
      const MidRasterPoint p = Screen(b.centre.x, b.centre.y);
      EXPECT_EQ(GlRgb(p.x, p.y), kLandmarkArea) << p.x << "," << p.y;
      continue;
    }
    for (const MidRasterPoint& p : Inside(b)) EXPECT_TRUE(BuildingPixel(GlRgb(p.x, p.y))) << p.x << "," << p.y;
    const MidRasterPoint west = Screen(b.centre.x - 2 * b.halfWidth, b.centre.y);
    EXPECT_EQ(GlRgb(west.x, west.y), kGround) << west.x << "," << west.y;
  }
  EXPECT_EQ(QRE_HasModelLoaded(kLandmarkModel), 1);
  const MidRasterPoint route = Screen(kRoutePoint.x, kRoutePoint.y);
  EXPECT_EQ(GlRgb(route.x, route.y), painttest::kRouteMain) << route.x << "," << route.y;
  const MidRasterPoint car = Screen(kCar.x, kCar.y);
  ASSERT_TRUE(OnScreen(car)) << car.x << "," << car.y;
  ExpectCarOn(car);

  ASSERT_NO_FATAL_FAILURE(LookIn3D(0));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_off"));
  EXPECT_EQ(MEK_GetParam(kEngineThreeDData), 0);
  EXPECT_EQ(MidGL_FrameObjects()->threeDData, 0);
  for (const mapwriter::CityBuilding& b : buildings_) {
    for (const MidRasterPoint& p : Inside(b)) EXPECT_FALSE(BuildingPixel(GlRgb(p.x, p.y))) << p.x << "," << p.y;
  }
  EXPECT_EQ(GlRgb(route.x, route.y), painttest::kRouteMain);
  ExpectCarOn(car);
}

constexpr int32_t kEnginePitch = 5;  // degrees above the ground
constexpr int32_t kLowPitch = 10;

// The city in 3D, the frames drawn with a pack holding the day sky picture
// alone (the car's heading pictures lie outside layout 1's tables).
class GlComposeCity3DSkyTest : public GlComposeCity3DTest {
 protected:
  // A pack of the version's layout, opened in place of the fixture's, the
  // sky painter starting afresh on it.
  void OpenSkyPack(const std::string& version) {
    frametest::ClosePack();
    MidIcon_ResetSky();
    ASSERT_EQ(MidImg_Init(), 1);
    mapwriter::IconPack pack;
    pack.version = version;
    pack.pictures = {frametest::Plain(0x7010001, painttest::kWidth, 100, 0x001F)};
    const std::vector<uint8_t> bytes = mapwriter::IconPackBytes(pack);
    root_.Write("res/QResource.dat", bytes);
    MidImg_SetPackMajorVersion(MidImg_ParsePackMajorVersion(reinterpret_cast<const char*>(bytes.data()), 32));
    ASSERT_EQ(MidImg_OpenPack((root_ / "res/QResource.dat").c_str()), 1);
  }
};

// With an icon pack of layout 1 (major version 2) the sky is the drawing
// engine's, drawn once a frame under a camera low enough to show the
// horizon: by the 3D scene over the city (not again by the overlays), by the
// overlays over the 2.5D ground; with layout 2 (major version 3) it is the
// sky picture, and the engine draws none.
TEST_F(GlComposeCity3DSkyTest, OneEngineSkyAFrameWithALayoutOnePack) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  for (const uint16_t major : {2, 3}) {
    ASSERT_NO_FATAL_FAILURE(OpenSkyPack("QR" + std::to_string(major) + ".0.0.0"));
    for (const int32_t threeD : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "major " << major << ", 3D " << threeD);
      ASSERT_NO_FATAL_FAILURE(LookIn3D(threeD));
      MEK_SetParam(kEnginePitch, kLowPitch);  // the horizon comes down onto the screen
      EngineSkies() = 0;
      ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_sky" + std::to_string(major) + std::to_string(threeD)));
      EXPECT_EQ(MidGL_FrameObjects()->threeDData, threeD);
      ASSERT_GT(MEK_GetMainMapObject()->horizonY, 0);
      EXPECT_EQ(EngineSkies(), major == 2 ? 1 : 0);
    }
  }
}

// The city's 3D data as a building beside the jammed street of the writer's
// traffic (39.85 N, in the south-west mesh).
class GlComposeCity3DJamTest : public GlComposeCity3DTest {
 protected:
  GlComposeCity3DJamTest() { buildings_ = {{{116350500, 39850800}, 150, 100, 3, 30, false}}; }
};

// Writer-made traffic jams a street: the 3D scene draws it where the
// engine's perspective puts the street's middle, in the jammed colour, as
// the 2.5D ground does; with traffic hidden there is none.
TEST_F(GlComposeCity3DJamTest, JammedStreetInThreeD) {
  ASSERT_NO_FATAL_FAILURE(SetLiveFlag(midcfg::kTmcFlag, 1));
  ASSERT_NO_FATAL_FAILURE(frametest::JamLocation(kJammedLocation));
  SetSetting(35, 1);  // traffic shown
  const mapwriter::CityRoad& street = frametest::TrafficStreet(traffic_, 1);
  const mapwriter::Point middle{(street.points.front().x + street.points.back().x) / 2, street.points.front().y};
  ASSERT_NO_FATAL_FAILURE(LookIn3D(1, middle));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_jam"));
  EXPECT_EQ(MidGL_FrameObjects()->threeDData, 1);
  const MidRasterPoint jam = Screen(middle.x, middle.y);
  ASSERT_TRUE(OnScreen(jam)) << jam.x << "," << jam.y;
  EXPECT_GT(Column(jam, 8, painttest::kJammed), 0) << jam.x << "," << jam.y;

  SetSetting(35, 0);
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_no_traffic"));
  EXPECT_EQ(Column(jam, 8, painttest::kJammed), 0);
}

// The city's 3D data with line records beside the buildings: a ground line
// (class 101) and a line of class 20, both along the east street.
class GlComposeCity3DLinesTest : public GlComposeCity3DTest {
 protected:
  GlComposeCity3DLinesTest() {
    lines_ = {{101, {{116309000, 39880200}, {116310000, 39880200}, {116311000, 39880300}}},
              {20, {{116309000, 39879800}, {116311000, 39879800}}}};
  }
};

// A frame over 3D data with line records runs both line paths: the flat
// list of the 2.5D ground (MEK_GetLineObject) and the scene's ground lines
// (MEK_GetWorldLineObj, drawn as MapLine3D), each read with its count and
// points where the middleware reads them.
TEST_F(GlComposeCity3DLinesTest, LineRecordsInThreeD) {
  ASSERT_NO_FATAL_FAILURE(GuideCityRoute());
  ASSERT_NO_FATAL_FAILURE(LookIn3D(1));
  ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_lines"));
  ASSERT_EQ(MidGL_FrameObjects()->threeDData, 1);
  // At level 11 the scene takes lines of every class, in block order.
  ASSERT_EQ(MidGL_FrameObjects()->worldLineCount, 2);
  const auto* world = static_cast<const MapLine3D*>(MidGL_FrameObjects()->worldLines);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(uint8_t(world[i].Class), lines_[size_t(i)].mapClass) << i;
    EXPECT_EQ(world[i].LineKind, 1) << i;
    EXPECT_EQ(world[i].PointCount, int32_t(lines_[size_t(i)].points.size())) << i;
    EXPECT_NE(world[i].Points, nullptr) << i;
  }
  // The flat list the ground draws: the same records as screen lines.
  const void* list = nullptr;
  const int flat = MEK_GetLineObject(&list, MEK_GetMainMapObject());
  ASSERT_GT(flat, 0);
  const auto* lines = static_cast<const tagMEKLINEOBJECT*>(list);
  for (int i = 0; i < flat; ++i) {
    EXPECT_GE(lines[i].pointCount, 2) << i;
    EXPECT_LE(lines[i].pointCount, 3) << i;
    EXPECT_NE(lines[i].points, nullptr) << i;
  }
}

}  // namespace
}  // namespace gltest

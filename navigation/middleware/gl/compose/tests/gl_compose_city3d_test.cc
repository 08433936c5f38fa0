// The 3D city through the view's frame exports with the GL flag set: the
// writer's city carrying 3D data (buildings beside the guided route's east
// street, one with a landmark model), map mode 2 at a 3D level, so that the
// engine reports 3D data for the view (parameter 0x41) and the main map is
// the 3D scene (turned on by the view's creation, as the host does), with a
// street jammed by writer-made traffic; read back from the 800 x 480
// pbuffer (PNGs under <build>/frames/draw3d/). Reference points are the
// writer's geometry converted by the engine. The 3D line records go through
// both frame paths: the GL scene and, with the GL flag off, the software
// frame of the same view.
#include <cstring>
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
#include "mapwriter/city_view_objects.h"
#include "mapwriter/qconfig_files.h"
#include "mapwriter/icon_data.h"
#include "frametest/engine_pictures.h"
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
constexpr MidParamId kParamGlPath = 0x1109;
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
// (class 101) and a line of class 20, both along the east street, each in a
// block without table flag 1, so both come out with line kind 1.
class GlComposeCity3DLinesTest : public GlComposeCity3DTest {
 protected:
  GlComposeCity3DLinesTest() {
    lines_ = {{101, {{116309000, 39880200}, {116310000, 39880200}, {116311000, 39880300}}},
              {20, {{116309000, 39879800}, {116311000, 39879800}}}};
  }
  // The software frame just drawn over the 3D data: its own list holds the
  // 3D line records, and the class-20 line lies in the world road colour of
  // its class along its whole length (the first line being of kind 1, the
  // frame draws the world layers).
  void ExpectSoftwareFrameLines() {
    EXPECT_EQ(MEK_GetParam(kEngineThreeDData), 1);
    ExpectScreenLines(view_->lineObjects, view_->lineCount);
    const std::vector<mapwriter::Point>& road = lines_[1].points;
    for (int32_t eighth = 1; eighth < 8; ++eighth) {
      const int32_t x = road.front().x + (road.back().x - road.front().x) * eighth / 8;
      const MidRasterPoint p = Screen(x, road.front().y);
      ASSERT_TRUE(OnScreen(p)) << p.x << "," << p.y;
      EXPECT_EQ(Rgb(p.x, p.y), kWorldRoad20) << eighth << ": " << p.x << "," << p.y;
    }
  }
  static constexpr uint32_t kWorldRoad20 = 0x10C0F0;  // class 20 + 251

  // Screen lines read field by field where the middleware reads them: one
  // object per line in block order, its class, the line kind in the fourth
  // byte, a 32-bit 0, its points where the engine's converter puts the
  // line's points.
  void ExpectScreenLines(const tagMEKLINEOBJECT* lines, int32_t count) {
    ASSERT_EQ(count, int32_t(lines_.size()));
    ASSERT_NE(lines, nullptr);
    for (size_t i = 0; i < lines_.size(); ++i) {
      SCOPED_TRACE(i);
      const tagMEKLINEOBJECT& line = lines[i];
      EXPECT_EQ(line.roadClass, lines_[i].mapClass);
      EXPECT_EQ(line.flags, 0);
      EXPECT_EQ(line.worldValue, 1);
      EXPECT_EQ(line.unused4, 0);
      ASSERT_EQ(line.pointCount, int32_t(lines_[i].points.size()));
      ASSERT_NE(line.points, nullptr);
      for (size_t k = 0; k < lines_[i].points.size(); ++k) {
        const MidRasterPoint p = Screen(lines_[i].points[k].x, lines_[i].points[k].y);
        EXPECT_NEAR(line.points[2 * k], p.x, 1) << k;
        EXPECT_NEAR(line.points[2 * k + 1], p.y, 1) << k;
      }
    }
  }
};

// A frame over 3D data with line records runs both line paths: the flat
// list of the 2.5D ground (MEK_GetLineObject, kept by the pre-draw for the
// whole frame) and the scene's ground lines (MEK_GetWorldLineObj, drawn as
// MapLine3D), each read with its count and points where the middleware
// reads them.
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
  // The flat list of the frame's map object: the same records as screen
  // lines, both the pre-draw's, which outlives the world areas' fetch that
  // starts the engine's object buffer afresh, and the engine's own when
  // asked again.
  {
    SCOPED_TRACE("the pre-draw's list");
    ExpectScreenLines(view_->lineObjects, view_->lineCount);
  }
  const void* list = nullptr;
  const int32_t flat = MEK_GetLineObject(&list, MEK_GetMainMapObject());
  ExpectScreenLines(static_cast<const tagMEKLINEOBJECT*>(list), flat);
}

// The same 3D data through the software frame, tilted and flat: the
// pre-draw's screen lines are the 3D line records, drawn where the engine
// puts them.
TEST_F(GlComposeCity3DLinesTest, LineRecordsInThreeDOnTheSoftwareFrame) {
  palette_.SetClass(271, kWorldRoad20, kWorldRoad20, 4, 4);
  ASSERT_EQ(palette_.Fill(view_, 0), 1);
  SetParam(kParamGlPath, 0);
  MidView_ChooseGlPath();
  ASSERT_EQ(MidView_IsGlPath(), 0);
  ASSERT_NO_FATAL_FAILURE(LookIn3D(1));
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("compose_city_3d_lines_software");
  ExpectSoftwareFrameLines();
  // The flat map at the same level keeps the 3D data (display mode 1): the
  // same records, projected without the camera.
  ASSERT_EQ(MEK_SetMapMode(main_, 0), 1);
  SetParam(0x400, 0);
  ASSERT_EQ(QZMID_PreDrawMap(0), 0);
  ASSERT_EQ(QZMID_DrawMap(0), 0);
  Save("compose_city_3d_lines_software_flat");
  ExpectSoftwareFrameLines();
}

// The guide route list (kind 5) flat over the 3D data with the engine's
// world layer on (engine parameter 67 at 1, from parameter 0x409 at the
// pre-draw): the fetched lines come as world objects and are drawn as world
// lines, the class-20 line in its world class's colour (theme class
// 20 + 251), its own class colour nowhere on it; in map mode 2, where world
// lines are not drawn flat, neither. (At 2 the engine hands the flat
// city's lines, no world line: the road-style form is not reached here.)
TEST_F(GlComposeCity3DLinesTest, RouteListOfWorldLinesWithTheWorldLayerOn) {
  constexpr uint32_t kRoadStyle = 0xF8F800, kOwnClass = 0x00F8F8;
  constexpr int32_t kLineClass = 20, kRoadStyleClass = kLineClass + 251;
  palette_.SetColour(kRoadStyleClass, 0, kRoadStyle);
  palette_.SetByte(kRoadStyleClass, 0, 8);
  palette_.SetColour(kLineClass, 0, kOwnClass);
  palette_.SetByte(kLineClass, 0, 8);
  ASSERT_EQ(palette_.Fill(view_, 0), 1);
  const int32_t whole[4] = {0, 0, painttest::kWidth - 1, painttest::kHeight - 1};
  ASSERT_EQ(MidParam_Set(0x107, whole), kMidParamDone);
  const mapwriter::CityLine3D& line = lines_[1];
  const mapwriter::Point middle{(line.points.front().x + line.points.back().x) / 2, line.points.front().y};
  struct Case {
    int32_t arrows;  // parameter 0x409
    int32_t mapMode;
    uint32_t colour;  // 0: neither
  };
  for (const Case& c : {Case{1, 0, kRoadStyle}, Case{1, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << "0x409 " << c.arrows << " map mode " << c.mapMode);
    ASSERT_NO_FATAL_FAILURE(LookIn3D(c.arrows, middle));
    ASSERT_EQ(MEK_SetMapMode(main_, c.mapMode), 1);
    SetParam(0x400, c.mapMode);
    ASSERT_EQ(QZMID_PreDrawMap(5), 0);
    ASSERT_EQ(MEK_GetParam(67), c.arrows);
    ASSERT_EQ(MidView_IsFirstObjectMarked(), 1);
    ASSERT_GT(view_->lineCount, 1);
    ASSERT_EQ(view_->lineObjects[1].roadClass, kLineClass);
    ASSERT_EQ(view_->lineObjects[1].worldValue, 1);
    ASSERT_EQ(QZMID_DrawMap(5), 0);
    Read("compose_city_3d_route_list_" + std::to_string(c.arrows) + "_" + std::to_string(c.mapMode));
    const MidRasterPoint p = Screen(middle.x, middle.y);
    ASSERT_TRUE(OnScreen(p)) << p.x << "," << p.y;
    int32_t roadStyle = 0, ownClass = 0;
    for (int32_t dy = -3; dy <= 3; ++dy) {
      roadStyle += GlRgb(p.x, p.y + dy) == kRoadStyle;
      ownClass += GlRgb(p.x, p.y + dy) == kOwnClass;
    }
    EXPECT_EQ(roadStyle > 0, c.colour == kRoadStyle) << p.x << "," << p.y;
    EXPECT_EQ(ownClass > 0, c.colour == kOwnClass) << p.x << "," << p.y;
  }
}

// The 3D city with a point beside the east street whose type's picture
// (engine picture kind 10) the engine hands out, for the product variant:
// a configuration loaded from a Qconfig.dat whose value block gives the
// variant.
class GlComposeCity3DVariantTest : public GlComposeCity3DTest {
 protected:
  GlComposeCity3DVariantTest() {
    mapwriter::CityViewObjects objects;
    objects.points = {{kType, 0xAAA0, 0, false, "加油站", kPoint}};
    mapwriter::AddCityViewObjects(maps_, &objects);
  }
  void SetUp() override {
    GlComposeCity3DTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<uint8_t> pixels(12 * 12, 0);
    pixels[0] = 1;  // the key colour
    frametest::EnginePictures()[{10, kType}] = mapwriter::Bmp8(12, 12, pixels, {kPictureRgb, 0x99FFBB});
    SetParam(0x419, 0);  // city and other points shown
    SetParam(0x420, 0);
    SetSetting(31, 1);  // points of types 37-53 too
  }
  void TearDown() override {
    frametest::EnginePictures().clear();
    MidCfg_Unload();
    GlComposeCity3DTest::TearDown();
  }
  // The configuration the fixture's live block holds (its layout), as a
  // Qconfig.dat with the variant added, loaded.
  void LoadVariant(int32_t variant) {
    mapwriter::QconfigDat dat;
    const uint8_t* live = MidCfg_LiveBlock();
    for (size_t at = 0; at + 4 <= kMidValueBlockSize; at += 4) {
      int32_t word = 0;
      std::memcpy(&word, live + at, sizeof word);
      if (word != 0) dat.values.SetI32(at, word);
    }
    dat.values.SetI32(midcfg::kProductVariant, variant);
    root_.Write("config/TarvoRes/Qconfig.dat", mapwriter::QconfigDatBytes(dat));
    ASSERT_EQ(MidCfg_Load((root_ / "config/").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(SetLiveFlag(midcfg::kPreDrawFlag, 1));
  }
  static constexpr mapwriter::Point kPoint{116310200, 39880100};
  static constexpr int32_t kType = 45;
  static constexpr uint32_t kPictureRgb = 0xFF0000;  // kept whole by the icons' 4-bit channels
};

// The product variant's 3D scene draws the fetched world points' pictures
// over it on the 2D stage; the other products' scene does not.
TEST_F(GlComposeCity3DVariantTest, WorldPointPicturesOverTheSceneForTheVariantOnly) {
  for (const int32_t variant : {3, 4, 0}) {
    SCOPED_TRACE(variant);
    ASSERT_NO_FATAL_FAILURE(LoadVariant(variant));
    ASSERT_NO_FATAL_FAILURE(LookIn3D(1, kCentre));
    ASSERT_NO_FATAL_FAILURE(DrawMain("compose_city_3d_variant_" + std::to_string(variant)));
    ASSERT_EQ(MidGL_FrameObjects()->threeDData, 1);
    ASSERT_EQ(MidGL_FrameObjects()->worldPointCount, 1);
    const tagMEKLABELOBJECT& point = MidGL_FrameObjects()->worldPoints[0];
    int32_t red = 0;
    for (int32_t y = point.anchorY - 3; y <= point.anchorY + 3; ++y)
      for (int32_t x = point.anchorX - 3; x <= point.anchorX + 3; ++x) red += GlRgb(x, y) == kPictureRgb;
    EXPECT_EQ(red, variant == 0 ? 0 : 49) << point.anchorX << "," << point.anchorY;
    MidCfg_Unload();
  }
}

}  // namespace
}  // namespace gltest

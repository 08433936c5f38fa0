// Real GL ES 1.1 on a Mesa pbuffer: a 2D frame of areas, roads by class, a
// rectangle, a circle and a guide arrow, and a 3D frame of a route ribbon and
// a guide arrow, and frames of the marks and screen pictures, read back,
// saved as PNGs and checked at interior pixels.
#include <array>

#include "draw3d/gl.h"
#include "draw3d/model_slots.h"
#include "draw3d/params.h"
#include "draw3d/projection.h"
#include "draw3d/qre.h"
#include "draw3d/respack.h"
#include "draw3d/styles.h"
#include "draw3d_testing/gles_frame.h"
#include "engine_fixture.h"
#include "mapwriter/model_buffer.h"
#include "mapwriter/respack.h"
#include "mapwriter/road_textures.h"

namespace draw3d {
namespace {

using draw3d_testing::kFrameHeight;
using draw3d_testing::kFrameWidth;
using draw3d_testing::Picture;

class GlesPrimitives : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
    ResetGlTable();
    std::vector<mapwriter::RoadTexture> textures;
    for (int i = 0; i < mapwriter::kRoadTextureCount; ++i) textures.push_back(mapwriter::PlainRoadTexture(255, 255));
    std::vector<mapwriter::PackEntryData> entries(4);
    entries[3] = {0, mapwriter::kRoadTextureCount, mapwriter::RoadTextureEntry(textures), false};
    Start(entries, 0);
  }
  // The engine on a pack of these entries (with the 3D resources or not).
  void Start(const std::vector<mapwriter::PackEntryData>& entries, int32_t use3DRes) {
    root.Write("RESPACK.DAT", mapwriter::BuildResPack(entries));
    DrawInitInfo info{};
    SetPath(info.ResPackPath, root / "RESPACK.DAT");
    SetPath(info.FontPath, root / "font.ttf");
    info.GLEnable = 1;
    info.Use3DRes = use3DRes;
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
    QRE_InitGLES(0, kFrameWidth, kFrameHeight);
  }
  void TearDown() override {
    ResetStyleTables();
    TakeViewCopy(ViewRecord{});
    QRE_ClearGLES();
    QRE_CleanAQRE();
    QRE_SetParam(kParamTextureSet, kNoTextureSet);
  }
  // The 3D view looking 22.5 degrees down, the eye at height `eyeY` (world y
  // grows down the screen, so a negative height puts the eye above y 0).
  static void BeginThreeD(float eyeY) {
    ViewRecord view{};
    view.pitch = 16;
    view.eye[1] = eyeY;
    view.centerRatioX = 0.5;
    view.viewScale = 100;
    ASSERT_EQ(QRE_BeginDraw3D(&view, 0, 0, kFrameWidth, kFrameHeight), 1);
  }
  static void ExpectPixel(const Picture& p, int x, int y, std::array<int, 3> rgb, int tolerance = 2) {
    const uint8_t* px = p.At(x, y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(px[i], rgb[size_t(i)], tolerance) << "(" << x << ", " << y << ") channel " << i;
  }

  mapwriter::DataRoot root;
};

MapLine2D Road(int8_t cls, const std::vector<MapPoint2D>& points) {
  MapLine2D line{};
  line.Class = cls;
  line.PointCount = int32_t(points.size());
  line.Points = points.data();
  return line;
}

TEST_F(GlesPrimitives, TwoDMapFrame) {
  QRE_BeginGLESRend(nullptr);  // white
  // An area of class 30 and one of class 1 (the ground group).
  QRE_Set2DStrAreaRendInfo(30, {0, 1, 0x07E0, 0, 0});
  QRE_Set2DStrAreaRendInfo(1, {0, 1, 0xFFE0, 0, 0});
  const std::vector<MapPoint2D> square = {{10, 10}, {110, 10}, {10, 90}, {110, 90}};
  const std::vector<MapPoint2D> ground = {{0, 0}, {320, 0}, {0, 8}, {320, 8}};
  const std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3};
  const MapArea2D areas[] = {{30, 1, 2, 4, square.data(), triangles.data()}, {1, 1, 2, 4, ground.data(), triangles.data()}};
  ASSERT_EQ(QRE_DrawStrArea2D(areas, 2), 1);
  ASSERT_EQ(QRE_DrawRectangle2D(130, 10, 60, 40, 0x001F, 0x0000, 1), 1);
  MapCircle2D circle{250, 45, 25, 2, {0, 0, 0, 255}, {0, 0, 255, 255}};
  ASSERT_EQ(QRE_Draw2DCircle(&circle, 1), 1);
  // Roads by class: a wide red strip, a thin blue GL line, a grey textured road.
  const std::vector<MapPoint2D> across = {{10, 120}, {150, 120}, {300, 120}};
  const std::vector<MapPoint2D> thin = {{10, 150}, {300, 150}};
  const std::vector<MapPoint2D> down = {{220, 100}, {220, 230}};
  const MapLine2D red = Road(12, across), blue = Road(22, thin), grey = Road(35, down);
  QRE_DrawRoadLine2D(&red, 6, 0xF800, 0);
  QRE_DrawRoadLine2D(&blue, 2, 0x001F, 0);
  QRE_DrawRoadLine2D(&grey, 5, 0x8410, 1);
  QRE_DrawRoadLine2DFlush();
  // A guide arrow pointing up the screen: black outline, green fill.
  const std::vector<MapPoint2D> shaft = {{60, 225}, {60, 180}};
  const ArrowPart part{{0, 0}, 2, shaft.data()};
  const GuideArrow2D arrow{60, 180, 270, 1, &part, {}};
  ASSERT_EQ(QRE_DrawGuideArrow2D(&arrow, 1, 5, 0, 0x07E0, 0x0000), 1);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "primitives_2d");

  ExpectPixel(frame, 60, 50, {0, 252, 0});     // area class 30
  ExpectPixel(frame, 60, 4, {248, 252, 0});    // the ground group
  ExpectPixel(frame, 160, 30, {0, 0, 248});    // rectangle
  ExpectPixel(frame, 250, 45, {255, 0, 0});    // circle centre
  ExpectPixel(frame, 250, 28, {255, 0, 0});    // inside its radius
  ExpectPixel(frame, 250, 75, {255, 255, 255});  // outside it
  ExpectPixel(frame, 150, 120, {248, 0, 0});   // the wide road
  ExpectPixel(frame, 150, 115, {248, 0, 0});
  ExpectPixel(frame, 150, 130, {255, 255, 255});
  ExpectPixel(frame, 220, 200, {128, 128, 128});  // grey road, texture 1 modulated
  ExpectPixel(frame, 60, 205, {0, 252, 0});    // arrow shaft fill
  ExpectPixel(frame, 66, 205, {0, 0, 0}, 40);  // its outline
  ExpectPixel(frame, 60, 175, {0, 252, 0}, 8);  // inside the head, beyond the shaft's end
  ExpectPixel(frame, 300, 220, {255, 255, 255});
  // The thin road: a dark blue band on white, at most a few pixels high.
  uint64_t redDeficit = 0;
  for (int y = 140; y < 160; ++y) redDeficit += 255 - frame.At(100, y)[0];
  EXPECT_GT(redDeficit, 255u);
  EXPECT_LT(redDeficit, 255u * 4);
  // The area fills 100 x 80 pixels exactly: no red, full green.
  EXPECT_EQ(frame.Sum(0, 10, 10, 100, 80), 0u);
  EXPECT_EQ(frame.Sum(1, 10, 10, 100, 80), 252u * 100 * 80);
  // The wide road covers 12 rows from x 10 to 300 with red.
  EXPECT_EQ(frame.Sum(1, 20, 114, 180, 12), 0u);
}

TEST_F(GlesPrimitives, ThreeDRouteRibbonAndArrow) {
  QRE_BeginGLESRend(nullptr);
  BeginThreeD(-3);
  // A route along z at ground height -10, blue within a white outline.
  const std::vector<MapPoint3D> route = {{0, -10, 32}, {0, -10, 50}, {6, -10, 62}};
  RoutePathPart part{};
  part.PointCount = 3;
  part.Points = route.data();
  const RoutePath path{{}, 1, &part};
  ASSERT_EQ(QRE_PolyPathRE3D2(&path, 1.5f, 0x0000FF, 0x202020, 0, 0, 0), 0);
  // A guide arrow to the left of it: red head and shaft.
  const std::vector<MapPoint3D> shaft = {{-5, -10, 34}, {-5, -10, 42}};
  const ArrowPart arrowPart{{0, 0}, 2, shaft.data()};
  GuideArrow3D arrow{};
  arrow.PartCount = 1;
  arrow.Head[0] = -5, arrow.Head[1] = -10, arrow.Head[2] = 42;
  arrow.HeadAngle = 270;
  arrow.Parts = &arrowPart;
  const uint8_t red[3] = {0, 0, 255}, black[3] = {0, 0, 0};
  ASSERT_EQ(QRE_Arrow(&arrow, 1, 4, 0, 0, red, black), 0);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "primitives_3d");

  int32_t sx = 0, sy = 0;
  QRE_TransWorldCordToScr(0, -10, 44, &sx, &sy);
  ExpectPixel(frame, sx, sy, {0, 0, 255}, 4);  // the route's fill
  QRE_TransWorldCordToScr(1.25f, -10, 44, &sx, &sy);
  ExpectPixel(frame, sx, sy, {32, 32, 32}, 4);  // its outline, between 0.6 and 1 width
  QRE_TransWorldCordToScr(2.5f, -10, 44, &sx, &sy);
  ExpectPixel(frame, sx, sy, {255, 255, 255});  // beside it
  QRE_TransWorldCordToScr(-5, -10, 43.6f, &sx, &sy);  // inside the head: 1.6 past its base
  ExpectPixel(frame, sx, sy, {255, 0, 0}, 4);
  QRE_TransWorldCordToScr(-5, -10, 38, &sx, &sy);  // on the shaft
  ExpectPixel(frame, sx, sy, {255, 0, 0}, 4);
  // Blue only where the route is: the upper half of the frame is sky-white.
  EXPECT_EQ(frame.Sum(0, 0, 0, kFrameWidth, 40), 255u * kFrameWidth * 40);
}

TEST_F(GlesPrimitives, ThreeDAreasAndLineLayer) {
  QRE_BeginGLESRend(nullptr);
  BeginThreeD(-13);  // the ground plane, where the line layer lies, 13 below the eye
  // A green area of class 30 on the ground, left of the centre line.
  DrawAreaStyle green{};
  green.Kind = 1;
  green.Colour = {0, 200, 0, 255};
  QRE_SetAreaInfo(30, green);
  const std::vector<MapPoint3D> square = {{2, 0, 40}, {12, 0, 40}, {2, 0, 60}, {12, 0, 60}};
  const std::vector<uint16_t> triangles = {0, 1, 2, 2, 1, 3};
  MapArea3D area{};
  area.Class = 30;
  area.Kind = 1;
  area.PointCount = 4;
  area.TriangleCount = 2;
  area.Points = square.data();
  area.Triangles = triangles.data();
  ASSERT_EQ(QRE_DrawAreaES2(&area, 1), 1);
  // A wide line of class 7: style 107, 1 x 266 / 100 = 2 units each side in
  // yellow, over a black border of 2 + 4 units each side.
  DrawLineStyle wide{};
  wide.Width = 1;
  wide.FillColour = {0, 255, 255, 255};
  wide.BorderColour = {0, 0, 0, 255};
  QRE_SetLineInfo(107, wide);
  const std::vector<MapPoint3D> road = {{-8, 0, 36}, {-8, 0, 64}};
  MapLine3D line{};
  line.Class = 7;
  line.PointCount = 2;
  line.Points = road.data();
  EXPECT_EQ(QRE_DrawLineES2(&line, 1), 0);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "primitives_3d_layers");

  auto pixelAt = [&](float x, float z, std::array<int, 3> rgb, int tolerance) {
    int32_t sx = 0, sy = 0;
    QRE_TransWorldCordToScr(x, 0, z, &sx, &sy);
    ASSERT_TRUE(sx > 0 && sx < kFrameWidth && sy > 0 && sy < kFrameHeight) << sx << ", " << sy;
    ExpectPixel(frame, sx, sy, rgb, tolerance);
  };
  pixelAt(7, 50, {0, 200, 0}, 2);       // inside the area
  pixelAt(-8, 50, {248, 252, 0}, 4);    // the line's fill (RGB 5-6-5 of yellow)
  pixelAt(-8 + 4, 50, {0, 0, 0}, 4);    // its border
  pixelAt(-8 - 4, 50, {0, 0, 0}, 4);
  pixelAt(-8 + 7, 50, {255, 255, 255}, 2);  // beyond it, between the line and the area
}

}  // namespace
}  // namespace draw3d

namespace draw3d {
namespace {

TEST_F(GlesPrimitives, IconsAndScreenTextures) {
  QRE_BeginGLESRend(nullptr);  // white
  // A red 8 x 8 icon with its alpha plane, centred on (40, 40).
  const std::vector<uint16_t> red(64, 0xF800);
  const std::vector<uint8_t> opaque(64, 31);
  EXPECT_EQ(QRE_Draw2DIcon(40, 40, red.data(), opaque.data(), 128, 64, 8, 8), 1);
  // A green 16 x 16 image without alpha drawn 32 x 32 on slot 2, then again
  // from the slot alone.
  const std::vector<uint16_t> green(256, 0x07E0);
  EXPECT_EQ(QRE_Draw2DTex(2, 120, 40, green.data(), nullptr, 512, 0, 16, 16, 32, 32), 1);
  EXPECT_EQ(QRE_Draw2DTex(-2, 200, 40, nullptr, nullptr, 0, 0, 16, 16, 32, 32), 1);
  // The sky band from cache entry 4 along the bottom.
  const std::vector<uint16_t> blue(32 * 8, 0x001F);
  const std::vector<uint8_t> skyAlpha(32 * 8, 31);
  ASSERT_EQ(QRE_UpdataCasheTex(4, blue.data(), skyAlpha.data(), 512, 256, 32, 8), 1);
  EXPECT_EQ(QRE_DrawSky25D(0, 200, 320, 40), 1);
  // Two queued yellow RGBA 4-4-4-4 icons, drawn at the flush.
  const std::vector<uint16_t> yellow(256, 0xFF0F);
  EXPECT_EQ(QRE_Draw2DIcon2(40, 120, yellow.data(), 16, 16, 7), 1);
  EXPECT_EQ(QRE_Draw2DIcon2(90, 120, nullptr, 16, 16, 7), 1);  // cached: no pixels needed
  EXPECT_EQ(QRE_Draw2DIconFlush(), 1);
  // Lane marks: the left half of a sheet that is black left, red right.
  std::vector<uint16_t> sheet(16 * 8, 0xF800);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) sheet[size_t(y) * 16 + x] = 0x0000;
  }
  const std::vector<uint8_t> sheetAlpha(16 * 8, 31);
  ASSERT_EQ(QRE_UpdataCasheTex(0, sheet.data(), sheetAlpha.data(), 256, 128, 16, 8), 1);
  const LaneMarkQuad lane{0, 0, 8, 8, 150, 100, 24, 40};
  EXPECT_EQ(QRE_DrawLaneMark2D(&lane, 1), 1);

  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "icons_2d");
  ExpectPixel(frame, 40, 40, {255, 0, 0}, 8);
  ExpectPixel(frame, 46, 40, {255, 255, 255});  // outside the 8 x 8 icon
  ExpectPixel(frame, 120, 40, {0, 255, 0}, 8);
  ExpectPixel(frame, 106, 27, {0, 255, 0}, 8);  // drawn at 32 x 32
  ExpectPixel(frame, 200, 40, {0, 255, 0}, 8);
  ExpectPixel(frame, 10, 230, {0, 0, 255}, 8);
  ExpectPixel(frame, 300, 210, {0, 0, 255}, 8);
  ExpectPixel(frame, 40, 120, {255, 255, 0}, 8);
  ExpectPixel(frame, 90, 120, {255, 255, 0}, 8);
  ExpectPixel(frame, 65, 120, {255, 255, 255});  // between the queued icons
  ExpectPixel(frame, 162, 120, {0, 0, 0}, 8);
  ExpectPixel(frame, 180, 120, {255, 255, 255});
}

}  // namespace
}  // namespace draw3d

namespace draw3d {
namespace {

constexpr std::array<int, 3> kSkyBlue = {135, 206, 235};

// The colour of the frame where the engine projects a world point (under
// the current 3D projection); a point off the frame fails the test.
std::array<int, 3> WorldPixel(const Picture& frame, float x, float y, float z) {
  int32_t sx = 0, sy = 0;
  QRE_TransWorldCordToScr(x, y, z, &sx, &sy);
  if (sx < 0 || sx >= kFrameWidth || sy < 0 || sy >= kFrameHeight) {
    ADD_FAILURE() << "(" << x << ", " << y << ", " << z << ") lands off the frame at " << sx << ", " << sy;
    return {-1, -1, -1};
  }
  const uint8_t* p = frame.At(sx, sy);
  return {p[0], p[1], p[2]};
}

std::vector<uint8_t> PlainTextureSet(int count, const std::vector<std::pair<int, std::array<int, 3>>>& colours) {
  std::vector<uint8_t> set;
  for (int i = 0; i < count; ++i) {
    std::array<int, 3> rgb = {128, 128, 128};
    for (const auto& c : colours) {
      if (c.first == i) rgb = c.second;
    }
    const std::array<uint8_t, 4> rgba = {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]), 255};
    std::vector<uint8_t> pixels(4 * rgba.size());
    for (size_t b = 0; b < pixels.size(); ++b) pixels[b] = rgba[b % rgba.size()];
    const auto record = mapwriter::TextureRecord(32, 1, 2, 2, pixels);
    set.insert(set.end(), record.begin(), record.end());
  }
  return set;
}

TEST_F(GlesPrimitives, GroundAndLitBuildings) {
  QRE_ClearGLES();
  QRE_CleanAQRE();
  std::vector<mapwriter::PackEntryData> entries(5);
  entries[0] = {0, 40,
                PlainTextureSet(40, {{17, {60, 160, 60}},
                                     {29, {220, 180, 120}},
                                     {7, {255, 0, 0}},
                                     {9, {0, 0, 255}},
                                     {27, kSkyBlue},
                                     {28, kSkyBlue}}),
                false};
  // Destination marker A: the sample model in blue, six times its size.
  mapwriter::ModelBufferSpec markerSpec = mapwriter::SampleModelSpec(0, 0x001F);
  for (auto& vertex : markerSpec.models[0].meshes[0].vertices)
    for (float& c : vertex) c *= 6;
  entries[kEntryDestinationModels].data =
      mapwriter::DestinationModelsEntry({mapwriter::ModelBuffer(markerSpec), mapwriter::SampleModelBuffer()});
  QRE_SetParam(kParamUncompress, reinterpret_cast<intptr_t>(&ZlibUncompress));
  Start(entries, 1);
  DrawBuildingStyle style{};
  style.Kind = 2;
  QRE_SetBuildingInfo(26, style);

  QRE_BeginGLESRend(nullptr);  // white
  ViewRecord view{};
  view.pitch = 16;
  view.eye[1] = -40;  // the ground 40 below the eye
  view.centerRatioX = 0.5;
  view.viewScale = 100;
  const float corners[12] = {-60, 0, 200, 60, 0, 200, 20, 0, 10, -20, 0, 10};
  std::copy(std::begin(corners), std::end(corners), view.groundCorners);
  // The view's own projection, as the sky reads it: world y up is screen y
  // down, the far corners 200 ahead land mid-screen.
  const double pose[12] = {1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0};
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::copy(std::begin(pose), std::end(pose), view.cameraRealPose);
  std::copy(std::begin(identity), std::end(identity), view.cameraRealPerspective);
  const int32_t rectangle[4] = {0, 0, kFrameWidth, kFrameHeight};
  std::copy(std::begin(rectangle), std::end(rectangle), view.viewport);
  ASSERT_EQ(QRE_BeginDraw3D(&view, 0, 0, kFrameWidth, kFrameHeight), 1);
  EXPECT_EQ(QRE_DrawGroundES(nullptr), 0);
  // The sky: a wall on the far ground edge, raised until it leaves the top.
  EXPECT_EQ(QRE_DrawSkyES(), 0);
  // A 16 x 10 block of 2 storeys (7 units high) ahead of the camera.
  const std::vector<MapPoint3D> footprint = {{-8, 0, 70}, {8, 0, 70}, {8, 0, 80}, {-8, 0, 80}, {-8, 0, 70}};
  const std::vector<uint16_t> roof = {0, 1, 2, 0, 2, 3};
  MapArea3D block{};
  block.Class = 26;
  block.Storeys = 2;
  block.PointCount = 5;
  block.TriangleCount = 2;
  block.Points = footprint.data();
  block.Triangles = roof.data();
  EXPECT_EQ(QRE_DrawBuildingWithTexES3(&block, 1, 0), 1);
  // A red car mark (kind 1) on the ground in front, the blue compass top right.
  const float car[3] = {25, 0, 80};
  EXPECT_EQ(QRE_DrawCarMarkES3D(car, 1, 0, 0, 0, 0.05f), 0);
  EXPECT_EQ(QRE_DrawCompass3D(250, 10, 60, 60), 1);
  // A red model (8 units high) on the ground behind the building's right
  // end, loaded as the 3D data hands it over (no size).
  const std::vector<uint8_t> model = mapwriter::SampleModelBuffer(0, 0xF800);
  ASSERT_EQ(QRE_HasModelLoaded(42), 0);
  ASSERT_EQ(QRE_LoadModelFronBuf_ES(model.data(), 0, 42), 1);
  const float modelAt[3] = {-10, 0, 90};
  QRE_SetModelPos(42, modelAt);
  QRE_SetModelStatus(42, kModelStatusScale, 8);
  EXPECT_EQ(QRE_RendModelOnMapES(42), 1);
  // The blue destination marker on the ground far right (raised by 20).
  DestinationRecord destination{};
  destination.Kind = 1;
  destination.X = -30, destination.Y = -20, destination.Z = 110;
  EXPECT_EQ(QRE_RendDestinationModelES(&destination, 1), 1);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "ground_buildings_3d");

  using Rgb = std::array<int, 3>;
  const Rgb kGrass = {60, 160, 60};
  for (float x : {-25.0f, 25.0f}) EXPECT_EQ(WorldPixel(frame, x, 0, 90), kGrass);  // the textured ground
  // The tan texture (220, 180, 120), lit: the wall facing the camera gets
  // ambient light only, the roof also the light from above.
  const Rgb wall = WorldPixel(frame, 0, 3, 70);
  const Rgb top = WorldPixel(frame, 0, 7, 75);
  EXPECT_GT(wall[0], wall[2] + 20);
  EXPECT_LT(wall[0], 200);
  EXPECT_GT(top[0], wall[0] + 20);
  EXPECT_GT(top[0], top[2] + 20);
  for (int x : {0, 100, 200}) ExpectPixel(frame, x, 2, kSkyBlue, 4);  // above the horizon
  EXPECT_EQ(WorldPixel(frame, 0, 2, 200), kSkyBlue);  // just above the far edge
  EXPECT_EQ(WorldPixel(frame, 0, 0, 185), kGrass);    // just before it
  EXPECT_EQ(WorldPixel(frame, 25, 0, 80), (Rgb{255, 0, 0}));  // the car mark
  ExpectPixel(frame, 280, 40, {0, 0, 255}, 4);
  ExpectPixel(frame, 240, 40, kSkyBlue, 4);  // left of the compass viewport
  // The model is red, lit by ambient light only (its face looks at the
  // camera, across the light); the roof in front hides its lower part.
  const Rgb lit = WorldPixel(frame, -6, 6, 90);
  EXPECT_GT(lit[0], 60);
  EXPECT_LT(lit[1] + lit[2], 20);
  EXPECT_EQ(WorldPixel(frame, -5, 1, 90), top);
  // The marker, lit by ambient light only, in front of the ground; the
  // ground shows beside it.
  const Rgb marker = WorldPixel(frame, -29, 3, 110);
  EXPECT_GT(marker[2], 60);
  EXPECT_LT(marker[0] + marker[1], 20);
  EXPECT_EQ(WorldPixel(frame, -30, 0, 100), kGrass);
  EXPECT_EQ(QRE_DestroyAllModelsOnMapES(), 1);
  QRE_SetParam(kParamUncompress, 0);
}

}  // namespace
}  // namespace draw3d

namespace draw3d {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kMagenta = {255, 0, 255};
constexpr int kCarKind = 1;
constexpr int kCrossTexture = 20;
constexpr int kBuoyTexture = 21;

// An 8 x 8 RGBA texture whose first four stored rows are `first`, the rest `second`.
std::vector<uint8_t> TwoToneTexture(Rgb first, Rgb second) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 8; ++y) {
    const Rgb& c = y < 4 ? first : second;
    for (int x = 0; x < 8; ++x) pixels.insert(pixels.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255});
  }
  return mapwriter::TextureRecord(32, 1, 8, 8, pixels);
}

// The 3D resources with a building texture set of 46: the car of kind 1
// red (texture 7), the flagged car green (33), cross and buoy textures, and
// road icon 0 (texture 45) red in its first stored rows, blue below.
class GlesMarks : public GlesPrimitives {
 protected:
  void SetUp() override {
    GlesPrimitives::SetUp();
    if (IsSkipped()) return;
    QRE_ClearGLES();
    QRE_CleanAQRE();
    std::vector<uint8_t> set = PlainTextureSet(
        45, {{7, kRed}, {33, kGreen}, {kCrossTexture, kBlue}, {kBuoyTexture, kMagenta}});
    const std::vector<uint8_t> roadIcon = TwoToneTexture(kRed, kBlue);
    set.insert(set.end(), roadIcon.begin(), roadIcon.end());
    std::vector<mapwriter::PackEntryData> entries(1);
    entries[0] = {0, 46, set, false};
    Start(entries, 1);
  }
  static Rgb At(const Picture& p, int x, int y) { return {p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2]}; }
};

TEST_F(GlesMarks, RoadIconUpsideDownAndTurnedCachePicture) {
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, kFrameWidth, kFrameHeight);
  // Road icon 0, 40 x 40 around (60, 60): its last stored rows on top.
  EXPECT_EQ(QRE_Draw2DIconRoad(0, 60, 60, 40, 40), 1);
  // A 30 x 20 cache picture, red left and green right, turned a quarter
  // about (200, 60): its right half goes up, its left half down.
  std::vector<uint16_t> picture(30 * 20, 0xF800);
  for (int y = 0; y < 20; ++y) {
    for (int x = 15; x < 30; ++x) picture[size_t(y) * 30 + x] = 0x07E0;
  }
  ASSERT_EQ(QRE_UpdataCasheTex(2, picture.data(), nullptr, 30 * 20 * 2, 0, 30, 20), 1);
  EXPECT_EQ(QRE_DrawRotateCasheTex2D(2, 200, 60, 90.0f), 1);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "marks_2d");

  EXPECT_EQ(At(frame, 60, 45), kBlue);
  EXPECT_EQ(At(frame, 60, 75), kRed);
  EXPECT_EQ(At(frame, 60, 85), kWhite);  // below the 40 x 40 icon
  EXPECT_EQ(At(frame, 200, 48), kGreen);  // above the unturned picture's top (50)
  EXPECT_EQ(At(frame, 200, 72), kRed);
  EXPECT_EQ(At(frame, 213, 60), kWhite);  // inside the unturned picture, outside the turned one
  EXPECT_EQ(At(frame, 187, 60), kWhite);
}

TEST_F(GlesMarks, UprightAndFlatMarksInTheScene) {
  QRE_BeginGLESRend(nullptr);  // white
  BeginThreeD(-40);
  // Upright marks face the camera: half size scale x 20 x (z + 500) x 0.6 / 2500 + 1.
  auto record = [](float x, float y, float z) {
    DisplayRecord r{};
    r.WorldX = x, r.WorldY = y, r.WorldZ = z;
    return r;
  };
  const DisplayRecord car = record(-16, 4, 80), flagged = record(-5, 4, 80), buoy = record(16, 4, 80);
  EXPECT_EQ(QRE_DrawCarMarkES(&car, kCarKind, 0.2f), GL_NO_ERROR);     // texture 6 + 1
  EXPECT_EQ(QRE_DrawCarMarkES2(&flagged, kCarKind, 1, 0.2f), GL_NO_ERROR);  // flagged: 32 + 1
  EXPECT_EQ(QRE_DrawBuoyES(&buoy, kBuoyTexture, 0, 0.2f), 1);
  // The cross mark lies flat on the ground, 40 x scale x 1.14 either side.
  const float cross[3] = {5, 0, 80};
  EXPECT_EQ(QRE_DrawCrossMarkES3D(cross, kCrossTexture, 0.1f), GL_NO_ERROR);
  const Picture frame = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(frame, "marks_3d");

  EXPECT_EQ(WorldPixel(frame, -16, 4, 80), kRed);
  EXPECT_EQ(WorldPixel(frame, -16, 7, 80), kRed);  // 3 up, inside the 4.6 half size
  EXPECT_EQ(WorldPixel(frame, -16, 10, 80), kWhite);
  EXPECT_EQ(WorldPixel(frame, -5, 4, 80), kGreen);
  EXPECT_EQ(WorldPixel(frame, 16, 4, 80), kMagenta);
  EXPECT_EQ(WorldPixel(frame, 5, 0, 80), kBlue);
  EXPECT_EQ(WorldPixel(frame, 8, 0, 83), kBlue);  // 3 along each axis on the ground
  EXPECT_EQ(WorldPixel(frame, 5, 0, 90), kWhite);
}

}  // namespace
}  // namespace draw3d

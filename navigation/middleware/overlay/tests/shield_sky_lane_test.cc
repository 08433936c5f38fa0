// Road shields, the sky and lanes on the software frame (PNGs) and as the
// drawing engine is asked to draw them on the GL path.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midoverlay_content.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midoverlay_icons.h"
#include "guidemid/midview.h"
#include "guidemid/midicon.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapwriter/respack.h"
#include "mapwriter/solid_picture.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"
#include "road_icon_frame.h"

namespace overlaytest {
namespace {

// Shield rows 0x6010001-0x6050001, four pictures each: widths 20, 26, 32, 38,
// height 16, each its colour.
uint16_t ShieldColour(uint32_t id) { return uint16_t(0x0841 * ((id >> 16 & 0xF) * 4 + (id & 0xF))); }

mapwriter::IconPack ShieldPack() {
  mapwriter::IconPack pack;
  for (uint32_t row = 1; row <= 5; ++row) {
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t id = 0x6000001 + (row << 16) + i;
      pack.pictures.push_back(mapwriter::SolidPicture(id, 20 + 6 * int32_t(i), 16, ShieldColour(id)));
      if (row == 1) pack.pictures.back().regions.push_back({3, 2, 17, 14});
    }
  }
  return pack;
}

class Painters : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    DrawnTexts().clear();
    DrawnRoadIcons().clear();
    DrawnLaneMarks().clear();
  }
  // The view's lane sheet, loaded as the map part's start-up loads it.
  void OpenLanePack(const mapwriter::IconPack& pack) {
    OpenPack(pack);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidViewImageLaneSheet), 0xb010001), 1);
  }
  void TearDown() override {
    ClosePack();
    MidIcon_ResetSky();
    OverlayTest::TearDown();
  }
};

TEST_F(Painters, ShieldsOnTheSoftwareFrame) {
  OpenPack(ShieldPack());
  SetParam(1, 1);  // English: blanks dropped
  SetParam(0x40f, 0);
  const struct {
    char kind;
    const char* number;
    int32_t x, y;
    uint32_t picture;  // 0: nothing drawn
    int32_t box[4];    // the text box from the top-left corner
    int32_t size;
  } cases[] = {
      {'Z', "G4", 100, 50, 0x6010001, {2, 2, 16, 14}, 16},
      {'[', "G 1 0 1 5", 30, 90, 0x6010004, {2, 2, 16, 14}, 15},  // five characters left: the fourth picture
      {'\\', "S12", 200, 50, 0x6020002, {1, 1, 26, 16}, 16},
      {'^', "S123", 200, 90, 0x6030003, {1, 1, 32, 16}, 16},
      {'_', "X1", 250, 130, 0x6040001, {1, 1, 20, 16}, 16},
      {'`', "Y12345", 150, 130, 0x6050004, {1, 1, 38, 16}, 16},
      {']', "G4", 100, 170, 0, {}, 0},
      {'Z', "G", 100, 170, 0, {}, 0},     // one character
      {'Z', "G 4", 100, 170, 0x6010001, {2, 2, 16, 14}, 16},
      {'Z', "G4", 9, 200, 0, {}, 0},      // nearer the left edge than half the shield
      {'Z', "G4", 200, 7, 0, {}, 0},      // nearer the top edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + c.number);
    DrawnTexts().clear();
    const int32_t before = frame_.CountNot(kBackground);
    MidIcon_DrawRoadShield(&bitmap_, c.kind, c.x, c.y, c.number, int32_t(std::strlen(c.number)), 20);
    if (c.picture == 0) {
      EXPECT_EQ(frame_.CountNot(kBackground), before);
      EXPECT_TRUE(DrawnTexts().empty());
      continue;
    }
    EXPECT_EQ(frame_.At(c.x, c.y), ShieldColour(c.picture));
    EXPECT_EQ(frame_.At(c.x - 1, c.y), kBackground);
    ASSERT_EQ(DrawnTexts().size(), 1u);
    const DrawnText& t = DrawnTexts()[0];
    std::string number = c.number;
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    EXPECT_EQ(t.text, number);
    EXPECT_EQ(t.left, c.x + c.box[0]);
    EXPECT_EQ(t.top, c.y + c.box[1]);
    EXPECT_EQ(t.right, c.x + c.box[2]);
    EXPECT_EQ(t.bottom, c.y + c.box[3]);
    EXPECT_EQ(t.flags, 10);
    EXPECT_EQ(t.fontWidth, c.size);
  }
  frame_.SavePng(rastertest::FrameName());
  SetParam(0x40f, 1);  // large fonts
  DrawnTexts().clear();
  MidIcon_DrawRoadShield(&bitmap_, '[', 100, 50, "G4", 2, 20);
  ASSERT_EQ(DrawnTexts().size(), 1u);
  EXPECT_EQ(DrawnTexts()[0].fontWidth, 18);
}

// On the GL path the shield is the drawing engine's road icon of its kind
// centred on the point (pbuffer pixels), its text box as the engine
// receives it.
TEST_F(Painters, ShieldsOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint16_t kNational = 0xF800, kProvincial = 0x07E0;  // kinds 1 ('Z') and 0 ('_')
  ASSERT_TRUE(StartDrawingEngine(
      mapwriter::RoadIconTextureEntry({PlainRoadIcon(1, 4, 4, kNational), PlainRoadIcon(0, 4, 4, kProvincial)})));
  OpenPack(ShieldPack());
  SetParam(1, 0);
  QRE_BeginGLESRend(nullptr);  // white
  MidIcon_DrawRoadShield(&bitmap_, 'Z', 100, 50, "G4", 2, 20);
  MidIcon_DrawRoadShield(&bitmap_, '_', 100, 150, "G 4", 3, 20);
  MidIcon_DrawRoadShield(&bitmap_, 'Z', 9, 90, "G4", 2, 20);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_shields");
  ExpectColour(picture, 90, 42, kNational);  // 20 x 16 around (100, 50)
  ExpectColour(picture, 109, 57, kNational);
  ExpectColour(picture, 89, 50, 0xFFFF);
  ExpectColour(picture, 100, 58, 0xFFFF);
  ExpectColour(picture, 87, 142, kProvincial);  // blanks kept: three characters, 26 wide
  ExpectColour(picture, 112, 157, kProvincial);
  ExpectColour(picture, 114, 150, 0xFFFF);
  ExpectColour(picture, 9, 90, 0xFFFF);  // too close to the edge: not drawn
  ASSERT_EQ(DrawnTexts().size(), 2u);
  const DrawnText& region = DrawnTexts()[0];  // region 0 {3, 2, 17, 14}, centred
  EXPECT_TRUE(region.gl);
  EXPECT_EQ((std::array<int32_t, 4>{region.left, region.top, region.right, region.bottom}),
            (std::array<int32_t, 4>{93, 47, 107, 56}));
  EXPECT_EQ(region.fontWidth, 16);
  const DrawnText& whole = DrawnTexts()[1];
  EXPECT_EQ((std::array<int32_t, 4>{whole.left, whole.top, whole.right, whole.bottom}),
            (std::array<int32_t, 4>{87, 142, 113, 158}));
  EXPECT_EQ(whole.text, "G 4");
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// A 300-row sky with the horizon at row 120 is drawn from source row 180;
// the night picture at night; no object is the main map object.
TEST_F(Painters, SkyDownToTheHorizon) {
  mapwriter::IconPack pack;
  mapwriter::PackPicture day = mapwriter::SolidPicture(0x7010001, kFrameWidth, 300, 0);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) day.pixels[size_t(y * kFrameWidth + x)] = uint16_t(y);
  }
  pack.pictures.push_back(day);
  pack.pictures.push_back(mapwriter::SolidPicture(0x7020001, kFrameWidth, 50, 0x0010));
  OpenPack(pack);
  main_->horizonY = 120;
  MidIcon_DrawSky(main_, &bitmap_);
  EXPECT_EQ(frame_.At(5, 0), 180);
  EXPECT_EQ(frame_.At(300, 119), 299);
  EXPECT_EQ(frame_.At(5, 120), kBackground);
  frame_.SavePng(rastertest::FrameName("day"));
  view_->nightMode = 1;
  MidIcon_DrawSky(main_, &bitmap_);
  EXPECT_EQ(frame_.At(5, 0), 0x0010);  // 50 rows, shorter than the horizon: all of it
  EXPECT_EQ(frame_.At(5, 49), 0x0010);
  EXPECT_EQ(frame_.At(5, 50), 180 + 50);
  // The main map's frames pass no object: the main map object's horizon.
  view_->nightMode = 0;
  MidIcon_DrawSky(nullptr, &bitmap_);
  EXPECT_EQ(frame_.At(5, 0), 180);
  view_->nightMode = 1;
  main_->horizonY = 0;
  const int32_t drawn = frame_.CountNot(kBackground);
  MidIcon_DrawSky(main_, &bitmap_);
  EXPECT_EQ(frame_.CountNot(kBackground), drawn);
}

// A pack of layout 1 leaves the sky to the drawing engine: its sky texture
// fills the viewport of parameter 0x100 above the horizon the tilted main
// map gives, and the overlays drawn after it land on the 2D pass again.
TEST_F(Painters, EngineSkyForAPackOfLayoutOne) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  constexpr uint8_t kSky[3] = {40, 90, 230};
  constexpr int32_t kSkyTextures[2] = {27, 28};  // the engine alternates between the two
  std::vector<uint8_t> sky;
  for (int i = 0; i < 4; ++i) sky.insert(sky.end(), {kSky[0], kSky[1], kSky[2], 255});
  const std::vector<uint8_t> clear(16, 0);
  mapwriter::PackEntryData textures{0, kSkyTextures[1] + 1, {}, false};
  for (int32_t t = 0; t <= kSkyTextures[1]; ++t) {
    const bool isSky = t == kSkyTextures[0] || t == kSkyTextures[1];
    const std::vector<uint8_t> record = mapwriter::TextureRecord(32, 1, 2, 2, isSky ? sky : clear);
    textures.data.insert(textures.data.end(), record.begin(), record.end());
  }
  ASSERT_TRUE(StartDrawingEngine(textures));
  mapwriter::IconPack pack;
  pack.version = "QR2.0.0.0";  // layout 1
  pack.pictures.push_back(mapwriter::SolidPicture(0x7010001, kFrameWidth, 100, 0x07E0));
  pack.pictures.push_back(mapwriter::SolidPicture(0x4010001, 8, 8, 0xF800));
  OpenPack(pack);
  ASSERT_EQ(MidImg_PackLayout(), 1);
  // A near street view tilted towards the horizon: the 3D map with a sky.
  ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(main_, &info), 1);
  const int32_t horizon = info.horizonWord;
  ASSERT_GT(horizon, 20);
  ASSERT_LT(horizon, kFrameHeight - 20);
  constexpr int32_t kLeft = 80;  // the map's viewport leaves the first 80 columns to the host
  int32_t viewport[4] = {kLeft, 0, kFrameWidth - 1, kFrameHeight - 1};
  int32_t savedViewport[4] = {};
  MidParam_Get(0x100, savedViewport);
  // The viewport sizes the view's frame, which holds no pixels on GL.
  MidBitmap glFrame = bitmap_;
  glFrame.pixels = nullptr;
  view_->frameBitmap = &glFrame;
  ASSERT_EQ(MidParam_Set(0x100, viewport), kMidParamDone);
  MidImage mark{};
  ASSERT_EQ(MidImg_LoadIconImage(&mark, 0x4010001), 1);

  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, kFrameWidth, kFrameHeight);
  MidIcon_DrawSky(main_, &bitmap_);
  MidIcon_DrawCached(&mark, 200 - kLeft, horizon + 30, 8, 8, 0, 0, 0x4010001, 8, 8);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_engine_sky");
  MidImg_Destroy(&mark);
  MidParam_Set(0x100, savedViewport);
  view_->frameBitmap = &bitmap_;
  for (int32_t x : {kLeft + 2, 200, kFrameWidth - 2}) {
    SCOPED_TRACE(x);
    ExpectRgb(picture, x, 2, kSky[0], kSky[1], kSky[2]);
    ExpectRgb(picture, x, horizon - 3, kSky[0], kSky[1], kSky[2]);
    ExpectRgb(picture, x, horizon + 3, 255, 255, 255);
  }
  ExpectRgb(picture, kLeft - 2, 2, 255, 255, 255);  // left of the viewport
  // The mark drawn after the sky lands on the 2D pass over the viewport.
  ExpectRgb(picture, 200, horizon + 30, 255, 0, 0);
  ExpectRgb(picture, 200 - kLeft, horizon + 30, 255, 255, 255);
  ExpectRgb(picture, 200, horizon + 36, 255, 255, 255);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);  // nothing on the software frame
  StopDrawingEngine();
}

// A lane sheet of 10 x 12 cells, 12 a row: normal codes 0-35 in rows 0-2, the
// highlighted ones straight after; each cell its colour.
uint16_t CellColour(int32_t position) { return uint16_t(0x1000 + position * 37); }

mapwriter::IconPack LanePack() {
  mapwriter::IconPack pack;
  mapwriter::PackPicture sheet = mapwriter::SolidPicture(0xb010001, 120, 72, 0);
  for (int32_t y = 0; y < 72; ++y) {
    for (int32_t x = 0; x < 120; ++x) sheet.pixels[size_t(y * 120 + x)] = CellColour(y / 12 * 12 + x / 10);
  }
  sheet.regions = {{100, 150, 220, 170}, {0, 10, 120, 30}, {10, 12, 12, 0}, {40, 60, 200, 80},
                   {0, 0, 0, 0},         {60, 90, 160, 80}, {0, 0, 0, 0}};
  pack.pictures.push_back(sheet);
  return pack;
}

// Parameter 0 (the screen layout set) is 0 here.
TEST_F(Painters, LanesFromTheSheet) {
  OpenLanePack(LanePack());
  view_->zoomObject.kind = 0;  // box region 0: centre x 160, top 150
  const int32_t codes[3] = {0, 13, 35};
  for (int32_t i = 0; i < 3; ++i) MidIcon_DrawLane(main_, 0, codes[i], i, 3);
  MidIcon_DrawLane(main_, 1, 5, 1, 3);  // highlighted 5: cell 41 over lane 1
  const int32_t x0 = 160 - 15;
  EXPECT_EQ(frame_.At(x0, 150), CellColour(0));
  EXPECT_EQ(frame_.At(x0 + 9, 161), CellColour(0));
  EXPECT_EQ(frame_.At(x0 + 10, 150), CellColour(41));
  EXPECT_EQ(frame_.At(x0 + 20, 150), CellColour(35));
  EXPECT_EQ(frame_.At(x0 + 30, 150), kBackground);
  EXPECT_EQ(frame_.At(x0, 162), kBackground);
  frame_.SavePng(rastertest::FrameName());

  // Zoom kind 1 takes region 3; region 5 (zoom kind 2) has its top below its
  // bottom.
  view_->zoomObject.kind = 1;
  MidIcon_DrawLane(main_, 0, 1, 0, 2);  // centre 120, width 20: x 110, y 60
  EXPECT_EQ(frame_.At(110, 60), CellColour(1));
  const int32_t drawn = frame_.CountNot(kBackground);
  view_->zoomObject.kind = 2;
  MidIcon_DrawLane(main_, 0, 1, 0, 2);
  // Counts over eight, indexes outside the count, the map moved away.
  view_->zoomObject.kind = 0;
  MidIcon_DrawLane(main_, 0, 1, 0, 9);
  MidIcon_DrawLane(main_, 0, 1, 3, 3);
  MidView_SetObjectSlot(main_, 1);
  MidIcon_DrawLane(main_, 0, 1, 0, 1);
  MidView_SetObjectSlot(main_, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), drawn);
}

// The zoom view's lane string through the frame's lanes layer: "12A" with
// the top bit on "A" gives three lanes, the third code 10 highlighted.
TEST_F(Painters, LanesLayerDrawsTheLaneString) {
  ASSERT_EQ(MidView_InitSettings(), 0);
  OpenLanePack(LanePack());
  view_->zoomObject.kind = 0;
  const char lanes[] = {'1', '2', char('A' | 0x80), '\0'};
  view_->zoomObject.signText = lanes;
  view_->zoomViewShown = 1;
  MidView_SetSetting(13, 0);
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 0);  // setting 13 off: nothing
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidView_SetSetting(13, 1);
  EXPECT_EQ(MidFrame_DrawLanes(main_, 1), 1);
  const int32_t x0 = 160 - 15;
  EXPECT_EQ(frame_.At(x0, 150), CellColour(1));
  EXPECT_EQ(frame_.At(x0 + 10, 150), CellColour(2));
  EXPECT_EQ(frame_.At(x0 + 29, 161), CellColour(36 + 10));
  EXPECT_EQ(frame_.At(x0 + 30, 150), kBackground);
  EXPECT_EQ(frame_.At(x0 - 1, 150), kBackground);
  EXPECT_EQ(frame_.CountNot(kBackground), 3 * 10 * 12);
  frame_.SavePng(rastertest::FrameName());
  view_->zoomObject.signText = nullptr;
  view_->zoomViewShown = 0;
  MidView_FreeSettings();
}

// A sheet whose geometry region places cells outside it draws nothing.
TEST_F(Painters, LaneRegionsThatLie) {
  mapwriter::IconPack pack = LanePack();
  pack.pictures[0].regions[2] = {10, 12, 40, 0};  // 40 cells a row in a 120-pixel sheet
  OpenLanePack(pack);
  view_->zoomObject.kind = 0;
  MidIcon_DrawLane(main_, 0, 20, 0, 1);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidIcon_DrawLane(main_, 0, 5, 0, 1);  // cell 5 still lies inside
  EXPECT_EQ(frame_.CountNot(kBackground), 120);
  EXPECT_EQ(frame_.At(155 + 1, 151), CellColour(5));  // one lane: x 160 - 5
}

// On the GL path the lanes are queued and drawn together after the last
// one from the lane-mark texture the map's start-up makes of the sheet; a
// sheet without box regions places them from x 386, y 417.
TEST_F(Painters, LanesQueuedOnTheGlPath) {
  mapwriter::IconPack pack = LanePack();
  pack.pictures[0].regions.resize(3);
  OpenLanePack(pack);
  SetParam(0x1109, 1);
  MidIcon_DrawLane(main_, 0, 3, 0, 2);
  EXPECT_TRUE(DrawnLaneMarks().empty());
  MidIcon_DrawLane(main_, 1, 3, 1, 2);
  ASSERT_EQ(DrawnLaneMarks().size(), 2u);
  const LaneMarkQuad& first = DrawnLaneMarks()[0];
  const LaneMarkQuad& second = DrawnLaneMarks()[1];
  EXPECT_EQ((std::array<int16_t, 8>{first.sx, first.sy, first.sw, first.sh, first.dx, first.dy, first.dw, first.dh}),
            (std::array<int16_t, 8>{30, 0, 10, 12, 386, 417, 10, 12}));
  EXPECT_EQ((std::array<int16_t, 4>{second.sx, second.sy, second.dx, second.dy}),
            (std::array<int16_t, 4>{30, 36, 396, 417}));  // highlighted 3: cell 39, row 3
}

// A sheet without the geometry region: square cells a sixteenth of its
// width, normal lanes from cell row 2, highlighted ones from row 4, and a
// code past the 36 lane codes from the sheet's corner.
TEST_F(Painters, LaneCellsOfASheetWithoutGeometry) {
  mapwriter::IconPack pack = LanePack();
  pack.pictures[0].regions.resize(2);
  OpenLanePack(pack);
  SetParam(0x1109, 1);
  constexpr int16_t kSide = 120 / 16;
  const struct {
    int32_t highlighted, code;
    int16_t sx, sy;
  } lanes[] = {{0, 4, 4 * kSide, 2 * kSide}, {1, 4, 4 * kSide, 4 * kSide}, {0, 36, 0, 0}};
  for (int32_t i = 0; i < 3; ++i) MidIcon_DrawLane(main_, lanes[i].highlighted, lanes[i].code, i, 3);
  ASSERT_EQ(DrawnLaneMarks().size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const LaneMarkQuad& q = DrawnLaneMarks()[size_t(i)];
    EXPECT_EQ((std::array<int16_t, 8>{q.sx, q.sy, q.sw, q.sh, q.dx, q.dy, q.dw, q.dh}),
              (std::array<int16_t, 8>{lanes[i].sx, lanes[i].sy, kSide, kSide, int16_t(386 + i * kSide), 417, kSide,
                                      kSide}));
  }
}

// The lanes on the pbuffer: lane 0 of code 3 and lane 1 highlighted (cell
// 36 + 3) side by side under the centre of box region 0.
TEST_F(Painters, LanesOnThePbuffer) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  OpenLanePack(LanePack());
  const MidImage* sheet = MidView_GetImage(kMidViewImageLaneSheet);
  QRE_InitLaneMarkTexture(sheet->pixels, sheet->alpha, sheet->pixelSize, sheet->alphaSize, sheet->width,
                          sheet->height);
  view_->zoomObject.kind = 0;
  QRE_BeginGLESRend(nullptr);  // white
  MidIcon_DrawLane(main_, 0, 3, 0, 2);
  MidIcon_DrawLane(main_, 1, 3, 1, 2);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_lanes");
  ExpectColour(picture, 155, 155, CellColour(3));  // x 150-159, y 150-161
  ExpectColour(picture, 165, 155, CellColour(39));
  ExpectColour(picture, 155, 164, 0xFFFF);
  ExpectColour(picture, 173, 155, 0xFFFF);
  ExpectColour(picture, 146, 155, 0xFFFF);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest

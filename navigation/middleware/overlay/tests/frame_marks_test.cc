// The car mark painter by view kind, the heading icons turned by their step,
// the walker, the centre mark on a browsed map, the junction gauge and the
// label calls, on the software frame; the car, the centre mark and labels
// drawn together make the frame's picture.
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midicon.h"
#include "guidemid/midimgstate.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_labels.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midview_modes.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_startup.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_guide.h"
#include "mapengine/mapengine_view.h"
#include "mapwriter/gbk_table.h"
#include "mapwriter/icon_data.h"
#include "mapwriter/solid_picture.h"
#include "navi/mek_loc_records.h"
#include "overlay_fixture.h"

namespace overlaytest {
namespace {

constexpr uint16_t kCar = 0x001F;
constexpr uint16_t kCarNose = 0xF800;
constexpr uint16_t kWalkerHeading = 0x07E0;
constexpr uint16_t kWalkerBack = 0xFFE0;
constexpr uint16_t kCross = 0x8010;
constexpr uint16_t kCross3D = 0x0410;
constexpr uint16_t kGauge = 0x8410;
constexpr uint16_t kBar = 0x07E0;
constexpr uint16_t kNeedle = 0xF800;
constexpr uint16_t kText = 0x0000;
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A tall picture with its top quarter in the nose colour: pointing up.
mapwriter::PackPicture Pointer(uint32_t id, int32_t width, int32_t height, uint16_t body, uint16_t nose) {
  mapwriter::PackPicture picture = mapwriter::SolidPicture(id, width, height, body);
  for (int32_t i = 0; i < width * (height / 4); ++i) picture.pixels[size_t(i)] = nose;
  return picture;
}

class FrameMarks : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    mapwriter::IconPack pack;
    pack.pictures = {Pointer(0x01010009, 8, 16, kCar, kCarNose),
                     Pointer(0x10010009, 4, 12, kWalkerHeading, kWalkerHeading),
                     mapwriter::SolidPicture(0x10020001, 6, 6, kWalkerBack),
                     mapwriter::SolidPicture(0x2010001, 9, 9, kCross),
                     mapwriter::SolidPicture(0x2020001, 7, 7, kCross3D),
                     mapwriter::SolidPicture(0xc010004, 20, 40, kGauge),
                     mapwriter::SolidPicture(0xc010005, 6, 20, kBar),
                     mapwriter::SolidPicture(0xc010006, 10, 2, kNeedle)};
    OpenPack(pack);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 2), 0xc010005), 1);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 3), 0xc010006), 1);
    ASSERT_EQ(MidView_InitSettings(), 0);
    savedSteps_ = MEK_GetParam(39);
    MEK_SetParam(39, kSteps);
    ASSERT_EQ(MEK_GetParam(39), kSteps);
  }
  void TearDown() override {
    MEK_SetParam(39, savedSteps_);
    MidIcon_ResetGauge();
    MidView_FreeSettings();
    ClosePack();
    OverlayTest::TearDown();
  }
  // The heading step that turns a picture by `degrees`: step 9 of 36 turns
  // nothing.
  static int32_t StepFor(int32_t degrees) { return (degrees + 90) / (360 / kSteps); }
  void StartFont() {
    data_.Write("fonts/gbk_uni_tb.dat", mapwriter::GbkUnicodeTable());
    std::filesystem::create_symlink(kDejaVu, data_ / "fonts/font.ttf");
    DrawInitInfo info{};
    const std::string path = data_ / "fonts/font.ttf";
    path.copy(info.FontPath, path.size());
    ASSERT_EQ(QRE_InitAQRE(&info), 1);
    ASSERT_EQ(QRE_InitFont(), 1);
  }
  void StopFont() {
    QRE_CleanFont();
    QRE_CleanAQRE();
  }

  static constexpr int32_t kSteps = 36;
  intptr_t savedSteps_ = 0;
};

TEST_F(FrameMarks, CarMarkByViewKindTurnedByItsStep) {
  SetParam(0x1105, 0);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, 100);  // upright: the nose above
  EXPECT_EQ(frame_.At(100, 93), kCarNose);
  EXPECT_EQ(frame_.At(100, 106), kCar);
  EXPECT_EQ(frame_.At(96, 100), kCar);
  EXPECT_EQ(frame_.At(95, 100), kBackground);
  EXPECT_EQ(Count(kCar) + Count(kCarNose), 8 * 16);
  ClearFrame();
  EXPECT_EQ(StepFor(0), 9);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(90), 100, 100);  // a quarter turn: lying on its side
  int32_t wide = 0;
  for (int32_t x = 80; x < 120; ++x) wide += frame_.At(x, 100) != kBackground;
  EXPECT_NEAR(wide, 16, 1);
  EXPECT_EQ(frame_.At(100, 94), kBackground);
  EXPECT_TRUE(frame_.At(93, 100) == kCarNose || frame_.At(106, 100) == kCarNose) << "the nose at one end";
  ClearFrame();
  SetParam(0x1105, 2);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, 100);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << "view kind 2 has no car";
  SetParam(0x1105, 1);  // the walker: its heading icon under the no-fix background
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, 100);
  EXPECT_EQ(frame_.At(100, 100), kWalkerBack);
  EXPECT_EQ(frame_.At(97, 97), kWalkerBack);
  EXPECT_EQ(frame_.At(100, 95), kWalkerHeading);
  EXPECT_EQ(frame_.At(100, 105), kWalkerHeading);
  EXPECT_EQ(frame_.At(103, 100), kBackground);
  MidIcon_DrawWalker(main_, &bitmap_, 0, -1, 50);
  EXPECT_EQ(Count(kWalkerBack), 36);
}

// On GL the walker's heading icon is uploaded once into its texture slot and
// turned there by its step: upright at step 9, lying on its side a quarter
// turn on; the no-fix background is drawn over it, centred.
TEST_F(FrameMarks, GlWalkerHeadingIconTurnedByItsStep) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  SetParam(0x1105, 1);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, 100);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(90), 200, 100);  // from the texture uploaded above
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_walker");
  auto expect = [&](int x, int y, uint16_t colour) {  // the engine's textures keep fewer bits a channel
    const int want[3] = {(colour >> 11) * 255 / 31, (colour >> 5 & 0x3F) * 255 / 63, (colour & 0x1F) * 255 / 31};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(picture.At(x, y)[c], want[c], 20) << x << "," << y;
  };
  expect(100, 100, kWalkerBack);
  expect(100, 95, kWalkerHeading);  // 4 x 12 upright
  expect(100, 105, kWalkerHeading);
  expect(105, 100, kBackground);
  expect(200, 100, kWalkerBack);
  expect(195, 100, kWalkerHeading);  // 12 x 4 on its side
  expect(205, 100, kWalkerHeading);
  expect(200, 95, kBackground);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << "nothing on the software frame";
  StopDrawingEngine();
}

// On a tilted map (the map object's mode 2) the car mark painter takes the
// 3D car, which stays hidden above the horizon row plus a quarter of the
// picture; the flat map's car is drawn at any row.
TEST_F(FrameMarks, TiltedMapTakesTheThreeDCar) {
  mapwriter::IconPack pack;  // the flat and the 3D car without a fix
  pack.pictures = {Pointer(0x01010009, 8, 16, kCar, kCarNose), Pointer(0x01040001, 8, 16, kCar, kCarNose)};
  ClosePack();
  OpenPack(pack);
  SetParam(0x1105, 0);
  ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);
  tagMEKMAPOBJECTINFO info{};
  ASSERT_EQ(MEK_GetMapObjectInfo(main_, &info), 1);
  ASSERT_EQ(info.mapMode, 2);
  const int32_t high = info.horizonWord + 16 / 4 - 1;  // just above where the 3D car may show
  ASSERT_GT(high, 10);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, high);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << "the 3D car above the horizon";
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, 200);
  EXPECT_EQ(frame_.At(100, 193), kCarNose);
  EXPECT_EQ(frame_.At(100, 206), kCar);
  ClearFrame();
  ASSERT_EQ(MEK_SetMapMode(main_, 1), 1);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(0), 100, high);
  EXPECT_EQ(frame_.At(100, high - 7), kCarNose) << "the flat car at any row";
}

// After a rotation the flat car brings the main map back onto the car of the
// second position slot and takes its picture from that car's heading; a
// browsed map stays where it is and keeps the request.
TEST_F(FrameMarks, CarAfterARotationRecentresTheMap) {
  view_->carSlots[1].x = kCenterX + 3000;
  view_->carSlots[1].y = kCenterY - 2000;
  view_->carSlots[1].heading = 180;  // west, in the view's whole degrees
  auto centre = [&] {
    tagMEKMAPINFO info{};
    MEK_GetMapInfo(&info, main_);
    return std::pair<int32_t, int32_t>(info.centerX, info.centerY);
  };
  const std::pair<int32_t, int32_t> start = centre();
  MidView_SetObjectSlot(main_, 1);
  ASSERT_EQ(QZMID_RotateMap(0), 0);
  MidIcon_DrawCar2D(main_, &bitmap_, 0, StepFor(0), 100, 100);
  EXPECT_EQ(centre(), start) << "browsed";
  MidView_SetObjectSlot(main_, 0);
  ClearFrame();
  MidIcon_DrawCar2D(main_, &bitmap_, 0, StepFor(0), 100, 100);
  EXPECT_EQ(centre(), std::make_pair(kCenterX + 3000, kCenterY - 2000));
  EXPECT_EQ(MidView_TakeRotationChanged(), 0) << "cleared by the car";
  const std::vector<uint8_t> recentred = frame_.bytes();
  ClearFrame();
  MidIcon_DrawCar2D(main_, &bitmap_, 0, MEK_GetCarId(180, main_), 100, 100);
  EXPECT_EQ(frame_.bytes(), recentred) << "the slot car's picture";
  ClearFrame();
  MidIcon_DrawCar2D(main_, &bitmap_, 0, StepFor(0), 100, 100);
  EXPECT_NE(frame_.bytes(), recentred) << "no rotation since: the given picture";
}

// Heading up (map mode 1) above scale level 3 the flat car is the view's
// second picture, drawn unturned, while the position is fixed, or without a
// fix from the first two position sources (the map following the car);
// otherwise the first picture turned to the heading (a quarter turn here:
// lying on its side).
TEST_F(FrameMarks, SecondCarPictureHeadingUp) {
  mapwriter::IconPack pack;
  // The car pictures of the three position states (no fix, fix, second source).
  for (uint32_t id : {0x01010009u, 0x01020009u, 0x01030009u}) pack.pictures.push_back(Pointer(id, 8, 16, kCar, kCarNose));
  ClosePack();
  OpenPack(pack);
  struct Case {
    int32_t mapMode, level, fix, source;
    bool second;
  };
  for (const Case c : {Case{1, 8, 1, 0, true}, Case{1, 4, 0, 0, true}, Case{1, 8, 0, 1, true}, Case{1, 3, 1, 0, false},
                       Case{0, 8, 1, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mapMode << " level " << c.level << " fix " << c.fix
                                    << " source " << c.source);
    ClearFrame();
    view_->mapMode = c.mapMode;
    view_->scaleLevel = c.level;
    GpsValid() = int8_t(c.fix);
    PositionSource() = c.source;  // parameter 0x800
    MidIcon_DrawCar2D(main_, &bitmap_, 0, StepFor(90), 100, 100);
    // The turned copy loses a few pixels to the turn.
    EXPECT_NEAR(Count(kCar) + Count(kCarNose), 8 * 16, c.second ? 0 : 16);
    EXPECT_EQ(frame_.At(100, 93) == kCarNose, c.second) << "upright, the nose above";
    EXPECT_EQ(frame_.At(100, 94) == kBackground, !c.second) << "lying on its side";
  }
  view_->mapMode = 0;
  PositionSource() = 0;
}

TEST_F(FrameMarks, CentreMarkOnABrowsedMap) {
  SetParam(0x413, 1);
  MidIcon_DrawCenterMark(main_, &bitmap_, 160, 120);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight) << "the main map is not browsed";
  MidView_SetObjectSlot(main_, 1);
  MidIcon_DrawCenterMark(main_, &bitmap_, 160, 120);
  EXPECT_EQ(frame_.At(156, 116), kCross);
  EXPECT_EQ(frame_.At(164, 124), kCross);
  EXPECT_EQ(Count(kCross), 81);
  SetParam(0x400, 2);
  MidIcon_DrawCenterMark(main_, &bitmap_, 60, 60);
  EXPECT_EQ(Count(kCross3D), 49) << "the 3D map's mark";
  SetParam(0x413, 0);
  ClearFrame();
  MidIcon_DrawCenterMark(main_, &bitmap_, 60, 60);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
  MidView_SetObjectSlot(main_, 0);
}

TEST_F(FrameMarks, GaugeBarFollowsTheDistance) {
  tagMEKZOOMOBJECT zoom{};
  zoom.kind = 10;  // full scale 500
  zoom.distance = 250;
  MidIcon_DrawJunctionGauge(1, &zoom);
  frame_.SavePng(rastertest::FrameName());
  EXPECT_EQ(frame_.At(3, 30), kGauge);
  EXPECT_EQ(frame_.At(22, 69), kGauge);
  // The bar (8, 36), 6 x 20: its upper half emptied, the needle at row 36 + 10.
  EXPECT_EQ(frame_.At(10, 44), kGauge);
  EXPECT_EQ(frame_.At(10, 47), kBar);
  EXPECT_EQ(frame_.At(13, 55), kBar);
  EXPECT_EQ(Count(kBar), 6 * 10 - 6);  // the needle's lower row covers the bar's first
  EXPECT_EQ(frame_.At(7, 45), kNeedle);
  EXPECT_EQ(frame_.At(16, 46), kNeedle);
  EXPECT_EQ(Count(kNeedle), 20);
  ClearFrame();
  zoom.distance = 9999;  // past full scale: the last row only
  MidIcon_DrawJunctionGauge(1, &zoom);
  EXPECT_EQ(Count(kBar), 0) << "the needle covers the one bar row left";
  EXPECT_EQ(frame_.At(7, 54), kNeedle);
  ClearFrame();
  zoom.distance = -1;
  MidIcon_DrawJunctionGauge(1, &zoom);
  MidIcon_DrawJunctionGauge(0, &zoom);
  MidIcon_DrawJunctionGauge(1, nullptr);
  zoom.distance = 100;
  zoom.kind = 11;  // no picture for 0xc010003
  MidIcon_DrawJunctionGauge(1, &zoom);
  EXPECT_EQ(Count(kBackground), kFrameWidth * kFrameHeight);
}

// A gauge picture with exactly one region is placed at that region's first
// two values, else at (3, 30); a bar picture with a region sits at the
// gauge's point moved by it, else at (8, 36).
TEST_F(FrameMarks, GaugeAndBarPlacedByTheirRegions) {
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 4>> gaugeRegions, barRegions;
    int32_t gaugeX, gaugeY, barX, barY;
  };
  const Case cases[] = {
      {"one gauge region, a bar region", {{100, 120, 0, 0}}, {{4, 5, 0, 0}}, 100, 120, 104, 125},
      {"two gauge regions", {{100, 120, 0, 0}, {1, 1, 1, 1}}, {{4, 5, 0, 0}}, 3, 30, 7, 35},
      {"one gauge region, no bar region", {{100, 120, 0, 0}}, {}, 100, 120, 8, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::IconPack pack;
    pack.pictures = {mapwriter::SolidPicture(0xc010004, 20, 40, kGauge), mapwriter::SolidPicture(0xc010005, 6, 20, kBar),
                     mapwriter::SolidPicture(0xc010006, 10, 2, kNeedle)};
    pack.pictures[0].regions = c.gaugeRegions;
    pack.pictures[1].regions = c.barRegions;
    ClosePack();
    OpenPack(pack);
    MidIcon_ResetGauge();
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 2), 0xc010005), 1);
    ASSERT_EQ(MidImg_LoadIconImage(MidView_GetImage(kMidImageGaugeFirst + 3), 0xc010006), 1);
    ClearFrame();
    tagMEKZOOMOBJECT zoom{};
    zoom.kind = 10;
    zoom.distance = 0;  // a full bar
    MidIcon_DrawJunctionGauge(1, &zoom);
    EXPECT_EQ(frame_.At(c.gaugeX, c.gaugeY), kGauge);
    EXPECT_EQ(frame_.At(c.gaugeX + 19, c.gaugeY + 39), kGauge);
    EXPECT_EQ(frame_.At(c.gaugeX - 1, c.gaugeY), kBackground);
    EXPECT_EQ(frame_.At(c.barX, c.barY + 5), kBar);
    EXPECT_EQ(frame_.At(c.barX + 5, c.barY + 19), kBar);
    EXPECT_NE(frame_.At(c.barX - 1, c.barY + 5), kBar);
    EXPECT_NE(frame_.At(c.barX + 6, c.barY + 5), kBar);
  }
}

TEST_F(FrameMarks, LabelSizesAndColoursByKind) {
  tagMEKLABELOBJECT label{};
  int32_t size[2] = {};
  view_->valuePairs[3][0] = 30;
  view_->valuePairs[3][1] = 24;
  label.display = 3;
  MidText_GetLabelSize(&label, size);
  EXPECT_EQ(size[0], 30);
  EXPECT_EQ(size[1], 24);
  label.display = 4;  // no pair: the class's size, 20 x 20 for a class without one
  label.type = 15;
  MidText_GetLabelSize(&label, size);
  EXPECT_EQ(size[0], 20);
  EXPECT_EQ(size[1], 20);
  uint16_t colour = 1;
  uint16_t second = 1;
  MidText_GetLabelColours(&label, &colour, &second);
  EXPECT_EQ(colour, MidView_GetClassColor(103, 0));
  EXPECT_EQ(second, MidView_GetClassColor(103, 1));
  MidText_GetLabelColours(nullptr, &colour, &second);
  MidText_GetLabelSize(nullptr, size);
}

// A label without a size pair of its own takes its size from its kind's
// class, at the item the font-size class (0x405) picks: item 3 for 0,
// item 0 for 1, item 2 for 2. Kinds 10-19 read classes 98-107, 20 class 67,
// 26-60 classes 108-142 and the road shields 90-97 classes 143-150; other
// kinds, and a class value of 0, give 20.
TEST_F(FrameMarks, LabelSizesByKindAndFontSizeClass) {
  // Each class's four items hold distinct sizes: 10 x item + class % 10.
  const int32_t classes[] = {67, 98, 107, 108, 142, 143, 150};
  for (int32_t themeClass : classes) {
    for (int32_t item = 0; item < kMidThemeClassBytes; ++item) {
      theme_.classTable[(themeClass * kMidThemeLevels + view_->scaleLevel) * kMidThemeClassBytes + item] =
          static_cast<int8_t>(10 * (item + 1) + themeClass % 10);
    }
  }
  struct Case {
    int32_t kind, themeClass;  // class 0: none
  };
  const Case kinds[] = {{10, 98}, {19, 107}, {20, 67}, {26, 108}, {60, 142}, {90, 143}, {97, 150}, {61, 0}, {5, 0}};
  const int32_t itemOf[3] = {3, 0, 2};
  tagMEKLABELOBJECT label{};
  label.display = 4;  // no size pair
  for (int32_t sizeClass = 0; sizeClass < 3; ++sizeClass) {
    SetParam(0x405, sizeClass);
    for (const Case& k : kinds) {
      label.type = k.kind;
      int32_t size[2] = {};
      MidText_GetLabelSize(&label, size);
      const int32_t expected = k.themeClass == 0 ? 20 : 10 * (itemOf[sizeClass] + 1) + k.themeClass % 10;
      EXPECT_EQ(size[0], expected) << "kind " << k.kind << ", font-size class " << sizeClass;
      EXPECT_EQ(size[1], expected) << "kind " << k.kind << ", font-size class " << sizeClass;
    }
  }
}

// A logo label's kind is its logo's place in the engine's logo table with
// the top bit set; its colours and size follow the summary type the table
// gives for the logo's real type (10100 -> 42, an unlisted one -> 52), and a
// place past the table falls back to kind 0.
TEST_F(FrameMarks, LogoLabelsTakeTheirLogosSummaryType) {
  std::vector<mapwriter::FlatPicture> logos(2);
  for (mapwriter::FlatPicture& logo : logos) logo.unpacked = mapwriter::Bmp8(2, 2, std::vector<uint8_t>(4, 1), {0, 0xFF});
  logos[0].text = "10100";
  logos[1].text = "777";
  data_.Write("res/resall/logobmp.dat", mapwriter::BuildFlatTable(logos));
  // Each class its own colours at the view's level.
  for (int32_t themeClass = 0; themeClass < kMidThemeClasses; ++themeClass) {
    for (int32_t slot = 0; slot < kMidThemeColourSlots; ++slot) {
      view_->colorTable[(view_->scaleLevel * kMidThemeClasses + themeClass) * kMidThemeColourSlots + slot] =
          uint16_t(themeClass * kMidThemeColourSlots + slot + 1);
    }
  }
  struct Case {
    uint32_t type;
    int32_t colourClass;
  };
  for (const Case& c : {Case{0x80000000u, 42 + 82}, Case{0x80000001u, 52 + 82}, Case{0x80000007u, 61}}) {
    SCOPED_TRACE(c.type);
    tagMEKLABELOBJECT label{};
    label.type = int32_t(c.type);
    label.display = 4;
    uint16_t colour = 1;
    uint16_t second = 1;
    MidText_GetLabelColours(&label, &colour, &second);
    EXPECT_EQ(colour, MidView_GetClassColor(c.colourClass, 0));
    EXPECT_EQ(second, MidView_GetClassColor(c.colourClass, 1));
  }
}

TEST_F(FrameMarks, CarCentreMarkAndLabelsInOneFrame) {
  StartFont();
  SetParam(0x1105, 0);
  SetParam(0x413, 1);
  MidView_SetObjectSlot(main_, 1);
  tagMEKLOCINFO live{};
  live.x = kCenterX - 2000;
  live.y = kCenterY - 1500;
  MidView_StoreCarPosition(&live);
  const MidRasterPoint car = Screen(live.x, live.y);
  MidIcon_DrawCarMarks(main_, &bitmap_, 0, StepFor(45), car.x, car.y);
  MidIcon_DrawCenterMark(main_, &bitmap_, kFrameWidth / 2, kFrameHeight / 2);
  const int32_t box[4] = {20, 20, 200, 44};
  MidText_DrawLabel(&bitmap_, "Chang'an Avenue", 15, box, 16, 16, kText, 0xFFFF, 9, 0.0f);
  const int32_t second[4] = {20, 200, 300, 230};
  MidText_DrawLabel(&bitmap_, "\xA3\xC1\xA3\xB1 Ring", 9, second, 20, 20, kText, 0xFFFF, 9, 0.0f);  // full-width "A1"
  frame_.SavePng(rastertest::FrameName());
  EXPECT_GT(Count(kCar), 40);
  EXPECT_GT(Count(kCarNose), 10);
  EXPECT_EQ(frame_.At(car.x, car.y), kCar);
  EXPECT_EQ(Count(kCross), 81);
  // The distance to the car, right of the mark: from x + 4 + 5, rows 110-150.
  int32_t distance = 0;
  for (int32_t y = 110; y < 150; ++y) {
    for (int32_t x = 169; x < kFrameWidth; ++x) distance += frame_.At(x, y) == kCar;
  }
  EXPECT_GT(distance, 30) << "the distance text";
  int32_t ink = 0;
  int32_t outside = 0;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) {
      if (frame_.At(x, y) != kText) continue;
      const bool inFirst = x >= 20 && x < 200 && y >= 20 && y < 44;
      const bool inSecond = x >= 20 && x < 300 && y >= 200 && y < 230;
      (inFirst || inSecond ? ink : outside) += 1;
    }
  }
  EXPECT_GT(ink, 200) << "the label texts";
  EXPECT_EQ(outside, 0);
  MidView_SetObjectSlot(main_, 0);
  StopFont();
}

TEST_F(FrameMarks, GlLabelCallDrawsNothing) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  QRE_BeginGLESRend(nullptr);  // white
  const int32_t box[4] = {20, 20, 200, 44};
  MidText_DrawLabel(&bitmap_, "Chang'an Avenue", 15, box, 16, 16, kText, 0xFFFF, 9, 0.0f);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  int32_t dark = 0;
  for (int y = 0; y < draw3d_testing::kFrameHeight; ++y) {
    for (int x = 0; x < draw3d_testing::kFrameWidth; ++x) dark += picture.At(x, y)[0] < 200;
  }
  EXPECT_EQ(dark, 0);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest

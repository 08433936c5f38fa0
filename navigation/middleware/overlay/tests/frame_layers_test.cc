// The frame's own layers on the software frame (PNGs) and through the
// drawing engine's calls: text labels and plates by layer byte, the callout
// box, the distance texts, journey icons in turn-by-turn mode (flat and 3D
// flags), and the junction picture's cache and its out-of-memory case.
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draw3d/qre.h"
#include "gtest/gtest.h"
#include "guidemid/midimage.h"
#include "guidemid/midjourney.h"
#include "guidemid/midoverlay_callout.h"
#include "guidemid/midoverlay_draw.h"
#include "guidemid/midoverlay_frame_layers.h"
#include "guidemid/midoverlay_junction.h"
#include "guidemid/midoverlay_marks.h"
#include "guidemid/midsys.h"
#include "guidemid/midview.h"
#include "guidemid/midview_settings.h"
#include "guidemid/midview_camera.h"
#include "guidemid/midraster.h"
#include "guidemid/midview_startup.h"
#include "draw3d_testing/gles_frame.h"
#include "mapengine/mapengine.h"
#include "mapengine/mapengine_view.h"
#include "mapwriter/solid_picture.h"
#include "navi/bridge_records.h"
#include "overlay_fixture.h"
#include "painter_recorder.h"

// The journey handed to the layer, the destination flags drawn, the
// junction compositions made and whether scaling runs out of memory.
namespace {
tagQPOI g_journey[7] = {};
std::vector<DisplayRecord> g_flags;
int g_compositions = 0;
uint16_t g_composedColour = 0;
bool g_scaleFails = false;
std::vector<tagMEKBINDROAD> g_destinations;  // empty: the engine's own answer
}  // namespace

extern "C" int32_t __real_MEK_GetDestinations(tagMEKBINDROAD** out);
extern "C" int32_t __wrap_MEK_GetDestinations(tagMEKBINDROAD** out) {
  if (g_destinations.empty()) return __real_MEK_GetDestinations(out);
  *out = g_destinations.data();
  return int32_t(g_destinations.size());
}

extern "C" int __wrap_QZMID_GetCurrentJourneyPoint(tagQPOI** points) {
  *points = g_journey;
  return 0;
}
extern "C" int32_t __real_QRE_DrawDestinationFlag(const DisplayRecord* records, int32_t count, int32_t depthTest,
                                                  float scale);
extern "C" int32_t __wrap_QRE_DrawDestinationFlag(const DisplayRecord* records, int32_t count, int32_t depthTest,
                                                  float scale) {
  g_flags.assign(records, records + count);
  return __real_QRE_DrawDestinationFlag(records, count, depthTest, scale);
}
extern "C" int32_t __wrap_MidFrame_ComposeJunctionPicture(const MidJunctionPictureRequest*, int32_t count,
                                                          MidImage* target) {
  ++g_compositions;
  if (count < 1) return 0;
  MidImage* made = MidImg_New(8, 8, nullptr);
  if (made == nullptr) return 0;
  for (int32_t i = 0; i < 64; ++i) made->pixels[i] = g_composedColour;
  *target = *made;
  MidSys_Free(made);
  return 1;
}
extern "C" MidImage* __real_MidImg_NewScaled(const MidImage* source, int32_t width, int32_t height);
extern "C" MidImage* __wrap_MidImg_NewScaled(const MidImage* source, int32_t width, int32_t height) {
  return g_scaleFails ? nullptr : __real_MidImg_NewScaled(source, width, height);
}

namespace overlaytest {
namespace {

constexpr int32_t kLabelClass = 96;
constexpr int32_t kBaseSize = 14;
constexpr uint16_t kCalloutColour = 0x001F;
constexpr uint16_t kViaColour = 0x07E0;
constexpr uint16_t kDestinationColour = 0xF800;

tagMEKPATHICON Label(int32_t kind, int8_t layer, uint16_t flagWord, int32_t x, int32_t y, const char* text) {
  tagMEKLABELOBJECT label{};
  label.type = kind;
  label.layer = layer;
  label.display = flagWord;
  label.textX = x;
  label.textY = y;
  std::snprintf(label.text, sizeof label.text, "%s", text);
  tagMEKPATHICON element;
  std::memcpy(&element, &label, sizeof element);
  return element;
}

class FrameLayers : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_EQ(MidView_InitSettings(), 0);
    view_->mainMapObject = main_;
    const int32_t at = (kLabelClass * kMidThemeLevels + view_->scaleLevel) * kMidThemeClassBytes;
    theme_.classTable[at + 3] = kBaseSize;
    DrawnTexts().clear();
  }
  void TearDown() override {
    QZMID_SetTBTMode(0);
    PointMarksParam() = 0;
    MidView_FreeSettings();
    OverlayTest::TearDown();
  }
};

// A one-digit label of kind 30 is a plate centred on its point: flag word
// 15 a 0x17B0 plate at base size + 12, another flag word 0xC0C0 at + 8;
// kind 26 is skipped and the filter keeps only the given layer.
TEST_F(FrameLayers, TextLabelsPlatesAndLayerFilter) {
  const tagMEKPATHICON elements[] = {Label(30, 1, 15, 100, 60, "7"), Label(30, 1, 3, 200, 60, "4"),
                                     Label(5, 1, 0, 40, 100, "Road"), Label(26, 1, 0, 40, 140, "Skip"),
                                     Label(5, 2, 0, 40, 180, "Other")};
  MidFrame_DrawTextLabels(&bitmap_, elements, 5, 1, 1);
  ASSERT_EQ(DrawnTexts().size(), 3u);
  const int32_t exitSize = kBaseSize + 12;
  const DrawnText& exit = DrawnTexts()[0];
  EXPECT_EQ(exit.text, "7");
  EXPECT_EQ(exit.colour, 0x17B0);
  EXPECT_EQ(exit.fontWidth, exitSize);
  EXPECT_EQ(exit.left, 100 - exitSize / 2);
  EXPECT_EQ(exit.top, 60 - exitSize / 2);
  EXPECT_EQ(exit.right, exit.left + exitSize);
  const DrawnText& plate = DrawnTexts()[1];
  EXPECT_EQ(plate.colour, 0xC0C0);
  EXPECT_EQ(plate.fontHeight, kBaseSize + 8);
  const DrawnText& road = DrawnTexts()[2];
  EXPECT_EQ(road.text, "Road");
  EXPECT_EQ(road.left, 40);
  EXPECT_EQ(road.top, 100);
  EXPECT_EQ(road.fontWidth, kBaseSize);
  EXPECT_EQ(MidView_GetSetting(38), 0);  // the plate kind of the last label
  DrawnTexts().clear();
  MidFrame_DrawTextLabels(&bitmap_, elements, 5, 1, 0);
  EXPECT_EQ(DrawnTexts().size(), 4u);  // all layers, still no kind 26
}

TEST_F(FrameLayers, DistanceTexts) {
  const struct {
    int32_t metres;
    const char* text;
  } cases[] = {{0, "0m"}, {999, "999m"}, {1000, "1.0km"}, {1049, "1.0km"}, {12345, "12.3km"}};
  for (const auto& c : cases) {
    char text[32];
    const int32_t length = MidText_FormatDistance(c.metres, text, sizeof text);
    EXPECT_EQ(std::string(text, size_t(length)), c.text) << c.metres;
  }
  char small[4];
  EXPECT_EQ(MidText_FormatDistance(12345, small, sizeof small), 3);
  EXPECT_STREQ(small, "12.");
}

// A callout picture without regions stands with its bottom centre on the
// POI; its text goes in a 153 x 58 box at the picture's top-left corner.
TEST_F(FrameLayers, CalloutWithoutRegionsTakesThePlainBox) {
  MidImage* picture = MidImg_New(40, 30, nullptr);
  ASSERT_NE(picture, nullptr);
  for (int32_t i = 0; i < 40 * 30; ++i) picture->pixels[i] = kCalloutColour;
  const MidRasterPoint poi = Screen(kCenterX, kCenterY);
  EXPECT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, "POI", kCenterX, kCenterY, picture, 1, 0), 1);
  EXPECT_EQ(frame_.At(poi.x - 20, poi.y - 30), kCalloutColour);
  EXPECT_EQ(frame_.At(poi.x + 19, poi.y - 1), kCalloutColour);
  EXPECT_EQ(frame_.At(poi.x, poi.y + 1), kBackground);
  EXPECT_EQ(frame_.At(poi.x - 21, poi.y - 30), kBackground);
  const DrawnText* text = TextAt(poi.x - 20, poi.y - 30);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->right - text->left, kMidCalloutBoxWidth);
  EXPECT_EQ(text->bottom - text->top, kMidCalloutBoxHeight);
  EXPECT_EQ(text->fontWidth, 18);
  frame_.SavePng(rastertest::FrameName());
  // Not shown, no text, or a point off the positive quarter: nothing.
  EXPECT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, "POI", kCenterX, kCenterY, picture, 0, 0), 0);
  EXPECT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, nullptr, kCenterX, kCenterY, picture, 1, 0), 0);
  EXPECT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, "POI", -1, kCenterY, picture, 1, 0), 0);
  MidImg_Free(picture);
}

// On GL the callout picture also stands with its bottom centre on the POI,
// and its text box is the one the software frame takes.
TEST_F(FrameLayers, CalloutOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  MidImage* picture = MidImg_New(40, 30, nullptr);
  ASSERT_NE(picture, nullptr);
  for (int32_t i = 0; i < 40 * 30; ++i) picture->pixels[i] = kCalloutColour;
  const MidRasterPoint poi = Screen(kCenterX, kCenterY);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  EXPECT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, "POI", kCenterX, kCenterY, picture, 1, 0), 1);
  const draw3d_testing::Picture gl = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(gl, "guidemid_overlay_gl_callout");
  ExpectRgb(gl, poi.x - 19, poi.y - 29, 0, 0, 255);
  ExpectRgb(gl, poi.x + 18, poi.y - 2, 0, 0, 255);
  ExpectRgb(gl, poi.x, poi.y + 2, 255, 255, 255);
  ExpectRgb(gl, poi.x - 23, poi.y - 15, 255, 255, 255);
  ExpectRgb(gl, poi.x, poi.y - 33, 255, 255, 255);
  const DrawnText* text = TextAt(poi.x - 20, poi.y - 30);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->gl);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidImg_Free(picture);
  StopDrawingEngine();
}

// The regions of a callout: the box of region 1, the offset of region 2
// and the font of region 3 (characters) or 4 (bytes); GBK characters count
// one each.
TEST_F(FrameLayers, CalloutRegions) {
  MidImage* picture = MidImg_New(60, 40, nullptr);
  ASSERT_NE(picture, nullptr);
  picture->regionCount = 5;
  picture->regions = static_cast<MidImageRegion*>(MidSys_Calloc(5, sizeof(MidImageRegion)));
  ASSERT_NE(picture->regions, nullptr);
  picture->regions[1] = {{4, 5, 50, 25}};
  picture->regions[2] = {{10, 0, 4, 0}};  // offset 6
  picture->regions[3] = {{0, 0, 12, 13}};
  picture->regions[4] = {{0, 0, 16, 17}};
  const MidRasterPoint poi = Screen(kCenterX, kCenterY);
  const std::string gbkName = Gbk("北京站");
  ASSERT_EQ(MidFrame_DrawCalloutChars(main_, &bitmap_, gbkName.c_str(), kCenterX, kCenterY, picture, 0), 1);
  const int32_t left = poi.x - 30 + 6 + 4;
  const int32_t top = poi.y - 40 + 5;
  const DrawnText* chars = TextAt(left, top);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(chars->right, left + 46);
  EXPECT_EQ(chars->bottom, top + 20);
  EXPECT_EQ(chars->fontWidth, 12);
  EXPECT_EQ(chars->text.size(), 3u);  // the length handed on counts characters
  DrawnTexts().clear();
  ASSERT_EQ(MidFrame_DrawCalloutBytes(main_, &bitmap_, "Station", kCenterX, kCenterY, picture, 1), 1);
  const DrawnText* plain = TextAt(poi.x - 30 + 4, top);  // plain: region 1's corner, no offset
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->right - plain->left, kMidCalloutBoxWidth);
  EXPECT_EQ(plain->fontHeight, 17);
  // The entry point takes the byte-counted form when parameter 1 is 1 (the
  // font of region 4), the character-counted one otherwise (region 3).
  int32_t kept = 0;
  MidParam_Get(1, &kept);
  for (const int32_t language : {1, 0}) {
    SCOPED_TRACE(language);
    SetParam(1, language);
    DrawnTexts().clear();
    ASSERT_EQ(MidFrame_DrawPoiCallout(main_, &bitmap_, "Station", kCenterX, kCenterY, picture, 1, 0), 1);
    const DrawnText* text = TextAt(left, top);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontHeight, language == 1 ? 17 : 13);
  }
  SetParam(1, kept);
  MidImg_Free(picture);
}

class JourneyLayer : public FrameLayers {
 protected:
  void SetUp() override {
    FrameLayers::SetUp();
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x4010002, 6, 6, kDestinationColour));
    pack.pictures.push_back(mapwriter::SolidPicture(0x4020006, 6, 6, kViaColour));
    pack.pictures.push_back(mapwriter::SolidPicture(0x4020003, 6, 6, kViaColour));
    OpenPack(pack);
    std::memset(g_journey, 0, sizeof g_journey);
    g_journey[6].x = kCenterX;
    g_journey[6].y = kCenterY;
    g_journey[3].x = kCenterX + 2000;
    g_journey[3].y = kCenterY;
    g_flags.clear();
  }
  void TearDown() override {
    MEK_SetParam(85, 0);
    ClosePack();
    FrameLayers::TearDown();
  }
};

// Flat map: the destination's own icon, or in turn-by-turn mode the via
// icon 0x4020006, standing on its bottom centre; a passed point is hidden.
TEST_F(JourneyLayer, FlatDestinationInTurnByTurnMode) {
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  MidFrame_DrawJourneyPoints(main_);
  EXPECT_EQ(frame_.At(at.x, at.y - 1), kDestinationColour);
  EXPECT_EQ(frame_.At(at.x, at.y + 1), kBackground);
  const MidRasterPoint via = Screen(kCenterX + 2000, kCenterY);
  EXPECT_EQ(frame_.At(via.x, via.y - 1), kViaColour);
  ClearFrame();
  QZMID_SetTBTMode(1);
  MidJourney_DisplayFlag(g_journey[3]) = 1;
  MidFrame_DrawJourneyPoints(main_);
  EXPECT_EQ(frame_.At(at.x, at.y - 1), kViaColour);
  EXPECT_EQ(frame_.At(via.x, via.y - 1), kBackground);
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  view_->frame.journeyDisplay = 0;  // the points are point icons then
  MidFrame_DrawJourneyPoints(main_);
  EXPECT_EQ(frame_.At(at.x, at.y - 1), kBackground);
}

// On GL the flat map's journey icons stand on their bottom centre as on the
// software frame.
TEST_F(JourneyLayer, FlatIconsOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  const MidRasterPoint at = Screen(kCenterX, kCenterY);
  const MidRasterPoint via = Screen(kCenterX + 2000, kCenterY);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidFrame_DrawJourneyPoints(main_);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_journey_points");
  for (const auto& [point, green] : {std::pair{at, 0}, {via, 255}}) {
    SCOPED_TRACE(point.x);
    const int red = green == 0 ? 255 : 0;
    ExpectRgb(picture, point.x - 2, point.y - 5, red, green, 0);  // 6 x 6 above the point
    ExpectRgb(picture, point.x + 2, point.y - 1, red, green, 0);
    ExpectRgb(picture, point.x, point.y + 1, 255, 255, 255);
    ExpectRgb(picture, point.x - 5, point.y - 3, 255, 255, 255);
  }
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// 3D: destination flags through the drawing engine, without the
// destination in turn-by-turn mode.
TEST_F(JourneyLayer, FlagsIn3DLeaveTheTurnByTurnDestinationOut) {
  MEK_SetParam(85, 1);
  MidFrame_DrawJourneyPoints(main_);
  ASSERT_EQ(g_flags.size(), 2u);
  EXPECT_EQ(g_flags[0].Kind, 3);
  EXPECT_EQ(g_flags[1].Kind, 6);
  g_flags.clear();
  QZMID_SetTBTMode(1);
  MidFrame_DrawJourneyPoints(main_);
  ASSERT_EQ(g_flags.size(), 1u);
  EXPECT_EQ(g_flags[0].Kind, 3);
}

// A journey point the tilted map cannot place in its world (far off the
// view) gets no flag and takes no slot of the list.
TEST_F(JourneyLayer, FlagsIn3DSkipAPointOffTheWorld) {
  MEK_SetParam(85, 1);
  g_journey[1].x = kCenterX + 3000000;
  g_journey[1].y = kCenterY;
  MidFrame_DrawJourneyPoints(main_);
  ASSERT_EQ(g_flags.size(), 2u);
  EXPECT_EQ(g_flags[0].Kind, 3);
  EXPECT_EQ(g_flags[1].Kind, 6);
}

class JunctionLayer : public FrameLayers {
 protected:
  void SetUp() override {
    FrameLayers::SetUp();
    OpenPack(mapwriter::IconPack{});
    const int32_t area[4] = {10, 20, 49, 49};
    ASSERT_EQ(MidParam_Set(0x106, area), kMidParamDone);
    Request(100, 7, 8);
    g_compositions = 0;
    g_composedColour = 0x001F;
    g_scaleFails = false;
  }
  void TearDown() override {
    ClosePack();
    FrameLayers::TearDown();
  }
  void Request(int32_t distance, int32_t background, int32_t arrow) {
    const int32_t block[4] = {1, distance, background, arrow};
    std::memcpy(view_->frame.junctionPicture, block, sizeof block);
  }
};

// Drawn scaled into the junction area, composed again only when a cache
// key changes; running out of memory while scaling draws nothing and the
// next frame composes again.
TEST_F(JunctionLayer, CacheKeysAndOutOfMemory) {
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(g_compositions, 1);
  EXPECT_EQ(view_->frame.junctionPictureShown, 1);
  // The area (10, 20)-(49, 49) covered; the scaler softens the edges.
  EXPECT_EQ(frame_.At(30, 35), 0x001F);
  EXPECT_NE(frame_.At(10, 20), kBackground);
  EXPECT_NE(frame_.At(49, 49), kBackground);
  EXPECT_EQ(frame_.At(50, 49), kBackground);
  EXPECT_EQ(frame_.At(9, 20), kBackground);
  frame_.SavePng(rastertest::FrameName());
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(g_compositions, 1);  // same keys: the cached picture
  Request(100, 7, 9);
  g_composedColour = 0xF800;
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(g_compositions, 2);
  EXPECT_EQ(frame_.At(30, 30), 0xF800);
  view_->nightMode = 1;
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(g_compositions, 3);

  ClearFrame();
  view_->nightMode = 0;
  g_scaleFails = true;
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(view_->frame.junctionPictureShown, 0);
  EXPECT_EQ(frame_.At(30, 30), kBackground);
  g_scaleFails = false;
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(g_compositions, 5);
  EXPECT_EQ(frame_.At(30, 30), 0xF800);

  // Far off (501 m) or in a zoom view: nothing, the flag cleared.
  ClearFrame();
  Request(501, 7, 9);
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(view_->frame.junctionPictureShown, 0);
  EXPECT_EQ(frame_.At(30, 30), kBackground);
}

// On GL the scaled picture is centred on the middle of the junction area,
// so it covers the same pixels as on the software frame.
TEST_F(JunctionLayer, AreaCoveredOnTheGlPath) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidFrame_DrawJunctionPicture(main_, &bitmap_);
  EXPECT_EQ(view_->frame.junctionPictureShown, 1);
  const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_junction_picture");
  for (const auto& [x, y] : {std::pair{12, 22}, {30, 35}, {47, 47}}) ExpectRgb(picture, x, y, 0, 0, 255);
  for (const auto& [x, y] : {std::pair{7, 35}, {52, 35}, {30, 17}, {30, 52}}) ExpectRgb(picture, x, y, 255, 255, 255);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  StopDrawingEngine();
}

// Road event types 1-12 as point kinds 100-111 at the icon position; other
// types, and every type while the view hides road events, nothing.
TEST_F(FrameLayers, RoadEventIconsByType) {
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x8020003, 8, 8, kViaColour));
  OpenPack(pack);
  auto event = [](int16_t type, int32_t x, int32_t y) {
    tagMEKLABELOBJECT label{};
    label.picture = type;
    label.anchorX = x;
    label.anchorY = y;
    tagMEKPATHICON element;
    std::memcpy(&element, &label, sizeof element);
    return element;
  };
  const tagMEKPATHICON elements[] = {event(3, 60, 60), event(0, 120, 60), event(13, 180, 60)};
  MidFrame_DrawRoadEventIcons(main_, &bitmap_, elements, 3);
  EXPECT_EQ(frame_.At(60, 59), kViaColour);  // hot spot (w / 4, h)
  EXPECT_EQ(frame_.CountNot(kBackground), 64);
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  view_->frame.roadEventsHidden = 1;
  MidFrame_DrawRoadEventIcons(main_, &bitmap_, elements, 3);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  ClosePack();
}

// The cursor line from the car to the map centre on a browsed map, in the
// cursor class colour; nothing while the map is not browsed or the overlays
// are hidden.
TEST_F(FrameLayers, CursorLineFromTheCar) {
  ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
  tagMEKLOCINFO car{};
  car.x = kCenterX - 3000;
  car.y = kCenterY + 2000;
  MidView_StoreCarPosition(&car);
  const MidRasterPoint from = Screen(car.x, car.y);
  const MidRasterPoint to = Screen(kCenterX, kCenterY);
  const MidRasterPoint middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  MidFrame_DrawCursorLine(main_, &bitmap_);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);  // not browsed
  MidView_SetObjectSlot(main_, 1);
  MidFrame_DrawCursorLine(main_, &bitmap_);
  EXPECT_NE(frame_.At(middle.x, middle.y), kBackground);
  EXPECT_NE(frame_.At(to.x - 1, to.y), kBackground);
  EXPECT_EQ(frame_.At(middle.x, middle.y - 12), kBackground);
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  SetParam(0x417, 1);
  MidFrame_DrawCursorLine(main_, &bitmap_);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidRaster_FreeLineBuffer();
}

// The 3D cursor's distance text beside the screen centre: metres from the
// car to the map centre, day and night colours, the small font while
// parameter 0x40f is 0; nothing on the software path.
TEST_F(FrameLayers, Cursor3DDistanceText) {
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY;
  MidView_StoreCarPosition(&car);
  MidView_SetObjectSlot(main_, 1);
  MidFrame_DrawCursor3D(main_, kCenterX, kCenterY);
  EXPECT_TRUE(DrawnTexts().empty());
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  MEK_SetParam(85, 1);  // the 3D map
  tagMEKMAPINFO centre{};
  MEK_GetMapInfo(&centre, main_);
  MidFrame_DrawCursor3D(main_, kCenterX, kCenterY);
  ASSERT_EQ(DrawnTexts().size(), 1u);
  const DrawnText& near = DrawnTexts()[0];
  EXPECT_EQ(near.text, "0m");
  EXPECT_EQ(near.left, centre.screenX + 43);
  EXPECT_EQ(near.top, centre.screenY - 10);
  EXPECT_EQ(near.right, centre.screenX + 230);
  EXPECT_EQ(near.fontWidth, 22);
  EXPECT_EQ(near.colour, 0x3186);
  car.x = kCenterX + 100000;  // a tenth of a degree east
  MidView_StoreCarPosition(&car);
  view_->nightMode = 1;
  SetParam(0x40f, 0);
  SetParam(0x1109, 1);
  DrawnTexts().clear();
  MidFrame_DrawCursor3D(main_, kCenterX, kCenterY);
  ASSERT_EQ(DrawnTexts().size(), 1u);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%0.1fkm", MEK_CalcDistance(car.x, car.y, kCenterX, kCenterY) / 1000.0);
  EXPECT_EQ(DrawnTexts()[0].text, expected);
  EXPECT_EQ(DrawnTexts()[0].colour, 0xFFFF);
  EXPECT_EQ(DrawnTexts()[0].fontHeight, 16);
  MEK_SetParam(85, 0);
  StopDrawingEngine();
}

// The label size by the font-size class of parameter 0x405: class 0 takes
// item 3 of the label class, 1 item 0, 2 item 2; any other class keeps the
// size the last frame took.
TEST_F(FrameLayers, LabelSizeByFontSizeClass) {
  const int32_t at = (kLabelClass * kMidThemeLevels + view_->scaleLevel) * kMidThemeClassBytes;
  theme_.classTable[at + 0] = 18;
  theme_.classTable[at + 2] = 22;
  theme_.classTable[at + 3] = 14;
  const tagMEKPATHICON road = Label(5, 1, 0, 40, 100, "Road");
  for (const auto& [sizeClass, size] : {std::pair{0, 14}, {1, 18}, {2, 22}, {3, 22}, {0, 14}, {-1, 14}}) {
    SCOPED_TRACE(sizeClass);
    SetParam(0x405, sizeClass);
    DrawnTexts().clear();
    MidFrame_DrawTextLabels(&bitmap_, &road, 1, 1, 1);
    ASSERT_EQ(DrawnTexts().size(), 1u);
    EXPECT_EQ(DrawnTexts()[0].fontWidth, size);
    EXPECT_EQ(DrawnTexts()[0].right - DrawnTexts()[0].left, 4 * size);
  }
}

// The centre mark layer: at the main map's screen centre without a map
// object, at the object's converted centre with one; nothing without a
// frame.
TEST_F(FrameLayers, CentreMarkWhereTheMapCentreIs) {
  constexpr uint16_t kCross = 0xF81F;
  mapwriter::IconPack pack;
  pack.pictures.push_back(mapwriter::SolidPicture(0x2010001, 9, 9, kCross));
  OpenPack(pack);
  MidView_SetObjectSlot(main_, 1);
  MidFrame_DrawCenterMark(nullptr, &bitmap_);
  EXPECT_EQ(frame_.At(156, 116), kCross);
  EXPECT_EQ(frame_.At(164, 124), kCross);
  EXPECT_EQ(frame_.At(155, 120), kBackground);
  ClearFrame();
  MidFrame_DrawCenterMark(main_, nullptr);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  MidFrame_DrawCenterMark(main_, &bitmap_);
  const MidRasterPoint centre = Screen(kCenterX, kCenterY);
  EXPECT_EQ(frame_.At(centre.x - 4, centre.y - 4), kCross);
  EXPECT_EQ(frame_.At(centre.x + 4, centre.y + 4), kCross);
  MidView_SetObjectSlot(main_, 0);
  ClosePack();
}

// The centre mark on GL: its first frame uploads the picture and draws it
// centred, later frames draw the cached texture. The car-to-centre distance
// (the car 0.01 degrees north of the centre: 1.1 km) goes beside the mark,
// 22 pixels high without font regions, else in the font of region 1
// (English) or 0, or into region 2 moved to the mark; a mark with four
// regions whose region 2 is partly empty gets no text.
TEST_F(FrameLayers, GlCentreMarkAndItsDistance) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  constexpr uint16_t kCross = 0xF81F;
  constexpr int32_t kSide = 9, kX = 100, kY = 80, kNextX = 220, kNextY = 160;
  tagMEKLOCINFO car{};
  car.x = kCenterX;
  car.y = kCenterY + 10000;
  MidView_StoreCarPosition(&car);
  MEK_MoveMap(main_, 1, kCenterX, kCenterY);
  MidView_SetObjectSlot(main_, 1);
  SetParam(0x413, 1);
  using Regions = std::vector<std::array<int32_t, 4>>;
  struct Case {
    const char* what;
    Regions regions;
    int32_t language;
    std::array<int32_t, 4> box;  // from the mark's point; all 0: no text
    int32_t fontWidth, fontHeight;
  };
  const Case cases[] = {
      {"no regions", {}, 0, {kSide / 2 + 10, -10, kSide / 2 + 5 * 22, 10}, 22, 22},
      {"font regions, Chinese", {{0, 0, 16, 18}, {0, 0, 20, 24}}, 0, {kSide / 2 + 10, -10, kSide / 2 + 5 * 16, 10}, 16,
       18},
      {"font regions, English", {{0, 0, 16, 18}, {0, 0, 20, 24}}, 1, {kSide / 2 + 10, -10, kSide / 2 + 5 * 20, 10}, 20,
       24},
      {"text region", {{0, 0, 16, 18}, {0, 0, 20, 24}, {-30, 12, 30, 30}}, 0, {-30, 12, 30, 30}, 16, 18},
      {"four regions, text region full", {{0, 0, 16, 18}, {0, 0, 20, 24}, {-30, 12, 30, 30}, {1, 1, 1, 1}}, 0,
       {-30, 12, 30, 30}, 16, 18},
      {"four regions, text region partly empty", {{0, 0, 16, 18}, {0, 0, 20, 24}, {0, 12, 30, 30}, {1, 1, 1, 1}}, 0,
       {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapwriter::IconPack pack;
    pack.pictures.push_back(mapwriter::SolidPicture(0x2010001, kSide, kSide, kCross));
    pack.pictures.back().regions = c.regions;
    OpenPack(pack);
    MidIcon_ResetState();  // a new view: the mark is uploaded again
    SetParam(1, c.language);
    DrawnTexts().clear();
    QRE_BeginGLESRend(nullptr);  // white
    QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
    MidIcon_DrawCenterMark(main_, &bitmap_, kX, kY);
    MidIcon_DrawCenterMark(main_, &bitmap_, kNextX, kNextY);  // from the cached texture
    const draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
    draw3d_testing::SavePng(picture, "guidemid_overlay_gl_centre_mark");
    for (const auto& at : {std::array<int32_t, 2>{kX, kY}, std::array<int32_t, 2>{kNextX, kNextY}}) {
      ExpectRgb(picture, at[0] - 3, at[1] - 3, 255, 0, 255);  // the 9 x 9 mark around its point
      ExpectRgb(picture, at[0] + 3, at[1] + 3, 255, 0, 255);
      ExpectRgb(picture, at[0] - 7, at[1], 255, 255, 255);
      ExpectRgb(picture, at[0] + 7, at[1], 255, 255, 255);
    }
    if (c.fontWidth == 0) {
      EXPECT_TRUE(DrawnTexts().empty());
      ClosePack();
      continue;
    }
    ASSERT_EQ(DrawnTexts().size(), 2u);
    const DrawnText& first = DrawnTexts()[0];
    EXPECT_TRUE(first.gl);
    EXPECT_EQ(first.text, "1.1km");
    EXPECT_EQ((std::array<int32_t, 4>{first.left, first.top, first.right, first.bottom}),
              (std::array<int32_t, 4>{kX + c.box[0], kY + c.box[1], kX + c.box[2], kY + c.box[3]}));
    EXPECT_EQ(first.fontWidth, c.fontWidth);
    EXPECT_EQ(first.fontHeight, c.fontHeight);
    EXPECT_EQ(first.flags, 9);
    EXPECT_EQ(first.colour, 0x001F);
    EXPECT_EQ(DrawnTexts()[1].left, kNextX + c.box[0]);
    ClosePack();
  }
  MidView_SetObjectSlot(main_, 0);
  StopDrawingEngine();
}

// The destination line from the car to the route's last destination, dashed
// in (0, 160, 230) on the software frame, while parameter 0xa00 is set and
// the route has two destinations at least.
TEST_F(FrameLayers, DestinationLineToTheLastDestination) {
  ASSERT_EQ(MidRaster_AllocLineBuffer(), 1);
  g_destinations.assign(2, tagMEKBINDROAD{});
  g_destinations[1].x = kCenterX + 3000;
  g_destinations[1].y = kCenterY - 2000;
  view_->frame.car.mapX = kCenterX - 3000;
  view_->frame.car.mapY = kCenterY + 2000;
  const MidRasterPoint from = Screen(kCenterX - 3000, kCenterY + 2000);
  const MidRasterPoint to = Screen(kCenterX + 3000, kCenterY - 2000);
  MidFrame_DrawDestinationLine(main_, &bitmap_);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);  // parameter 0xa00 is 0
  PointMarksParam() = 1;
  MidFrame_DrawDestinationLine(main_, &bitmap_);
  const int32_t drawn = frame_.CountNot(kBackground);
  EXPECT_GT(drawn, 0);
  int32_t onLine = 0;
  for (int32_t i = 1; i < 20; ++i) {  // along the line: dashes and gaps
    const int32_t x = from.x + (to.x - from.x) * i / 20;
    const int32_t y = from.y + (to.y - from.y) * i / 20;
    for (int32_t dy = -1; dy <= 1; ++dy) onLine += frame_.At(x, y + dy) != kBackground ? 1 : 0;
  }
  EXPECT_GT(onLine, 5);
  EXPECT_LT(onLine, 19 * 3);
  const uint16_t dash = frame_.At(from.x + 1, from.y + 1) != kBackground ? frame_.At(from.x + 1, from.y + 1)
                                                                          : frame_.At(from.x, from.y);
  int32_t red = 0, green = 0, blue = 0;
  MidRaster_UnpackRgb565(&red, &green, &blue, dash);
  EXPECT_LT(red, green) << std::hex << dash;  // (0, 160, 230): blue over green over red
  EXPECT_LT(green, blue) << std::hex << dash;
  frame_.SavePng(rastertest::FrameName());
  ClearFrame();
  g_destinations.resize(1);
  MidFrame_DrawDestinationLine(main_, &bitmap_);
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  g_destinations.clear();
  MidRaster_FreeLineBuffer();
}

// On GL the destination line is solid; on the tilted map it starts at the
// car's screen point as the engine converts it and runs towards the
// destination's; a car the engine cannot place on the screen leaves the
// line as the engine clips it.
TEST_F(FrameLayers, GlDestinationLineOnTheTiltedMap) {
  if (!draw3d_testing::SharedGlesFrame()) GTEST_SKIP() << "no EGL GL ES 1.1 context here";
  ASSERT_TRUE(StartDrawingEngine());
  ASSERT_EQ(MEK_ZoomMap(main_, 11), 1);
  ASSERT_EQ(MEK_SetMapMovieAngle(1, 10, 0, 1.0, main_), 1);  // a street view tilted towards the horizon
  view_->mapMode = 2;
  PointMarksParam() = 1;
  g_destinations.assign(2, tagMEKBINDROAD{});
  g_destinations[1].x = kCenterX + 300;
  g_destinations[1].y = kCenterY + 700;
  view_->frame.car.mapX = kCenterX - 300;
  view_->frame.car.mapY = kCenterY - 200;
  const MidRasterPoint from = Screen(view_->frame.car.mapX, view_->frame.car.mapY);
  const MidRasterPoint to = Screen(g_destinations[1].x, g_destinations[1].y);
  ASSERT_GT(to.x - from.x, 40);
  ASSERT_GT(from.y - to.y, 30);
  QRE_BeginGLESRend(nullptr);  // white
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidFrame_DrawDestinationLine(main_, &bitmap_);
  draw3d_testing::Picture picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_destination_line_3d");
  auto onLine = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      const uint8_t* p = picture.At(x, y + dy);
      if (p[0] < 60 && p[1] > 120 && p[2] > 180) return true;  // (0, 160, 230)
    }
    return false;
  };
  EXPECT_TRUE(onLine(from.x, from.y));
  int32_t along = 0;
  for (int32_t i = 1; i < 20; ++i) {
    along += onLine(from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20);
  }
  EXPECT_EQ(along, 19) << "solid all the way";
  EXPECT_FALSE(onLine(to.x + 2, to.y)) << "the line stops at the destination";
  EXPECT_FALSE(onLine(from.x - 20, from.y));
  EXPECT_EQ(frame_.CountNot(kBackground), 0);
  // A car below the screen: the line comes in from the bottom edge and
  // still reaches the destination.
  view_->frame.car.mapX = kCenterX - 300;
  view_->frame.car.mapY = kCenterY - 1500;
  QRE_BeginGLESRend(nullptr);
  QRE_BeginDraw2D(0, 0, draw3d_testing::kFrameWidth, draw3d_testing::kFrameHeight);
  MidFrame_DrawDestinationLine(main_, &bitmap_);
  picture = draw3d_testing::ReadFrame();
  draw3d_testing::SavePng(picture, "guidemid_overlay_gl_destination_line_3d_car_below");
  EXPECT_TRUE(onLine(to.x, to.y));
  int32_t bottom = 0;
  for (int32_t x = 0; x < kFrameWidth; ++x) bottom += onLine(x, kFrameHeight - 2);
  EXPECT_GT(bottom, 0);
  g_destinations.clear();
  StopDrawingEngine();
}

}  // namespace
}  // namespace overlaytest
